// The details page's data grid on a 500,000-row table with the row limit off. Target: LoadData (the
// Load button) under 3 s; missed, it makes the exit status 1. Also reports what one tree click on
// an already open table tab costs: the window then loads the page again (columns, indexes,
// triggers and rows), here twenty alternating loads of two such tables' pages.
#include <QApplication>
#include <QFont>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/RecordedRuns.h"
#include "bench/Targets.h"
#include "bench/screens/DetailsPageWindow.h"
#include "data/DatabaseController.h"
#include "data/DatabaseExtensions.h"
#include "framework/Application.h"
#include "framework/FolderItem.h"
#include "framework/SQLiteDatabase.h"

namespace {

constexpr int kRows = 500000;

// Builds, once, a temporary SQLite file holding two tables of the same shape, first and second,
// each with kRows rows and an index on name; it then connects a controller to that file and keeps
// the listed objects that the pages load from.
struct Fixture {
  Fixture() {
    // The folder name carries the process id, so two runs at the same time write to different
    // files.
    folder = std::filesystem::temp_directory_path() / ("orvane-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto file = FolderItem::Create((folder / "big.sqlite").string());
    auto maker = std::make_shared<SQLiteDatabase>();
    maker->DatabaseFile(file);
    maker->CreateDatabaseFile();
    // Both tables get the same rows, so the alternating loads below cost about the same on each
    // side.
    for (const char* table : {"first", "second"}) {
      maker->SQLExecuteScript(std::string("CREATE TABLE ") + table +
                              " (id INTEGER PRIMARY KEY, name TEXT NOT NULL, qty INTEGER, price REAL, note TEXT);"
                              "CREATE INDEX " + table + "_name ON " + table + " (name);"
                              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                              std::to_string(kRows) + ") INSERT INTO " + table +
                              " SELECT i, 'Customer ' || i, i % 97, i * 0.25, CASE WHEN i % 3 = 0 THEN NULL "
                              "ELSE 'a note of some length for row ' || i END FROM n;");
    }
    // The maker's connection writes the file and is closed before the controller opens the same
    // file.
    maker->Close();
    controller = std::make_shared<DatabaseController>();
    controller->ConnectToSQLite(file);
    // If the listing fails, objects stays empty and Object then returns nullptr for every name.
    objects = DatabaseExtensions::GetObjects(controller->SQLiteDB(), controller->DBEncoding()).value_or(DBObjectList());
  }
  ~Fixture() {
    // The controller is closed before the folder holding its file is removed.
    controller->Close();
    std::filesystem::remove_all(folder);
  }
  // Linear search that returns the first object whose Name matches.
  std::shared_ptr<DBObject> Object(const std::string& name) const {
    for (const auto& o : objects)
      if (o->Name == name) return o;
    return nullptr;
  }
  std::unique_ptr<DetailsWindow> Page(const std::string& name) {
    auto window = std::make_unique<DetailsWindow>(controller->SQLiteDB());
    // The row limit is switched off before the first Load, so even that first fill reads all rows.
    window->Page.LimitRowsCheck().Value(false);
    window->Show();
    // This first Load and its events run outside any timed loop, so each benchmark times only
    // reloads of a page that is already full.
    window->Page.Load(Object(name), objects);
    QApplication::processEvents();
    return window;
  }

  std::filesystem::path folder;
  std::shared_ptr<DatabaseController> controller;
  DBObjectList objects;
};

Fixture& Data() {
  // A function-local static, so the table file is built on the first call to Data and removed when
  // the program exits.
  static Fixture fixture;
  return fixture;
}

void BM_LoadData_500k_NoLimit(benchmark::State& state) {
  auto window = Data().Page("first");
  for (auto _ : state) {
    window->Page.LoadDataButton().Push();
    QApplication::processEvents();  // the rows reach the view
  }
  // Counts the rows after the last push, showing whether all 500,000 reached the grid.
  state.counters["rows"] = window->Page.TableDataList().ListCount();
}
BENCHMARK(BM_LoadData_500k_NoLimit)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TwentyAlternatingTreeClicks(benchmark::State& state) {
  auto first = Data().Page("first");
  auto second = Data().Page("second");
  for (auto _ : state) {
    for (int click = 0; click < 20; ++click) {
      DetailsWindow& window = click % 2 ? *second : *first;
      // Loads the page again on the table it already shows, as a click in the tree on an open
      // table tab does.
      window.Page.Load(Data().Object(click % 2 ? "second" : "first"), Data().objects);
      QApplication::processEvents();
    }
  }
  // kIsRate with kInvert turns the 20 loads of each iteration into time per load; for example, 4 s
  // over 20 loads reports 0.2 s.
  state.counters["ms_per_click"] =
      benchmark::Counter(20.0 * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TwentyAlternatingTreeClicks)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  // The last argument, 0, means an QT_QPA_PLATFORM that is already set takes precedence over
  // offscreen.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication qt(argc, argv);
  QApplication::setFont(QFont("DejaVu Sans", 10));
  Application app;
  benchmark::Initialize(&argc, argv);
  RecordedRuns runs;
  benchmark::RunSpecifiedBenchmarks(&runs);
  benchmark::Shutdown();
  Targets targets;
  std::printf("\n");
  // Only the Load-button benchmark is judged; the tree-click figures are reported but never decide
  // the exit status.
  runs.Under(targets, "BM_LoadData_500k_NoLimit", "LoadData of 500,000 rows under 3 s", RecordedRuns::Time, 3000,
             "ms");
  return targets.ExitStatus();
}
