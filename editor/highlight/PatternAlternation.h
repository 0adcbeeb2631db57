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

  // Which pattern made the match: the position of the lowest group whose text equals the whole
  // match; -1 when that group wraps no pattern; `whenNone` when no group equals the match.
  int AlternativeFor(const RegExMatch& match, int whenNone) const;

private:
  std::string mPattern;
  int mGroups = 0;
  std::vector<int> mWrapping;
  std::vector<std::string> mPatterns;
  std::unordered_set<std::string> mNames;  // the named groups of all patterns
};
