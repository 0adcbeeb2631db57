// LineManager's folding of code blocks and its mapping between line indices and visible rows.
#include "editor/model/LineManager.h"

#include "editor/model/ModifiedLineRangeManager.h"
#include "framework/Invariants.h"
#include "framework/Thread.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

int32_t LineManager::nextBlockEndLine(int32_t line, bool fromAnyLine) const {
  auto start = getLine(line);
  if (!start || (!fromAnyLine && !start->isBlockStart)) return -1;
  int32_t depth = 0;
  for (int32_t i = line + 1; i < Count(); ++i) {
    const bool opens = IsBlockStart(i), closes = IsBlockEnd(i);
    if (depth == 0 && closes) return i;
    if (opens && !closes) {
      ++depth;
    } else if (closes && !opens) {
      --depth;
    }
  }
  return -1;
}

int32_t LineManager::previousBlockStartLine(int32_t line, bool fromAnyLine) const {
  auto end = getLine(line);
  if (!end || (!fromAnyLine && !end->isBlockEnd)) return -1;
  int32_t depth = 0;
  for (int32_t i = line - 1; i >= 0; --i) {
    const bool opens = IsBlockStart(i), closes = IsBlockEnd(i);
    if (depth == 0 && opens) return i;
    if (closes && !opens) {
      ++depth;
    } else if (opens && !closes) {
      --depth;
    }
  }
  return -1;
}

int32_t LineManager::toggleLineFolding(int32_t line) {
  auto at = getLine(line);
  if (!at || (!at->isBlockStart && !at->isBlockEnd)) return -1;
  int32_t first, last;
  if (at->isBlockStart) {
    first = line;
    last = nextBlockEndLine(line, false);
    if (last < 0) {
      at->isBlockStart = false;
      MarkTakenAway(line);
      return -1;
    }
  } else {
    last = line;
    first = previousBlockStartLine(line, false);
    if (first < 0) {
      at->isBlockEnd = false;
      MarkTakenAway(line);
      return -1;
    }
  }
  const bool folding = !IsFolded(first);
  Made(first).folded = folding;
  ++mFoldChanges;
  mMayHaveFolds = mMayHaveFolds || folding;
  ApplyFold(first, last);
  ForgetVisibleRows();
  NotifyLineCountChanged();
  return first;
}

// The line's text still holds the mark: its next highlighting, after the next edit, reads it again,
// when a partner may have come.
void LineManager::MarkTakenAway(int32_t line) {
  Made(line).SearchAgain();
  if (auto queue = mChangedLines.lock()) queue->AddRange(std::make_shared<ModifiedLineRange>(line, 1));
}

void LineManager::ApplyFold(int32_t first, int32_t last) {
  const bool folded = IsFolded(first);
  // Unfolded, a line stays hidden while a block still folded hides it: one around this block, or
  // one inside it that the walk meets (its closing line included).
  int32_t hiddenTo = folded ? last : HiddenAboveTo(first);
  struct Waiting {
    explicit Waiting(int32_t& walks) : count(walks) { ++count; }
    ~Waiting() { --count; }
    int32_t& count;
  } waiting(mFoldWalks);
  for (int32_t i = first + 1; i <= last && i < Count(); ++i) {
    const bool hidden = i <= hiddenTo;
    if (hidden == IsVisible(i)) Made(i).visible = !hidden;
    if (!folded && IsFolded(i) && IsBlockStart(i)) hiddenTo = std::max(hiddenTo, nextBlockEndLine(i, false));
    const int64_t changes = mChanges, folds = mFoldChanges;
    // The highlighter folds too, and lets the editor run after each line.
    Thread::YieldPoint();
    if (mChanges != changes || mFoldChanges != folds) {
      // The text or the folds changed under the walk: every fold is settled against them now.
      SettleFolds();
      return;
    }
  }
}

int32_t LineManager::HiddenAboveTo(int32_t line) const {
  if (line <= 0 || line >= Count() || IsVisible(line)) return -1;
  // Only folded lines from the nearest shown line above on can hide it: one further up that did
  // would hide that shown line too.
  int32_t to = -1;
  for (int32_t i = line - 1; i >= 0; --i) {
    if (IsFolded(i) && IsBlockStart(i)) to = std::max(to, nextBlockEndLine(i, false));
    if (IsVisible(i)) break;
  }
  return to;
}

void LineManager::SettleFolds() {
  if (!mMayHaveFolds) return;
  // The line that closes each folded block, from one walk that keeps the open block starts on a
  // stack: a block end closes the start on top (a line that also opens a block then opens its own),
  // which pairs the lines as nextBlockEndLine does.
  std::vector<int32_t> open;
  std::vector<std::pair<int32_t, int32_t>> folds;  // a folded start line, the line closing its block
  for (int32_t i = 0; i < Count(); ++i) {
    const TextLine* line = Peek(i);
    if (!line) continue;
    if (line->isBlockEnd && !open.empty()) {
      if (IsFolded(open.back())) folds.emplace_back(open.back(), i);
      open.pop_back();
    }
    if (line->isBlockStart) open.push_back(i);
  }
  std::sort(folds.begin(), folds.end());
  bool changed = false;
  size_t next = 0;
  int32_t hiddenTo = -1;
  bool anyFolded = false;
  for (int32_t i = 0; i < Count(); ++i) {
    TextLine* line = LineOf(lines[static_cast<size_t>(i)]);
    const bool hidden = i <= hiddenTo;
    if (!line) {
      if (!hidden) continue;
      line = &Made(i);
    }
    if (line->visible == hidden) {
      line->visible = !hidden;
      changed = true;
    }
    if (next < folds.size() && folds[next].first == i) {
      hiddenTo = std::max(hiddenTo, folds[next++].second);
      anyFolded = true;
    } else if (line->folded) {
      // It opens no block, or nothing closes it: there is nothing it could hide or a click open.
      line->folded = false;
      changed = true;
    }
  }
  mMayHaveFolds = anyFolded;
  if (!changed) return;
  ++mFoldChanges;
  ForgetVisibleRows();
  NotifyLineCountChanged();
}

void LineManager::foldAll() {
  for (int32_t i = 0; i < Count(); ++i) {
    if (IsBlockStart(i) && !IsFolded(i)) toggleLineFolding(i);
  }
  ORVANE_CHECK_INVARIANTS(CheckFolds("foldAll"));
}

void LineManager::unfoldAll() {
  int32_t visibleBefore = Count() - invisibleLines();
  for (auto& line : madeLines) {
    if (!line) continue;
    line->folded = false;
    line->visible = true;
  }
  ++mFoldChanges;
  mMayHaveFolds = false;
  ForgetVisibleRows();
  if (Count() - invisibleLines() != visibleBefore) NotifyLineCountChanged();
  ORVANE_CHECK_INVARIANTS(CheckFolds("unfoldAll"));
}

void LineManager::revealLine(int32_t line) {
  for (int32_t i = line; i >= 0; --i) {
    auto l = getLine(i);
    if (!l) continue;
    if (l->folded) toggleLineFolding(i);
    if (l->visible) break;
  }
  ORVANE_CHECK_INVARIANTS(CheckFolds("revealLine(" + std::to_string(line) + ")"));
}

int32_t LineManager::invisibleLines() {
  if (currentInvisibleLines < 0) currentInvisibleLines = calcInvisibleLines();
  return currentInvisibleLines;
}

int32_t LineManager::calcInvisibleLines() {
  neededCache.clear();
  visibleCache.clear();
  int32_t hidden = 0;
  for (int32_t i = 0; i < Count(); ++i) hidden += IsVisible(i) ? 0 : 1;
  return hidden;
}

int32_t LineManager::getNumberOfLinesNeededToView(int32_t row) {
  if (invisibleLines() == 0) return row;
  auto cached = neededCache.find(row);
  if (cached != neededCache.end()) return cached->second;
  int32_t result = Count() - 1;
  int32_t seen = 0;
  for (int32_t i = 0; i < Count(); ++i) {
    if (IsVisible(i) && ++seen > row) {
      result = i;
      break;
    }
  }
  neededCache[row] = result;
  return result;
}

int32_t LineManager::getNumberOfVisibleLinesUpToLine(int32_t line) {
  if (invisibleLines() == 0) return line;
  auto cached = visibleCache.find(line);
  if (cached != visibleCache.end()) return cached->second;
  int32_t hidden = 0;
  for (int32_t i = 0; i <= line && i < Count(); ++i) hidden += IsVisible(i) ? 0 : 1;
  int32_t result = line - hidden;
  visibleCache[line] = result;
  return result;
}

int32_t LineManager::nextVisibleLine(int32_t line) {
  if (invisibleLines() == 0) return line;
  for (int32_t i = std::max(line, 0); i < Count(); ++i) {
    if (IsVisible(i)) return i;
  }
  return previousVisibleLine(line);
}

int32_t LineManager::previousVisibleLine(int32_t line) {
  if (invisibleLines() == 0) return line;
  for (int32_t i = std::min(line, Count() - 1); i >= 0; --i) {
    if (IsVisible(i)) return i;
  }
  return -1;
}
