#include "editor/model/ModifiedLineRange.h"

#include "editor/model/ModifiedLineRangeManager.h"
#include "framework/Thread.h"

#include <algorithm>

int32_t ModifiedLineRange::CurrentIndex() {
  if (NeedsReset > 0) {
    mCurrentIndex = offset();
    NeedsReset = 0;
  }
  if (mCurrentIndex < 0) return mCurrentIndex;
  int32_t result = mCurrentIndex++;
  if (mCurrentIndex >= EndOffset()) mCurrentIndex = -1;
  return result;
}

int32_t ModifiedLineRange::OverlapsRange(const ModifiedLineRange& other) const {
  const int32_t s = offset(), sl = length(), sE = EndOffset();
  const int32_t o = other.offset(), ol = other.length(), oE = other.EndOffset();
  if (s == o && sl == ol) return 7;
  if (other.inRange(s) && sE == oE) return 3;
  if (s == o && other.inRange(sE)) return 6;
  if (inRange(o) && !inRange(oE)) return 1;
  if (other.inRange(s) && !other.inRange(sE)) return 4;
  if (other.inRange(s) && other.inRange(sE)) return 2;
  if (inRange(o) && inRange(oE)) return 5;
  if (s + sl + 1 == o) return 8;
  if (o + ol + 1 == s) return 9;
  return 0;
}

bool ModifiedLineRange::FollowLines(int32_t at, int32_t count) {
  const int32_t start = offset(), end = EndOffset();
  if (count == 0 || end <= at) return true;
  // Where a line index goes: past the lines put in, or out of the lines taken out.
  auto moved = [&](int32_t line) {
    if (count > 0) return line >= at ? line + count : line;
    if (line >= at - count) return line + count;
    return line >= at ? at : line;
  };
  const int32_t newStart = moved(start);
  const int32_t newEnd = count > 0 ? end + count : moved(end);
  // The cursor follows its line instead of starting over: lines put in get runs of their own.
  const int32_t pendingReset = NeedsReset;
  if (mCurrentIndex >= 0) mCurrentIndex = moved(mCurrentIndex);
  offset(newStart);
  length(newEnd - newStart);
  NeedsReset = pendingReset;
  return newEnd > newStart;
}

std::shared_ptr<ModifiedLineRange> ModifiedLineRangeManager::AddRange(std::shared_ptr<ModifiedLineRange> range) {
  if (!range || range->length() == 0) return nullptr;
  // Queued first, so that lines put in or taken out while other threads have their turns (after
  // each run examined) move it with the rest. One forward pass: a run examined before the new one
  // grew is not looked at again.
  Ranges.push_back(range);
  for (size_t i = 0; i < Ranges.size();) {
    const auto queued = Ranges[i];
    if (queued != range && queued->OverlapsRange(*range) != 0) {
      int32_t start = std::min(queued->offset(), range->offset());
      int32_t end = std::max(queued->EndOffset(), range->EndOffset());
      range->offset(start);
      range->length(end - start);
      Ranges.erase(Ranges.begin() + static_cast<ptrdiff_t>(i));
    } else {
      ++i;
    }
    if (queued == range || !Thread::InFiber()) continue;
    Thread::YieldPoint();
    // Its lines all taken out, or the queue cleared, meanwhile: nothing is left to merge into it.
    if (range->length() == 0 || std::find(Ranges.begin(), Ranges.end(), range) == Ranges.end()) break;
  }
  return range;
}

bool ModifiedLineRangeManager::containsLine(int32_t line) const {
  for (size_t i = 0; i < Ranges.size(); ++i) {
    if (Ranges[i]->inRange(line)) return true;
    Thread::YieldPoint();
  }
  return false;
}

std::shared_ptr<ModifiedLineRange> ModifiedLineRangeManager::NextRange() {
  if (Ranges.empty()) return nullptr;
  auto last = Ranges.back();
  Ranges.pop_back();
  mHandedOut = last;
  return last;
}

void ModifiedLineRangeManager::LinesMoved(int32_t at, int32_t count) {
  if (count == 0) return;
  ++mMoves;
  // The run handed out last moves too, unless it was queued again and so moves with the queue.
  auto working = mHandedOut.lock();
  if (working && std::find(Ranges.begin(), Ranges.end(), working) != Ranges.end()) working.reset();
  Ranges.erase(std::remove_if(Ranges.begin(), Ranges.end(),
                              [&](const std::shared_ptr<ModifiedLineRange>& r) { return !r->FollowLines(at, count); }),
               Ranges.end());
  if (working) working->FollowLines(at, count);
}
