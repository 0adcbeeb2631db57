// ModifiedLineRangeManager: the editor's queue of changed-line runs awaiting highlighting, shared with
// the background highlighter. Adding a run merges into it every queued run that overlaps it or lies
// one line away; runs come back out most recent first. It keeps the very objects it is given.
#pragma once

#include "editor/model/ModifiedLineRange.h"

#include <memory>
#include <vector>

class ModifiedLineRangeManager {
public:
  // Nil, and no change, for a run of length 0; otherwise the run itself, widened by what it merged.
  std::shared_ptr<ModifiedLineRange> AddRange(std::shared_ptr<ModifiedLineRange> range);
  void Clear() { Ranges.clear(); }
  bool containsLine(int32_t line) const;
  // The run added last; the queue must not be empty (check RangeCount).
  std::shared_ptr<ModifiedLineRange> NextRange();
  int32_t RangeCount() const { return static_cast<int32_t>(Ranges.size()); }

private:
  std::vector<std::shared_ptr<ModifiedLineRange>> Ranges;
};
