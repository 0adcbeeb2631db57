/*
 * Tests for ModifiedLineRange and ModifiedLineRangeManager. ModifiedLineRange is a run of lines
 * whose cursor hands out line indexes; it classifies how it lies against another run and keeps
 * naming its lines as lines are put in or taken out. ModifiedLineRangeManager queues runs, merges
 * a new run with one a single line away, hands out the newest run first and shifts queued runs
 * when lines move. HandOut, Lines and Drain are the shared helpers.
 */
#include "editor/model/ModifiedLineRange.h"
#include "editor/model/ModifiedLineRangeManager.h"
#include "support/Fibers.h"

#include <gtest/gtest.h>

namespace {

// The 100 limit makes a cursor that never ends fail the comparison instead of hanging the test.
std::vector<int32_t> HandOut(ModifiedLineRange& r) {
  std::vector<int32_t> out;
  while (r.NextIndex() && out.size() < 100) out.push_back(r.CurrentIndex());
  return out;
}

std::shared_ptr<ModifiedLineRange> Lines(int32_t first, int32_t count) {
  return std::make_shared<ModifiedLineRange>(first, count);
}

// Pulls runs until the count reaches zero, so the manager is always empty afterwards.
std::vector<std::pair<int32_t, int32_t>> Drain(ModifiedLineRangeManager& m) {
  std::vector<std::pair<int32_t, int32_t>> out;
  while (m.RangeCount() > 0) {
    // NextRange gives runs newest first; the order they end up in is part of what the tests check.
    auto r = m.NextRange();
    out.emplace_back(r->offset(), r->length());
  }
  return out;
}

}  // namespace

TEST(ModifiedLineRange, HandsOutItsLinesOnceUntilRestarted) {
  ModifiedLineRange r(3, 2);
  EXPECT_EQ(HandOut(r), (std::vector<int32_t>{3, 4}));
  EXPECT_FALSE(r.NextIndex());
  // An exhausted cursor keeps answering -1 on every call.
  EXPECT_EQ(r.CurrentIndex(), -1);
  EXPECT_EQ(r.CurrentIndex(), -1);
  r.ResetIndex();
  EXPECT_EQ(HandOut(r), (std::vector<int32_t>{3, 4}));
  r.offset(10);
  // Moving the offset does not restart the cursor, but setting the length below does: the run then
  // hands out 10 through 14.
  EXPECT_FALSE(r.NextIndex());
  r.length(5);
  EXPECT_EQ(HandOut(r), (std::vector<int32_t>{10, 11, 12, 13, 14}));
}

TEST(ModifiedLineRange, AnEmptyRunStillHandsOutItsFirstLineOnce) {
  ModifiedLineRange empty;
  // A run of length 0, or of negative length, still hands out its offset once, for example 4 for
  // the run (4, -1).
  EXPECT_EQ(HandOut(empty), (std::vector<int32_t>{0}));
  ModifiedLineRange negative(4, 3);
  negative.length(-1);
  EXPECT_EQ(HandOut(negative), (std::vector<int32_t>{4}));
}

TEST(ModifiedLineRange, ClassifiesHowTwoRunsLie) {
  const ModifiedLineRange s(5, 3);  // lines 5..7
  struct {
    int32_t first, count, code;
  } cases[] = {{5, 3, 7}, {3, 5, 3}, {5, 5, 6}, {6, 4, 1}, {6, 2, 1}, {3, 4, 4}, {2, 10, 2},
               {6, 1, 5}, {9, 2, 8}, {1, 3, 9}, {8, 2, 0}, {0, 5, 0}, {10, 1, 0}};
  for (auto c : cases) {
    EXPECT_EQ(s.OverlapsRange(ModifiedLineRange(c.first, c.count)), c.code) << c.first << "," << c.count;
  }
}

TEST(ModifiedLineRangeManager, MergesRunsOneLineApartButNotTouchingOnes) {
  ModifiedLineRangeManager m;
  m.AddRange(Lines(0, 2));
  auto merged = Lines(3, 2);
  EXPECT_EQ(m.AddRange(merged), merged);
  EXPECT_EQ(Drain(m), (std::vector<std::pair<int32_t, int32_t>>{{0, 5}}));

  m.AddRange(Lines(0, 2));
  m.AddRange(Lines(2, 2));
  EXPECT_EQ(m.RangeCount(), 2);
  // An empty run is not queued, and AddRange answers nullptr.
  EXPECT_EQ(m.AddRange(Lines(7, 0)), nullptr);
  EXPECT_EQ(m.RangeCount(), 2);
}

TEST(ModifiedLineRangeManager, MergesInOnePassAndHandsOutTheNewestFirst) {
  ModifiedLineRangeManager m;
  m.AddRange(Lines(1, 1));
  m.AddRange(Lines(2, 1));  // touches: kept apart
  m.AddRange(Lines(0, 1));  // touches (1,1), merges with (2,1): the queue keeps an overlap
  // The merged run (0,3) is newest, so it comes out first, ahead of the older (1,1).
  EXPECT_EQ(Drain(m), (std::vector<std::pair<int32_t, int32_t>>{{0, 3}, {1, 1}}));

  m.AddRange(Lines(10, 2));
  m.AddRange(Lines(20, 2));
  EXPECT_EQ(Drain(m), (std::vector<std::pair<int32_t, int32_t>>{{20, 2}, {10, 2}}));
}

TEST(ModifiedLineRangeManager, KnowsWhichLinesAreQueued) {
  ModifiedLineRangeManager m;
  EXPECT_FALSE(m.containsLine(0));
  m.AddRange(Lines(4, 3));
  EXPECT_TRUE(m.containsLine(4));
  EXPECT_TRUE(m.containsLine(6));
  EXPECT_FALSE(m.containsLine(7));
  m.Clear();
  EXPECT_FALSE(m.containsLine(4));
}

TEST(ModifiedLineRangeManager, MergingRestartsTheCursorOfTheGrownRun) {
  ModifiedLineRangeManager m;
  m.AddRange(Lines(4, 1));
  auto r = Lines(6, 1);
  EXPECT_EQ(r->CurrentIndex(), 6);
  // Reading CurrentIndex consumed the only line, so the cursor is exhausted before the merge.
  EXPECT_FALSE(r->NextIndex());
  m.AddRange(r);
  // The merge grows the run that was passed in, to 4..6, and restarts its cursor.
  EXPECT_EQ(HandOut(*r), (std::vector<int32_t>{4, 5, 6}));
}

TEST(ModifiedLineRange, KeepsNamingItsLinesWhenLinesAreAddedOrTakenOut) {
  // Lines 5 to 7; `count` lines put in (or taken out, below 0) at line `at`.
  struct Case {
    int32_t at, count, offset, length;
    bool left;
  } cases[] = {
      {0, 2, 7, 3, true},   {5, 2, 7, 3, true},   {6, 2, 5, 5, true},   {8, 2, 5, 3, true},
      {0, -2, 3, 3, true},  {4, -2, 4, 2, true},  {6, -2, 5, 1, true},  {8, -2, 5, 3, true},
      {5, -3, 5, 0, false}, {2, -9, 2, 0, false},
  };
  for (const auto& c : cases) {
    ModifiedLineRange r(5, 3);
    EXPECT_EQ(r.FollowLines(c.at, c.count), c.left) << c.at << " " << c.count;
    EXPECT_EQ(r.offset(), c.offset) << c.at << " " << c.count;
    EXPECT_EQ(r.length(), c.length) << c.at << " " << c.count;
  }
}

TEST(ModifiedLineRangeManager, QueuedRunsAndTheRunBeingWorkedThroughFollowTheirLines) {
  ModifiedLineRangeManager m;
  m.AddRange(Lines(0, 20));
  // The run being worked through has left the queue, but the manager still moves it along with the
  // queued runs.
  auto working = m.NextRange();
  for (int i = 0; i < 12; ++i) working->CurrentIndex();  // lines 0 to 11 are done
  m.AddRange(Lines(30, 3));
  m.AddRange(Lines(40, 1));
  const int64_t moves = m.Moves();
  m.LinesMoved(2, 3);
  EXPECT_GT(m.Moves(), moves);
  EXPECT_EQ(working->CurrentIndex(), 15);  // line 12 is line 15 now
  m.LinesMoved(40, -4);                     // lines 40 to 43: all of one run, the end of another
  // Putting 3 lines in at 2 moved (30,3) to 33 and (40,1) to 43. Taking out 40..43 removes (43,1),
  // so only (33,3) is left; the run being worked through was never in the queue.
  EXPECT_EQ(Drain(m), (std::vector<std::pair<int32_t, int32_t>>{{33, 3}}));
}

// The highlighter queues a line on its own thread, and the queue lets the editor run after each
// run it looks at: lines put in or taken out meanwhile move the new run with the others.
TEST(ModifiedLineRangeManager, ARunBeingQueuedFollowsItsLineThroughLinesMovedMeanwhile) {
  ModifiedLineRangeManager m;
  for (int32_t first : {30, 40, 50}) m.AddRange(Lines(first, 1));
  // The run is added from a separate thread, so lines can be moved while AddRange is still in
  // progress.
  auto queue = std::make_shared<FnThread>([&] { m.AddRange(Lines(10, 1)); });
  SliceGuard slices(0);
  queue->Run();
  Thread::RunNextSlice();
  m.LinesMoved(0, 2);  // two lines put in at the top while it waits
  while (queue->State() == Thread::Running) Thread::RunNextSlice();
  // The late run (10,1) comes out as (12,1), shifted like the others, and as the newest it is
  // handed out first.
  EXPECT_EQ(Drain(m), (std::vector<std::pair<int32_t, int32_t>>{{12, 1}, {52, 1}, {42, 1}, {32, 1}}));
}
