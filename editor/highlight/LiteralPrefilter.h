// LiteralPrefilter: answers, without running a pattern, that it cannot match in a text, because
// the text holds none of the literal texts every match of the pattern needs (PatternSyntax). Made
// by the syntax definition and its contexts for the searches they run on most lines (symbols,
// block markers, the runs inside a context); a pattern without such texts gets a prefilter that
// always answers "may match". It never answers "cannot match" for a text the pattern matches.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class LiteralPrefilter {
public:
  // A prefilter that lets every search run.
  LiteralPrefilter() = default;
  // For a search with the pattern and case sensitivity.
  LiteralPrefilter(const std::string& pattern, bool caseSensitive);

  // False only when no match can start at or after `from` in the text (the whole text is read
  // when the pattern looks behind).
  bool MayMatch(std::string_view text, size_t from = 0) const;
  // Where the first of the literals starts at or after `from` (npos when none; `from` itself for a
  // prefilter that lets every search run). A match may start before it, never after it unless
  // another literal follows.
  size_t NextLiteral(std::string_view text, size_t from) const;
  bool LooksBehind() const { return mLooksBehind; }
  bool Active() const { return mActive; }
  // The literal texts looked for (letters in lower case when case is ignored).
  const std::vector<std::string>& Literals() const { return mLiterals; }

private:
  bool MatchesAt(std::string_view text, size_t at, const std::string& literal) const;
  void MarkPair(const std::string& start);

  bool mActive = false;
  bool mCaseless = false;
  bool mLooksBehind = false;
  std::vector<std::string> mLiterals;
  // Per byte: 1 when a one-character literal starts with it, 2 when a longer one may.
  std::array<uint8_t, 256> mFirst{};
  // The literals a byte may start, and the pairs of bytes the longer ones may start with.
  std::array<std::vector<uint8_t>, 256> mByFirst;
  std::vector<uint64_t> mPairs;
};
