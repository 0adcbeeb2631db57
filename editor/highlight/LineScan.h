// LineScan: one line's scan while the syntax definition and its contexts cut it into runs: the
// line's UTF-8 text, its characters counted along it, and the collector the runs go to. Positions
// are bytes of that text; runs get character offsets (plus a fixed bias when the text is only part
// of a line). A long line's scan also keeps how far its searches looked (Search). Made on the
// stack for one highlight call; never kept.
#pragma once

#include "editor/highlight/LiteralPrefilter.h"
#include "editor/model/LineRuns.h"
#include "framework/RegEx.h"

#include <array>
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
    if (mAscii) return static_cast<int>(byte) + mBias;
    // A run's end is asked for again as the next one's start.
    if (byte != mLastByte) {
      mLastByte = byte;
      mLastChars = mCounter.CharsBefore(byte);
    }
    return mLastChars + mBias;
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
  // Something found without a search read the text up to the byte; false (and `ranOut`) when that
  // is past the end of a text cut short of the line's end.
  bool Saw(size_t byte) {
    if (mLooking && !mLineEnd && byte > text.size()) {
      ranOut = true;
      return false;
    }
    if (byte > seen) seen = byte;
    return true;
  }

  const std::string_view text;
  RunCollector& runs;
  size_t seen = 0;      // the bytes before this are what the searches read since `seen` was last reset
  bool ranOut = false;  // a search needed text past the end of the text given

private:
  bool mAscii;
  int mBias;
  Utf8Counter mCounter;
  int64_t mLastByte = -1;
  int mLastChars = 0;
  bool mLooking = false;
  bool mLineEnd = true;
};

class HighlightContext;
class PatternAlternation;

// The search of one alternation in a scan (the definition's over its contexts, or a context's over
// its sub-contexts), with the shortcuts that find the engine's match without the engine: a byte no
// alternative starts with is stepped over; at a blank the built-in whitespace alternative, tried
// first, takes it; a byte that is the whole pattern of an alternative that no earlier one may start
// with is that alternative's match; and in a text read whole, where none of the words the other
// alternatives need is left, the next blank is the next match, and where none of any is left there
// is none. Prepared once per alternation, with its scanner's pattern and options.
class AlternationSearch {
public:
  struct Match {
    size_t begin = 0, end = 0;  // bytes of the text searched
    int alternative = -1;       // -1: the match is no alternative's (the scan stops there)
  };
  // Where one walk through a text stands: the last empty match (refused again at the same byte)
  // and where the next word the other alternatives need lies.
  struct Walk {
    int64_t lastEmptyAt = -1;
    size_t othersAt = 0;
    bool othersKnown = false;
  };

  // Raises RegExException when the scanner's pattern is rejected.
  void Prepare(RegEx& scanner, const std::vector<std::shared_ptr<HighlightContext>>& alternatives,
               const PatternAlternation& alternation);
  // The next match at or after `from` in `text`: the scan's own text (`lineText`: searched as the
  // scan searches it, in stretches when it keeps track of what it reads), or a text of its own read
  // whole. False when there is none (or the engine gave up, or the scan ran out of text).
  bool Next(LineScan& scan, RegEx& scanner, std::string_view text, bool lineText, size_t from, Walk& walk,
            Match& match) const;

private:
  bool mWhitespaceFirst = false;
  bool mSkipsBytes = false;           // whether the engine told the bytes a match may start with
  std::array<bool, 256> mStartBytes{};  // those bytes
  std::array<int16_t, 256> mOneByte{};
  LiteralPrefilter mOthers;  // the alternatives after the whitespace one (inactive when any has no word)
  LiteralPrefilter mAny;     // every alternative
  std::vector<int> mWrapping;
};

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

// Which alternative of an alternation made the scanner's last match: the one whose wrapping group
// took part (PatternAlternation::AlternativeFor); `whenNone` when none did.
int AlternativeOf(const RegEx& scanner, const std::vector<int>& wrapping, int whenNone);
