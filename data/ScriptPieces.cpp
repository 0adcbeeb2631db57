/*
 * Cuts a script at each ";" plus line feed into trimmed, non-empty pieces, kept in order.
 */
#include "data/ScriptPieces.h"

#include "framework/Strings.h"

namespace ScriptPieces {

std::vector<std::string> Split(std::string_view script) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start <= script.size()) {
    size_t end = script.find(";\n", start);
    if (end == std::string_view::npos) end = script.size();
    std::string piece = Trim(script.substr(start, end - start));
    if (!piece.empty()) pieces.push_back(std::move(piece));
    // Skips both separator characters; once end is the size, start passes it and the loop stops.
    start = end + 2;
  }
  return pieces;
}

}  // namespace ScriptPieces
