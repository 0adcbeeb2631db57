#include "editor/model/LineEnds.h"

namespace LineEnds {

std::string FirstOf(std::string_view text) {
  const size_t at = text.find_first_of("\r\n");
  if (at == std::string_view::npos || text[at] == '\n') return "\n";
  return text.substr(at, 2) == "\r\n" ? "\r\n" : "\r";
}

std::string InForm(std::string_view text, std::string_view form) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0;;) {
    const size_t end = text.find_first_of("\r\n", at);
    out.append(text.substr(at, end - at));
    if (end == std::string_view::npos) return out;
    out.append(form);
    at = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
  }
}

std::string KeptApart(std::string text, bool crBefore, bool lfAfter) {
  if (lfAfter && text.ends_with('\r')) text += '\n';
  if (crBefore && text.starts_with('\n')) text.insert(text.begin(), '\r');
  return text;
}

}  // namespace LineEnds
