// The buffered canvas: the buffering decision, when Paint is raised, and the fall-back when no
// buffer can be made.
#include <QImage>
#include <gtest/gtest.h>

#include "controls/BufferedCanvas.h"
#include "framework/Graphics.h"
#include "framework/Picture.h"
#include "framework/System.h"
#include "framework/Window.h"
#include "support/UiEvents.h"

namespace {

class BufferedCanvasTest : public ::testing::Test {
protected:
  void TearDown() override {
    System::ClearGestaltForTests();
    Picture::SetAllocationCheckForTests(nullptr);
  }
  // Opens a canvas with "sysv" answering version (nullopt: the query fails).
  void OpenWith(std::optional<int32_t> version) {
    System::SetGestaltForTests("sysv", version);
    canvas.SetBounds(0, 0, 40, 30);
    canvas.Paint = [this](Graphics& g) {
      ++paints;
      lastWidth = g.Width();
      g.ForeColor(RGB(0, 0, 255));
      g.FillRect(0, 0, g.Width(), g.Height());
    };
    window.Show();
    UiEvents::Process();
    paints = 0;
  }
  Window window{100, 100};
  BufferedCanvas canvas{window};
  int paints = 0;
  int lastWidth = 0;
};

}  // namespace

TEST_F(BufferedCanvasTest, TheSystemVersionDecidesBuffering) {
  struct Case {
    std::optional<int32_t> version;
    bool buffered;
  } cases[] = {{0x0FFF, true}, {0x1000, false}, {std::nullopt, true}, {0x1090, false}};
  for (const Case& c : cases) {
    Window w(50, 50);
    BufferedCanvas b(w);
    System::SetGestaltForTests("sysv", c.version);
    bool seenInOpen = !c.buffered;
    b.Open = [&] { seenInOpen = b.RequiresBuffering(); };
    EXPECT_FALSE(b.RequiresBuffering());  // nothing is buffered before open
    w.Show();
    EXPECT_EQ(b.RequiresBuffering(), c.buffered);
    EXPECT_EQ(seenInOpen, c.buffered) << "Open sees the final mode";
  }
}

TEST_F(BufferedCanvasTest, TheRealSystemAnswerDrawsUnbuffered) {
  OpenWith(std::nullopt);
  System::ClearGestaltForTests();
  Window w(50, 50);
  BufferedCanvas b(w);
  w.Show();
  EXPECT_FALSE(b.RequiresBuffering());
}

TEST_F(BufferedCanvasTest, BufferedRepaintsCopyUntilTheSizeChanges) {
  OpenWith(0x0FFF);
  canvas.Refresh(false);
  EXPECT_EQ(paints, 1);  // drawn into the buffer at once
  QImage shown = UiEvents::Snapshot(canvas);
  EXPECT_EQ(shown.pixelColor(39, 29), QColor(0, 0, 255));
  UiEvents::Snapshot(canvas);
  UiEvents::Process();
  EXPECT_EQ(paints, 1);  // later paints only copy
  canvas.Width(60);
  UiEvents::Snapshot(canvas);
  EXPECT_EQ(paints, 2);
  EXPECT_EQ(lastWidth, 60);
}

TEST_F(BufferedCanvasTest, BufferedRefreshRectRedrawsEverything) {
  OpenWith(0x0FFF);
  canvas.RefreshRect(5, 5, 3, 3, false);
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(lastWidth, 40);
  canvas.RefreshRect(5, 5, 3, 3, true);
  EXPECT_EQ(paints, 2);
}

TEST_F(BufferedCanvasTest, UnbufferedRefreshWaitsForThePaint) {
  OpenWith(0x1000);
  canvas.Refresh(false);
  EXPECT_EQ(paints, 0);
  UiEvents::Process();
  EXPECT_EQ(paints, 1);
  canvas.Update();  // with no buffer: a refresh
  UiEvents::Process();
  EXPECT_EQ(paints, 2);
  canvas.UpdateRect(0, 0, 5, 5);
  UiEvents::Process();
  EXPECT_EQ(paints, 3);
}

TEST_F(BufferedCanvasTest, BufferAndMaskFollowTheMode) {
  OpenWith(0x1000);
  EXPECT_EQ(canvas.Buffer(), nullptr);
  EXPECT_EQ(canvas.Mask(), nullptr);

  Window w(50, 50);
  BufferedCanvas b(w);
  b.SetBounds(0, 0, 10, 10);
  System::SetGestaltForTests("sysv", 0x0FFF);
  w.Show();
  EXPECT_EQ(b.Mask(), nullptr);  // no buffer yet, and Mask does not make one
  Graphics* buffer = b.Buffer();
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->Width(), 10);
  Graphics* mask = b.Mask();
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->Pixel(0, 0), Color(0, 0, 0));
}

TEST_F(BufferedCanvasTest, AFailedBufferFallsBackAndTheSameCallDrawsUnbuffered) {
  OpenWith(0x0FFF);
  Picture::SetAllocationCheckForTests([](int, int, int) { return false; });
  // A paint that cannot make its buffer still draws, straight into the widget.
  canvas.Width(50);
  QImage shown = UiEvents::Snapshot(canvas);
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(shown.pixelColor(0, 0), QColor(0, 0, 255));
  EXPECT_FALSE(canvas.RequiresBuffering());
  // From now on the canvas is unbuffered for good, even when memory returns.
  Picture::SetAllocationCheckForTests(nullptr);
  canvas.Refresh(false);
  EXPECT_EQ(paints, 1);
  UiEvents::Process();
  EXPECT_EQ(paints, 2);
  EXPECT_FALSE(canvas.RequiresBuffering());
}

TEST_F(BufferedCanvasTest, AFailedRefreshAsksForAnUnbufferedPaint) {
  OpenWith(0x0FFF);
  Picture::SetAllocationCheckForTests([](int, int, int depth) { return depth == 16; });
  canvas.Refresh(false);  // 32 bits fail, 16 bits do
  EXPECT_EQ(paints, 1);
  EXPECT_TRUE(canvas.RequiresBuffering());
  Picture::SetAllocationCheckForTests([](int, int, int) { return false; });
  canvas.Refresh(false);
  EXPECT_EQ(paints, 1);
  EXPECT_FALSE(canvas.RequiresBuffering());
  EXPECT_EQ(canvas.Buffer(), nullptr);
  UiEvents::Process();
  EXPECT_EQ(paints, 2);
}

TEST_F(BufferedCanvasTest, ARefreshAskedForDuringThePaintDrawsAgainAfterIt) {
  OpenWith(0x0FFF);
  bool again = true;
  canvas.Paint = [&](Graphics& g) {
    ++paints;
    g.FillRect(0, 0, 1, 1);
    if (again) {
      again = false;
      canvas.Refresh(false);  // the buffer being drawn must survive this
      g.FillRect(1, 1, 1, 1);
    }
  };
  canvas.Refresh(false);
  UiEvents::Snapshot(canvas);
  UiEvents::Process();
  EXPECT_EQ(paints, 2);
}
