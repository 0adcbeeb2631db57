// The packed runs of a line hold their callers to what they promise: runs in order, none empty,
// none put in beside a text run of its own style (packing would have joined them).
#include "editor/model/LineRuns.h"
#include "editor/model/RunStyle.h"
#include "editor/model/TextSegment.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

uint32_t Style(int32_t kind, uint32_t rgb) {
  RunStyle style;
  style.kind = kind;
  style.text = Color::FromRGB(rgb);
  return RunStyles::Intern(style);
}

}  // namespace

TEST(LineRunsDeathTest, ABrokenPromiseOfACallerStopsTheTestAtTheCall) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const uint32_t red = Style(TextSegment::KindText, 0xFF0000), blue = Style(TextSegment::KindText, 0x0000FF);
  const uint32_t space = Style(TextSegment::KindSpace, 0);
  struct Case {
    const char* name;
    std::function<void(LineRuns&)> call;
    const char* report;
  } cases[] = {
      {"runs out of order", [&](LineRuns& runs) { runs.Assign({{0, 4, red}, {2, 3, blue}}); },
       "the runs are in order, none empty, at Assign: run 1"},
      {"an empty run", [&](LineRuns& runs) { runs.Assign({{0, 0, red}}); }, "run 0 \\(0\\+0 style [0-9]+\\) is empty"},
      {"a run put in beside a text run of its style", [&](LineRuns& runs) { runs.InsertRun(1, {4, 2, red}); },
       "joins neither, at InsertRun\\(index 1, 4\\+2 .*the first run joins the run before"},
      {"a run put in past the last", [&](LineRuns& runs) { runs.InsertRun(4, {9, 1, blue}); }, "no such place"},
      {"runs reaching into the run after",
       [&](LineRuns& runs) { runs.Replace(0, 1, {{0, 6, blue}}); }, "the last run reaches into the run after"},
      {"runs that join each other", [&](LineRuns& runs) { runs.Replace(0, 1, {{0, 2, blue}, {2, 2, blue}}); },
       "runs 0 and 1 join"},
      {"a length for a run not there", [&](LineRuns& runs) { runs.SetLength(3, 2); },
       "the index is a run's and the length not negative, at SetLength\\(index 3"},
  };
  for (const Case& c : cases) {
    EXPECT_DEATH(
        {
          LineRuns runs;
          runs.Assign({{0, 4, red}, {4, 1, space}, {5, 3, blue}});
          c.call(runs);
        },
        std::string("precondition broken: .*") + c.report)
        << c.name;
  }
}

TEST(LineRuns, RunsKeptToThePromisesGoInAsGiven) {
  const uint32_t red = Style(TextSegment::KindText, 0xFF0000), blue = Style(TextSegment::KindText, 0x0000FF);
  const uint32_t space = Style(TextSegment::KindSpace, 0);
  LineRuns runs;
  runs.Assign({{0, 4, red}, {4, 1, space}, {5, 3, blue}});
  runs.InsertRun(1, {4, 2, blue});
  runs.Replace(3, 4, {{7, 1, red}, {8, 2, blue}});
  runs.SetLength(0, 5);
  std::string out;
  for (const auto& run : runs) out += std::to_string(run.offset) + "+" + std::to_string(run.length) + " ";
  EXPECT_EQ(out, "0+5 5+2 7+1 8+1 9+2 ");
}
