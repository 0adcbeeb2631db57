/*
 * Thin wrappers over the framework's string helpers. Literal quoting builds on SQLify, and both
 * identifier forms build on ReplaceAll.
 */
#include "data/StringExtensions.h"

#include "framework/Strings.h"

namespace StringExtensions {

bool Contains(std::string_view text, std::string_view find) { return InStr(text, find) > 0; }

int Length(std::string_view text) { return Len(text); }

std::string Quote(std::string_view text) { return "'" + SQLify(text) + "'"; }

std::string RemoveExtensionFromFilename(std::string_view text) {
  int dot = InStr(text, ".");
  if (dot == 0) return std::string(text);
  // InStr counts from 1, so for "data.sqlite" dot is 5 and Left keeps the 4 characters before it.
  return Left(text, dot - 1);
}

std::string SQLify(std::string_view text) { return ReplaceAll(text, "'", "''"); }

std::string SQLNameWrap(std::string_view text) {
  // Brackets have no escape for "]", so a name holding one falls back to double quotes.
  if (text.find(']') == std::string_view::npos) return "[" + std::string(text) + "]";
  return "\"" + ReplaceAll(text, "\"", "\"\"") + "\"";
}

std::string SQLNameWrap(std::string_view schema, std::string_view text) {
  if (schema.empty()) return SQLNameWrap(text);
  return SQLNameWrap(schema) + "." + SQLNameWrap(text);
}

std::string UTF8(std::string_view text, const TextEncoding&) { return std::string(text); }

}  // namespace StringExtensions
