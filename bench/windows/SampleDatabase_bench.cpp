// Creating the sample database from the bundled script: a new empty file opened into a database
// window, the script run statement by statement in one transaction, and the close that commits it.
// Target: under 2 s; missed, it makes the exit status 1. Also the split alone, which must stay
// linear in the script's length (one length here: its figure is printed, not judged).
#include "app/OrvaneApp.h"
#include "data/ScriptStatements.h"
#include "framework/FolderItem.h"
#include "framework/SQLiteDatabase.h"
#include "prefs/BundleResources.h"
#include "store/SettingsDatabase.h"
#include "windows/MainWindow.h"
#include "bench/RecordedRuns.h"
#include "bench/Targets.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string gFolder;

void NewEmptyFile(const std::string& path) {
  std::filesystem::remove(path);
  SQLiteDatabase db;
  db.DatabaseFile(FolderItem::Create(path));
  db.CreateDatabaseFile();
  db.Close();
}

void SplitScript(benchmark::State& state) {
  const std::string script = ChinookSampleSQL();
  for (auto _ : state) benchmark::DoNotOptimize(ScriptStatements::Split(script));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(script.size()));
}
BENCHMARK(SplitScript)->Unit(benchmark::kMillisecond);

void CreateSampleDatabase(benchmark::State& state) {
  const std::string path = gFolder + "/ChinookSample.sqlite";
  for (auto _ : state) {
    state.PauseTiming();
    NewEmptyFile(path);
    state.ResumeTiming();
    auto window = std::make_shared<MainWindow>();
    if (!window->OpenDatabase(FolderItem::Create(path))) state.SkipWithError("open failed");
    window->CreateSampleDatabase();
    window->Close();  // commits
    state.PauseTiming();
    window.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(CreateSampleDatabase)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  gFolder = std::filesystem::temp_directory_path() / ("orvane-sample-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(gFolder + "/data");
  setenv("XDG_DATA_HOME", (gFolder + "/data").c_str(), 1);
  Targets targets;
  {
    OrvaneApp app(argc, argv);
    SettingsDatabase::InitializeTrevast();
    benchmark::Initialize(&argc, argv);
    RecordedRuns runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    benchmark::Shutdown();
    std::printf("\n");
    runs.Under(targets, "CreateSampleDatabase", "the sample database created under 2 s", RecordedRuns::Time, 2000,
               "ms");
  }
  std::filesystem::remove_all(gFolder);
  return targets.ExitStatus();
}
