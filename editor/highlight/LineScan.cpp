#include "editor/highlight/LineScan.h"

#include "editor/highlight/HighlightContext.h"
#include "editor/highlight/PatternAlternation.h"
#include "framework/Utf8.h"

#include <algorithm>
#include <bitset>
#include <cctype>
#include <cstring>
#include <optional>

LineScan::LineScan(std::string_view text, RunCollector& runs, int charBias)
    : text(text), runs(runs), mAscii(true), mBias(charBias), mCounter(text) {
  // Eight bytes at a time: a long line's text is read whole for this at every scan.
  const char* p = text.data();
  size_t left = text.size();
  for (; left >= 8; p += 8, left -= 8) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if (word & 0x8080808080808080ull) {
      mAscii = false;
      return;
    }
  }
  for (; left > 0; ++p, --left) {
    if (static_cast<unsigned char>(*p) >= 0x80) {
      mAscii = false;
      return;
    }
  }
}

namespace {

// How far past its start a search first reads: most matches of a line's scan end well before.
constexpr size_t kStretch = 256;

}  // namespace

bool LineScan::Search(RegEx& scanner, size_t from, bool notEmptyAtStart) {
  if (!mLooking) return scanner.FindIn(text, static_cast<int64_t>(from), notEmptyAtStart);
  // A stretch ends between two characters: the engine takes a character cut in two for a broken
  // one that ends what it can match, not for text that goes on.
  size_t cut = Utf8::BoundaryFrom(text, from + kStretch);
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
      ranOut = true;
      return false;
    }
    // Nothing found before the cut, or a match that may reach past it: twice the stretch.
    cut = Utf8::BoundaryFrom(text, from + 2 * (cut - from));
  }
}

int AlternativeOf(const RegEx& scanner, const std::vector<int>& wrapping, int whenNone) {
  const size_t* groups = scanner.FoundVector();
  if (!groups || scanner.FoundCount() < 1) return whenNone;
  return PatternAlternation::AlternativeWhere(wrapping, scanner.FoundCount(),
                                              [&](int group) { return groups[2 * group] != SIZE_MAX; }, whenNone);
}

bool StartsWithWhitespace(const std::vector<std::shared_ptr<HighlightContext>>& contexts,
                          const PatternAlternation& alternation) {
  return !contexts.empty() && !alternation.WrappingGroups().empty() && alternation.WrappingGroups()[0] == 1 &&
         contexts[0]->contextRegEx() == kWhitespacePattern;
}

void AlternationSearch::Prepare(RegEx& scanner, const std::vector<std::shared_ptr<HighlightContext>>& alternatives,
                                const PatternAlternation& alternation) {
  mWrapping = alternation.WrappingGroups();
  mWhitespaceFirst = StartsWithWhitespace(alternatives, alternation);
  const auto startBytes = scanner.StartBytes();
  mSkipsBytes = startBytes.has_value();
  for (size_t b = 0; b < 256; ++b) mStartBytes[b] = !startBytes || (*startBytes)[b];
  // An alternative whose pattern is one punctuation byte (a quote opening a string, say) takes
  // every match that starts with that byte, unless an alternative before it may start there too.
  mOneByte.fill(-1);
  std::bitset<256> earlier;  // the bytes the alternatives so far may start with
  const auto& patterns = alternation.Patterns();
  for (size_t k = 0; k < patterns.size() && k < alternatives.size(); ++k) {
    const std::string& pattern = patterns[k];
    const auto byte = pattern.size() == 1 ? static_cast<unsigned char>(pattern[0]) : 0;
    if (byte > ' ' && byte < 0x7F && std::ispunct(byte) && !std::strchr(".^$|?*+()[]{}\\", byte) && !earlier[byte] &&
        !alternatives[k]->isPlaceholder && mOneByte[byte] < 0)
      mOneByte[byte] = static_cast<int16_t>(k);
    std::optional<std::bitset<256>> starts;
    try {
      RegEx alone;
      alone.Options = scanner.Options;
      alone.SearchPattern(pattern);
      starts = alone.StartBytes();
    } catch (const RegExException&) {
    }
    // An alternative that may start anywhere, or can match empty text, hides every byte after it.
    if (!starts) break;
    earlier |= *starts;
  }
  const bool caseSensitive = scanner.Options.CaseSensitive;
  mAny = LiteralPrefilter(alternation.Pattern(), caseSensitive);
  mOthers = LiteralPrefilter();
  if (mWhitespaceFirst && alternatives.size() > 1) {
    std::string others;
    for (size_t i = 1; i < alternatives.size(); ++i) others += (i > 1 ? "|(" : "(") + alternatives[i]->contextRegEx() + ")";
    mOthers = LiteralPrefilter(others, caseSensitive);
    if (mOthers.LooksBehind()) mOthers = LiteralPrefilter();
  }
}

bool AlternationSearch::Next(LineScan& scan, RegEx& scanner, std::string_view text, bool lineText, size_t from,
                             Walk& walk, Match& match) const {
  if (mSkipsBytes)
    while (from < text.size() && !mStartBytes[static_cast<unsigned char>(text[from])]) ++from;
  // A scan that reads its text in stretches cannot tell what is left of it.
  const bool whole = !lineText || !scan.IsLooking();
  if (whole && mOthers.Active() && (!walk.othersKnown || (walk.othersAt != std::string_view::npos && from > walk.othersAt))) {
    walk.othersAt = mOthers.NextLiteral(text, from);
    walk.othersKnown = true;
  }
  auto found = [&](size_t begin, size_t end, int alternative) {
    match = {begin, end, alternative};
    walk.lastEmptyAt = begin == end ? static_cast<int64_t>(end) : -1;
    return true;
  };
  if (mWhitespaceFirst) {
    if (whole && walk.othersKnown && walk.othersAt == std::string_view::npos) {
      // Only the whitespace alternative can match from here: at the next blank.
      while (from < text.size() && !WhitespaceAt(text, from)) ++from;
    }
    if (const size_t blank = WhitespaceAt(text, from)) {
      // A lone CR was told from a CR LF by the byte after it.
      if (lineText && !scan.Saw(text[from] == '\r' && blank == 1 ? from + 2 : from + blank)) return false;
      return found(from, from + blank, 0);
    }
    if (whole && walk.othersKnown && walk.othersAt == std::string_view::npos) return false;
  }
  if (from < text.size()) {
    if (const int16_t oneByte = mOneByte[static_cast<unsigned char>(text[from])]; oneByte >= 0) {
      if (lineText && !scan.Saw(from + 1)) return false;
      return found(from, from + 1, oneByte);
    }
  }
  const bool notEmpty = static_cast<int64_t>(from) == walk.lastEmptyAt;
  if (whole && !mAny.MayMatch(text, from)) return false;
  // A search that hits the engine's limits ends here: the rest of the text is plain.
  if (!(lineText ? scan.Search(scanner, from, notEmpty) : scanner.FindIn(text, static_cast<int64_t>(from), notEmpty)))
    return false;
  return found(static_cast<size_t>(scanner.FoundStart(0)), static_cast<size_t>(scanner.FoundEnd(0)),
               AlternativeOf(scanner, mWrapping, 0));
}
