// Conversions between the program's UTF-8 strings and the editor's 32-bit character units.
// Used by the gap buffer and the text lines; every editor position counts these units.
// Never produces a surrogate or an out-of-range unit: bad input becomes U+FFFD.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace TextUnits {

constexpr char32_t ReplacementCharacter = 0xFFFD;

// Number of characters that DecodeInto produces for the text (invalid bytes count one each).
size_t CountChars(std::string_view utf8);
// Decodes at most max characters into out; returns how many were written.
size_t DecodeInto(std::string_view utf8, char32_t* out, size_t max);

std::u32string ToUnits(std::string_view utf8);
std::string ToUtf8(std::u32string_view units);
void AppendUtf8(std::string& out, char32_t unit);

}  // namespace TextUnits
