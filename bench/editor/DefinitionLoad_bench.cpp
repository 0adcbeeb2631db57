// Loading a syntax definition must grow linearly with its number of contexts: 3,000 contexts well
// under a second. The contexts come as N side by side, each with one inside it, since one
// alternation of the engine holds about 1,500 small patterns. Targets: 3,000 contexts under a
// second, and their time per context under twice that of 750; missed, they make the exit status 1.
#include "bench/RecordedRuns.h"
#include "bench/Targets.h"
#include "editor/highlight/HighlightDefinition.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

std::string Definition(int outer) {
  std::string text = "<highlightDefinition version=\"1.2\"><contexts defaultColor=\"000000\">";
  for (int k = 0; k < outer; ++k) {
    const std::string n = std::to_string(k);
    text += "<highlightContext name=\"c" + n + "\"><regExes><string>\\bw" + n +
            "(x)?\\b</string></regExes><highlightContext name=\"s" + n + "\"><regExes><string>(y)" + n +
            "</string></regExes></highlightContext></highlightContext>";
  }
  return text + "</contexts></highlightDefinition>";
}

void BM_LoadDefinition(benchmark::State& state) {
  const std::string text = Definition(static_cast<int>(state.range(0)) / 2);
  for (auto _ : state) {
    HighlightDefinition def;
    if (!def.loadFromXml(text)) state.SkipWithError("the definition did not load");
  }
  state.counters["contexts"] = static_cast<double>(state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadDefinition)->Arg(750)->Arg(1500)->Arg(3000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RecordedRuns runs;
  benchmark::RunSpecifiedBenchmarks(&runs);
  benchmark::Shutdown();
  Targets targets;
  std::printf("\n");
  runs.Under(targets, "BM_LoadDefinition/3000", "3,000 contexts loaded under 1 s", RecordedRuns::Time, 1000, "ms");
  runs.Linear(targets, "BM_LoadDefinition/750", 750, "BM_LoadDefinition/3000", 3000,
              "the load grows linearly, 750 to 3,000 contexts");
  return targets.ExitStatus();
}
