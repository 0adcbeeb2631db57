// LineManager's folding of code blocks and its mapping between line indices and visible rows.
#include "editor/model/LineManager.h"

#include "editor/model/ModifiedLineRange.h"
#include "framework/Thread.h"

#include <algorithm>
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
      return -1;
    }
  } else {
    last = line;
    first = previousBlockStartLine(line, false);
    if (first < 0) {
      at->isBlockEnd = false;
      return -1;
    }
  }
  Made(first).folded = !IsFolded(first);
  ApplyFold(first, last);
  ForgetVisibleRows();
  NotifyLineCountChanged();
  return first;
}

void LineManager::ApplyFold(int32_t first, int32_t last) {
  auto place = std::make_shared<ModifiedLineRange>(first, 1);
  Follow(place);
  for (;;) {
    const int64_t changes = mChanges;
    const bool folded = IsFolded(first);
    // Unfolded, lines inside a nested block that is still folded stay hidden, its closing line
    // included.
    std::vector<bool> shown{true};
    bool moved = false;
    for (int32_t i = first + 1; i <= last && i < Count(); ++i) {
      if (folded) {
        Made(i).visible = false;
      } else {
        Made(i).visible = shown.back();
        if (IsBlockStart(i) && !IsBlockEnd(i)) {
          shown.push_back(shown.back() && !IsFolded(i));
        } else if (IsBlockEnd(i) && !IsBlockStart(i) && shown.size() > 1) {
          shown.pop_back();
        }
      }
      // The highlighter folds too, and lets the editor run after each line.
      Thread::YieldPoint();
      if (mChanges != changes) {
        moved = true;
        break;
      }
    }
    if (!moved) return;
    // The text changed under the walk: the block, found again from its start line, is done again.
    // A start line taken out, or no longer opening a block, leaves nothing to do.
    if (place->length() == 0) return;
    first = place->offset();
    last = nextBlockEndLine(first, false);
    if (last < 0) return;
  }
}

void LineManager::foldAll() {
  for (int32_t i = 0; i < Count(); ++i) {
    if (IsBlockStart(i) && !IsFolded(i)) toggleLineFolding(i);
  }
}

void LineManager::unfoldAll() {
  int32_t visibleBefore = Count() - invisibleLines();
  for (auto& line : madeLines) {
    if (!line) continue;
    line->folded = false;
    line->visible = true;
  }
  ForgetVisibleRows();
  if (Count() - invisibleLines() != visibleBefore) NotifyLineCountChanged();
}

void LineManager::revealLine(int32_t line) {
  for (int32_t i = line; i >= 0; --i) {
    auto l = getLine(i);
    if (!l) continue;
    if (l->folded) toggleLineFolding(i);
    if (l->visible) return;
  }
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
