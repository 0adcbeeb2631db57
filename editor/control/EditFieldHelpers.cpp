/*
 * Shades colours, finds the common prefix of two strings in characters, and sets a drag item's
 * picture only when one is given.
 */
#include "editor/control/EditFieldHelpers.h"

#include "framework/DragItem.h"
#include "framework/Strings.h"
#include "framework/TextCompare.h"

#include <algorithm>

namespace EditFieldGlobals {

Color LighterColor(Color color, int32_t n) {
  // Adding in 64 bits and clamping keeps every channel in 0..255 for any n: 250 + 10 gives 255,
  // and 5 with n = -10 gives 0.
  auto up = [n](uint8_t c) { return static_cast<uint8_t>(std::clamp<int64_t>(int64_t(c) + n, 0, 255)); };
  return Color(up(color.Red), up(color.Green), up(color.Blue), color.Alpha);
}

int32_t LongestCommonPrefixIndex(std::string_view s, std::string_view t) {
  // Decoding first makes the answer a count of characters, not a byte offset.
  const std::u32string a = Utf8::Decode(s), b = Utf8::Decode(t);
  const size_t n = std::min(a.size(), b.size());
  size_t i = 0;
  while (i < n && TextEquals(Utf8::Encode(a[i]), Utf8::Encode(b[i]))) ++i;
  return static_cast<int32_t>(i);
}

}  // namespace EditFieldGlobals

namespace DragImage {

void SetImage(DragItem& item, const std::shared_ptr<Picture>& picture) {
  if (picture) item.SetImage(picture);
}

}  // namespace DragImage
