// A tab strip whose bundle bitmaps are missing still opens, shows and closes tabs with plain
// stand-ins of the same sizes, instead of failing on the first tab.
#include <gtest/gtest.h>

#include "controls/CustomTabPanelTabs.h"
#include "controls/TabStripPictures.h"
#include "framework/Picture.h"
#include "framework/Window.h"
#include "prefs/ProjectPictures.h"
#include "support/UiEvents.h"

namespace {

// Every bundle picture name the tab strip reads, all marked missing by the second test.
const std::vector<std::string> kAll = {
    "closeBoxData",         "closeBoxMask",         "closeBoxMaskOver",     "closeBoxMaskClicked",
    "moreTabsData",         "moreTabsMask",         "moreTabsMaskOver",     "moreTabsMaskClicked",
    "leftTabMask",          "leftTabMaskS",         "leftTabMaskE",         "leftTabMaskW",
    "rightTabMask",         "rightTabMaskS",        "rightTabMaskE",        "rightTabMaskW",
    "leftTabOutline",       "leftTabOutlineMask",   "leftTabOutlineS",      "leftTabOutlineMaskS",
    "rightTabOutline",      "rightTabOutlineMask",  "rightTabOutlineS",     "rightTabOutlineMaskS",
    "tabBackground",        "tabBackgroundS",       "tabSeparator",         "tabSeparatorS",
    "tabSeparatorE",        "tabSeparatorW",        "tabTopMostSeparator",  "tabTopMostSeparatorS",
    "tabTopMostSeparatorE", "tabTopMostSeparatorW"};

}  // namespace

// With nothing marked missing, TabPicture returns the bundle's own picture object.
TEST(TabStripPictures, ThePresentBundlePicturesAreUsedAsTheyAre) {
  EXPECT_EQ(TabPicture(tabBackground), tabBackground());
  EXPECT_EQ(TabPicture(closeBoxMaskClicked), closeBoxMaskClicked());
}

TEST(TabStripPictures, WithEveryBitmapMissingTabsStillOpenShowAndClose) {
  TabStripPictures::SetMissingForTests(kAll);
  EXPECT_NE(TabPicture(tabBackground), tabBackground()) << "a stand-in";
  EXPECT_EQ(TabPicture(tabBackground)->Height() + TabPicture(tabSeparator)->Height(), 30);
  Window window(600, 100);
  CustomTabPanelTabs strip(window);
  strip.SetBounds(0, 0, 557, 30);
  // Tabs are appended in Open, the first point at which the strip draws them.
  strip.Open = [&] {
    strip.appendTab("Database", database16(), false, "Database");
    strip.appendTab("Orders", table16(), true, "Table");
  };
  window.Show();
  UiEvents::Process();
  EXPECT_EQ(strip.Height(), 30);
  EXPECT_EQ(strip.tabCount(), 2);
  const QImage shot = UiEvents::Snapshot(strip);
  // The top row of the strip differs from its bottom row, so something was drawn above the band.
  EXPECT_NE(shot.pixel(20, 5), shot.pixel(20, 29)) << "the tabs are drawn over the band";
  // The close box of the second tab, placed from the stand-ins' sizes.
  int orders = -1;
  strip.TabRemoved = [&](int i) { orders = i; };
  // Sweeps the second tab's area at y 14 in steps of 3, clicking at each point, until a close box
  // reports a removal.
  for (int x = 80; x < 400 && orders < 0; x += 3) {
    UiEvents::Move(strip, x, 14);
    UiEvents::Press(strip, x, 14);
    UiEvents::Release(strip, x, 14);
  }
  EXPECT_EQ(orders, 1) << "its close box works";
  // Empties the missing list again at the end of the test.
  TabStripPictures::SetMissingForTests({});
}
