/*
 * Checks the picture accessors against the images they return, with no setup, so each accessor
 * loads its picture on its first call. Every PNG accessor must return a picture of its listed
 * size, and the same object on a second call. The tab strip bitmaps must agree in size: caps match
 * their end's outline, turned masks swap width and height, separators share one band, and glyphs
 * match their masks. The gutter marks must be even in width, so that image and mask can sit side
 * by side.
 */
#include "prefs/ProjectPictures.h"

#include "framework/Picture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// One accessor with its name for failure messages and the width and height its picture must have.
struct Expected {
  const char* name;
  std::function<std::shared_ptr<Picture>()> accessor;
  int width, height;  // 0: any
};

// Throws instead of handing back null, so a missing picture ends the test as a failure rather than
// being dereferenced by the size checks.
std::shared_ptr<Picture> Must(const std::shared_ptr<Picture>& p) {
  if (!p) throw std::runtime_error("missing picture");
  return p;
}

}  // namespace

TEST(ProjectPictures, EveryPngAccessorLoadsItsOwnFileAtItsSize) {
  const std::vector<Expected> pngs = {
      {"table16", table16, 16, 16},           {"table_multiple16", table_multiple16, 16, 16},
      {"database16", database16, 16, 16},     {"cog16", cog16, 16, 16},
      {"bullet_key16", bullet_key16, 16, 16}, {"tick16", tick16, 16, 16},
      {"database_refresh32", database_refresh32, 32, 32}, {"table_add32", table_add32, 32, 32},
      {"table_go32", table_go32, 32, 32},     {"cog32", cog32, 32, 32},
      {"cog_go32", cog_go32, 32, 32},         {"database_add32", database_add32, 32, 32},
      {"database_delete32", database_delete32, 32, 32}, {"help32", help32, 32, 32},
      {"arrow_left32", arrow_left32, 32, 32}, {"arrow_right32", arrow_right32, 32, 32},
      {"house32", house32, 32, 32},           {"information32", information32, 32, 32},
      {"wrench32", wrench32, 32, 32},         {"database_add_128", database_add_128, 128, 128},
      {"database_info_128", database_info_128, 128, 128}, {"AppIcon128", AppIcon128, 128, 128},
      {"AppIcon64", AppIcon64, 64, 64},
  };
  for (const Expected& e : pngs) {
    std::shared_ptr<Picture> p = e.accessor();
    EXPECT_NE(p, nullptr) << e.name;
    // Without this, the size checks below would dereference the null picture already reported.
    if (!p) continue;
    EXPECT_EQ(p->Width(), e.width) << e.name;
    EXPECT_EQ(p->Height(), e.height) << e.name;
    // Compares pointers, so a second load of the same file would fail even when its size is right.
    EXPECT_EQ(e.accessor(), p) << e.name << " is loaded once and then kept";
  }
  // Two accessors of one picture family load different files.
  EXPECT_NE(cog16(), cog32());
}

TEST(ProjectPictures, TabStripBitmapsFitTogether) {
  const auto background = Must(tabBackground());
  // The height of the background is the strip's thickness, and every cap and mask below is
  // measured against it.
  const int thickness = background->Height();
  const auto left = Must(leftTabOutline());
  const auto right = Must(rightTabOutline());
  // Caps and edge images share each end's size; the facings E and W are their quarter turns.
  for (auto cap : {leftTabMask, leftTabMaskS, leftTabOutlineMask, leftTabOutlineMaskS, leftTabOutlineS}) {
    EXPECT_EQ(Must(cap())->Width(), left->Width());
    EXPECT_EQ(Must(cap())->Height(), thickness);
  }
  for (auto cap : {rightTabMask, rightTabMaskS, rightTabOutlineMask, rightTabOutlineMaskS, rightTabOutlineS}) {
    EXPECT_EQ(Must(cap())->Width(), right->Width());
    EXPECT_EQ(Must(cap())->Height(), thickness);
  }
  // A quarter turn swaps the sides: a cap 8 wide on a strip 24 high gives a turned mask 24 wide
  // and 8 high.
  for (auto turned : {leftTabMaskE, leftTabMaskW}) {
    EXPECT_EQ(Must(turned())->Width(), thickness);
    EXPECT_EQ(Must(turned())->Height(), left->Width());
  }
  for (auto turned : {rightTabMaskE, rightTabMaskW}) {
    EXPECT_EQ(Must(turned())->Width(), thickness);
    EXPECT_EQ(Must(turned())->Height(), right->Width());
  }
  EXPECT_EQ(Must(tabBackgroundS())->Height(), thickness);
  // Horizontal separators share the plain separator's height, and the turned ones have that height
  // as their width.
  const int band = Must(tabSeparator())->Height();
  for (auto horizontal : {tabSeparatorS, tabTopMostSeparator, tabTopMostSeparatorS})
    EXPECT_EQ(Must(horizontal())->Height(), band);
  for (auto vertical : {tabSeparatorE, tabSeparatorW, tabTopMostSeparatorE, tabTopMostSeparatorW})
    EXPECT_EQ(Must(vertical())->Width(), band);
  // A glyph and its three masks have one size, and the glyph fits inside a tab.
  for (auto family : {std::vector{closeBoxData, closeBoxMask, closeBoxMaskOver, closeBoxMaskClicked},
                      std::vector{moreTabsData, moreTabsMask, moreTabsMaskOver, moreTabsMaskClicked}}) {
    // The first entry of each family is the glyph, and the three after it are its masks.
    const auto glyph = Must(family[0]());
    // Strictly less, so the glyph always leaves room inside the tab's thickness.
    EXPECT_LT(glyph->Height(), thickness);
    for (auto mask : family) {
      EXPECT_EQ(Must(mask())->Width(), glyph->Width());
      EXPECT_EQ(Must(mask())->Height(), glyph->Height());
    }
  }
}

TEST(ProjectPictures, GutterMarksHoldImageAndMaskSideBySide) {
  for (auto marker : {blockStartMarker, blockEndMarker, blockFoldedMarker, blockFoldedTrailMarker, bookmarksimg}) {
    const auto p = Must(marker());
    // An even width splits into two equal halves, the image on one side and its mask on the other.
    EXPECT_EQ(p->Width() % 2, 0);
    EXPECT_GT(p->Height(), 0);
  }
  // Fold marks share one size: the fold strip is as wide as the start mark.
  EXPECT_EQ(Must(blockStartMarker())->Width(), Must(blockFoldedMarker())->Width());
  EXPECT_EQ(Must(blockStartMarker())->Width(), Must(blockEndMarker())->Width());
}
