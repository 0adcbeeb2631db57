// CustomTabGlobals: the drawing services every tab of the tab strip shares: a tab's left and right
// edge images for a facing (built from the bundle's outline bitmaps and kept for the run), the
// fitting of an icon into a box, and the width of a caption. Used by CustomTab when it builds its
// pictures; holds no state but the two edge-image caches.
#pragma once

#include <memory>
#include <string>

#include "framework/Color.h"

class Picture;

namespace CustomTabGlobals {

// The edge images of a facing: one picture for facings 0, 2 and 3, another for facing 1; nil for
// any other facing. Every call redraws the cached picture and its mask from the bundle bitmaps and
// answers that same picture.
std::shared_ptr<Picture> leftTabImg(int facing);
std::shared_ptr<Picture> rightTabImg(int facing);
// A new width x height picture with the source centred in it, scaled down to fit when it is
// larger; transparent 1 makes its white pixels clear. Nil for a nil source.
std::shared_ptr<Picture> scaleToFit(const std::shared_ptr<Picture>& source, int width, int height, int transparent,
                                    Color background);
// The text's width in the font and size, rounded up to whole pixels so the text fits in it; 0 for "".
int stringWidth(const std::string& text, int size, const std::string& font);

}  // namespace CustomTabGlobals
