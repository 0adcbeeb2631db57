// The paths that take and let go of the engine's file locks most often, through the connection: a
// cell edit and its commit (an UPDATE of one row, then Commit; rollback journal and write-ahead log),
// 10,000 DELETEs of one row each that wait, a script of 1,000,000 INSERTs and its commit, and opening
// a file (Connect, the first read, Close). Each case runs in a fresh child process on its own copy of
// a 100,000-row file; with --compare=<this benchmark built at another commit> the two builds' children
// run in interleaved rounds, the order turning each round. Prints p50, p99 and max of each latency
// and, with --compare, the median of the per-round ratios (this build / the other). Target: each
// ratio at most 1.05. Exits non-zero when a target is missed.
//   bench_FileLocks_bench [--compare=<binary>] [--rounds=N]
#include "framework/FolderItem.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "bench/ChildRounds.h"
#include "bench/Targets.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 100000;

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Case {
  const char* name;
  const char* journal;
  const char* what;
};
const Case kCases[] = {
    {"cell-edit", "DELETE", "a cell edit and its commit, rollback journal (300 per round)"},
    {"cell-edit-wal", "WAL", "a cell edit and its commit, write-ahead log (300 per round)"},
    {"waiting-deletes", "DELETE", "10,000 DELETEs of one row that wait, then Rollback"},
    {"script-inserts", "DELETE", "a script of 1,000,000 INSERTs and its commit"},
    {"open", "DELETE", "opening a file: Connect, the first read, Close (200 per round)"},
    {"open-wal", "WAL", "opening a file in write-ahead-log mode (200 per round)"},
};

void MakeFile(const std::string& path, const char* journal) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  const std::string sql = std::string("PRAGMA journal_mode = ") + journal +
                          ";"
                          "CREATE TABLE t (id INTEGER PRIMARY KEY, v INTEGER, item TEXT);"
                          "CREATE TABLE s (id INTEGER PRIMARY KEY, item TEXT);"
                          "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < " +
                          std::to_string(kRows) + ") INSERT INTO t SELECT i, 0, 'item number ' || i FROM c;";
  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// One case in this (child) process: prints "op=<seconds>" for each latency, then "seconds=<total>".
int RunCase(const std::string& name, const std::string& path) {
  // As in the program, whose first connection starts the engine.
  SQLiteDatabase db;
  db.DatabaseFile(FolderItem::Create(path));
  std::vector<double> ops;
  if (name == "open" || name == "open-wal") {
    for (int i = 0; i < 200; ++i) {
      const double t = Now();
      if (!db.Connect()) return 1;
      if (auto rs = db.SQLSelect("SELECT count(*) FROM sqlite_master"); !rs || db.Error()) return 1;
      db.Close();
      ops.push_back(Now() - t);
    }
  } else {
    if (!db.Connect()) return 1;
    db.AutoCommit(false);
    if (name == "cell-edit" || name == "cell-edit-wal") {
      for (int i = 0; i < 300; ++i) {
        const double t = Now();
        db.SQLExecute("UPDATE t SET v = v + 1 WHERE id = " + std::to_string(1 + (i * 331) % kRows));
        db.Commit();
        ops.push_back(Now() - t);
        if (db.Error()) return 1;
      }
    } else if (name == "waiting-deletes") {
      const double t = Now();
      for (int i = 0; i < 10000 && !db.Error(); ++i) db.SQLExecute("DELETE FROM t WHERE id = " + std::to_string(1 + i * 7));
      db.Rollback();
      ops.push_back(Now() - t);
    } else if (name == "script-inserts") {
      std::string script;
      script.reserve(48 * 1000000);
      for (int i = 1; i <= 1000000; ++i) script += "INSERT INTO s VALUES (" + std::to_string(i) + ", 'row');\n";
      const double t = Now();
      db.SQLExecuteScript(script);
      db.Commit();
      ops.push_back(Now() - t);
    }
    if (db.Error()) {
      std::fprintf(stderr, "%s\n", db.ErrorMessage().c_str());
      return 1;
    }
    db.Close();
  }
  double total = 0;
  for (double op : ops) total += op;
  for (double op : ops) std::printf("op=%.9f\n", op);
  std::printf("seconds=%.9f\n", total);
  return 0;
}

struct Round {
  double seconds = -1;
  std::vector<double> ops;
};

// One child of `binary` on a fresh copy of the case's file.
Round Child(const std::string& binary, const Case& c, const std::string& folder) {
  Round round;
  const std::string original = folder + "/" + c.journal + ".db";
  const std::string copy = folder + "/copy.db";
  for (const char* beside : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(copy + beside);
  std::filesystem::copy_file(original, copy);
  const std::string command = "'" + binary + "' --child=" + c.name + " --file='" + copy + "' 2>&1";
  if (std::FILE* child = popen(command.c_str(), "r")) {
    char text[256];
    double value = 0;
    while (std::fgets(text, sizeof text, child)) {
      if (std::sscanf(text, "op=%lf", &value) == 1) round.ops.push_back(value);
      if (std::sscanf(text, "seconds=%lf", &value) == 1) round.seconds = value;
    }
    if (pclose(child) != 0) round.seconds = -1;
  }
  return round;
}

void PrintLatencies(const char* side, const std::vector<double>& ops) {
  if (ops.empty()) return;
  std::printf("  %-8s p50 %9.3f ms   p99 %9.3f ms   max %9.3f ms   (%zu)\n", side, Quantile(ops, 0.5) * 1e3,
              Quantile(ops, 0.99) * 1e3, Quantile(ops, 1.0) * 1e3, ops.size());
}

}  // namespace

int main(int argc, char** argv) {
  std::string child, file, compare;
  int rounds = 7;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--child=", 0) == 0) child = arg.substr(8);
    if (arg.rfind("--file=", 0) == 0) file = arg.substr(7);
    if (arg.rfind("--compare=", 0) == 0) compare = arg.substr(10);
    if (arg.rfind("--rounds=", 0) == 0) rounds = std::max(1, std::atoi(arg.c_str() + 9));
  }
  if (!child.empty()) return RunCase(child, file);

  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  char name[] = "/tmp/orvane-bench-locks-XXXXXX";
  const std::string folder = mkdtemp(name);
  for (const char* journal : {"DELETE", "WAL"}) MakeFile(folder + "/" + journal + ".db", journal);
  Targets targets;
  for (const Case& c : kCases) {
    std::printf("%s\n", c.what);
    std::vector<double> mine, theirs, ratios;
    for (int r = 0; r < rounds; ++r) {
      Round a, b;
      if (compare.empty()) {
        a = Child(self, c, folder);
      } else if (r % 2 == 0) {
        a = Child(self, c, folder);
        b = Child(compare, c, folder);
      } else {
        b = Child(compare, c, folder);
        a = Child(self, c, folder);
      }
      if (a.seconds > 0) mine.insert(mine.end(), a.ops.begin(), a.ops.end());
      if (b.seconds > 0) theirs.insert(theirs.end(), b.ops.begin(), b.ops.end());
      if (a.seconds > 0 && b.seconds > 0) ratios.push_back(a.seconds / b.seconds);
      if (a.seconds <= 0) std::printf("  a round of this build failed\n");
    }
    PrintLatencies("this", mine);
    PrintLatencies("other", theirs);
    if (compare.empty()) continue;
    const std::string target = std::string(c.name) + ": this build / the other";
    if (ratios.empty())
      targets.UnmeasuredPrinted(target);
    else
      targets.Under(target + " (median of " + std::to_string(ratios.size()) + " rounds, target <= 1.05)",
                    Median(ratios), 1.05 + 1e-9, "times");
  }
  std::filesystem::remove_all(folder);
  return targets.ExitStatus();
}
