// Opening a file of 5,000 tables of 20 columns into a database window, until the tree is filled,
// the "Database" page loaded and the window shown, beside the bare schema read of the same file in
// the same run (names and types from sqlite_master, then PRAGMA table_info of every table). Each
// side reports its first iteration (the first window of the process: widgets, fonts and the
// statement caches made) apart from the mean of the warm ones after it; the ratio compares the
// warm means. Target: the window within twice the bare read; missed, or not measured, it makes the
// exit status 1.
#include "app/OrvaneApp.h"
#include "framework/FolderItem.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "store/SettingsDatabase.h"
#include "windows/MainWindow.h"
#include "bench/RecordedRuns.h"
#include "bench/Targets.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numeric>
#include <vector>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int kTables = 5000;
constexpr int kColumns = 20;

std::string gFile;

// Each benchmark's iterations in milliseconds, in order.
std::map<std::string, std::vector<double>> gTimes;

// Times one iteration's work and reports the first iteration apart from the warm mean.
class IterationTimer {
public:
  IterationTimer(benchmark::State& state, const char* name) : mState(state), mTimes(gTimes[name]) { mTimes.clear(); }
  ~IterationTimer() {
    if (mTimes.empty()) return;
    mState.counters["first_ms"] = mTimes.front();
    if (mTimes.size() > 1)
      mState.counters["warm_mean_ms"] = std::accumulate(mTimes.begin() + 1, mTimes.end(), 0.0) / (mTimes.size() - 1);
  }
  void Start() { mStart = std::chrono::steady_clock::now(); }
  void Stop() {
    mTimes.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - mStart).count());
  }

private:
  benchmark::State& mState;
  std::vector<double>& mTimes;
  std::chrono::steady_clock::time_point mStart;
};

double WarmMean(const std::vector<double>& v) {
  return v.size() < 2 ? 0 : std::accumulate(v.begin() + 1, v.end(), 0.0) / (v.size() - 1);
}

void MakeFile(const std::string& path) {
  std::filesystem::remove(path);
  SQLiteDatabase db;
  db.DatabaseFile(FolderItem::Create(path));
  db.CreateDatabaseFile();
  db.SQLExecute("BEGIN");
  for (int t = 0; t < kTables; ++t) {
    std::string sql = "CREATE TABLE table_" + std::to_string(t) + " (";
    for (int c = 0; c < kColumns; ++c) sql += (c ? ", col_" : "col_") + std::to_string(c) + " TEXT";
    db.SQLExecute(sql + ")");
  }
  db.SQLExecute("COMMIT");
  db.Close();
}

void BareSchemaRead(benchmark::State& state) {
  IterationTimer timer(state, "bare");
  for (auto _ : state) {
    timer.Start();
    SQLiteDatabase db;
    db.DatabaseFile(FolderItem::Create(gFile));
    db.Connect();
    std::vector<std::string> tables;
    for (auto rs = db.SQLSelect("SELECT name, type FROM sqlite_master"); rs && !rs->EOF(); rs->MoveNext())
      if (rs->IdxField(2).StringValue() == "table") tables.push_back(rs->IdxField(1).StringValue());
    int64_t columns = 0;
    for (const auto& name : tables)
      for (auto rs = db.SQLSelect("PRAGMA table_info(" + SQLiteDatabase::QuoteIdentifier(name) + ")"); rs && !rs->EOF();
           rs->MoveNext())
        columns += rs->IdxField(2).StringValue().size() > 0;
    if (columns != int64_t(kTables) * kColumns) state.SkipWithError("schema read incomplete");
    db.Close();
    timer.Stop();
  }
}
BENCHMARK(BareSchemaRead)->Unit(benchmark::kMillisecond)->Iterations(10);

void OpenIntoWindow(benchmark::State& state) {
  IterationTimer timer(state, "window");
  for (auto _ : state) {
    timer.Start();
    auto window = std::make_shared<MainWindow>();
    if (!window->OpenDatabase(FolderItem::Create(gFile))) state.SkipWithError("open failed");
    window->Show();
    QApplication::processEvents();
    timer.Stop();
    state.PauseTiming();
    window->Close();
    window.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(OpenIntoWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

void Summary(const RecordedRuns& runs, Targets& targets) {
  const auto& bare = gTimes["bare"];
  const auto& window = gTimes["window"];
  const RecordedRuns::Figures* bareRun = runs.Find("BareSchemaRead");
  const RecordedRuns::Figures* windowRun = runs.Find("OpenIntoWindow");
  if (!bareRun || !windowRun) return;  // not run: filtered out
  const std::string target = "the window within twice the bare read (warm means)";
  if (bareRun->failed || windowRun->failed || bare.size() < 2 || window.size() < 2)
    return targets.UnmeasuredPrinted(target);
  std::printf("\nOpening %d tables of %d columns, first iteration apart from the warm mean of the %zu after it\n",
              kTables, kColumns, window.size() - 1);
  std::printf("  window (new MainWindow, OpenDatabase, Show, events until idle): first %.1f ms, warm mean %.1f ms\n",
              window.front(), WarmMean(window));
  std::printf("  bare read (connect, sqlite_master, PRAGMA table_info of each table, close): first %.1f ms, warm "
              "mean %.1f ms\n",
              bare.front(), WarmMean(bare));
  const double ratio = WarmMean(window) / WarmMean(bare);
  const bool met = targets.Judge(target, ratio <= 2);
  std::printf("  ratio of the warm means, window / bare read: %.2f (target at most 2): %s\n", ratio,
              met ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::string folder = std::filesystem::temp_directory_path() / ("orvane-open-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder + "/data");
  setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
  gFile = folder + "/wide.db";
  MakeFile(gFile);
  Targets targets;
  {
    OrvaneApp app(argc, argv);
    SettingsDatabase::InitializeTrevast();
    benchmark::Initialize(&argc, argv);
    RecordedRuns runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    benchmark::Shutdown();
    Summary(runs, targets);
  }
  std::filesystem::remove_all(folder);
  return targets.ExitStatus();
}
