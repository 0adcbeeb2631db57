/*
 * Builds and caches the tab edge images, fits icons into a box and measures caption text for
 * CustomTab. The two edge caches are function-local statics; each slot's picture is created on
 * first use and drawn over again on every request, so callers share one picture per slot.
 * scaleToFit and stringWidth keep no state and make a fresh picture on each call.
 */
#include "controls/CustomTabGlobals.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "controls/TabStripPictures.h"
#include "framework/Graphics.h"
#include "framework/Numbers.h"
#include "framework/Picture.h"
#include "prefs/ProjectPictures.h"

namespace CustomTabGlobals {

namespace {

using Pictures = std::array<std::shared_ptr<Picture>, 3>;

Pictures& LeftTabPic() {
  static Pictures pictures;
  return pictures;
}
Pictures& RightTabPic() {
  static Pictures pictures;
  return pictures;
}

// The plain outline and mask serve facings 0, 2 and 3 (slot 0), the S ones facing 1 (slot 1).
std::shared_ptr<Picture> EdgeImage(Pictures& cache, int facing, PictureAccessor outline, PictureAccessor mask,
                                   PictureAccessor outlineS, PictureAccessor maskS) {
  if (facing < 0 || facing > 3) return nullptr;
  const int slot = facing == 1 ? 1 : 0;
  const std::shared_ptr<Picture> contents = TabPicture(slot == 1 ? outlineS : outline);
  const std::shared_ptr<Picture> shape = TabPicture(slot == 1 ? maskS : mask);
  std::shared_ptr<Picture>& image = cache[size_t(slot)];
  // The picture is made once per slot at the outline's size; the mask shape and the outline are
  // drawn again on every call, over what the picture already holds.
  if (!image) image = std::make_shared<Picture>(contents->Width(), contents->Height(), 32);
  image->Mask()->Graphics().DrawPicture(*shape, 0, 0);
  image->Graphics().DrawPicture(*contents, 0, 0);
  return image;
}

}  // namespace

std::shared_ptr<Picture> leftTabImg(int facing) {
  return EdgeImage(LeftTabPic(), facing, leftTabOutline, leftTabOutlineMask, leftTabOutlineS, leftTabOutlineMaskS);
}

std::shared_ptr<Picture> rightTabImg(int facing) {
  return EdgeImage(RightTabPic(), facing, rightTabOutline, rightTabOutlineMask, rightTabOutlineS,
                   rightTabOutlineMaskS);
}

std::shared_ptr<Picture> scaleToFit(const std::shared_ptr<Picture>& source, int width, int height, int transparent,
                                    Color background) {
  if (!source) return nullptr;
  auto fitted = std::make_shared<Picture>(width, height, 32);
  Graphics& g = fitted->Graphics();
  const int sw = source->Width(), sh = source->Height();
  // A source that already fits is centred unscaled: 10x10 in a 16x16 box lands at 3,3.
  if (sw <= width && sh <= height) {
    g.DrawPicture(*source, Numbers::RealToInt32((width - sw) / 2.0), Numbers::RealToInt32((height - sh) / 2.0));
  } else {
    // Scales by the tighter of the two ratios: 32x24 into 16x16 gives min(0.5, 0.667) = 0.5, drawn
    // 16x12 at left 0, top 2.
    const float factor = float(std::min(double(width) / sw, double(height) / sh));
    const int drawnWidth = Numbers::RealToInt32(sw * double(factor));
    const int drawnHeight = Numbers::RealToInt32(double(factor) * sh);
    const int left = Numbers::RealToInt32((width - drawnWidth) / 2.0);
    const int top = Numbers::RealToInt32((height - drawnHeight) / 2.0);
    // Only a scaled source gets a background fill, and only when transparency is off.
    if (transparent == 0) {
      g.ForeColor(background);
      g.FillRect(0, 0, width, height);
    }
    g.DrawPicture(*source, left, top, drawnWidth, drawnHeight, 0, 0, sw, sh);
  }
  fitted->Transparent(transparent);
  return fitted;
}

int stringWidth(const std::string& text, int size, const std::string& font) {
  if (text.empty()) return 0;
  // The small scratch picture only supplies a graphics context to measure with; the ceiling turns
  // a width of 57.3 into 58.
  Picture scratch(2, 2, 32);
  Graphics& g = scratch.Graphics();
  g.TextSize(size);
  g.TextFont(font);
  return int(std::ceil(g.StringWidth(text)));
}

}  // namespace CustomTabGlobals
