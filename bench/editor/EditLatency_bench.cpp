// Per-key latency of the code editor on large input, each case in fresh processes: typing, Backspace
// and caret moves on a 200,000-character line, a click near its end, and every edit key, Undo and
// Redo on a 5 MB text. A key is timed from HandleKeyDown to its return (the edit, the line table, the
// caret and the draw of the changed rows); the background highlighting it sets off (the changed
// line coloured again on the highlighter's fiber, and the repaint that follows) is timed apart as
// "then". Between keys the event loop runs until the highlighter is idle, as it does between a
// person's keystrokes. Targets: every key p99 under 2 ms and max under 16 ms; a click or caret move
// near the end of the long line under 16 ms. Runs offscreen; run by hand:
//   bench_EditLatency_bench [--runs=N] [--case=long_line|5mb]
// Instructions per key, which a loaded machine does not disturb: run one child under
//   valgrind --tool=callgrind --collect-atstart=no bench_EditLatency_bench --child_5mb 10
// and read each series' dump (callgrind.out.*, "summary:" divided by the keys).
#include "EditorBench.h"
#include "editor/highlight/HighlightDefinition.h"
#include "editor/model/LineManager.h"
#include "editor/model/TextLine.h"
#include "framework/Clock.h"
#include "framework/FolderItem.h"
#include "framework/Thread.h"
#include "framework/Window.h"
#include "prefs/BundleResources.h"

#include <QApplication>
#include <QFont>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// One INSERT of 200,000 characters and a short line after it.
std::string LongLine() {
  std::string text = "INSERT INTO t VALUES ";
  for (int i = 0; text.size() < 200000; ++i) text += "(" + std::to_string(i) + ", 'v'),";
  text.resize(200000);
  return text + "\nSELECT 1;";
}

// 100,000 lines of about 52 characters: 5.2 MB.
std::string FiveMB() {
  std::string text;
  text.reserve(5'400'000);
  for (int i = 0; i < 100000; ++i)
    text += "INSERT INTO customer VALUES (" + std::to_string(i) + ", 'Name " + std::to_string(i % 97) + "', 12.5);\n";
  return text;
}

// The highlighter run to its end and the events it left handled: the state between two keys.
void Settle() {
  RunHighlighter();
  QApplication::processEvents();
}

double Micros(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - since).count();
}

struct Editor {
  explicit Editor(const std::string& text) : window(800, 600), field(window) {
    field.SetBounds(0, 0, 800, 600);
    field.DisplayLineNumbers(true);
    field.SyntaxDefinition(SqlDefinition());
    field.Text(text);
    window.Show();
    Settle();
    field.SetFocus();
    Settle();
  }
  Window window;
  BenchField field;
};

// Prints one series as "name=v1,v2,..." in microseconds.
void Print(const std::string& name, const std::vector<double>& values) {
  std::printf("%s=", name.c_str());
  for (size_t i = 0; i < values.size(); ++i) std::printf(i ? ",%.1f" : "%.1f", values[i]);
  std::printf("\n");
}

// The editor's clock, moved on 4 s before each key: every key is an undo step of its own, as when
// a person pauses, so one Undo takes back one key.
double gClock = 0;

// Runs `keys` steps; each is timed, then the highlighting it set off is run and timed. Under
// callgrind each series' keys are dumped apart, under the series' name.
void Series(const std::string& name, int keys, const std::function<void(int)>& step) {
  std::vector<double> key, then;
  for (int i = 0; i < keys; ++i) {
    if (gClock == 0) gClock = Clock::MonotonicMicroseconds();
    gClock += 4e6;
    Clock::SetTestMicroseconds(gClock);
    auto t0 = std::chrono::steady_clock::now();
    CALLGRIND_TOGGLE_COLLECT;
    step(i);
    CALLGRIND_TOGGLE_COLLECT;
    key.push_back(Micros(t0));
    t0 = std::chrono::steady_clock::now();
    Settle();
    then.push_back(Micros(t0));
  }
  CALLGRIND_DUMP_STATS_AT(name.c_str());
  Print(name, key);
  Print(name + " then", then);
}

// Keys per series; under callgrind (--collect-atstart=no counts the keys alone) a child may be given
// fewer: --child_long_line 10.
int kKeys = 200;

// Typing x and taking it back with Backspace in turn keeps the text as it was.
void TypeAndBackspace(BenchField& field, const std::string& where, int32_t at) {
  field.CaretPos(at);
  Settle();
  Series("type " + where, kKeys / 2, [&](int) { field.HandleKeyDown("x"); });
  Series("Backspace " + where, kKeys / 2, [&](int) { field.HandleKeyDown("\x08"); });
}

int ChildLongLine() {
  Editor editor(LongLine());
  BenchField& field = editor.field;
  const int32_t length = field.lines()->getLine(0)->length() - 1;
  TypeAndBackspace(field, "at the start of the long line", 5);
  TypeAndBackspace(field, "in the middle of the long line", length / 2);
  TypeAndBackspace(field, "at the end of the long line", length);
  field.CaretPos(length - 50);
  Settle();
  Series("Left and Right near the end of the long line", kKeys / 2, [&](int i) { field.HandleKeyDown(i % 2 ? "\x1d" : "\x1c"); });
  // The view scrolled to the end of the line; clicks land on its last characters.
  Series("click near the end of the long line", kKeys / 2, [&](int i) {
    const int x = 300 + (i % 2) * 150;
    field.OnMouseDown(x, 8);
    field.OnMouseUp(x, 8);
  });
  return 0;
}

int ChildFiveMB() {
  Editor editor(FiveMB());
  BenchField& field = editor.field;
  auto table = field.lines();
  const int32_t middle = table->getLine(table->Count() / 2)->offset() + 20;
  const int32_t end = field.TextLength();
  TypeAndBackspace(field, "at the start of 5 MB", 5);
  TypeAndBackspace(field, "in the middle of 5 MB", middle);
  TypeAndBackspace(field, "at the end of 5 MB", end);
  for (const auto& [where, at] : {std::pair{"at the start of 5 MB", 5}, std::pair{"in the middle of 5 MB", middle}}) {
    field.CaretPos(at);
    Settle();
    Series(std::string("Return ") + where, kKeys / 2, [&](int) { field.HandleKeyDown("\r"); });
    Series(std::string("Undo ") + where, kKeys / 2, [&](int) { field.Undo(); });
    Series(std::string("Redo ") + where, kKeys / 2, [&](int) { field.Redo(); });
    Series(std::string("Delete ") + where, kKeys / 2, [&](int) { field.HandleKeyDown("\x7f"); });
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// The parent: runs the children, pools their keys per series and prints p50 / p99 / max beside the
// target, and the first key of a fresh process apart (its worst over the runs).

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * (v.size() - 1) + 0.5)];
}

struct Pooled {
  std::vector<double> all;
  std::vector<double> firsts;
};

void Run(const char* self, const char* child, int runs, std::map<std::string, Pooled>& pooled,
         std::vector<std::string>& order) {
  for (int r = 0; r < runs; ++r) {
    FILE* pipe = popen((std::string(self) + " " + child + " 2>/dev/null").c_str(), "r");
    if (!pipe) return;
    std::string line;
    char buffer[65536];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
      line += buffer;
      if (line.empty() || line.back() != '\n') continue;
      const size_t eq = line.find('=');
      if (eq != std::string::npos) {
        const std::string name = line.substr(0, eq);
        if (!pooled.count(name)) order.push_back(name);
        Pooled& p = pooled[name];
        const char* at = line.c_str() + eq + 1;
        bool first = true;
        while (*at && *at != '\n') {
          char* next = nullptr;
          const double v = std::strtod(at, &next);
          if (next == at) break;
          (first ? p.firsts : p.all).push_back(v);
          if (first) p.all.push_back(v);
          first = false;
          at = *next == ',' ? next + 1 : next;
        }
      }
      line.clear();
    }
    if (pclose(pipe) != 0) std::printf("%s: the child failed\n", child);
  }
}

void Report(const std::map<std::string, Pooled>& pooled, const std::vector<std::string>& order) {
  std::printf("%-58s %9s %9s %9s %9s   %s\n", "per key, ms", "p50", "p99", "max", "first", "target");
  for (const auto& name : order) {
    const Pooled& p = pooled.at(name);
    if (p.all.empty()) continue;
    const bool then = name.size() > 5 && name.compare(name.size() - 5, 5, " then") == 0;
    const bool oneFrame = name.find("click") != std::string::npos || name.find("Left and Right") != std::string::npos;
    const char* target = then ? "(background; max under 16 ms)" : oneFrame ? "max under 16 ms" : "p99 under 2 ms, max under 16 ms";
    std::printf("%-58s %9.3f %9.3f %9.3f %9.3f   %s\n", name.c_str(), Percentile(p.all, 0.5) / 1000,
                Percentile(p.all, 0.99) / 1000, *std::max_element(p.all.begin(), p.all.end()) / 1000,
                *std::max_element(p.firsts.begin(), p.firsts.end()) / 1000, target);
  }
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (argc >= 2 && (std::strcmp(argv[1], "--child_long_line") == 0 || std::strcmp(argv[1], "--child_5mb") == 0)) {
    if (argc == 3) kKeys = 2 * std::max(1, std::atoi(argv[2]));
    QApplication app(argc, argv);
    QApplication::setFont(QFont("DejaVu Sans", 10));
    return std::strcmp(argv[1], "--child_long_line") == 0 ? ChildLongLine() : ChildFiveMB();
  }
  int runs = 3;
  std::string only;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::max(1, std::atoi(argv[i] + 7));
    if (std::strncmp(argv[i], "--case=", 7) == 0) only = argv[i] + 7;
  }
  std::printf("Fresh processes, %d runs per case, %d keys per series and run (first key of each run apart)\n", runs,
              kKeys / 2);
  std::map<std::string, Pooled> pooled;
  std::vector<std::string> order;
  if (only.empty() || only == "long_line") Run(argv[0], "--child_long_line", runs, pooled, order);
  if (only.empty() || only == "5mb") Run(argv[0], "--child_5mb", runs, pooled, order);
  Report(pooled, order);
  return 0;
}
