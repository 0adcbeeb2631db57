/*
 * Colour helpers and a folded-block marker that is built lazily and cached. The marker comes from
 * the bundle picture unless tests supply another source, and supplying one drops the cached
 * picture so the next read rebuilds it.
 */
#include "editor/model/EditFieldGlobals.h"

#include "framework/Graphics.h"
#include "framework/Picture.h"
#include "prefs/ProjectPictures.h"

#include <algorithm>

namespace {

uint8_t Lowered(uint8_t channel, int32_t n) {
  // Subtracting in 64 bits before clamping stops a negative n from wrapping: channel 250 with n =
  // -10 gives 255.
  return static_cast<uint8_t>(std::clamp<int64_t>(int64_t(channel) - n, 0, 255));
}

struct TrailMarker {
  std::function<std::shared_ptr<Picture>()> source;
  std::shared_ptr<Picture> built;
};

TrailMarker& Marker() {
  static TrailMarker marker;
  return marker;
}

}  // namespace

namespace EditFieldGlobals {

Color DarkerColor(Color color, int32_t n) {
  if (n == 0) return color;
  return Color(Lowered(color.Red, n), Lowered(color.Green, n), Lowered(color.Blue, n), color.Alpha);
}

Color InvertColor(Color color) {
  return Color(uint8_t(255 - color.Red), uint8_t(255 - color.Green), uint8_t(255 - color.Blue), color.Alpha);
}

std::shared_ptr<Picture> loadMaskedPicture(const std::shared_ptr<Picture>& source) {
  if (!source) return nullptr;
  // The source holds the image in its left half and the mask in its right half, so a 40-wide
  // source gives a 20-wide result.
  const int w = source->Width() / 2;
  const int h = source->Height();
  auto result = std::make_shared<Picture>(w, h, 32);
  result->Graphics().DrawPicture(*source, 0, 0);
  result->Mask()->Graphics().DrawPicture(*source, 0, 0, w, h, w, 0, w, h);
  return result;
}

std::shared_ptr<Picture> BlockFoldedTrailImage() {
  TrailMarker& marker = Marker();
  // A null result leaves the marker unbuilt, so the next call tries again.
  if (!marker.built) marker.built = loadMaskedPicture(marker.source ? marker.source() : blockFoldedTrailMarker());
  return marker.built;
}

void SetTrailMarkerSourceForTests(std::function<std::shared_ptr<Picture>()> source) {
  Marker().source = std::move(source);
  Marker().built = nullptr;
}

}  // namespace EditFieldGlobals
