// Painting and clicking a long line of very many shaded runs, with one placeholder in it and without,
// counted by callgrind (or timed), each case in a fresh process with the line loaded, coloured and
// (but for first_paint) painted once before the count starts. An editor of 1000 x 400 pixels shows
// a line of about 300,000 characters (--chars=N for another length) and a short line after it:
//   first_paint_<kind>    the window's first paint after the text is loaded (every run measured);
//   paint_<where>_<kind>  one whole paint of the window scrolled to the line's start, middle, end;
//   click_middle_<kind>   a click (press and release) in the middle of the view scrolled to the
//                         line's middle: the hit test and the paint it sets off;
// <kind> is placeholder (one placeholder near the line's start) or none. Every shaded run is a
// coloured range the paint places by measuring to its ends.
// Run by hand:
//   bench_PlaceholderLinePaint_bench [--case=<name>] [--runs=N] [--time] [--chars=N]
// which runs every case (or the one named) under valgrind --tool=callgrind (--runs times, 1 by
// default) and prints the instructions counted; with --time it runs them without valgrind and
// prints the seconds the counted stretch took (median, 99th percentile and most over the rounds).
// Built the same way at an older commit, the two binaries compare in one run:
//   bench_PlaceholderLinePaint_bench --compare=<other binary> [--case=<name>] [--runs=N] [--time]
// runs both in turn, round after round, and prints each side's figures and the median of the
// per-round ratios (this binary / the other) with their range.
#include "bench/ChildRounds.h"
#include "EditorBench.h"
#include "editor/model/LineManager.h"
#include "editor/model/TextLine.h"
#include "framework/Window.h"
#include "tests/editor/model/PlaceholderLines.h"

#include <QApplication>
#include <QFont>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> CaseNames() {
  std::vector<std::string> names;
  for (const char* kind : {"placeholder", "none"}) {
    names.push_back(std::string("first_paint_") + kind);
    for (const char* where : {"start", "middle", "end"}) names.push_back(std::string("paint_") + where + "_" + kind);
    names.push_back(std::string("click_middle_") + kind);
  }
  return names;
}

size_t Characters(const std::string& text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// A line of shaded words ("ab", "cd"), bold and plain ones, spaces and tabs, of about `chars`
// characters; with a placeholder as its fourth run, or none.
std::string LongLine(size_t chars, bool placeholder) {
  const size_t sample = Characters(placeholder_lines::Make(7, 10000, {}).text);
  const auto runs = static_cast<int32_t>(static_cast<double>(chars) * 10000 / static_cast<double>(sample));
  std::set<int32_t> at;
  if (placeholder) at.insert(3);
  return placeholder_lines::Make(7, runs, at).text;
}

// The counted stretch while it lives, marked for callgrind and timed.
class Counted {
public:
  Counted() {
    CALLGRIND_TOGGLE_COLLECT;
    mStart = std::chrono::steady_clock::now();
  }
  ~Counted() {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - mStart).count();
    CALLGRIND_TOGGLE_COLLECT;
    std::printf("seconds=%.6f\n", seconds);
  }
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;

private:
  std::chrono::steady_clock::time_point mStart;
};

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

int Child(const std::string& which, size_t chars) {
  const auto names = CaseNames();
  if (std::find(names.begin(), names.end(), which) == names.end()) {
    std::fprintf(stderr, "There is no case %s.\n", which.c_str());
    return 2;
  }
  const bool placeholder = EndsWith(which, "_placeholder");
  auto definition = placeholder_lines::Definition();
  Window window(1000, 400);
  BenchField field(window);
  field.SetBounds(0, 0, 1000, 400);
  field.TextFont("System");
  field.TextSize(10);
  field.SyntaxDefinition(definition);
  window.Show();
  QApplication::processEvents();
  field.Text(LongLine(chars, placeholder) + "\nSELECT ab;");
  RunHighlighter();
  auto line = field.lines()->getLine(0);
  auto paint = [&] {
    field.InvalidateAllLines();
    field.Redraw(false);
  };
  if (which.rfind("first_paint_", 0) == 0) {
    Counted counted;
    paint();
  } else {
    paint();
    const double total = line->TotalWidth();
    double scroll = 0;
    if (which.find("_middle_") != std::string::npos) scroll = total / 2;
    if (which.find("_end_") != std::string::npos) scroll = total - 900;
    field.ScrollPositionX(static_cast<int32_t>(scroll));
    paint();
    if (which.rfind("click_", 0) == 0) {
      Counted counted;
      field.OnMouseDown(500, 10);
      field.OnMouseUp(500, 10);
    } else {
      Counted counted;
      paint();
    }
  }
  std::printf("characters=%zu runs=%d placeholders=%zu caret=%d\n", Characters(field.Text()), line->RunCount(),
              line->PlaceholderList().size(), field.CaretPos());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string which, compare;
  bool child = false, timed = false;
  int runs = 1;
  size_t chars = 300000;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--case=", 7) == 0) which = argv[i] + 7;
    if (std::strncmp(argv[i], "--compare=", 10) == 0) compare = argv[i] + 10;
    if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::max(1, std::atoi(argv[i] + 7));
    if (std::strncmp(argv[i], "--chars=", 8) == 0) chars = static_cast<size_t>(std::max(1000, std::atoi(argv[i] + 8)));
    if (std::strcmp(argv[i], "--child") == 0) child = true;
    if (std::strcmp(argv[i], "--time") == 0) timed = true;
  }
  if (child) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QApplication::setFont(QFont("DejaVu Sans", 10));
    return Child(which, chars);
  }
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::vector<std::string> cases;
  for (const auto& name : CaseNames())
    if (which.empty() || which == name) cases.push_back(name);
  const double scale = timed ? 1 : 1e6;
  const char* unit = timed ? "s" : "M instructions";
  auto figures = [&](const std::vector<double>& v) {
    if (timed) {
      std::printf("p50 %.4f p99 %.4f max %.4f %s", Quantile(v, 0.5), Quantile(v, 0.99), Quantile(v, 1), unit);
    } else {
      std::printf("%.3f %s", Quantile(v, 0.5) / scale, unit);
    }
  };
  for (const auto& c : cases) {
    const std::string args = "--child --case=" + c + " --chars=" + std::to_string(chars);
    const auto [mine, theirs, ratios] =
        RunChildRounds(self, compare, runs, [&](const std::string& binary) { return CountChild(binary, args, timed); });
    if (mine.empty()) {
      std::printf("%s: no count (is valgrind installed?)\n", c.c_str());
      continue;
    }
    std::printf("%-26s this binary ", c.c_str());
    figures(mine);
    if (!theirs.empty()) {
      std::printf(", the other ");
      figures(theirs);
    }
    if (!ratios.empty())
      std::printf(", ratio %.4f (%.4f-%.4f)", Quantile(ratios, 0.5), *std::min_element(ratios.begin(), ratios.end()),
                  *std::max_element(ratios.begin(), ratios.end()));
    std::printf("\n");
    std::fflush(stdout);
  }
  return 0;
}
