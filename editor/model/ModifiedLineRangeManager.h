// ModifiedLineRangeManager: the editor's queue of changed-line runs awaiting highlighting, shared with
// the background highlighter. Adding a run merges into it every queued run that overlaps it or lies
// one line away; runs come back out most recent first. It keeps the very objects it is given. The
// line table tells it of lines put in and taken out, so every run keeps naming its lines.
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
  // The queued runs, oldest first, and the run handed out last while its reader holds it (nil
  // otherwise): together, every line still to be highlighted.
  const std::vector<std::shared_ptr<ModifiedLineRange>>& Queued() const { return Ranges; }
  std::shared_ptr<ModifiedLineRange> HandedOut() const { return mHandedOut.lock(); }

  // Lines were put in (count > 0) or taken out (count < 0) at line `at`: the queued runs, and the
  // run handed out last (which the highlighter may be working through), follow their lines; a run
  // whose lines are all gone leaves the queue.
  void LinesMoved(int32_t at, int32_t count);
  // How many times lines moved: a reader holding line numbers knows to read them afresh.
  int64_t Moves() const { return mMoves; }

private:
  std::vector<std::shared_ptr<ModifiedLineRange>> Ranges;
  std::weak_ptr<ModifiedLineRange> mHandedOut;
  int64_t mMoves = 0;
};
