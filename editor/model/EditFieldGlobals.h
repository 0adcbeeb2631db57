// EditFieldGlobals: the code editor's shared drawing helpers that the text model needs: colour
// darkening and inversion, and the folded-block marker picture drawn after a folded line.
// The marker may be missing (no picture file): callers then draw no marker, never fail.
#pragma once

#include "framework/Color.h"

#include <cstdint>
#include <functional>
#include <memory>

class Picture;

namespace EditFieldGlobals {

// Each of red, green and blue lowered by n, kept within 0..255.
Color DarkerColor(Color color, int32_t n);
// Each channel replaced by 255 minus it.
Color InvertColor(Color color);
// A picture of the source's left half whose mask is the source's right half; nil for nil.
std::shared_ptr<Picture> loadMaskedPicture(const std::shared_ptr<Picture>& source);
// The folded-block marker, built once from the bundle picture; nil while that picture is missing
// (the next read tries again).
std::shared_ptr<Picture> BlockFoldedTrailImage();

// Tests: where the marker's source picture comes from (nil restores the bundle picture); forgets
// the marker built so far.
void SetTrailMarkerSourceForTests(std::function<std::shared_ptr<Picture>()> source);

}  // namespace EditFieldGlobals
