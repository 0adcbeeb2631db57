#include "editor/highlight/PatternAlternation.h"

void PatternAlternation::Add(const std::string& pattern) {
  const std::string wrapped = "(" + pattern + ")";
  std::string joined = mPattern.empty() ? wrapped : mPattern + "|" + wrapped;
  // The engine's count (counting parentheses by hand misses escaped backslashes, "]" inside
  // classes and named groups), of this pattern alone: recounting the whole alternation on every
  // add would make loading quadratic.
  int inside;
  std::vector<std::string> names;
  try {
    inside = RegEx::CaptureCount(wrapped);
    names = RegEx::GroupNames(wrapped);
  } catch (const RegExException&) {
    // It compiles only beside the patterns before it (a back reference to their groups): the
    // whole is asked, and its compile has checked the names too.
    inside = RegEx::CaptureCount(joined) - mGroups;
  }
  // Alone each pattern may name a group as another does; together the engine refuses that.
  for (const auto& name : names)
    if (mNames.count(name)) throw RegExException("the group name \"" + name + "\" is used by an earlier pattern");
  mNames.insert(names.begin(), names.end());
  mWrapping.push_back(mGroups + 1);
  mPatterns.push_back(pattern);
  mPattern = std::move(joined);
  mGroups += inside;
}
