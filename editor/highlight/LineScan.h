// LineScan: one line's scan while the syntax definition and its contexts cut it into runs: the
// line's UTF-8 text, its characters counted along it, and the collector the runs go to. Positions
// are bytes of that text; runs get character offsets (plus a fixed bias when the text is only part
// of a line). A long line's scan also keeps how far its searches looked (Search). Made on the
// stack for one highlight call; never kept.
#pragma once

#include "editor/model/LineRuns.h"
#include "framework/RegEx.h"

#include <memory>
#include <string_view>
#include <vector>

class LineScan {
public:
  LineScan(std::string_view text, RunCollector& runs, int charBias = 0);

  // Characters before the byte (a byte past the end counts the whole text), plus the bias.
  int Chars(int64_t byte) {
    if (byte > static_cast<int64_t>(text.size())) byte = static_cast<int64_t>(text.size());
    if (byte < 0) byte = 0;
    return (mAscii ? static_cast<int>(byte) : mCounter.CharsBefore(byte)) + mBias;
  }

  // A search of the scan's text, for the searches that may read all of it (the line's own, and a
  // block's search for its end there). A scan that keeps track of what it looked at (`Looking`)
  // lets each search read only a stretch past where it starts, longer while a match may reach
  // past it; `seen` then grows to where the text was read. A search that would need text past the
  // end of a text that is not the whole line's rest finds nothing and sets `ranOut`.
  bool Search(RegEx& scanner, size_t from, bool notEmptyAtStart);
  // From now on the scan keeps track of what its searches look at; `lineEnd` false: the text is
  // cut short of the line's end.
  void Looking(bool lineEnd) {
    mLooking = true;
    mLineEnd = lineEnd;
  }
  bool IsLooking() const { return mLooking; }
  // Something found without a search read the text up to the byte.
  void Saw(size_t byte) {
    if (byte > seen) seen = byte;
  }

  const std::string_view text;
  RunCollector& runs;
  size_t seen = 0;      // the bytes before this are what the searches read since `seen` was last reset
  bool ranOut = false;  // a search needed text past the end of the text given

private:
  bool mAscii;
  int mBias;
  Utf8Counter mCounter;
  bool mLooking = false;
  bool mLineEnd = true;
};

class HighlightContext;
class PatternAlternation;

// The length of the blank the built-in whitespace context matches at the byte (a space, tab or line
// feed, or a carriage return with an optional line feed); 0 for any other character.
inline size_t WhitespaceAt(std::string_view text, size_t at) {
  if (at >= text.size()) return 0;
  switch (text[at]) {
    case ' ':
    case '\t':
    case '\n': return 1;
    case '\r': return at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
    default: return 0;
  }
}

// Whether the alternation's first pattern is the built-in whitespace context's, in group 1: where
// a blank starts, that alternative then takes the match before any other is tried, so a scan may
// take it without a search.
bool StartsWithWhitespace(const std::vector<std::shared_ptr<HighlightContext>>& contexts,
                          const PatternAlternation& alternation);

// Which alternative of an alternation made the scanner's last match in the subject: the lowest
// group whose text equals the whole match, traced to the pattern it wraps (-1 when it wraps none);
// `whenNone` when no group equals the match. The same rule as PatternAlternation::AlternativeFor.
int AlternativeOf(const RegEx& scanner, std::string_view subject, const std::vector<int>& wrapping, int whenNone);
