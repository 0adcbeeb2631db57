/*
 * Defines one accessor per bundle picture through the PROJECT_PICTURE macro, each with its own
 * function-local cache handed to a shared loader. The loader returns a cached picture at once.
 * Otherwise it finds the Resources folder, opens the named file by its native path and stores the
 * result. A success is therefore kept for the run, and a failure is retried on the next call.
 * Accessors differ only in name and file name, so adding a picture takes one macro line here and
 * one declaration in the header.
 */
#include "prefs/ProjectPictures.h"

#include "framework/FolderItem.h"
#include "framework/Picture.h"
#include "framework/Ref.h"
#include "prefs/BundleResources.h"

namespace {

// A picture that failed to load leaves the cache empty, so the next call tries again.
std::shared_ptr<Picture> Load(std::shared_ptr<Picture>& cache, const char* fileName) {
  // A non-null cache means an earlier call succeeded; every later call returns that same object.
  if (cache) return cache;
  // The folder is looked up again on every uncached call; it is never stored.
  std::shared_ptr<FolderItem> resources = BundleResources::GetApplicationBundleResources();
  // With no Resources folder the cache stays empty, so the next call looks again.
  if (!resources) return nullptr;
  Ref<FolderItem> file = resources->Child(fileName);
  // Whatever Picture::Open returns is cached as is. A null result keeps later calls retrying.
  cache = Picture::Open(file->NativePath());
  return cache;
}

}  // namespace

// Expands to an accessor with its own static cache, so no two pictures share a cache. For example,
// PROJECT_PICTURE(tick16, "tick.png") defines tick16(), which keeps trying to load tick.png until
// a load succeeds.
#define PROJECT_PICTURE(accessor, fileName)     \
  std::shared_ptr<Picture> accessor() {         \
    static std::shared_ptr<Picture> cache;      \
    return Load(cache, fileName);               \
  }

// The BMP group's file names repeat the accessor names. The PNG group below uses file names that
// can differ, e.g. cog16 loads "cog1.png".
PROJECT_PICTURE(closeBoxData, "closeBoxData.bmp")
PROJECT_PICTURE(closeBoxMask, "closeBoxMask.bmp")
PROJECT_PICTURE(closeBoxMaskOver, "closeBoxMaskOver.bmp")
PROJECT_PICTURE(closeBoxMaskClicked, "closeBoxMaskClicked.bmp")
PROJECT_PICTURE(moreTabsData, "moreTabsData.bmp")
PROJECT_PICTURE(moreTabsMask, "moreTabsMask.bmp")
PROJECT_PICTURE(moreTabsMaskOver, "moreTabsMaskOver.bmp")
PROJECT_PICTURE(moreTabsMaskClicked, "moreTabsMaskClicked.bmp")
PROJECT_PICTURE(leftTabMask, "leftTabMask.bmp")
PROJECT_PICTURE(leftTabMaskE, "leftTabMaskE.bmp")
PROJECT_PICTURE(leftTabMaskS, "leftTabMaskS.bmp")
PROJECT_PICTURE(leftTabMaskW, "leftTabMaskW.bmp")
PROJECT_PICTURE(rightTabMask, "rightTabMask.bmp")
PROJECT_PICTURE(rightTabMaskE, "rightTabMaskE.bmp")
PROJECT_PICTURE(rightTabMaskS, "rightTabMaskS.bmp")
PROJECT_PICTURE(rightTabMaskW, "rightTabMaskW.bmp")
PROJECT_PICTURE(leftTabOutline, "leftTabOutline.bmp")
PROJECT_PICTURE(leftTabOutlineS, "leftTabOutlineS.bmp")
PROJECT_PICTURE(leftTabOutlineMask, "leftTabOutlineMask.bmp")
PROJECT_PICTURE(leftTabOutlineMaskS, "leftTabOutlineMaskS.bmp")
PROJECT_PICTURE(rightTabOutline, "rightTabOutline.bmp")
PROJECT_PICTURE(rightTabOutlineS, "rightTabOutlineS.bmp")
PROJECT_PICTURE(rightTabOutlineMask, "rightTabOutlineMask.bmp")
PROJECT_PICTURE(rightTabOutlineMaskS, "rightTabOutlineMaskS.bmp")
PROJECT_PICTURE(tabBackground, "tabBackground.bmp")
PROJECT_PICTURE(tabBackgroundS, "tabBackgroundS.bmp")
PROJECT_PICTURE(tabSeparator, "tabSeparator.bmp")
PROJECT_PICTURE(tabSeparatorE, "tabSeparatorE.bmp")
PROJECT_PICTURE(tabSeparatorS, "tabSeparatorS.bmp")
PROJECT_PICTURE(tabSeparatorW, "tabSeparatorW.bmp")
PROJECT_PICTURE(tabTopMostSeparator, "tabTopMostSeparator.bmp")
PROJECT_PICTURE(tabTopMostSeparatorE, "tabTopMostSeparatorE.bmp")
PROJECT_PICTURE(tabTopMostSeparatorS, "tabTopMostSeparatorS.bmp")
PROJECT_PICTURE(tabTopMostSeparatorW, "tabTopMostSeparatorW.bmp")
PROJECT_PICTURE(blockStartMarker, "blockStartMarker.bmp")
PROJECT_PICTURE(blockEndMarker, "blockEndMarker.bmp")
PROJECT_PICTURE(blockFoldedMarker, "blockFoldedMarker.bmp")
PROJECT_PICTURE(blockFoldedTrailMarker, "blockFoldedTrailMarker.bmp")
PROJECT_PICTURE(bookmarksimg, "bookmarksimg.bmp")

PROJECT_PICTURE(table16, "table.png")
PROJECT_PICTURE(table_multiple16, "table_multiple.png")
PROJECT_PICTURE(database16, "database.png")
PROJECT_PICTURE(cog16, "cog1.png")
PROJECT_PICTURE(bullet_key16, "bullet_key.png")
PROJECT_PICTURE(tick16, "tick.png")
PROJECT_PICTURE(database_refresh32, "database_refresh.png")
PROJECT_PICTURE(table_add32, "table_add.png")
PROJECT_PICTURE(table_go32, "table_go.png")
PROJECT_PICTURE(cog32, "cog.png")
PROJECT_PICTURE(cog_go32, "cog_go.png")
PROJECT_PICTURE(database_add32, "database_add.png")
PROJECT_PICTURE(database_delete32, "database_delete.png")
PROJECT_PICTURE(help32, "help.png")
PROJECT_PICTURE(arrow_left32, "arrow_left.png")
PROJECT_PICTURE(arrow_right32, "arrow_right.png")
PROJECT_PICTURE(house32, "house.png")
PROJECT_PICTURE(information32, "information.png")
PROJECT_PICTURE(wrench32, "wrench.png")
PROJECT_PICTURE(database_add_128, "database_add_128.png")
PROJECT_PICTURE(database_info_128, "database_info_128.png")
PROJECT_PICTURE(AppIcon128, "data_transport_128.png")
PROJECT_PICTURE(AppIcon64, "kservices64.png")

#undef PROJECT_PICTURE
