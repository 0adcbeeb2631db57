// Walking a 1,000,000-row table of four columns (integer, real, text, NULL-able text) the way the
// result grids do (SQLSelect, IdxField(i).Value, DisplayValue of every cell, a yield per row),
// beside a bare sqlite3 loop that steps and reads every cell as text. Prints the ratio and peak memory.
#include "data/VariantExtensions.h"
#include "framework/FolderItem.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "framework/Thread.h"
#include "bench/ResidentMemory.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

namespace {

// Each iteration of both benchmarks walks every one of these rows, four cells per row.
constexpr int kRows = 1000000;
// Set once by MakeTable before any benchmark runs; both benchmarks open this file, and main
// deletes its folder at the end.
std::string gPath;

// Builds the table in a fresh folder that mkdtemp creates. The BEGIN in the CREATE statement and
// the COMMIT after the loop put all million inserts in one transaction.
void MakeTable() {
  char folder[] = "/tmp/orvane-bench-XXXXXX";
  gPath = std::string(mkdtemp(folder)) + "/walk.sqlite";
  sqlite3* db = nullptr;
  sqlite3_open(gPath.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE w(id INTEGER PRIMARY KEY, amount REAL, name TEXT, note TEXT); BEGIN", nullptr,
               nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO w VALUES (?, ?, ?, ?)", -1, &insert, nullptr);
  for (int i = 1; i <= kRows; ++i) {
    std::string name = "customer " + std::to_string(i);
    std::string note = "note number " + std::to_string(i * 7) + " with a little more text";
    // The ids are spread out rather than consecutive: row 2 gets 8198.
    sqlite3_bind_int64(insert, 1, int64_t(i) * 4099);
    sqlite3_bind_double(insert, 2, i * 0.25 + 0.1);
    sqlite3_bind_text(insert, 3, name.c_str(), -1, SQLITE_TRANSIENT);
    // Rows 3, 6, 9 and so on get a NULL note, so 333,333 of the rows hold a NULL.
    if (i % 3 == 0)
      sqlite3_bind_null(insert, 4);
    else
      sqlite3_bind_text(insert, 4, note.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
    // Resetting lets the one prepared statement be bound again for the next row; every column is
    // bound afresh on each pass.
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

void BM_BareSqliteLoop(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(gPath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  for (auto _ : state) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM w", -1, &stmt, nullptr);
    size_t bytes = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW)
      for (int c = 0; c < 4; ++c) {
        // sqlite3_column_text gives null for a NULL cell, which is counted as 4 bytes. The byte
        // total goes to DoNotOptimize so that the reads cannot be dropped.
        const unsigned char* text = sqlite3_column_text(stmt, c);
        bytes += text ? size_t(sqlite3_column_bytes(stmt, c)) : 4;
      }
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(bytes);
  }
  sqlite3_close(db);
  state.counters["peak_MB"] = PeakKiB() / 1024.0;
}

void BM_RecordSetDisplayWalk(benchmark::State& state) {
  auto db = std::make_shared<SQLiteDatabase>();
  db->DatabaseFile(FolderItem::Create(gPath));
  if (!db->Connect()) state.SkipWithError(db->ErrorMessage().c_str());
  db->AutoCommit(false);
  for (auto _ : state) {
    auto rs = db->SQLSelect("SELECT * FROM w");
    size_t bytes = 0;
    int fields = rs->FieldCount();
    while (!rs->EOF()) {
      // IdxField counts from 1, so i runs from 1 to FieldCount inclusive.
      for (int i = 1; i <= fields; ++i) bytes += VariantExtensions::DisplayValue(rs->IdxField(i).Value()).size();
      rs->MoveNext();
      Thread::YieldPoint();
    }
    rs->Close();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["peak_MB"] = PeakKiB() / 1024.0;
}

// Iterations(3) gives the names the "/iterations:3" suffix that main looks up.
BENCHMARK(BM_BareSqliteLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RecordSetDisplayWalk)->Unit(benchmark::kMillisecond)->Iterations(3);

// Keeps each run's time so that the ratio can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // Both benchmarks report in milliseconds, so the ratio main prints has no unit.
    for (const Run& run : runs) Seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> Seconds;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  MakeTable();
  // Sampled after the table is built and before any benchmark, to separate setup memory from the
  // walks.
  long afterSetup = PeakKiB();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // A benchmark filtered out of the run reads as 0 here, and the check below then skips the ratio.
  double bare = reporter.Seconds["BM_BareSqliteLoop/iterations:3"];
  double walk = reporter.Seconds["BM_RecordSetDisplayWalk/iterations:3"];
  if (bare > 0 && walk > 0) std::printf("record set walk / bare loop: %.2f\n", walk / bare);
  std::printf("peak memory: %.1f MB (%.1f MB after building the table)\n", PeakKiB() / 1024.0,
              afterSetup / 1024.0);
  // Removes the folder mkdtemp made, along with the database file in it.
  std::filesystem::remove_all(std::filesystem::path(gPath).parent_path());
  benchmark::Shutdown();
  return 0;
}
