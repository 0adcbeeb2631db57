// A program killed before any disk call of a change and its commit, made through the connection and
// its file layer, in every journal mode, with the change held in memory and with it past the limit
// (written into the file ahead of the commit): the next program to open the file finds the change
// all there or not at all, and the file sound. The program is a forked child killed at that call;
// the next program is another process on the engine alone.
#include "framework/FolderItem.h"
#include "framework/SQLiteDatabase.h"
#include "support/ChildRun.h"
#include "support/OtherProgram.h"
#include "support/SqliteFaults.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace {

constexpr int kRows = 500;
constexpr const char* kChanged = "SELECT (SELECT count(*) FROM t WHERE v LIKE 'b%') || '/' ||"
                                 " (SELECT integrity_check FROM pragma_integrity_check)";

void Remove(const std::string& path) {
  for (const char* beside : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(path + beside);
}

// The change and its commit in this (child) process, killed at the nth disk call (0: not killed);
// answers how many disk calls they made.
std::string ChangeAndCommit(const std::string& path, const char* mode, int64_t limit, int killAt) {
  return ChildRun::Run([] { return true; },
                       [&] {
                         SqliteFaults faults;
                         faults.OnlyFilesNamed(path);
                         faults.KillAt(killAt);
                         SQLiteDatabase db;
                         db.DatabaseFile(FolderItem::Create(path));
                         if (!db.Connect()) return "<" + db.ErrorMessage() + ">";
                         db.AutoCommit(false);
                         db.WaitingChangeLimit(limit);
                         // The engine spills once its cache is full too: a small one lets a small
                         // change pass the limit.
                         if (limit < SQLiteDatabase::DefaultWaitingChangeLimit()) db.SQLExecute("PRAGMA cache_size = 8");
                         db.SQLExecute(std::string("PRAGMA journal_mode = ") + mode);
                         db.SQLExecute("UPDATE t SET v = 'b' || substr(v, 2)");
                         db.Commit();
                         if (db.Error()) return "<" + db.ErrorMessage() + ">";
                         return std::to_string(faults.TotalCount());
                       })
      .value_or("<no child>");
}

}  // namespace

TEST(SQLiteDatabaseCrashTest, AProgramKilledBeforeAnyDiskCallOfAChangeAndItsCommitLeavesAllOrNone) {
  TempFolder folder;
  const std::string pristine = folder / "pristine.db";
  const std::string path = folder / "f.db";
  {
    sqlite3* db = nullptr;
    sqlite3_open(pristine.c_str(), &db);
    sqlite3_exec(db,
                 ("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT);"
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                  std::to_string(kRows) + ") INSERT INTO t SELECT i, printf('%.200c', 'a') FROM n;")
                     .c_str(),
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  const std::string none = "0/ok", all = std::to_string(kRows) + "/ok";
  for (const char* mode : {"DELETE", "TRUNCATE", "PERSIST", "WAL"})
    for (const bool pastTheLimit : {false, true}) {
      const std::string name = std::string(mode) + (pastTheLimit ? ", past the limit" : ", held in memory");
      // 500 rows of 200 bytes: about 30 pages; a limit of 16 KB spills most of them.
      const int64_t limit = pastTheLimit ? 16 << 10 : SQLiteDatabase::DefaultWaitingChangeLimit();
      Remove(path);
      std::filesystem::copy_file(pristine, path);
      const std::string counted = ChangeAndCommit(path, mode, limit, 0);
      EXPECT_EQ(OtherProgram::Once(path, kChanged), all) << name << ": the change unkilled";
      const int calls = std::atoi(counted.c_str());
      if (calls <= 0) {
        ADD_FAILURE() << name << ": " << counted;
        continue;
      }
      for (int n = 1; n <= calls; ++n) {
        Remove(path);
        std::filesystem::copy_file(pristine, path);
        const std::string run = ChangeAndCommit(path, mode, limit, n);
        EXPECT_EQ(run.rfind("the child ended abnormally", 0), 0u) << name << ", killed at call " << n << ": " << run;
        const std::string found = OtherProgram::Once(path, kChanged);
        EXPECT_TRUE(found == none || found == all) << name << ", killed at call " << n << " of " << calls << ": " << found;
      }
    }
}
