// The main() of the in-process Google benchmarks that need Qt: Qt's offscreen platform (unless the
// caller set another), a QApplication and, for text measured as the tests measure it, the pinned
// font. A benchmark file ends with ORVANE_OFFSCREEN_BENCHMARK_MAIN("DejaVu Sans") (nullptr keeps
// Qt's own font), or, when it states targets, with ORVANE_OFFSCREEN_BENCHMARK_MAIN_JUDGED(font,
// judge): judge(runs, targets) judges them after the runs, and a target missed makes the exit
// status 1. Benchmarks only.
#pragma once

#include "bench/RecordedRuns.h"
#include "bench/Targets.h"

#include <QApplication>
#include <QFont>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

inline int RunOffscreenBenchmarks(int argc, char** argv, const char* font,
                                  const std::function<void(const RecordedRuns&, Targets&)>& judge = {}) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  if (font) QApplication::setFont(QFont(font, 10));
  benchmark::Initialize(&argc, argv);
  RecordedRuns runs;
  benchmark::RunSpecifiedBenchmarks(&runs);
  benchmark::Shutdown();
  if (!judge) return 0;
  Targets targets;
  std::printf("\n");
  judge(runs, targets);
  return targets.ExitStatus();
}

#define ORVANE_OFFSCREEN_BENCHMARK_MAIN(font) \
  int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv, font); }
#define ORVANE_OFFSCREEN_BENCHMARK_MAIN_JUDGED(font, judge) \
  int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv, font, judge); }
