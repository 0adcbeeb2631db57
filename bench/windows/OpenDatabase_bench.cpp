// Opening a file of 5,000 tables of 20 columns into a database window, until the tree is filled,
// the "Database" page loaded and the window shown, beside the bare schema read of the same file in
// the same run (names and types from sqlite_master, then PRAGMA table_info of every table).
// Target: the window within twice the bare read.
#include "app/OrvaneApp.h"
#include "framework/FolderItem.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "store/SettingsDatabase.h"
#include "windows/MainWindow.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int kTables = 5000;
constexpr int kColumns = 20;

std::string gFile;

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
  for (auto _ : state) {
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
  }
}
BENCHMARK(BareSchemaRead)->Unit(benchmark::kMillisecond);

void OpenIntoWindow(benchmark::State& state) {
  for (auto _ : state) {
    auto window = std::make_shared<MainWindow>();
    if (!window->OpenDatabase(FolderItem::Create(gFile))) state.SkipWithError("open failed");
    window->Show();
    QApplication::processEvents();
    state.PauseTiming();
    window->Close();
    window.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(OpenIntoWindow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::string folder = std::filesystem::temp_directory_path() / ("orvane-open-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder + "/data");
  setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
  gFile = folder + "/wide.db";
  MakeFile(gFile);
  {
    OrvaneApp app(argc, argv);
    SettingsDatabase::InitializeTrevast();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  std::filesystem::remove_all(folder);
  return 0;
}
