// ModifiedLineRange: a run of line indices (offset = first line, length = number of lines) with a
// read cursor that hands the lines out one by one; any change of length restarts the cursor.
// The editor's changed-line queue holds these, and its VisibleLineRange is one; the highlighter reads.
#pragma once

#include "editor/model/DataRange.h"

class ModifiedLineRange : public DataRange {
public:
  ModifiedLineRange() : ModifiedLineRange(0, 0) {}
  ModifiedLineRange(int32_t firstLine, int32_t count) : DataRange(firstLine, count), mCurrentIndex(firstLine) {}

  // The next line index, or -1 once the run is handed out. A run of length 0 or less still hands out
  // its first line once.
  int32_t CurrentIndex();
  bool NextIndex() const { return mCurrentIndex >= 0 || NeedsReset > 0; }
  // The next read starts again at offset.
  void ResetIndex() { ++NeedsReset; }
  // How this run and the other lie to each other: 7 same, 3 tail, 6 head, 1 the other starts inside,
  // 4 this starts inside, 2 this inside, 5 the other inside, 8/9 one line apart, 0 apart or touching.
  int32_t OverlapsRange(const ModifiedLineRange& other) const;
  // Lines were put in (count > 0) or taken out (count < 0) at line `at`: the run keeps naming the
  // same lines, growing by lines put in inside it and losing the ones taken out. False when none
  // of its lines is left.
  bool FollowLines(int32_t at, int32_t count);

protected:
  void Event_LengthChanged() override { ++NeedsReset; }

private:
  int32_t mCurrentIndex = 0;
  int32_t NeedsReset = 0;
};
