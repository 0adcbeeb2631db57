// Loading a large SQL text into the gap buffer and the line table, and typing into it.
// Targets: load under 0.5 s, under 1 ms per single-character edit, the model's memory under four
// times the text's UTF-32 size.
#include "editor/model/GapBuffer.h"
#include "editor/model/LineManager.h"
#include "editor/model/Message.h"
#include "editor/model/MessageCenter.h"
#include "editor/model/MessageReceiver.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <functional>
#include <random>
#include <string>

namespace {

constexpr int kLines = 200000;

// About 8 MB of INSERT statements, 200 000 lines of varying length.
const std::string& SqlText() {
  static const std::string text = [] {
    std::mt19937 rng(42);
    std::string out;
    out.reserve(8'500'000);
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
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["text_MB"] = text.size() / 1e6;
  state.counters["model_MB"] = modelBytes / 1e6;
  state.counters["model_per_utf32"] = modelBytes / utf32;
  state.counters["peak_rss_MB"] = usage.ru_maxrss / 1e3;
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

}  // namespace

BENCHMARK_MAIN();
