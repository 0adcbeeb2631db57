// The list box at the sizes of a big result grid. Targets: 1,000,000 rows x 4 cells appended to the
// model alone under 1 s; 100,000 rows x 10 cells through AddRow and Cell (as the pages fill a grid)
// under 2 s and 150 MB; the tab-separated export of 100,000 x 10 under 1 s. Also reports the time
// to paint one screen of a 100,000-row grid after a scroll step (60 frames a second is 16 ms). A
// target missed makes the exit status 1.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QPixmap>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <string>
#include <vector>

#include "framework/FolderItem.h"
#include "framework/Listbox.h"
#include "framework/ListboxModel.h"
#include "framework/ListboxText.h"
#include "framework/TextOutputStream.h"
#include "framework/Window.h"
#include "bench/ResidentMemory.h"
#include "bench/OffscreenBenchmarks.h"

namespace {

// Cell texts of the kind a query shows: numbers, names, a longer text now and then.
const std::vector<std::string>& Texts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> t;
    for (int i = 0; i < 4096; ++i) {
      switch (i % 4) {
      case 0: t.push_back(std::to_string(i * 7919)); break;
      case 1: t.push_back("Customer " + std::to_string(i)); break;
      case 2: t.push_back("3." + std::to_string(i)); break;
      default: t.push_back("Some longer text in cell " + std::to_string(i) + " of a row"); break;
      }
    }
    return t;
  }();
  return texts;
}

void FillThroughAddRow(Listbox& list, int rows, int columns) {
  const auto& texts = Texts();
  for (int r = 0; r < rows; ++r) {
    list.AddRow("");
    const int row = list.LastIndex();
    for (int c = 0; c < columns; ++c) list.Cell(row, c, texts[size_t(r * columns + c) & 4095]);
  }
}

void BM_AddRow_100k_x10(benchmark::State& state) {
  double megabytes = 0;
  for (auto _ : state) {
    Window window(800, 500);
    Listbox list(window);
    list.SetBounds(0, 0, 800, 500);
    list.HasHeading(true);
    list.ColumnCount(10);
    window.Show();
    QApplication::processEvents();
    const double before = ResidentMegabytes();
    FillThroughAddRow(list, 100000, 10);
    QApplication::processEvents();  // the rows reach the view
    megabytes = std::max(megabytes, ResidentMegabytes() - before);
  }
  state.counters["resident_MB"] = megabytes;
}
BENCHMARK(BM_AddRow_100k_x10)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ModelAppend_1M_x4(benchmark::State& state) {
  const auto& texts = Texts();
  for (auto _ : state) {
    ListboxModel model;
    model.SetColumns(4);
    std::string_view row[4];
    for (int r = 0; r < 1000000; ++r) {
      for (int c = 0; c < 4; ++c) row[c] = texts[size_t(r * 4 + c) & 4095];
      model.AppendRow(row, 4);
    }
    model.Announce();
    benchmark::DoNotOptimize(model.Rows());
  }
}
BENCHMARK(BM_ModelAppend_1M_x4)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Export_100k_x10(benchmark::State& state) {
  Window window(800, 500);
  Listbox list(window);
  list.ColumnCount(10);
  for (int c = 0; c < 10; ++c) list.Heading(c, "column " + std::to_string(c));
  FillThroughAddRow(list, 100000, 10);
  char folder[] = "/tmp/orvane-bench-XXXXXX";
  const std::string path = std::string(::mkdtemp(folder)) + "/data.txt";
  for (auto _ : state) {
    auto stream = TextOutputStream::Create(FolderItem(path));
    ListboxText::Write(list, *stream);
    stream->Close();
  }
  state.counters["file_MB"] = double(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Export_100k_x10)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ScrollAndPaint_100k(benchmark::State& state) {
  Window window(800, 500);
  Listbox list(window);
  list.SetBounds(0, 0, 800, 500);
  list.HasHeading(true);
  list.ColumnCount(10);
  FillThroughAddRow(list, 100000, 10);
  window.Show();
  QApplication::processEvents();
  QWidget* viewport = static_cast<QAbstractScrollArea*>(list.NativeWidget())->viewport();
  QPixmap frame(viewport->size());
  int top = 0;
  for (auto _ : state) {
    top = (top + 7) % 99000;
    list.ScrollPosition(top);
    viewport->render(&frame);
  }
}
BENCHMARK(BM_ScrollAndPaint_100k)->Unit(benchmark::kMillisecond)->Iterations(200);

void Judge(const RecordedRuns& runs, Targets& targets) {
  runs.Under(targets, "BM_ModelAppend_1M_x4", "1,000,000 rows x 4 cells appended to the model under 1 s",
             RecordedRuns::Time, 1000, "ms");
  runs.Under(targets, "BM_AddRow_100k_x10", "100,000 rows x 10 cells through AddRow and Cell under 2 s",
             RecordedRuns::Time, 2000, "ms");
  runs.Under(targets, "BM_AddRow_100k_x10", "100,000 rows x 10 cells through AddRow and Cell under 150 MB",
             RecordedRuns::Counter("resident_MB"), 150, "MB");
  runs.Under(targets, "BM_Export_100k_x10", "the export of 100,000 rows x 10 cells under 1 s", RecordedRuns::Time,
             1000, "ms");
}

}  // namespace

ORVANE_OFFSCREEN_BENCHMARK_MAIN_JUDGED("DejaVu Sans", Judge)
