// The main() of the in-process Google benchmarks that need Qt: Qt's offscreen platform (unless the
// caller set another), a QApplication and, for text measured as the tests measure it, the pinned
// font. A benchmark file ends with ORVANE_OFFSCREEN_BENCHMARK_MAIN("DejaVu Sans") (nullptr keeps
// Qt's own font). Benchmarks only.
#pragma once

#include <QApplication>
#include <QFont>
#include <benchmark/benchmark.h>

#include <cstdlib>

inline int RunOffscreenBenchmarks(int argc, char** argv, const char* font) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  if (font) QApplication::setFont(QFont(font, 10));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

#define ORVANE_OFFSCREEN_BENCHMARK_MAIN(font) \
  int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv, font); }
