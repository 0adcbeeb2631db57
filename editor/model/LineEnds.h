// The three line-end forms a text may use (LF, CR LF and a lone CR), for the editor and the SQL
// page: which one a text uses, a text put into one form before it goes into a file's text, and the
// line a place in a text is on. A CR LF pair is always one line end, never two.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace LineEnds {

// The form of the text's first line end: "\r\n", "\r" or "\n"; "\n" when it has none.
std::string FirstOf(std::string_view text);
// The text with each of its line ends (CR LF, CR or LF) written as form.
std::string InForm(std::string_view text, std::string_view form);
// The text to go between a CR (crBefore) and an LF (lfAfter), or either, written so that none of
// its line ends pairs with them: a lone CR at its end before an LF, or a lone LF at its start after
// a CR, becomes CR LF, which pairs with nothing.
std::string KeptApart(std::string text, bool crBefore, bool lfAfter);
// The number, from 1, of the line that byte `offset` of the text is on, as the editor numbers the
// lines of that text: one more than the line ends wholly before it.
int64_t LineAt(std::string_view text, size_t offset);

}  // namespace LineEnds
