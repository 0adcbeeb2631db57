#include "editor/highlight/PatternAlternation.h"

#include <algorithm>

void PatternAlternation::Add(const std::string& pattern) {
  std::string joined = mPattern;
  if (!joined.empty()) joined += "|";
  joined += "(" + pattern + ")";
  // The engine's count: counting parentheses by hand misses escaped backslashes, "]" inside
  // classes and named groups.
  const int groups = RegEx::CaptureCount(joined);
  mWrapping.push_back(mGroups + 1);
  mPattern = std::move(joined);
  mGroups = groups;
}

int PatternAlternation::AlternativeFor(const RegExMatch& match, int whenNone) const {
  const std::string_view whole = match.SubExpressionView(0);
  const int count = match.SubExpressionCount();
  for (int i = 1; i < count; ++i) {
    if (match.SubExpressionView(i) != whole) continue;
    auto it = std::lower_bound(mWrapping.begin(), mWrapping.end(), i);
    return (it != mWrapping.end() && *it == i) ? static_cast<int>(it - mWrapping.begin()) : -1;
  }
  return whenNone;
}
