#include "editor/highlight/LineScan.h"

#include "editor/highlight/HighlightContext.h"
#include "editor/highlight/PatternAlternation.h"

#include <algorithm>

LineScan::LineScan(std::string_view text, RunCollector& runs, int charBias)
    : text(text), runs(runs), mAscii(true), mBias(charBias), mCounter(text) {
  for (unsigned char c : text) {
    if (c >= 0x80) {
      mAscii = false;
      break;
    }
  }
}

namespace {

// How far past its start a search first reads: most matches of a line's scan end well before.
constexpr size_t kStretch = 256;

}  // namespace

bool LineScan::Search(RegEx& scanner, size_t from, bool notEmptyAtStart) {
  if (!mLooking) return scanner.FindIn(text, static_cast<int64_t>(from), notEmptyAtStart);
  size_t cut = std::min(text.size(), from + kStretch);
  for (;;) {
    const bool goesOn = cut < text.size() || !mLineEnd;
    const bool found = scanner.FindIn(text.substr(0, cut), static_cast<int64_t>(from), notEmptyAtStart, goesOn);
    // A complete answer (a match, none, or a limit hit, which ends the line's scan) read nothing
    // past the cut.
    if (found || !goesOn || scanner.LimitHit()) {
      Saw(scanner.LimitHit() ? text.size() : cut);
      return found;
    }
    if (cut >= text.size()) {
      Saw(text.size());
      ranOut = true;
      return false;
    }
    // Nothing found before the cut, or a match that may reach past it: twice the stretch.
    cut = std::min(text.size(), from + 2 * (cut - from));
  }
}

int AlternativeOf(const RegEx& scanner, std::string_view subject, const std::vector<int>& wrapping, int whenNone) {
  const size_t* groups = scanner.FoundVector();
  const int count = scanner.FoundCount();
  if (!groups || count < 1) return whenNone;
  const size_t start = groups[0], length = groups[1] >= groups[0] ? groups[1] - groups[0] : 0;
  for (int i = 1; i < count; ++i) {
    const size_t s = groups[2 * i], e = groups[2 * i + 1];
    // A group that took no part reads as empty text.
    const bool unset = s == SIZE_MAX || e < s;
    if (unset ? length != 0 : (e - s != length || (s != start && subject.compare(s, length, subject.substr(start, length)) != 0)))
      continue;
    auto it = std::lower_bound(wrapping.begin(), wrapping.end(), i);
    return (it != wrapping.end() && *it == i) ? static_cast<int>(it - wrapping.begin()) : -1;
  }
  return whenNone;
}

bool StartsWithWhitespace(const std::vector<std::shared_ptr<HighlightContext>>& contexts,
                          const PatternAlternation& alternation) {
  return !contexts.empty() && !alternation.WrappingGroups().empty() && alternation.WrappingGroups()[0] == 1 &&
         contexts[0]->contextRegEx() == kWhitespacePattern;
}
