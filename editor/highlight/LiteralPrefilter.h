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
  bool Active() const { return mActive; }

private:
  bool MatchesAt(std::string_view text, size_t at, const std::string& literal) const;

  bool mActive = false;
  bool mCaseless = false;
  bool mLooksBehind = false;
  std::vector<std::string> mLiterals;
  // Per byte: 1 + index of the first literal that may start with it, or 0.
  std::array<uint8_t, 256> mFirst{};
};
