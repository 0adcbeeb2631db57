// PatternAlternation: patterns joined by "|", each wrapped in one capturing group, with the number
// of the group that wraps each, so that a match can be traced back to the pattern that made it.
// Used by highlight contexts, the syntax definition and its symbol kinds; it only ever grows.
#pragma once

#include "framework/RegEx.h"

#include <string>
#include <unordered_set>
#include <vector>

class PatternAlternation {
public:
  // Appends "(" + pattern + ")". Raises RegExException, changing nothing, when the engine rejects
  // it or when it names a group as an earlier pattern does; the engine also counts the groups
  // inside the pattern.
  void Add(const std::string& pattern);

  bool Empty() const { return mPattern.empty(); }
  const std::string& Pattern() const { return mPattern; }
  // Capturing groups in the whole alternation.
  int GroupCount() const { return mGroups; }
  // Entry k: the group that wraps pattern k.
  const std::vector<int>& WrappingGroups() const { return mWrapping; }
  // Entry k: pattern k as it was added.
  const std::vector<std::string>& Patterns() const { return mPatterns; }

  // Which pattern made the match: the one whose wrapping group took part. The patterns are
  // alternatives of the top level, so only the one that matched has its groups set; the group's
  // text need not be the match's (\K starts the match later). `whenNone` when no wrapping group
  // took part.
  int AlternativeFor(const RegExMatch& match, int whenNone) const {
    return AlternativeWhere(mWrapping, match.SubExpressionCount(),
                            [&](int group) { return match.SubExpressionStartB(group) >= 0; }, whenNone);
  }
  // The same for any record of a match: `count` is 1 + the highest group that took part, and
  // tookPart tells whether a group did.
  template <class TookPart>
  static int AlternativeWhere(const std::vector<int>& wrapping, int count, TookPart tookPart, int whenNone) {
    for (size_t k = 0; k < wrapping.size() && wrapping[k] < count; ++k)
      if (tookPart(wrapping[k])) return static_cast<int>(k);
    return whenNone;
  }

private:
  std::string mPattern;
  int mGroups = 0;
  std::vector<int> mWrapping;
  std::vector<std::string> mPatterns;
  std::unordered_set<std::string> mNames;  // the named groups of all patterns
};
