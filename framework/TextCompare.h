// The one text comparison of the system: equality, ordering and search ignore letter case by
// Unicode case folding. Use the Exact variants only where a change of case is a real change.
#pragma once

#include <string>
#include <string_view>

int TextCompare(std::string_view a, std::string_view b);  // <0, 0, >0, case folded
bool TextEquals(std::string_view a, std::string_view b);
std::string TextFold(std::string_view text);  // case-folded form, for hashing keys
// One character's simple case folding (the fold that maps one character to one).
char32_t FoldChar(char32_t c);
bool IsAscii(std::string_view text);
