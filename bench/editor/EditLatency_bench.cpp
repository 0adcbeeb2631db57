// Per-key cost of the code editor on large input, each case in fresh processes: typing, Backspace,
// Backspace and Delete over the text's own quotes, caret moves and clicks on a 200,000-character
// line (an INSERT of "(n, 'v')," groups), and every edit key, Undo, Redo and a deleted quote on a
// 5 MB text. For every key three figures:
//   - the key alone: HandleKeyDown to its return (the edit, the line table, the caret, the rows it
//     draws);
//   - the key and everything it sets off on the main thread until the event loop is idle again:
//     the lines coloured again on the highlighter's fiber, the repaints, the messages the queue
//     delivers later (processor time of the main thread, which sleeping in the event loop does not
//     count; and the wall time of the work itself);
//   - the longest stretch the main thread was held at once from the key until idle (one event or
//     one slice of the highlighter's fiber): what a key typed meanwhile would wait for.
// Between keys the editor is idle, except in the series that sends keys while the 5 MB text is
// being coloured again. Each figure is printed beside its target with pass or fail (judged on the
// processor time, which a loaded machine disturbs less than the wall clock), as p50 / p99 / max of
// the warm keys of all runs, with the first key of each fresh process apart (its worst over the runs).
// Targets: on the long line, typing and Backspace with all they set off p50 under 2 ms and p99
// under 4 ms, Backspace and Delete over its quotes (the rest of the line changes colour) p99 under
// 16 ms, aiming at 4 ms, caret moves and clicks under 16 ms; every key alone p99 under 2 ms; on the
// 5 MB text no stretch after a key over 8 ms, and a key typed while the text is being coloured
// again answered within 16 ms. Rounds interleave the cases. A target missed, or a child that failed,
// makes the exit status 1. Runs offscreen; run by hand:
//   bench_EditLatency_bench [--runs=N] [--case=long_line|5mb] [--keys=N]
// Instructions per key, which a loaded machine does not disturb (under callgrind; slow):
//   bench_EditLatency_bench --instructions [--case=...] [--keys=N]
#include "EditorBench.h"
#include "editor/highlight/LineHighlighter.h"
#include "editor/model/GapBuffer.h"
#include "editor/model/LineManager.h"
#include "editor/model/MessageCenter.h"
#include "editor/model/TextLine.h"
#include "framework/Clock.h"
#include "framework/Thread.h"
#include "framework/Window.h"
#include "bench/MachineLoad.h"
#include "bench/Targets.h"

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
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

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

double ThreadCpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

double Micros(SteadyClock::time_point since) {
  return std::chrono::duration<double, std::micro>(SteadyClock::now() - since).count();
}

// Times every event the application delivers from the event loop itself (not the ones sent from
// inside another): each is a stretch the main thread is held, a slice of the highlighter's fiber
// included (the scheduler's timer event runs it). Measured by the clock and by the thread's own
// processor time, which a process waiting for a processor on a loaded machine does not count.
class TimedApplication : public QApplication {
public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    if (mDepth > 0) return QApplication::notify(receiver, event);
    ++mDepth;
    const double cpu0 = ThreadCpuMicros();
    const auto t0 = SteadyClock::now();
    const bool result = QApplication::notify(receiver, event);
    const double us = Micros(t0), cpu = ThreadCpuMicros() - cpu0;
    --mDepth;
    mLongest = std::max(mLongest, us);
    mLongestCpu = std::max(mLongestCpu, cpu);
    mTotal += us;
    return result;
  }
  // The longest stretch (by the clock and in processor time) and the summed stretches since the
  // last call.
  void Take(double& longest, double& longestCpu, double& total) {
    longest = mLongest;
    longestCpu = mLongestCpu;
    total = mTotal;
    mLongest = mLongestCpu = mTotal = 0;
  }

private:
  int mDepth = 0;
  double mLongest = 0, mLongestCpu = 0, mTotal = 0;
};

TimedApplication* gApp = nullptr;

struct Editor {
  explicit Editor(const std::string& text) : window(800, 600), field(window) {
    field.SetBounds(0, 0, 800, 600);
    field.DisplayLineNumbers(true);
    field.SyntaxDefinition(SqlDefinition());
    field.Text(text);
    window.Show();
    UntilIdle();
    field.SetFocus();
    UntilIdle();
  }
  // The event loop runs until the highlighter has ended, the queued messages are delivered and no
  // event is left: the state between two keys of a person.
  void UntilIdle() {
    for (;;) {
      QApplication::processEvents(QEventLoop::AllEvents);
      auto highlighter = field.highlighter();
      const bool colouring = highlighter && highlighter->State() == Thread::Running;
      if (!colouring && !MessageCenter::HasQueuedMessages()) break;
      // The fiber's timer fires at once; the message queue's within 50 ms. Blocking in the event
      // loop costs no processor time (the overload with a time limit would spin).
      QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QApplication::processEvents(QEventLoop::AllEvents);
  }
  Window window;
  BenchField field;
};

// The figures of one key, in microseconds.
struct Key {
  double wall = 0, cpu = 0;        // the key alone
  double allCpu = 0, allWall = 0;  // the key and all it set off until idle
  double longest = 0, longestCpu = 0;  // the longest stretch after the key until idle
};

// The series of one child, by name; printed for the parent.
std::map<std::string, std::vector<Key>> gSeries;
std::vector<std::string> gOrder;

// What the instruction count collects: the key alone, or the key and all it sets off.
enum class Count { None, Key, All } gCount = Count::None;

// The editor's clock, moved on 4 s before each key: every key is an undo step of its own, as when
// a person pauses, so one Undo takes back one key.
double gClock = 0;

// One key: `step` is timed alone, then with everything it set off until the event loop is idle.
// `settle` false leaves the highlighter running (the series that sends keys meanwhile).
void TimeKey(Editor& editor, const std::string& series, const std::function<void()>& step, bool settle = true) {
  if (gClock == 0) gClock = Clock::MonotonicMicroseconds();
  gClock += 4e6;
  Clock::SetTestMicroseconds(gClock);
  double ignored, ignoredCpu, ignoredTotal;
  gApp->Take(ignored, ignoredCpu, ignoredTotal);
  Key k;
  const double cpu0 = ThreadCpuMicros();
  const auto t0 = SteadyClock::now();
  if (gCount != Count::None) CALLGRIND_TOGGLE_COLLECT;
  step();
  if (gCount == Count::Key) CALLGRIND_TOGGLE_COLLECT;
  k.wall = Micros(t0);
  k.cpu = ThreadCpuMicros() - cpu0;
  if (settle) {
    editor.UntilIdle();
    if (gCount == Count::All) CALLGRIND_TOGGLE_COLLECT;
    double total = 0;
    gApp->Take(k.longest, k.longestCpu, total);
    k.allCpu = ThreadCpuMicros() - cpu0;
    k.allWall = k.wall + total;
  } else {
    if (gCount == Count::All) CALLGRIND_TOGGLE_COLLECT;
    // Left running: nothing after the key is this key's alone.
    k.allCpu = k.allWall = k.longest = k.longestCpu = -1;
  }
  // Under callgrind each key's instructions are dumped apart, under its series' name.
  if (gCount != Count::None) CALLGRIND_DUMP_STATS_AT(series.c_str());
  if (!gSeries.count(series)) gOrder.push_back(series);
  gSeries[series].push_back(k);
}

void PrintSeries() {
  auto print = [](const std::string& name, const char* what, const std::vector<Key>& keys, double Key::*field) {
    std::printf("%s|%s=", name.c_str(), what);
    for (size_t i = 0; i < keys.size(); ++i) std::printf(i ? ",%.1f" : "%.1f", keys[i].*field);
    std::printf("\n");
  };
  for (const auto& name : gOrder) {
    const auto& keys = gSeries[name];
    print(name, "key", keys, &Key::wall);
    print(name, "keycpu", keys, &Key::cpu);
    print(name, "allcpu", keys, &Key::allCpu);
    print(name, "allwall", keys, &Key::allWall);
    print(name, "longest", keys, &Key::longest);
    print(name, "longestcpu", keys, &Key::longestCpu);
  }
}

// Keys per series; under callgrind a child is usually given fewer.
int kKeys = 100;

// Typing x and taking it back with Backspace in turn keeps the text as it was.
void TypeAndBackspace(Editor& editor, const std::string& where, int32_t at) {
  BenchField& field = editor.field;
  field.CaretPos(at);
  editor.UntilIdle();
  for (int i = 0; i < kKeys; ++i) {
    TimeKey(editor, "type x " + where, [&] { field.HandleKeyDown("x"); });
    TimeKey(editor, "Backspace over the x " + where, [&] { field.HandleKeyDown("\x08"); });
  }
}

// The first quote at or after the offset.
int32_t QuoteAt(BenchField& field, int32_t from) {
  auto buffer = field.TextStorage();
  for (int32_t p = from; p < buffer->Length(); ++p)
    if (buffer->UnitAt(p) == U'\'') return p;
  return from;
}

// Backspace deletes a quote of the text (everything after it changes colour), the quote typed
// back restores it; then Delete takes the same quote from before it, and it is typed back again.
void QuotesBackspaceAndDelete(Editor& editor, const std::string& where, int32_t at, int keys) {
  BenchField& field = editor.field;
  const int32_t quote = QuoteAt(field, at);
  for (int i = 0; i < keys; ++i) {
    field.CaretPos(quote + 1);
    editor.UntilIdle();
    TimeKey(editor, "Backspace over a quote " + where, [&] { field.HandleKeyDown("\x08"); });
    TimeKey(editor, "the quote typed back " + where, [&] { field.HandleKeyDown("'"); });
    field.CaretPos(quote);
    editor.UntilIdle();
    TimeKey(editor, "Delete over a quote " + where, [&] { field.HandleKeyDown("\x7f"); });
    TimeKey(editor, "the quote typed back " + where, [&] { field.HandleKeyDown("'"); });
  }
}

int ChildLongLine() {
  Editor editor(LongLine());
  BenchField& field = editor.field;
  const int32_t length = field.lines()->getLine(0)->length() - 1;
  TypeAndBackspace(editor, "at the start of the long line", 5);
  TypeAndBackspace(editor, "in the middle of the long line", length / 2);
  TypeAndBackspace(editor, "at the end of the long line", length);
  QuotesBackspaceAndDelete(editor, "at the start of the long line", 20, kKeys / 4);
  QuotesBackspaceAndDelete(editor, "in the middle of the long line", length / 2, kKeys / 4);
  QuotesBackspaceAndDelete(editor, "near the end of the long line", length - 60, kKeys / 4);
  field.CaretPos(length - 50);
  editor.UntilIdle();
  for (int i = 0; i < kKeys; ++i)
    TimeKey(editor, "Left and Right near the end of the long line", [&] { field.HandleKeyDown(i % 2 ? "\x1d" : "\x1c"); });
  // The view scrolled to the end of the line; clicks land on its last characters.
  for (int i = 0; i < kKeys; ++i) {
    const int x = 300 + (i % 2) * 150;
    TimeKey(editor, "click near the end of the long line", [&] {
      field.OnMouseDown(x, 8);
      field.OnMouseUp(x, 8);
    });
  }
  PrintSeries();
  return 0;
}

int ChildFiveMB() {
  Editor editor(FiveMB());
  BenchField& field = editor.field;
  auto table = field.lines();
  const int32_t middle = table->getLine(table->Count() / 2)->offset() + 20;
  const int32_t end = field.TextLength();
  TypeAndBackspace(editor, "at the start of 5 MB", 5);
  TypeAndBackspace(editor, "in the middle of 5 MB", middle);
  TypeAndBackspace(editor, "at the end of 5 MB", end);
  for (const auto& [where, at] : {std::pair{"at the start of 5 MB", 5}, std::pair{"in the middle of 5 MB", middle}}) {
    field.CaretPos(at);
    editor.UntilIdle();
    for (int i = 0; i < kKeys; ++i) TimeKey(editor, std::string("Return ") + where, [&] { field.HandleKeyDown("\r"); });
    for (int i = 0; i < kKeys; ++i) TimeKey(editor, std::string("Undo ") + where, [&] { field.Undo(); });
    for (int i = 0; i < kKeys; ++i) TimeKey(editor, std::string("Redo ") + where, [&] { field.Redo(); });
    for (int i = 0; i < kKeys; ++i) TimeKey(editor, std::string("Delete ") + where, [&] { field.HandleKeyDown("\x7f"); });
  }
  // A quote deleted in the middle: every line below it is coloured again, in slices between events.
  const int32_t quote = QuoteAt(field, table->getLine(table->Count() / 2)->offset());
  const int rounds = std::max(2, kKeys / 20);
  for (int i = 0; i < rounds; ++i) {
    field.CaretPos(quote + 1);
    editor.UntilIdle();
    TimeKey(editor, "Backspace over a quote in the middle of 5 MB", [&] { field.HandleKeyDown("\x08"); });
    TimeKey(editor, "the quote typed back in the middle of 5 MB", [&] { field.HandleKeyDown("'"); });
  }
  // Keys while the lines below are being coloured again: the quote goes, a few slices of the
  // highlighter run, then a key comes.
  for (int i = 0; i < rounds; ++i) {
    field.CaretPos(quote + 1);
    editor.UntilIdle();
    field.HandleKeyDown("\x08");
    for (int slice = 0; slice < 10; ++slice) QApplication::processEvents(QEventLoop::AllEvents);
    TimeKey(editor, "x typed while 5 MB is coloured again", [&] { field.HandleKeyDown("x"); }, false);
    for (int slice = 0; slice < 10; ++slice) QApplication::processEvents(QEventLoop::AllEvents);
    TimeKey(editor, "Backspace while 5 MB is coloured again", [&] { field.HandleKeyDown("\x08"); }, false);
    editor.UntilIdle();
    field.HandleKeyDown("'");
    editor.UntilIdle();
  }
  PrintSeries();
  return 0;
}

// ---------------------------------------------------------------------------------------------
// The parent: runs the children, pools their keys per series and prints p50 / p99 / max beside the
// targets, and the first key of a fresh process apart (its worst over the runs).

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * double(v.size() - 1) + 0.5)];
}

struct Pooled {
  std::vector<double> all;
  std::vector<double> firsts;
};

// Per series, per figure ("key", "keycpu", "allcpu", "allwall", "longest", "longestcpu").
using Pools = std::map<std::string, std::map<std::string, Pooled>>;

// One child in a fresh process; its series join the pools.
void Run(const std::string& self, const char* child, Pools& pooled, std::vector<std::string>& order,
         Targets& targets) {
  {
    FILE* pipe = popen((self + " " + child + " --keys=" + std::to_string(kKeys) + " 2>/dev/null").c_str(), "r");
    if (!pipe) return;
    std::string line;
    char buffer[1 << 16];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
      line += buffer;
      if (line.empty() || line.back() != '\n') continue;
      const size_t bar = line.find('|'), eq = line.find('=');
      if (bar != std::string::npos && eq != std::string::npos && bar < eq) {
        const std::string name = line.substr(0, bar), what = line.substr(bar + 1, eq - bar - 1);
        if (!pooled.count(name)) order.push_back(name);
        Pooled& p = pooled[name][what];
        const char* at = line.c_str() + eq + 1;
        bool first = true;
        while (*at && *at != '\n') {
          char* next = nullptr;
          const double v = std::strtod(at, &next);
          if (next == at) break;
          // The first key of a fresh process is reported apart from the warm ones.
          (first ? p.firsts : p.all).push_back(v);
          first = false;
          at = *next == ',' ? next + 1 : next;
        }
      }
      line.clear();
    }
    if (pclose(pipe) != 0) {
      std::printf("%s: the child failed\n", child);
      targets.Unmeasured(std::string("the keys of ") + child);
    }
  }
}

bool Has(const std::string& name, const char* part) { return name.find(part) != std::string::npos; }

// The target of a series: which figure, which percentile and the bound in ms.
struct Target {
  const char* figure;  // "allcpu", "keycpu" or "longest"
  double p;            // 0.5, 0.99 or 1 (max)
  double ms;
};

std::vector<Target> TargetsOf(const std::string& name) {
  const bool longLine = Has(name, "long line");
  if (Has(name, "while 5 MB")) return {{"keycpu", 1, 16}};
  if (Has(name, "quote") && Has(name, "5 MB")) return {{"longestcpu", 1, 8}};
  if (Has(name, "quote") && longLine) return {{"allcpu", 0.99, 16}, {"allcpu", 0.5, 4}};
  if (Has(name, "Left and Right") || Has(name, "click")) return {{"allcpu", 1, 16}};
  if (longLine) return {{"allcpu", 0.5, 2}, {"allcpu", 0.99, 4}, {"keycpu", 0.99, 2}};
  // An edit key on the 5 MB text: itself within a frame, and what it sets off (all the lines below a
  // deleted quote, say) in slices that leave the main thread free.
  return {{"keycpu", 0.99, 2}, {"keycpu", 1, 16}, {"longestcpu", 1, 8}};
}

const char* FigureName(const std::string& figure) {
  if (figure == "allcpu") return "key and all it sets off, processor";
  if (figure == "keycpu") return "key alone, processor";
  if (figure == "longestcpu") return "longest stretch after the key, processor";
  return figure.c_str();
}

void Report(const Pools& pooled, const std::vector<std::string>& order, Targets& targets) {
  int failed = 0;
  for (const auto& name : order) {
    const auto& figures = pooled.at(name);
    std::printf("\n%s\n", name.c_str());
    std::printf("  %-34s %9s %9s %9s %9s\n", "ms", "p50", "p99", "max", "first");
    for (const auto& [figure, label] :
         {std::pair{"key", "key alone, wall"}, std::pair{"keycpu", "key alone, processor"},
          std::pair{"allwall", "key and all it sets off, wall"}, std::pair{"allcpu", "key and all, processor"},
          std::pair{"longest", "longest stretch after it, wall"},
          std::pair{"longestcpu", "longest stretch, processor"}}) {
      auto it = figures.find(figure);
      if (it == figures.end() || it->second.all.empty() || *std::max_element(it->second.all.begin(), it->second.all.end()) < 0)
        continue;
      const Pooled& p = it->second;
      std::printf("  %-34s %9.3f %9.3f %9.3f %9.3f\n", label, Percentile(p.all, 0.5) / 1000,
                  Percentile(p.all, 0.99) / 1000, *std::max_element(p.all.begin(), p.all.end()) / 1000,
                  *std::max_element(p.firsts.begin(), p.firsts.end()) / 1000);
    }
    for (const Target& t : TargetsOf(name)) {
      const char* at = t.p >= 1 ? "max" : t.p >= 0.99 ? "p99" : "p50";
      const std::string target =
          name + ": " + FigureName(t.figure) + " " + at + " under " + std::to_string(int(t.ms)) + " ms";
      auto it = figures.find(t.figure);
      if (it == figures.end() || it->second.all.empty()) {
        std::printf("  target: %s %s under %.0f ms: not measured\n", FigureName(t.figure), at, t.ms);
        targets.Unmeasured(target);
        ++failed;
        continue;
      }
      const double value = (t.p >= 1 ? *std::max_element(it->second.all.begin(), it->second.all.end())
                                     : Percentile(it->second.all, t.p)) /
                           1000;
      const bool pass = targets.Judge(target, value < t.ms);
      failed += pass ? 0 : 1;
      std::printf("  target: %s %s under %.0f ms: %.3f ms  %s\n", FigureName(t.figure), at, t.ms, value,
                  pass ? "pass" : "FAIL");
    }
  }
  std::printf("\n%d target%s missed\n", failed, failed == 1 ? "" : "s");
}

// Under callgrind: one child per case and figure (the key alone, or with all it sets off); every
// key is a dump of its own, named by its series: the mean over a series' dumps is its count per key.
void Instructions(const std::string& self, const std::vector<const char*>& children) {
  const std::string dir = std::filesystem::temp_directory_path() / ("orvane-editlatency-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::printf("instructions per key (callgrind, %d keys per series; the mean of each series)\n", kKeys);
  for (const char* child : children) {
    std::map<std::string, std::map<std::string, std::pair<double, int>>> counts;  // series -> figure -> (sum, keys)
    std::vector<std::string> order;
    for (const char* count : {"key", "all"}) {
      const std::string prefix = dir + "/" + (child + 8) + "." + count;
      const std::string command = "valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file=" + prefix +
                                  ".%p '" + self + "' " + child + " --keys=" + std::to_string(kKeys) +
                                  " --count=" + count + " >/dev/null 2>&1";
      if (std::system(command.c_str()) != 0) {
        std::printf("%s under callgrind failed (is valgrind installed?)\n", child);
        continue;
      }
      for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string file = entry.path().string();
        if (file.rfind(prefix + ".", 0) != 0) continue;
        std::string series;
        double total = -1;
        if (std::FILE* f = std::fopen(file.c_str(), "r")) {
          char line[1024];
          while (std::fgets(line, sizeof line, f)) {
            if (std::strncmp(line, "desc: Trigger: Client Request: ", 31) == 0) {
              series = line + 31;
              while (!series.empty() && series.back() == '\n') series.pop_back();
            }
            double v = 0;
            if (total < 0 && (std::sscanf(line, "summary: %lf", &v) == 1 || std::sscanf(line, "totals: %lf", &v) == 1))
              total = v;
          }
          std::fclose(f);
        }
        std::filesystem::remove(file);
        if (series.empty() || total < 0) continue;
        if (!counts.count(series)) order.push_back(series);
        auto& c = counts[series][count];
        c.first += total;
        ++c.second;
      }
    }
    std::printf("  %-60s %14s %14s\n", "", "key alone", "key and all");
    std::sort(order.begin(), order.end());
    for (const auto& series : order) {
      auto mean = [&](const char* figure) {
        auto it = counts[series].find(figure);
        return it == counts[series].end() || it->second.second == 0 ? 0.0 : it->second.first / it->second.second;
      };
      std::printf("  %-60s %14.0f %14.0f\n", series.c_str(), mean("key"), mean("all"));
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::string child, only;
  int runs = 3;
  bool instructions = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--child_long_line") == 0 || std::strcmp(argv[i], "--child_5mb") == 0) child = argv[i];
    if (std::strncmp(argv[i], "--keys=", 7) == 0) kKeys = std::max(4, std::atoi(argv[i] + 7));
    if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::max(1, std::atoi(argv[i] + 7));
    if (std::strncmp(argv[i], "--case=", 7) == 0) only = argv[i] + 7;
    if (std::strcmp(argv[i], "--count=key") == 0) gCount = Count::Key;
    if (std::strcmp(argv[i], "--count=all") == 0) gCount = Count::All;
    if (std::strcmp(argv[i], "--instructions") == 0) instructions = true;
  }
  if (!child.empty()) {
    TimedApplication app(argc, argv);
    gApp = &app;
    QApplication::setFont(QFont("DejaVu Sans", 10));
    return child == "--child_long_line" ? ChildLongLine() : ChildFiveMB();
  }
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::vector<const char*> children;
  if (only.empty() || only == "long_line") children.push_back("--child_long_line");
  if (only.empty() || only == "5mb") children.push_back("--child_5mb");
  if (instructions) {
    Instructions(self, children);
    return 0;
  }
  std::printf("Fresh processes, %d runs per case, %d keys per series and run (first key of each run apart).\n"
              "Machine load before: %s\n",
              runs, kKeys, LoadAverage().c_str());
  Pools pooled;
  std::vector<std::string> order;
  Targets targets;
  // Rounds interleaved: each round runs every case once.
  for (int r = 0; r < runs; ++r)
    for (const char* c : children) Run(self, c, pooled, order, targets);
  Report(pooled, order, targets);
  std::printf("Machine load after: %s\n", LoadAverage().c_str());
  return targets.ExitStatus();
}
