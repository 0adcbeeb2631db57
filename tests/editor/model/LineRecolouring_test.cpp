// The plan of a long line's next colouring, worked out from what the line keeps alone: where the
// scan starts, where it may meet the old colours, and how the places follow edits.
#include "editor/model/LineRecolouring.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Place = LineRecolouring::Place;
using Plan = LineRecolouring::Plan;
using Scanned = LineRecolouring::Scanned;

constexpr int32_t kLength = 20000;

// A line coloured whole, with a place every 512 characters whose searches read 100 past it.
LineRecolouring Coloured() {
  LineRecolouring r(nullptr);
  for (int32_t at = 512; at < kLength; at += 512) r.Places().push_back({at, at + 100});
  return r;
}

std::vector<int32_t> At(const LineRecolouring& r) {
  std::vector<int32_t> out;
  for (const Place& p : r.Places()) out.push_back(p.at);
  return out;
}

}  // namespace

TEST(LineRecolouring, ALineColouredAndNotEditedSinceNeedsNothing) {
  const LineRecolouring r = Coloured();
  EXPECT_EQ(r.PlanNext(kLength, true, 1).why, Plan::Why::Unchanged);
  // Started in another context, it is scanned from its start.
  const Plan plan = r.PlanNext(kLength, false, 1);
  EXPECT_EQ(plan.why, Plan::Why::NewContext);
  EXPECT_EQ(plan.start, 0);
  EXPECT_EQ(plan.meetFrom, 1);
}

TEST(LineRecolouring, AnEditIsColouredFromTheLastPlaceWhoseScanReadNothingItChanged) {
  struct Case {
    const char* what;
    int32_t reachedFrom;  // the place whose searches read far past it (-1: none)
    int32_t start;
  } cases[] = {
      {"places that read only near them", -1, 2560},
      // A search at 1024 read up to 9000 (a bracket closed far on): no place from there on stands.
      {"a place before the edit that read past it", 1024, 512},
  };
  for (const Case& c : cases) {
    LineRecolouring r = Coloured();
    for (Place& p : r.Places())
      if (p.at == c.reachedFrom) p.seen = 9000;
    r.NoteEdit({3000, 0, 2});
    const Plan plan = r.PlanNext(kLength, true, 7);
    EXPECT_EQ(plan.why, Plan::Why::Edited) << c.what;
    EXPECT_EQ(plan.start, c.start) << c.what;
    EXPECT_EQ(plan.spliceFrom, c.start) << c.what;
    // Past the edit by what the searches look back.
    EXPECT_EQ(plan.meetFrom, 3002 + 7) << c.what;
    EXPECT_EQ(plan.pauseAt, c.start + LineRecolouring::kPart) << c.what;
  }
}

TEST(LineRecolouring, PlacesFollowAnEditAndThoseInTheRemovedTextGo) {
  LineRecolouring r = Coloured();
  r.Places()[0].seen = 1200;  // the place at 512 read into the text the edit replaces
  r.NoteEdit({1000, 600, 10});  // 1000..1599 replaced by 10 characters: the places at 1024 and 1536 go
  const auto at = At(r);
  ASSERT_GE(at.size(), 3u);
  EXPECT_EQ(std::vector<int32_t>(at.begin(), at.begin() + 3), (std::vector<int32_t>{512, 2048 - 590, 2560 - 590}));
  // What the place before the edit read stays past the edit's start: it is no start for a colouring.
  EXPECT_EQ(r.Places()[0].seen, 1001);
  EXPECT_EQ(r.Places()[1].seen, 2148 - 590);
  EXPECT_EQ(r.PlanNext(kLength, true, 1).start, 0);
}

TEST(LineRecolouring, AColouringThatPausedGoesOnFromWhereItStopped) {
  LineRecolouring r = Coloured();
  r.NoteEdit({100, 1, 0});
  const Plan first = r.PlanNext(kLength, true, 1);
  ASSERT_EQ(first.start, 0);
  // The first part pauses at 6000: its runs go in place now, the old ones after it stay.
  Scanned scanned;
  scanned.end = Scanned::End::Paused;
  scanned.at = 6000;
  scanned.places = {{600, 700}, {1200, 1300}};
  const std::vector<LineRuns::Run> runs;
  ASSERT_NE(r.TakeIn(first, scanned, runs), nullptr);
  r.Settled(first, scanned);
  EXPECT_TRUE(r.Pending());
  const Plan next = r.PlanNext(kLength, true, 1);
  EXPECT_EQ(next.why, Plan::Why::GoingOn);
  EXPECT_EQ(next.start, 6000);
  EXPECT_EQ(next.spliceFrom, 6000);
  // Another part pauses: its runs wait; the last one puts them all in place.
  scanned.at = 9000;
  scanned.places = {{6600, 6700}};
  EXPECT_EQ(r.TakeIn(next, scanned, runs), nullptr);
  const Plan last = r.PlanNext(kLength, true, 1);
  EXPECT_EQ(last.start, 9000);
  EXPECT_EQ(last.spliceFrom, 6000);
  scanned.end = Scanned::End::Met;
  scanned.at = 9728 - 1;  // an old place, moved by the edit
  scanned.places = {{9600, 9700}};
  ASSERT_NE(r.TakeIn(last, scanned, runs), nullptr);
  r.Settled(last, scanned);
  EXPECT_FALSE(r.Pending());
  EXPECT_FALSE(r.Edited());
  const auto at = At(r);
  EXPECT_EQ(std::vector<int32_t>(at.begin(), at.begin() + 8),
            (std::vector<int32_t>{600, 1200, 6000, 6600, 9000, 9600, 9727, 10239}));
  // Started in another context meanwhile, a paused colouring is dropped and starts again.
  LineRecolouring other = Coloured();
  other.NoteEdit({100, 1, 0});
  other.TakeIn(first, {Scanned::End::Paused, 6000, 0, {}}, runs);
  other.Settled(first, {Scanned::End::Paused, 6000, 0, {}});
  const Plan again = other.PlanNext(kLength, false, 1);
  EXPECT_EQ(again.why, Plan::Why::NewContext);
  EXPECT_EQ(again.start, 0);
  EXPECT_EQ(again.meetFrom, 6001);
}
