// RecordedRuns: Google Benchmark's console report, with each run kept for the targets judged after
// it: the run's time per iteration in its benchmark's unit (the best of its repetitions) and its
// counters, found by the benchmark's name and arguments as "BM_Name/arg/arg". Benchmarks only.
#pragma once

#include "bench/Targets.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

class RecordedRuns : public benchmark::ConsoleReporter {
public:
  struct Figures {
    double time = 0;  // per iteration, in the benchmark's unit
    std::map<std::string, double> counters;
    bool failed = false;  // stopped with an error
  };
  using Figure = std::function<double(const Figures&)>;

  // By default printed as the library's own report prints: in colour on a terminal, counters after
  // the times.
  explicit RecordedRuns(OutputOptions options = isatty(STDOUT_FILENO) ? OO_Color : OO_None)
      : ConsoleReporter(options) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      const std::string name = run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
      const bool first = !mRuns.count(name);
      Figures& kept = mRuns[name];
      if (run.error_occurred) {
        kept.failed = true;
        continue;
      }
      const double time = run.GetAdjustedRealTime();
      if (!first && kept.time <= time) continue;
      kept.time = time;
      for (const auto& [counter, value] : run.counters) kept.counters[counter] = value.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // The run of that name; nullptr when it did not run (filtered out, say).
  const Figures* Find(const std::string& name) const {
    auto it = mRuns.find(name);
    return it == mRuns.end() ? nullptr : &it->second;
  }

  static double Time(const Figures& f) { return f.time; }
  static Figure Counter(const std::string& name) {
    return [name](const Figures& f) {
      auto it = f.counters.find(name);
      return it == f.counters.end() ? -1 : it->second;
    };
  }

  // Judges a target on a figure of the run of that name: met under the bound. A run that stopped
  // with an error, or lacks the counter, misses it; one that did not run is not judged.
  void Under(Targets& targets, const std::string& run, const std::string& target, const Figure& figure, double bound,
             const char* unit) const {
    const Figures* f = Find(run);
    if (!f) return;
    const double value = f->failed ? -1 : figure(*f);
    if (value < 0)
      targets.UnmeasuredPrinted(target);
    else
      targets.Under(target, value, bound, unit);
  }

  // Judges that the time grows linearly from the run `small` (of `smallUnits` units of work) to the
  // run `large`: its time per unit under twice the small one's, which work growing faster than the
  // units misses by far at sizes a decade apart.
  void Linear(Targets& targets, const std::string& small, double smallUnits, const std::string& large,
              double largeUnits, const std::string& target) const {
    const Figures* base = Find(small);
    if (!base || !Find(large)) return;
    if (base->failed || base->time <= 0) return targets.UnmeasuredPrinted(target);
    Under(targets, large, target,
          [&](const Figures& f) { return (f.time / largeUnits) / (base->time / smallUnits); }, 2, "x per unit");
  }

private:
  std::map<std::string, Figures> mRuns;
};
