// The status line: its place at open, its pixels, repainting only on a real change, and the lanes
// that keep each owner's last text.
#include <QImage>
#include <gtest/gtest.h>

#include "controls/StatusBar.h"
#include "framework/Graphics.h"
#include "framework/Invariants.h"
#include "framework/Numbers.h"
#include "framework/Picture.h"
#include "framework/Window.h"
#include "support/UiEvents.h"

namespace {

const QColor kGrey(0xAA, 0xAA, 0xAA);

// Bounds of the dark (text) pixels below the top line: left, right, bottom; -1 when none.
struct Ink {
  int left = -1, right = -1, bottom = -1;
};

Ink InkOf(const QImage& image) {
  Ink ink;
  for (int y = 1; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 100) {
        if (ink.left < 0 || x < ink.left) ink.left = x;
        ink.right = std::max(ink.right, x);
        ink.bottom = std::max(ink.bottom, y);
      }
  return ink;
}

int TextWidth(const std::string& text) {
  Picture scratch(1, 1);
  return Numbers::RealToInt32(scratch.Graphics().StringWidth(text));
}

class StatusBarTest : public ::testing::Test {
protected:
  void Open() {
    window.Show();
    UiEvents::Process();
  }
  Window window{773, 500};
  StatusBar bar{window};
};

}  // namespace

TEST_F(StatusBarTest, OpensOnTheWindowsBottomEdgeAndFollowsItsWidth) {
  bar.SetBounds(30, 40, 100, 10);
  bar.LockTop(false);  // as the database window designs it; open leaves the top lock alone
  bool opened = false;
  bar.Open = [&] {
    opened = true;
    EXPECT_EQ(bar.Top(), 480);  // placed before the owner hears of it
  };
  Open();
  EXPECT_TRUE(opened);
  EXPECT_EQ(bar.Left(), 0);
  EXPECT_EQ(bar.Top(), 480);
  EXPECT_EQ(bar.Width(), 773);
  EXPECT_EQ(bar.Height(), 20);
  window.Resize(900, 600);
  EXPECT_EQ(bar.Top(), 580);
  EXPECT_EQ(bar.Width(), 900);
}

TEST_F(StatusBarTest, DrawsTheGreyTopLineAndTheTextOnItsBaseline) {
  Open();
  bar.Text("HELLO");
  QImage image = UiEvents::Snapshot(bar);
  for (int x : {0, 1, 400, 772}) EXPECT_EQ(image.pixelColor(x, 0), kGrey) << x;
  EXPECT_NE(image.pixelColor(772, 5), kGrey);  // no right border when it matches the window
  Ink ink = InkOf(image);
  EXPECT_EQ(ink.bottom, 14);  // capitals stand on the baseline at y 15
  EXPECT_GE(ink.left, 5);
  EXPECT_LE(ink.left, 7);
}

TEST_F(StatusBarTest, AlignmentPlacesTheText) {
  Open();
  const std::string text = "HELLO";
  int width = TextWidth(text);
  struct Case {
    int alignment;
    int start;  // where the text's advance begins; -1: no text at all
  } cases[] = {{0, 5}, {1, Numbers::RealToInt32((773 - width) / 2.0)}, {2, 773 - width - 5}, {3, -1}};
  for (const Case& c : cases) {
    bar.Alignment(c.alignment);
    bar.Text(text + std::to_string(c.alignment));
    bar.Text(text);
    Ink ink = InkOf(UiEvents::Snapshot(bar));
    if (c.start < 0) {
      EXPECT_EQ(ink.left, -1) << "alignment " << c.alignment;
      continue;
    }
    EXPECT_GE(ink.left, c.start) << "alignment " << c.alignment;
    EXPECT_LE(ink.left, c.start + 2) << "alignment " << c.alignment;
    EXPECT_LE(ink.right, c.start + width) << "alignment " << c.alignment;
  }
}

TEST_F(StatusBarTest, ABarThatKeepsItsWidthDrawsARightBorder) {
  bar.SetBounds(0, 0, 300, 20);
  bar.MatchWindowWidth(false);
  bar.DefaultHeight(24);
  bar.DefaultLeft(10);
  Open();
  EXPECT_EQ(bar.Width(), 300);
  EXPECT_EQ(bar.Left(), 10);
  EXPECT_EQ(bar.Top(), 476);
  QImage image = UiEvents::Snapshot(bar);
  for (int y : {0, 10, 23}) EXPECT_EQ(image.pixelColor(299, y), kGrey) << y;
}

TEST_F(StatusBarTest, RepaintsOnlyWhenTheTextChanges) {
  Open();
  int paints = 0;
  bar.Paint = [&](Graphics&) { ++paints; };
  struct Step {
    const char* text;
    int paintsAfter;
  } steps[] = {{"Ready", 1}, {"Ready", 1}, {"ready", 2}, {"", 3}, {"", 3}};
  for (const Step& s : steps) {
    bar.Text(s.text);
    UiEvents::Process();
    EXPECT_EQ(paints, s.paintsAfter) << "after \"" << s.text << "\"";
  }
}

TEST_F(StatusBarTest, AReleaseAnywhereAfterAPressIsAClick) {
  Open();
  int clicks = 0;
  bar.Clicked = [&] { ++clicks; };
  UiEvents::Press(bar, 10, 10);
  UiEvents::Drag(bar, -50, -300);
  UiEvents::Release(bar, -50, -300);
  EXPECT_EQ(clicks, 1);
}

TEST_F(StatusBarTest, AWideTextIsClippedByTheBar) {
  bar.SetBounds(0, 0, 60, 20);
  bar.MatchWindowWidth(false);
  bar.Alignment(2);
  Open();
  bar.Text("A very long status text that does not fit");
  QImage image = UiEvents::Snapshot(bar);
  EXPECT_EQ(image.width(), 60);
  EXPECT_GE(InkOf(image).left, 0);  // cut to the bar, the visible part remains
}

// A text the bar cannot hold, however it is aligned, starts at the left margin and ends in an
// ellipsis inside the bar; the help tag holds it whole, and goes once a text fits again.
TEST_F(StatusBarTest, AWideTextEndsInAnEllipsisAndIsWholeInTheHelpTag) {
  bar.SetBounds(0, 0, 200, 20);
  bar.MatchWindowWidth(false);
  Open();
  const std::string wide = "What was lost and where, then the end of a long report that the bar cannot hold";
  ASSERT_GT(TextWidth(wide), 190);
  for (int alignment : {0, 1, 2}) {
    SCOPED_TRACE(alignment);
    bar.Alignment(alignment);
    bar.Text("");
    bar.Text(wide);
    const Ink ink = InkOf(UiEvents::Snapshot(bar));
    EXPECT_GE(ink.left, 5);
    EXPECT_LE(ink.left, 7);
    EXPECT_LE(ink.right, 195) << "the ellipsis ends inside the margin";
    EXPECT_EQ(bar.HelpTag(), wide);
    EXPECT_EQ(bar.ShownText(), wide);
  }
  bar.Text("Fits");
  UiEvents::Snapshot(bar);
  EXPECT_EQ(bar.HelpTag(), "");
  EXPECT_EQ(bar.ShownText(), "Fits");
}

TEST_F(StatusBarTest, EachLaneKeepsItsLastTextAndTheBarShowsTheFrontOne) {
  Open();
  StatusBar probe{window};  // draws the text a step expects, to compare pixels with
  probe.SetBounds(0, 0, 773, 20);
  probe.MatchWindowWidth(false);
  auto shows = [&](const std::string& text) {
    probe.Text(text);
    UiEvents::Process();
    return UiEvents::Snapshot(bar).copy(0, 1, 700, 19) == UiEvents::Snapshot(probe).copy(0, 1, 700, 19);
  };
  int one = 1, two = 2;
  StatusLine* first = bar.Lane(&one);
  StatusLine* second = bar.Lane(&two);
  EXPECT_EQ(bar.Lane(&one), first) << "one lane per owner";
  bar.ShowLane(&one);
  first->Text("25 rows");
  second->Text("3 rows");  // behind: kept, not shown
  EXPECT_TRUE(shows("25 rows"));
  EXPECT_FALSE(shows("3 rows"));
  bar.ShowLane(&two);
  EXPECT_TRUE(shows("3 rows"));
  bar.Text("Command completed successfully");  // the window's own message goes to the front lane
  bar.ShowLane(&one);
  EXPECT_TRUE(shows("25 rows"));
  bar.ShowLane(&two);
  EXPECT_TRUE(shows("Command completed successfully"));
  // A gone owner's lane goes; shown again later it starts empty.
  bar.ForgetLanesExcept({&one});
  bar.ShowLane(&two);
  EXPECT_TRUE(shows(""));
}

// The success report stands alone: a line that puts it beside anything else (a failure told with it)
// stops the test that wrote it, on the bar and on a lane alike. Alone, it is shown as any text.
TEST(StatusBarDeathTest, TheSuccessReportBesideAnythingElseStopsTheTest) {
  if (!Invariants::Active()) GTEST_SKIP() << "the checks are off in this run";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string beside[] = {"5: database is locked Command completed successfully",
                                "The cell edit in t was refused by the file, never written. Command completed "
                                "successfully"};
  auto onTheBar = [](const std::string& text) {
    Window window(773, 500);
    StatusBar bar(window);
    bar.Text(text);
  };
  auto onALane = [](const std::string& text) {
    Window window(773, 500);
    StatusBar bar(window);
    int owner = 0;
    bar.Lane(&owner)->Text(text);
  };
  for (const std::string& text : beside) {
    EXPECT_DEATH(onTheBar(text), "a status line reports success only on its own") << text;
    EXPECT_DEATH(onALane(text), "a status line reports success only on its own") << text << ", on a lane";
  }
  Window window{773, 500};
  StatusBar bar{window};
  bar.Text("Command completed successfully");
  EXPECT_EQ(bar.ShownText(), "Command completed successfully");
}
