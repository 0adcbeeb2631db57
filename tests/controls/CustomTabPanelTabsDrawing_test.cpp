// What the tab strip shows: the front tab open to its page, greyed back tabs, the close box's three
// looks, the more-tabs button once tabs do not fit, the white veil of a disabled strip, and crisp
// tabs on a high-density screen.
#include <QImage>
#include <gtest/gtest.h>

#include "controls/CustomTab.h"
#include "controls/CustomTabPanelTabs.h"
#include "framework/Graphics.h"
#include "framework/Picture.h"
#include "framework/System.h"
#include "framework/Window.h"
#include "prefs/ProjectPictures.h"
#include "support/UiEvents.h"

namespace {

class PaintableStrip : public CustomTabPanelTabs {
public:
  using CustomTabPanelTabs::CustomTabPanelTabs;
  void PaintInto(Graphics& g) { OnPaint(g); }
};

QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }
QRgb Rgb(Color c) { return c.ToRGB(); }
int Blend(int base, int over) { return (base * 136 + over * 119 + 127) / 255; }
QRgb Veiled(QRgb base, int over) {
  return qRgb(Blend(qRed(base), over), Blend(qGreen(base), over), Blend(qBlue(base), over)) & 0xFFFFFF;
}
bool Near(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 &&
         std::abs(qBlue(a) - qBlue(b)) <= 2;
}

class TabStripDrawingTest : public ::testing::Test {
protected:
  void SetUp() override {
    strip.SetBounds(0, 0, 557, 30);
    window.Show();
    UiEvents::Process();
    strip.appendTab("Database", database16(), false, "Database");
    strip.appendTab("Orders", table16(), true, "Table");
    strip.appendTab("Customers", table16(), true, "Table");
    strip.value(1);
    UiEvents::Process();
    lengths = {Length("Database", false), Length("Orders", true), Length("Customers", true)};
  }
  static int Length(const char* caption, bool box) {
    return std::max(80, CustomTab(caption, table16(), box, 0, "").width());
  }
  int StartOf(int i) const {
    int x = 0;
    for (int k = 0; k < i; ++k) x += lengths[size_t(k)] - overlap;
    return x;
  }
  QImage Shot() { return UiEvents::Snapshot(strip); }

  Window window{600, 100};
  PaintableStrip strip{window};
  std::vector<int> lengths;
  const int overlap = rightTabOutline()->Width();
  const int thickness = tabBackground()->Height();
};

}  // namespace

TEST_F(TabStripDrawingTest, TheFrontTabOpensOntoItsPageAndBackTabsAreGreyed) {
  const QImage shot = Shot();
  const QRgb body = Rgb(tabBackground()->Graphics().Pixel(0, 3));
  const int frontMiddle = StartOf(1) + lengths[1] / 2, backMiddle = StartOf(2) + lengths[2] / 2;
  EXPECT_EQ(At(shot, frontMiddle, 3), body);
  EXPECT_TRUE(Near(At(shot, backMiddle, 3), Veiled(body, 0x88)));
  EXPECT_TRUE(Near(At(shot, StartOf(0) + 30, 3), Veiled(body, 0x88)));
  // The band: the front tab's piece covers its border line, the back tabs stand on it.
  const int band = tabSeparator()->Height(), bandTop = 30 - band;
  EXPECT_EQ(At(shot, frontMiddle, bandTop), Rgb(tabTopMostSeparator()->Graphics().Pixel(0, 0)));
  EXPECT_EQ(At(shot, backMiddle, bandTop), Rgb(tabSeparator()->Graphics().Pixel(0, 0)));
  for (int y = bandTop; y < 30; ++y) {
    EXPECT_EQ(At(shot, 0, y), 0xAAAAAAu) << "end lines";
    EXPECT_EQ(At(shot, 556, y), 0xAAAAAAu);
  }
  // The caption is drawn in black on the front tab.
  bool dark = false;
  for (int x = StartOf(1) + 30; x < StartOf(1) + lengths[1] - 20; ++x)
    for (int y = 6; y < thickness - 4; ++y) dark = dark || qGray(At(shot, x, y)) < 60;
  EXPECT_TRUE(dark);
}

TEST_F(TabStripDrawingTest, TheCloseBoxShowsItsNormalHoverAndPressedLooksOverAnyVeil) {
  const int box = closeBoxData()->Width();
  const int left = StartOf(2) + lengths[2] - overlap - box, top = (thickness - closeBoxData()->Height()) / 2 + 1;
  const int cx = left + box / 2, cy = top + box / 2;
  const QImage normal = Shot();
  EXPECT_EQ(At(normal, left, top + box / 2), 0xBBBBBBu) << "the oval's outline, not veiled on a back tab";
  UiEvents::Move(strip, cx, cy);
  const QImage hover = Shot();
  EXPECT_LT(qGray(At(hover, cx, cy)), qGray(At(normal, cx, cy))) << "the glyph is solid under the pointer";
  UiEvents::Press(strip, cx, cy);
  const QImage pressed = Shot();
  EXPECT_NE(At(pressed, cx - 3, cy + 1), At(hover, cx - 3, cy + 1)) << "pressed: on a dark disc";
  UiEvents::Drag(strip, cx + 80, cy);
  EXPECT_EQ(At(Shot(), cx - 3, cy + 1), At(normal, cx - 3, cy + 1)) << "dragged off: normal look again";
  UiEvents::Release(strip, cx + 80, cy);
  EXPECT_EQ(strip.tabCount(), 3);
}

TEST_F(TabStripDrawingTest, TheMoreTabsButtonAppearsWhenTabsDoNotFit) {
  const int bx = 557 - 17, by = 2;
  const QRgb before = At(Shot(), bx, by + 7);
  strip.Width(180);  // two tabs of 80 fit, the third does not
  UiEvents::Process();
  const QImage narrow = Shot();
  EXPECT_EQ(At(narrow, 180 - 17, by + 7), 0xBBBBBBu) << "the button's oval";
  EXPECT_NE(before, 0xBBBBBBu);
}

TEST_F(TabStripDrawingTest, ADisabledStripIsVeiledInWhiteAndIgnoresPresses) {
  const int frontMiddle = StartOf(1) + lengths[1] / 2;
  const QRgb enabled = At(Shot(), frontMiddle, 3);
  strip.Enabled(false);
  UiEvents::Process();
  EXPECT_TRUE(Near(At(Shot(), frontMiddle, 3), Veiled(enabled, 0xFF)));
  UiEvents::Press(strip, StartOf(0) + 20, 12);
  UiEvents::Release(strip, StartOf(0) + 20, 12);
  EXPECT_EQ(strip.value(), 1);
}

TEST_F(TabStripDrawingTest, OnAHighDensityScreenTabsAreDrawnAtTheScreensPixels) {
  Picture dense(557, 30, 32, 2);
  strip.PaintInto(dense.Graphics());
  const QImage& pixels = dense.NativeImage();
  ASSERT_EQ(pixels.width(), 1114);
  ASSERT_EQ(pixels.height(), 60);
  // Text drawn at the finer pixels differs between the two halves of a doubled pixel somewhere.
  int finer = 0;
  const int from = 2 * (StartOf(1) + 30), to = 2 * (StartOf(1) + lengths[1] - 20);
  for (int y = 10; y < 2 * thickness - 8; ++y)
    for (int x = from; x < to; x += 2) finer += (pixels.pixel(x, y) != pixels.pixel(x + 1, y)) ? 1 : 0;
  EXPECT_GT(finer, 20);
  // The same layout in logical pixels: the band under the front tab lies at the same place.
  const int bandTop = 30 - tabSeparator()->Height();
  EXPECT_EQ(dense.Graphics().Pixel(StartOf(1) + lengths[1] / 2, bandTop),
            tabTopMostSeparator()->Graphics().Pixel(0, 0));
  // Back on the ordinary screen, the tabs are built for it again.
  UiEvents::Process();
  strip.Width(556);
  UiEvents::Process();
  EXPECT_EQ(At(Shot(), StartOf(1) + lengths[1] / 2, 3), Rgb(tabBackground()->Graphics().Pixel(0, 3)));
}

TEST(TabStripBuffering, AnOlderSystemPaintsTheSameThroughAnOffscreenBuffer) {
  QImage looks[2];
  for (int buffered = 0; buffered < 2; ++buffered) {
    if (buffered) System::SetGestaltForTests("sysv", 0x0900);
    Window window(600, 100);
    CustomTabPanelTabs strip(window);
    strip.SetBounds(0, 0, 557, 30);
    strip.Open = [&] {
      strip.appendTab("Database", database16(), false, "Database");
      strip.appendTab("Orders", table16(), true, "Table");
    };
    window.Show();
    UiEvents::Process();
    looks[buffered] = UiEvents::Snapshot(strip).convertToFormat(QImage::Format_RGB32);
  }
  System::ClearGestaltForTests();
  // The tabs and the band look alike; only the background under the empty part may differ.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 250; ++x) ASSERT_EQ(looks[0].pixel(x, y), looks[1].pixel(x, y)) << x << "," << y;
}
