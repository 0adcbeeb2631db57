/*
 * Scans the script once from the front for separators, trimming each statement and keeping only
 * the non-empty ones.
 */
#include "data/ScriptStatements.h"

#include "framework/Strings.h"

namespace ScriptStatements {

std::vector<std::string> Split(std::string_view script) {
  std::vector<std::string> statements;
  size_t start = 0;
  while (start <= script.size()) {
    size_t end = script.find(";\n", start);
    if (end == std::string_view::npos) end = script.size();
    std::string statement = Trim(script.substr(start, end - start));
    if (!statement.empty()) statements.push_back(std::move(statement));
    // For "a;\n" (size 3) start becomes 3, and one more pass finds an empty, dropped statement.
    start = end + 2;
  }
  return statements;
}

}  // namespace ScriptStatements
