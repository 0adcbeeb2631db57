// Loading a large SQL text into the gap buffer and the line table, and typing into it.
// Fresh processes (after the benchmarks; --no_fresh skips them, --runs=N sets how many): the first
// load of a 200,000-line text, target under 0.25 s, beside a plain UTF-32 buffer with a line-start
// table loading the same text, and 10,000 keystrokes at line 0 timed one by one, target p99 and
// max under 1 ms (the first keystroke after the load included); each judged on the median of the
// runs, a target missed (or a child that failed) making the exit status 1.
// In-process (Google Benchmark): repeated loads with the model's memory, and typing at line 0, at
// random places and alternating between the two.
#include "editor/model/GapBuffer.h"
#include "editor/model/LineManager.h"
#include "editor/model/Message.h"
#include "editor/model/MessageCenter.h"
#include "editor/model/MessageReceiver.h"
#include "bench/ResidentMemory.h"
#include "bench/Targets.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 200000;

// About 9 MB of INSERT statements, 200 000 lines of varying length.
const std::string& SqlText() {
  static const std::string text = [] {
    std::mt19937 rng(42);
    std::string out;
    out.reserve(9'000'000);
    for (int i = 0; i < kLines; ++i) {
      out += "INSERT INTO t VALUES (" + std::to_string(i) + ", '";
      out.append(std::uniform_int_distribution<int>(0, 20)(rng), 'x');
      out += "');\n";
    }
    return out;
  }();
  return text;
}

// Stands in for the editor: it hears every line-table message, as the control does.
class CountingReceiver : public MessageReceiver {
public:
  void receiveMessage(Message&) override { ++count; }
  long count = 0;
};

size_t HeapInUse() {
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

struct Model {
  std::shared_ptr<GapBuffer> buffer = std::make_shared<GapBuffer>();
  std::shared_ptr<LineManager> lines = std::make_shared<LineManager>(buffer, 4);
  CountingReceiver receiver;
  Model() { MessageCenter::registerForMessage(&receiver, lines.get()); }
  void Load(const std::string& text) {
    buffer->setText(text);
    lines->setText(buffer->Length());
  }
  void Type(int32_t offset) {
    buffer->insert(offset, "q");
    lines->insert(offset, "q");
  }
};

void BM_Load(benchmark::State& state) {
  const std::string& text = SqlText();
  size_t modelBytes = 0;
  for (auto _ : state) {
    const size_t before = HeapInUse();
    Model model;
    model.Load(text);
    modelBytes = HeapInUse() - before;
    benchmark::DoNotOptimize(model.lines->Count());
  }
  const double utf32 = 4.0 * text.size();  // the text is ASCII: one character per byte
  state.counters["text_MB"] = text.size() / 1e6;
  state.counters["model_MB"] = modelBytes / 1e6;
  state.counters["model_per_utf32"] = modelBytes / utf32;
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->Iterations(5);

void TypeAt(benchmark::State& state, const std::function<int32_t(Model&, std::mt19937&)>& where) {
  Model model;
  model.Load(SqlText());
  std::mt19937 rng(1);
  for (auto _ : state) model.Type(where(model, rng));
  state.counters["lines"] = model.lines->Count();
}

void BM_TypeAtLine0(benchmark::State& state) {
  TypeAt(state, [](Model&, std::mt19937&) { return 0; });
}
BENCHMARK(BM_TypeAtLine0)->Unit(benchmark::kMicrosecond)->Iterations(10000);

void BM_TypeAtRandomPlaces(benchmark::State& state) {
  TypeAt(state, [](Model& m, std::mt19937& rng) {
    return std::uniform_int_distribution<int32_t>(0, m.buffer->Length())(rng);
  });
}
BENCHMARK(BM_TypeAtRandomPlaces)->Unit(benchmark::kMicrosecond)->Iterations(10000);

// The worst case for the gap: every other keystroke jumps between line 0 and a random place.
void BM_TypeAlternatingLine0AndRandom(benchmark::State& state) {
  int n = 0;
  TypeAt(state, [&n](Model& m, std::mt19937& rng) {
    return ++n % 2 ? 0 : std::uniform_int_distribution<int32_t>(0, m.buffer->Length())(rng);
  });
}
BENCHMARK(BM_TypeAlternatingLine0AndRandom)->Unit(benchmark::kMicrosecond)->Iterations(10000);

// ---------------------------------------------------------------------------------------------
// Fresh processes

// Processor time of this process (user and system), which other programs on the machine do not
// inflate as they do the wall clock.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(p * (values.size() - 1) + 0.5)];
}

// The child: the first load of the text, then keystrokes at line 0, each timed alone.
int ChildLoad() {
  using Clock = std::chrono::steady_clock;
  const std::string& text = SqlText();
  const long baseline = ResidentKiB();
  Model model;
  const double cpu0 = CpuSeconds();
  const auto t0 = Clock::now();
  model.Load(text);
  const auto t1 = Clock::now();
  const double cpu = CpuSeconds() - cpu0;
  const long loaded = ResidentKiB();
  std::vector<double> keys;
  keys.reserve(10000);
  for (int i = 0; i < 10000; ++i) {
    const auto k0 = Clock::now();
    CALLGRIND_TOGGLE_COLLECT;
    model.Type(0);
    CALLGRIND_TOGGLE_COLLECT;
    keys.push_back(std::chrono::duration<double, std::micro>(Clock::now() - k0).count());
  }
  std::printf("lines=%d\nload_s=%.6f\nload_cpu_s=%.6f\nmodel_mib=%.1f\n", model.lines->Count(),
              std::chrono::duration<double>(t1 - t0).count(), cpu, (loaded - baseline) / 1024.0);
  std::printf("key_first_us=%.1f\nkey_p50_us=%.2f\nkey_p99_us=%.2f\nkey_max_us=%.1f\n", keys.front(),
              Percentile(keys, 0.5), Percentile(keys, 0.99), *std::max_element(keys.begin(), keys.end()));
  return 0;
}

// The reference of the load figure: a plain UTF-32 buffer with room for a gap and an int32 table
// of line starts, the least any editor of this text holds.
int ChildPlain() {
  using Clock = std::chrono::steady_clock;
  const std::string& text = SqlText();
  const auto t0 = Clock::now();
  std::unique_ptr<char32_t[]> units(new char32_t[text.size() + text.size() / 8]);
  std::vector<int32_t> starts{0};
  size_t n = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    units[n++] = static_cast<unsigned char>(text[i]);  // the text is ASCII
    if (text[i] == '\n') starts.push_back(static_cast<int32_t>(n));
  }
  const auto t1 = Clock::now();
  std::printf("lines=%zu\nload_s=%.6f\n", starts.size(), std::chrono::duration<double>(t1 - t0).count());
  return units[n / 2] == 0 ? 1 : 0;
}

void Fresh(const char* self, int times, Targets& targets) {
  std::map<std::string, std::vector<double>> figures;
  for (int i = 0; i < times; ++i) {
    for (const char* child : {" --child_load", " --child_plain"}) {
      FILE* pipe = popen((std::string(self) + child).c_str(), "r");
      if (!pipe) return;
      const std::string prefix = std::strstr(child, "plain") ? "plain_" : "";
      char line[256];
      while (std::fgets(line, sizeof line, pipe)) {
        if (const char* eq = std::strchr(line, '='))
          figures[prefix + std::string(line, static_cast<size_t>(eq - line))].push_back(std::atof(eq + 1));
      }
      pclose(pipe);
    }
  }
  if (figures["load_s"].empty()) {
    std::printf("the child failed\n");
    targets.Unmeasured("the first load and the keystrokes at line 0");
    return;
  }
  auto show = [&](const char* key) {
    const auto& v = figures[key];
    return std::pair{Percentile(v, 0.5), Percentile(v, 1)};
  };
  std::printf("\nFresh processes, %d runs (p50 / worst run), %.0f lines, %.1f MB of text\n", times,
              figures["lines"].front(), SqlText().size() / 1e6);
  auto [load, loadWorst] = show("load_s");
  auto [cpu, cpuWorst] = show("load_cpu_s");
  auto [model, modelWorst] = show("model_mib");
  std::printf("  first load       %.3f / %.3f s (processor %.3f / %.3f s)   model %.1f / %.1f MiB resident\n", load,
              loadWorst, cpu, cpuWorst, model, modelWorst);
  auto [plain, plainWorst] = show("plain_load_s");
  std::printf("  plain reference  %.3f / %.3f s (UTF-32 buffer and int32 line starts, same text)\n", plain, plainWorst);
  auto [first, firstWorst] = show("key_first_us");
  auto [p50, p50Worst] = show("key_p50_us");
  auto [p99, p99Worst] = show("key_p99_us");
  auto [max, maxWorst] = show("key_max_us");
  std::printf("  keystrokes at line 0 (10,000 per run): p50 %.2f / %.2f us, p99 %.2f / %.2f us, max %.1f / %.1f us, "
              "first %.1f / %.1f us\n",
              p50, p50Worst, p99, p99Worst, max, maxWorst, first, firstWorst);
  targets.Under("first load, median of the runs, under 0.25 s", load, 0.25, "s");
  targets.Under("keystrokes at line 0, p99 (median of the runs) under 1 ms", p99, 1000, "us");
  targets.Under("keystrokes at line 0, max (median of the runs) under 1 ms", max, 1000, "us");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--child_load") == 0) return ChildLoad();
  if (argc == 2 && std::strcmp(argv[1], "--child_plain") == 0) return ChildPlain();
  bool fresh = true;
  int times = 5;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no_fresh") == 0) fresh = false;
    if (std::strncmp(argv[i], "--runs=", 7) == 0) times = std::max(1, std::atoi(argv[i] + 7));
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Targets targets;
  if (fresh) Fresh(argv[0], times, targets);
  return targets.ExitStatus();
}
