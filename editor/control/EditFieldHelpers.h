// The code editor's other small helpers beside EditFieldGlobals (colour shading and the folded
// trail, which the text model shares): lighter colours for the gutter's fold strip, the common
// prefix of a word and a completion, and the picture a text drag shows under the pointer.
#pragma once

#include "framework/Color.h"

#include <cstdint>
#include <memory>
#include <string_view>

class DragItem;
class Picture;

namespace EditFieldGlobals {

// Each channel raised by n, kept at 255 or below.
Color LighterColor(Color color, int32_t n);
// How many leading characters the two agree in, letter case ignored.
int32_t LongestCommonPrefixIndex(std::string_view s, std::string_view t);

}  // namespace EditFieldGlobals

namespace DragImage {

// Shows the picture centred on the pointer while the item is dragged; nil changes nothing.
void SetImage(DragItem& item, const std::shared_ptr<Picture>& picture);

}  // namespace DragImage
