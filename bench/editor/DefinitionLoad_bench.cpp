// Loading a syntax definition must grow linearly with its number of contexts: 3,000 contexts well
// under a second. The contexts come as N side by side, each with one inside it, since one
// alternation of the engine holds about 1,500 small patterns.
#include "editor/highlight/HighlightDefinition.h"

#include <benchmark/benchmark.h>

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

BENCHMARK_MAIN();
