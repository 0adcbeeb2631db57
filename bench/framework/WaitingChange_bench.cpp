// A change of 1,000,000 rows that waits for its commit: the connection (which holds it in memory
// up to its threshold, past which the engine spills it) beside the engine as it comes (which spills
// the change into the file ahead of the commit past its own small cache). Each side runs in a fresh
// child process on its own copy of the file, rounds interleaved: the UPDATE's time, the COMMIT's
// time, both, and the peak resident memory the work added. Then, in this process, a full scan on
// both sides, rounds interleaved. Prints p50 and max of each, and the median of the per-round ratios
// (connection / engine). Target: the UPDATE and its COMMIT at most 1.2 times the engine's; the
// memory added at most the threshold and 64 MB. Exits non-zero when a target is missed.
#include "framework/FolderItem.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "bench/ResidentMemory.h"
#include "bench/Targets.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRows = 1000000;
constexpr int kRounds = 7;
constexpr const char* kChange = "UPDATE t SET item = item || '!'";
constexpr const char* kScan = "SELECT count(*) FROM t WHERE item LIKE '%99%'";

struct Figures {
  double update = 0, commit = 0, both = 0, megabytes = 0;
};

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void MakeTable(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db,
               "CREATE TABLE t (id INTEGER PRIMARY KEY, item TEXT, n REAL);"
               "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 1000000)"
               " INSERT INTO t SELECT i, 'item number ' || i, i * 1.5 FROM c;",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// One side's work on its own copy of the file, in the calling (child) process.
Figures Work(const std::string& path, bool connection) {
  Figures f;
  const long before = ResidentKiB();
  double t0 = 0, t1 = 0, t2 = 0;
  if (connection) {
    // As in the program, whose first connection starts the engine: this process's parent started it
    // to make the file.
    sqlite3_shutdown();
    SQLiteDatabase db;
    db.DatabaseFile(FolderItem::Create(path));
    if (!db.Connect()) return f;
    db.AutoCommit(false);
    t0 = Now();
    db.SQLExecute(kChange);
    t1 = Now();
    db.Commit();
    t2 = Now();
    if (db.Error()) std::fprintf(stderr, "connection: %s\n", db.ErrorMessage().c_str());
  } else {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    t0 = Now();
    sqlite3_exec(db, kChange, nullptr, nullptr, nullptr);
    t1 = Now();
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    t2 = Now();
    sqlite3_close(db);
  }
  f.update = t1 - t0;
  f.commit = t2 - t1;
  f.both = t2 - t0;
  f.megabytes = double(PeakKiB() - before) / 1024.0;
  return f;
}

Figures InChild(const std::string& original, const std::string& copy, bool connection) {
  std::filesystem::copy_file(original, copy, std::filesystem::copy_options::overwrite_existing);
  int pipe[2];
  if (::pipe(pipe) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe[0]);
    const Figures f = Work(copy, connection);
    [[maybe_unused]] const ssize_t n = ::write(pipe[1], &f, sizeof f);
    ::_exit(0);
  }
  ::close(pipe[1]);
  Figures f;
  if (::read(pipe[0], &f, sizeof f) != ssize_t(sizeof f)) f = {};
  ::close(pipe[0]);
  ::waitpid(child, nullptr, 0);
  std::filesystem::remove(copy);
  return f;
}

double Quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, size_t(q * double(values.size())))];
}

// Prints the figures; answers the median of the per-round ratios.
double Print(const char* what, const std::vector<double>& e, const std::vector<double>& c, const char* unit) {
  std::vector<double> ratios;
  for (size_t i = 0; i < e.size(); ++i) ratios.push_back(e[i] > 0 ? c[i] / e[i] : 0);
  std::printf("%-28s engine p50 %8.3f max %8.3f %s | connection p50 %8.3f max %8.3f %s | ratio median %.2f\n", what,
              Quantile(e, 0.5), Quantile(e, 1), unit, Quantile(c, 0.5), Quantile(c, 1), unit, Quantile(ratios, 0.5));
  return Quantile(ratios, 0.5);
}

// The scan on both sides in this process, rounds interleaved.
void Scans(const std::string& path) {
  SQLiteDatabase connection;
  connection.DatabaseFile(FolderItem::Create(path));
  if (!connection.Connect()) return;
  connection.AutoCommit(false);
  sqlite3* engine = nullptr;
  sqlite3_open_v2(path.c_str(), &engine, SQLITE_OPEN_READWRITE, nullptr);
  std::vector<double> e, c;
  for (int round = 0; round < 3 * kRounds; ++round) {
    const double t0 = Now();
    sqlite3_exec(engine, kScan, nullptr, nullptr, nullptr);
    const double t1 = Now();
    connection.SQLSelect(kScan);
    const double t2 = Now();
    e.push_back(t1 - t0);
    c.push_back(t2 - t1);
  }
  sqlite3_close(engine);
  Print("full scan (nothing changed)", e, c, "s");
}

}  // namespace

int main() {
  char folder[] = "/tmp/orvane-bench-XXXXXX";
  const std::string place = ::mkdtemp(folder);
  const std::string original = place + "/t.sqlite";
  MakeTable(original);
  std::printf("%d rows, file %.1f MB; %d rounds\n", kRows, double(std::filesystem::file_size(original)) / 1048576.0,
              kRounds);
  std::vector<Figures> engine, connection;
  for (int round = 0; round < kRounds; ++round) {
    // Which side goes first alternates, so that neither always finds the disk's cache warmer.
    for (const bool second : {false, true}) {
      const bool isConnection = (round % 2 == 0) != second;
      (isConnection ? connection : engine).push_back(InChild(original, place + "/copy.sqlite", isConnection));
    }
  }
  double mostMemory = 0;
  const auto report = [&](const char* what, double Figures::*field, const char* unit) {
    std::vector<double> e, c;
    for (int i = 0; i < kRounds; ++i) {
      e.push_back(engine[size_t(i)].*field);
      c.push_back(connection[size_t(i)].*field);
    }
    mostMemory = Quantile(c, 1);
    return Print(what, e, c, unit);
  };
  report("UPDATE of every row", &Figures::update, "s");
  report("COMMIT", &Figures::commit, "s");
  const double both = report("UPDATE and COMMIT", &Figures::both, "s");
  report("peak memory added", &Figures::megabytes, "MB");
  const double boundMB = double(SQLiteDatabase::DefaultWaitingChangeLimit() >> 20) + 64;
  Scans(original);
  Targets targets;
  const bool timeMet = targets.Judge("UPDATE and COMMIT at most 1.2 times the engine's", both > 0 && both <= 1.2);
  const bool memoryMet = targets.Judge("memory added within the threshold and 64 MB", mostMemory <= boundMB);
  std::printf("UPDATE and COMMIT: ratio %.2f (target <= 1.2: %s); connection's memory added at most %.1f MB (target <= "
              "%.0f MB, the threshold and 64 MB: %s)\n",
              both, timeMet ? "met" : "NOT MET", mostMemory, boundMB, memoryMet ? "met" : "NOT MET");
  std::filesystem::remove_all(place);
  return targets.ExitStatus();
}
