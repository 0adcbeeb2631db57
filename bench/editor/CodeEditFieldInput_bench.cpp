// The code editor's input speed targets: a keystroke at line 0 of a 200,000-line text through the
// key dispatch and its drawing (median and instructions per key), Left and Right over brackets in
// a 10 MB text, and a click, a drag-select step and the End and Ctrl+Right keys on a 200,000-
// character line. Runs offscreen; run by hand.
#include "EditorBench.h"
#include "editor/highlight/HighlightDefinition.h"
#include "editor/model/LineManager.h"
#include "editor/model/TextLine.h"
#include "framework/FolderItem.h"
#include "framework/Keyboard.h"
#include "framework/Thread.h"
#include "framework/Window.h"
#include "prefs/BundleResources.h"
#include "bench/OffscreenBenchmarks.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// About 52 characters a line, a bracket pair on each.
std::string Sql(int lines) {
  std::string text;
  text.reserve(static_cast<size_t>(lines) * 54);
  for (int i = 0; i < lines; ++i)
    text += "INSERT INTO customer VALUES (" + std::to_string(i) + ", 'Name " + std::to_string(i % 97) + "', 12.5);\n";
  return text;
}

// Instructions this thread runs in user space, from the kernel's counter; -1 when not allowed (in a
// virtual machine without counters, run the benchmark under valgrind --tool=callgrind
// --instr-atstart=no: only the keystrokes are counted).
class InstructionCounter {
public:
  InstructionCounter() {
    perf_event_attr attr;
    std::memset(&attr, 0, sizeof attr);
    attr.type = PERF_TYPE_HARDWARE;
    attr.size = sizeof attr;
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    attr.disabled = 1;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    mFd = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
  }
  ~InstructionCounter() {
    if (mFd >= 0) close(mFd);
  }
  void Start() {
    if (mFd < 0) return;
    ioctl(mFd, PERF_EVENT_IOC_RESET, 0);
    ioctl(mFd, PERF_EVENT_IOC_ENABLE, 0);
  }
  long long Stop() {
    if (mFd < 0) return -1;
    ioctl(mFd, PERF_EVENT_IOC_DISABLE, 0);
    long long count = 0;
    return read(mFd, &count, sizeof count) == sizeof count ? count : -1;
  }

private:
  int mFd = -1;
};

// Times each iteration on its own and reports the median and the slowest, in microseconds.
template <class F>
void TimeEach(benchmark::State& state, F&& step) {
  std::vector<double> micros;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    step();
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p90_us"] = micros[micros.size() * 9 / 10];
  state.counters["max_us"] = micros.back();
}

struct Editor {
  explicit Editor(const std::string& text, int width = 800, int height = 600) : window(width, height), field(window) {
    field.SetBounds(0, 0, width, height);
    field.DisplayLineNumbers(true);
    field.SyntaxDefinition(SqlDefinition());
    field.Text(text);
    window.Show();
    RunHighlighter();
    QApplication::processEvents();
    field.SetFocus();
    QApplication::processEvents();
  }
  Window window;
  BenchField field;
};

void BM_KeystrokeAtLine0Of200000Lines(benchmark::State& state) {
  Editor editor(Sql(200000));
  BenchField& field = editor.field;
  field.CaretPos(10);
  InstructionCounter counter;
  long long instructions = 0;
  int keys = 0;
  bool forward = true;
  TimeEach(state, [&] {
    counter.Start();
    CALLGRIND_START_INSTRUMENTATION;
    // Typing and deleting in turn keeps the line as it is; both are keystrokes.
    field.HandleKeyDown(forward ? "x" : "\x08");
    CALLGRIND_STOP_INSTRUMENTATION;
    instructions += counter.Stop();
    forward = !forward;
    ++keys;
  });
  state.counters["instructions_per_key"] = instructions < 0 ? -1.0 : static_cast<double>(instructions) / keys;
  state.counters["lines"] = field.LineCount();
}
BENCHMARK(BM_KeystrokeAtLine0Of200000Lines)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// Right passes an opening bracket, Left passes it back: each finds the partner further on. The
// unmatched case scans the whole rest of the text.
void BM_LeftRightOverBracketsIn10MB(benchmark::State& state) {
  const bool unmatched = state.range(0) != 0;
  std::string text = Sql(200000);
  if (unmatched) text = "(" + text;
  Editor editor(text);
  BenchField& field = editor.field;
  const int32_t line = unmatched ? 0 : 100000;
  auto row = field.lines()->getLine(line);
  const int32_t open = row->offset() + (unmatched ? 0 : 28);
  field.CaretPos(open);
  bool right = true;
  TimeEach(state, [&] {
    field.HandleKeyDown(right ? "\x1d" : "\x1c");
    right = !right;
  });
  state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_LeftRightOverBracketsIn10MB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(200);

std::string LongLine() {
  std::string text = "INSERT INTO t VALUES ";
  for (int i = 0; text.size() < 200000; ++i) text += "(" + std::to_string(i) + ", 'v'),";
  text.resize(200000);
  return text + "\nSELECT 1;";
}

void BM_ClickOn200000CharacterLine(benchmark::State& state) {
  Editor editor(LongLine());
  BenchField& field = editor.field;
  field.ScrollPositionX(600000);  // far into the line
  int x = 200;
  TimeEach(state, [&] {
    field.OnMouseDown(x, 8);
    field.OnMouseUp(x, 8);
    x = x == 200 ? 420 : 200;
  });
  state.counters["scrollX"] = field.ScrollPositionX();
}
BENCHMARK(BM_ClickOn200000CharacterLine)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_DragSelectStepOn200000CharacterLine(benchmark::State& state) {
  Editor editor(LongLine());
  BenchField& field = editor.field;
  field.ScrollPositionX(600000);
  field.OnMouseDown(200, 8);
  int x = 300;
  TimeEach(state, [&] {
    field.OnMouseDrag(x, 8);
    x = x == 300 ? 500 : 300;
  });
  field.OnMouseUp(x, 8);
  state.counters["selected"] = field.SelLength();
}
BENCHMARK(BM_DragSelectStepOn200000CharacterLine)->Unit(benchmark::kMillisecond)->Iterations(100);

// End scrolls to the last page; Ctrl+Right goes to the end of the long line and brings it into view,
// Ctrl+Left back to its start.
void BM_EndAndLineEndOn200000CharacterLine(benchmark::State& state) {
  const bool lineEnd = state.range(0) != 0;
  Editor editor(LongLine());
  BenchField& field = editor.field;
  field.CaretPos(5);
  bool toEnd = true;
  if (lineEnd) Keyboard::SetModifiersForTests(Keyboard::Command);
  TimeEach(state, [&] {
    if (lineEnd)
      field.HandleKeyDown(toEnd ? "\x1d" : "\x1c");
    else
      field.HandleKeyDown(toEnd ? "\x04" : "\x01");
    toEnd = !toEnd;
  });
  Keyboard::SetModifiersForTests(std::nullopt);
}
BENCHMARK(BM_EndAndLineEndOn200000CharacterLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace

ORVANE_OFFSCREEN_BENCHMARK_MAIN("DejaVu Sans")
