// The packed runs of a line hold their callers to what they promise: runs in order, none empty,
// none put in beside a text run of its own style (packing would have joined them).
#include "editor/model/LineRuns.h"
#include "editor/model/RunStyle.h"
#include "editor/model/TextSegment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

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

namespace {

// Every allocation this test program makes through new, counted: what a call allocates shows.
std::atomic<long> gAllocations{0};

// The indices of the placeholder runs, found by a walk of every run.
std::vector<int32_t> WalkedPlaceholderRuns(const LineRuns& runs) {
  std::vector<int32_t> out;
  for (auto it = runs.begin(); it != runs.end(); ++it)
    if (RunStyles::Get(it->style).kind == TextSegment::KindPlaceholder) out.push_back(it.Index());
  return out;
}

// n runs in a row, a word then a space, with a placeholder run at each index named.
std::vector<LineRuns::Run> Runs(int32_t n, const std::vector<int32_t>& placeholdersAt) {
  const uint32_t word = Style(TextSegment::KindText, 0x112233), space = Style(TextSegment::KindSpace, 0);
  const uint32_t placeholder = Style(TextSegment::KindPlaceholder, 0x445566);
  std::vector<LineRuns::Run> out;
  int32_t at = 0;
  for (int32_t i = 0; i < n; ++i) {
    const bool isPlaceholder = std::find(placeholdersAt.begin(), placeholdersAt.end(), i) != placeholdersAt.end();
    const int32_t length = isPlaceholder ? 7 : i % 2 == 0 ? 3 : 1;
    out.push_back({at, length, isPlaceholder ? placeholder : i % 2 == 0 ? word : space});
    at += length;
  }
  return out;
}

}  // namespace

void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

// Every line of a text keeps its runs: what is kept beside them for walking a long line (marks) and
// for finding a placeholder run's placeholder (the list of placeholder runs) sits behind one
// pointer, made only for a line that needs marks or holds placeholder runs.
TEST(LineRuns, ALineKeepsNothingForPlaceholdersItDoesNotHold) {
  EXPECT_LE(sizeof(LineRuns), 3 * sizeof(void*)) << "every line pays for each field";
  for (const int32_t n : {5, 40, 300, 3000}) {
    LineRuns runs;
    runs.Assign(Runs(n, {}));
    runs.MarkBefore(1 << 20);  // a long line's marks made first, so they do not count below
    const long before = gAllocations;
    const bool none = runs.PlaceholderRuns().empty();
    const int32_t counted = runs.PlaceholdersBefore(n - 1);
    const long allocations = gAllocations - before;
    EXPECT_TRUE(none) << n << " runs";
    EXPECT_EQ(counted, 0) << n << " runs";
    EXPECT_EQ(allocations, 0) << n << " runs: asked for placeholder runs it has none of";
    EXPECT_EQ(runs.MarksProblem(), "") << n << " runs";
  }
}

// The list of placeholder runs, once made, follows every edit of the runs: a run put in (a
// placeholder or not) before, between or after them, a length changed, runs replaced (the list
// dropped and made again when asked). After each step it is what a walk of the runs finds, every
// run counts the placeholder runs before it, and what is kept for the runs is sound.
TEST(LineRuns, TheListOfPlaceholderRunsFollowsEveryEdit) {
  const uint32_t word = Style(TextSegment::KindText, 0x112233), other = Style(TextSegment::KindText, 0x778899);
  const uint32_t placeholder = Style(TextSegment::KindPlaceholder, 0x445566);
  const uint32_t third = Style(TextSegment::KindText, 0xAABBCC);
  auto styleOf = [](const LineRuns& runs, int32_t index) {
    for (auto it = runs.begin(); it != runs.end(); ++it)
      if (it.Index() == index) return it->style;
    return UINT32_MAX;
  };
  auto textStyleApart = [&](uint32_t a, uint32_t b) {
    for (const uint32_t style : {word, other, third})
      if (style != a && style != b) return style;
    return word;
  };
  // The start of the run at the index.
  auto startOf = [](const LineRuns& runs, int32_t index) {
    for (auto it = runs.begin(); it != runs.end(); ++it)
      if (it.Index() == index) return it->offset;
    return -1;
  };
  struct Step {
    const char* name;
    std::function<void(LineRuns&)> edit;
  };
  // Each step's runs are put where the runs before them end: the runs of Runs() touch, so a run put
  // in before the run at i starts at its start and moves it and every run after on.
  const std::vector<Step> steps = {
      {"a placeholder run put in first", [&](LineRuns& r) { r.InsertRun(0, {0, 5, placeholder}); }},
      {"a word put in right after the first placeholder run",
       [&](LineRuns& r) { r.InsertRun(1, {startOf(r, 1), 2, other}); }},
      {"a placeholder run put in between two",
       [&](LineRuns& r) {
         const int32_t at = r.PlaceholderRuns()[1] - 1;
         r.InsertRun(at, {startOf(r, at), 4, placeholder});
       }},
      {"a placeholder run put in last", [&](LineRuns& r) {
         auto last = r.begin();
         for (auto it = r.begin(); it != r.end(); ++it) last = it;
         r.InsertRun(r.Count(), {last->EndOffset(), 6, placeholder});
       }},
      {"a length changed before every placeholder run", [&](LineRuns& r) { r.SetLength(2, 9); }},
      {"the runs about the second placeholder run replaced by plain ones", [&](LineRuns& r) {
         const int32_t at = r.PlaceholderRuns()[1];
         const int32_t from = startOf(r, at - 1), to = startOf(r, at + 2);
         // Styles that join neither each other nor the runs either side.
         const uint32_t first = textStyleApart(styleOf(r, at - 2), UINT32_MAX);
         const uint32_t second = textStyleApart(first, styleOf(r, at + 2));
         r.Replace(at - 1, at + 2, {{from, to - from - 1, first}, {to - 1, 1, second}});
       }},
      {"a placeholder run put in after the list was dropped",
       [&](LineRuns& r) { r.InsertRun(3, {startOf(r, 3), 2, placeholder}); }},
      {"every placeholder run replaced away", [&](LineRuns& r) {
         std::vector<LineRuns::Run> plain;
         for (const auto& run : r) {
           const bool isPlaceholder = RunStyles::Get(run.style).kind == TextSegment::KindPlaceholder;
           plain.push_back({run.offset, run.length, isPlaceholder ? other : run.style});
         }
         // Text runs of one style side by side would join: the later one takes another style.
         for (size_t i = 1; i < plain.size(); ++i)
           if (LineRuns::Joinable(plain[i - 1], plain[i])) plain[i].style = plain[i].style == other ? word : other;
         r.Replace(0, r.Count(), plain);
       }},
  };
  for (const int32_t n : {6, 64, 70, 300, 2000}) {
    LineRuns runs;
    runs.Assign(Runs(n, {n / 2, n - 1}));
    for (const Step& step : steps) {
      const std::string when = std::to_string(n) + " runs, " + step.name;
      step.edit(runs);
      EXPECT_EQ(runs.MarksProblem(), "") << when;
      const auto walked = WalkedPlaceholderRuns(runs);
      EXPECT_EQ(runs.PlaceholderRuns(), walked) << when;
      int32_t before = 0;
      for (auto it = runs.begin(); it != runs.end(); ++it) {
        if (runs.PlaceholdersBefore(it.Index()) != before) {
          ADD_FAILURE() << when << ": " << runs.PlaceholdersBefore(it.Index()) << " placeholder runs before run "
                        << it.Index() << ", walked " << before;
          break;
        }
        if (RunStyles::Get(it->style).kind == TextSegment::KindPlaceholder) ++before;
      }
      EXPECT_EQ(runs.MarksProblem(), "") << when << ", once asked";
    }
  }
}
