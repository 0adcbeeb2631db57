/*
 * Line-end helpers that treat CR LF as one end: each scan finds the next CR or LF and steps over
 * both bytes when an LF follows a CR.
 */
#include "editor/model/LineEnds.h"

namespace LineEnds {

namespace {

// The first line end at or after `at`, npos when none; and how many bytes that line end takes.
size_t NextEnd(std::string_view text, size_t at) { return text.find_first_of("\r\n", at); }
size_t EndSize(std::string_view text, size_t end) { return text.substr(end, 2) == "\r\n" ? 2 : 1; }

}  // namespace

std::string FirstOf(std::string_view text) {
  const size_t at = text.find_first_of("\r\n");
  if (at == std::string_view::npos || text[at] == '\n') return "\n";
  return text.substr(at, 2) == "\r\n" ? "\r\n" : "\r";
}

std::string InForm(std::string_view text, std::string_view form) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0;;) {
    const size_t end = NextEnd(text, at);
    // When no end is found, end - at is huge, so substr takes the rest of the text.
    out.append(text.substr(at, end - at));
    if (end == std::string_view::npos) return out;
    out.append(form);
    at = end + EndSize(text, end);
  }
}

std::string KeptApart(std::string text, bool crBefore, bool lfAfter) {
  if (lfAfter && text.ends_with('\r')) text += '\n';
  if (crBefore && text.starts_with('\n')) text.insert(text.begin(), '\r');
  return text;
}

int64_t LineAt(std::string_view text, size_t offset) {
  int64_t line = 1;
  for (size_t end = NextEnd(text, 0); end != std::string_view::npos;) {
    const size_t next = end + EndSize(text, end);
    if (next > offset) break;
    ++line;
    end = NextEnd(text, next);
  }
  return line;
}

}  // namespace LineEnds
