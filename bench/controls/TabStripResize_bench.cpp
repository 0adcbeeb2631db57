// The tab strip under a live window resize: 40 tabs, the strip's width swept from 1200 to 300
// pixels in 10-pixel steps and back, one synchronous paint per step (the paint refits the tabs).
// Target: every paint under 8 ms; missed, it makes the exit status 1.
#include <QApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "controls/CustomTabPanelTabs.h"
#include "framework/Window.h"
#include "prefs/ProjectPictures.h"
#include "bench/OffscreenBenchmarks.h"

namespace {

// Counts the paints, so the figures are known to time real ones.
class CountingStrip : public CustomTabPanelTabs {
public:
  using CustomTabPanelTabs::CustomTabPanelTabs;
  int paints = 0;

protected:
  void OnPaint(Graphics& g) override {
    ++paints;
    CustomTabPanelTabs::OnPaint(g);
  }
};

struct Sweep {
  double meanMs = 0, maxMs = 0;
  int paints = 0;
  std::vector<double> each;
};

Sweep Run(CountingStrip& strip, int from, int to, int step) {
  Sweep s;
  double total = 0;
  for (int width = from; step < 0 ? width >= to : width <= to; width += step) {
    strip.Width(width);
    const auto start = std::chrono::steady_clock::now();
    const int before = strip.paints;
    strip.RepaintNow();
    if (strip.paints != before + 1) std::abort();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    total += ms;
    s.each.push_back(ms);
    s.maxMs = std::max(s.maxMs, ms);
    ++s.paints;
  }
  s.meanMs = total / s.paints;
  return s;
}

void BM_TabStripWidthSweep(benchmark::State& state) {
  Window window(1300, 100);
  CountingStrip strip(window);
  strip.SetBounds(0, 0, 1200, 30);
  strip.Open = [&] { strip.appendTab("Database", database16(), false, "Database"); };
  window.Show();
  QApplication::processEvents();
  for (int i = 1; i < 40; ++i) strip.appendTab("Table number " + std::to_string(i), table16(), true, "Table");
  QApplication::processEvents();
  std::vector<double> all;
  for (auto _ : state) {
    for (const Sweep& s : {Run(strip, 1200, 300, -10), Run(strip, 300, 1200, 10)})
      all.insert(all.end(), s.each.begin(), s.each.end());
  }
  std::sort(all.begin(), all.end());
  double total = 0;
  for (double ms : all) total += ms;
  state.counters["paint_ms_mean"] = total / all.size();
  state.counters["paint_ms_p99"] = all[all.size() * 99 / 100];
  state.counters["paint_ms_max"] = all.back();
}
BENCHMARK(BM_TabStripWidthSweep)->Iterations(10)->Unit(benchmark::kMillisecond);

void Judge(const RecordedRuns& runs, Targets& targets) {
  runs.Under(targets, "BM_TabStripWidthSweep", "every paint of the sweep under 8 ms",
             RecordedRuns::Counter("paint_ms_max"), 8, "ms");
}

}  // namespace

ORVANE_OFFSCREEN_BENCHMARK_MAIN_JUDGED(nullptr, Judge)
