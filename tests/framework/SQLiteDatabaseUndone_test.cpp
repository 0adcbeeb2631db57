// Work that waits in the connection's transaction and that the engine itself undoes as a statement
// fails (a conflict clause or a statement's OR ROLLBACK, a trigger's RAISE(ROLLBACK), a write or a
// COMMIT failing on the disk) is counted and its reason kept, by whatever call the statement came
// (a statement, a script, a record set's write, an inserted record, Commit); the handler hears of
// it once, with the error state already set. A rollback asked for, a failure that undoes nothing
// that waited, and a script's own writes before its failing statement are no such undoing. Real
// files; disk failures through the test VFS.
#include "framework/DatabaseRecord.h"
#include "framework/FolderItem.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "support/SqliteFaults.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <optional>
#include <string>

namespace {

constexpr const char* kScript =
    "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT);"
    "INSERT INTO t VALUES (1, 'a'), (2, 'b');"
    "CREATE TABLE u (k UNIQUE ON CONFLICT ROLLBACK);"
    "INSERT INTO u VALUES (1), (2);"
    "CREATE TABLE v (word TEXT);"
    "CREATE TRIGGER veto BEFORE INSERT ON v WHEN new.word = 'veto' BEGIN SELECT RAISE(ROLLBACK, 'vetoed'); END;";

struct Case {
  const char* name;
  bool workWaits;  // a row of t deleted first, waiting
  std::function<void(SQLiteDatabase&, SqliteFaults&)> write;
  bool undone;
  bool atCommit;
  const char* reason;
};

class SQLiteDatabaseUndoneTest : public ::testing::Test {
protected:
  std::shared_ptr<SQLiteDatabase> Fresh(const std::string& name) {
    auto made = std::make_shared<SQLiteDatabase>();
    made->DatabaseFile(FolderItem::Create(folder / name));
    EXPECT_TRUE(made->CreateDatabaseFile());
    made->SQLExecuteScript(kScript);
    EXPECT_FALSE(made->Error()) << made->ErrorMessage();
    made->Close();
    auto db = std::make_shared<SQLiteDatabase>();
    db->DatabaseFile(FolderItem::Create(folder / name));
    EXPECT_TRUE(db->Connect()) << db->ErrorMessage();
    db->AutoCommit(false);
    return db;
  }
  std::string Names(const std::string& name) {
    SQLiteDatabase outside;
    outside.DatabaseFile(FolderItem::Create(folder / name));
    if (!outside.Connect()) return "<" + outside.ErrorMessage() + ">";
    auto rs = outside.SQLSelect("SELECT group_concat(name) FROM t");
    return rs && !rs->EOF() ? rs->IdxField(1).StringValue() : "<error>";
  }

  TempFolder folder;
};

}  // namespace

TEST_F(SQLiteDatabaseUndoneTest, WorkTheEngineUndoesAsAStatementFailsIsCountedWithItsReason) {
  const Case cases[] = {
      {"a column's ON CONFLICT ROLLBACK", true, [](SQLiteDatabase& d, SqliteFaults&) {
         d.SQLExecute("INSERT INTO u VALUES (1)");
       }, true, false, "UNIQUE constraint failed: u.k"},
      {"a statement's OR ROLLBACK", true, [](SQLiteDatabase& d, SqliteFaults&) {
         d.SQLExecute("INSERT OR ROLLBACK INTO t (id) VALUES (2)");
       }, true, false, "UNIQUE constraint failed: t.id"},
      {"a trigger's RAISE(ROLLBACK)", true, [](SQLiteDatabase& d, SqliteFaults&) {
         d.SQLExecute("INSERT INTO v VALUES ('veto')");
       }, true, false, "vetoed"},
      {"a record set's write", true, [](SQLiteDatabase& d, SqliteFaults&) {
         auto rs = d.SQLSelect("SELECT k FROM u WHERE k = 2");
         ASSERT_TRUE(rs && !rs->EOF());
         rs->Edit();
         rs->IdxField(1).Value(Variant(int64_t(1)));
         rs->Update();
       }, true, false, "UNIQUE constraint failed: u.k"},
      {"an inserted record", true, [](SQLiteDatabase& d, SqliteFaults&) {
         DatabaseRecord record;
         record.ColumnValue("k", Variant(int64_t(2)));
         d.InsertRecord("u", record);
       }, true, false, "UNIQUE constraint failed: u.k"},
      {"a script over work that waited", true, [](SQLiteDatabase& d, SqliteFaults&) {
         d.SQLExecuteScript("UPDATE t SET name = 'x'; INSERT INTO u VALUES (1); UPDATE t SET name = 'y'");
       }, true, false, "UNIQUE constraint failed: u.k"},
      {"a write failing on the disk", true, [](SQLiteDatabase& d, SqliteFaults& faults) {
         faults.Fail(SqliteFaults::Call::Write, 1, SQLITE_IOERR_WRITE);
         d.SQLExecute("INSERT INTO v VALUES ('new')");  // a page not yet written in the transaction
       }, true, false, "disk I/O error"},
      {"a COMMIT failing on the disk", true, [](SQLiteDatabase& d, SqliteFaults& faults) {
         faults.Fail(SqliteFaults::Call::Write, 2, SQLITE_IOERR_WRITE);  // past the journal's header
         d.Commit();
       }, true, true, "disk I/O error"},
      // However the commit is asked, it is counted only once it went through.
      {"a COMMIT typed, failing on a full disk", true, [](SQLiteDatabase& d, SqliteFaults& faults) {
         faults.Fail(SqliteFaults::Call::Write, 2, SQLITE_FULL);
         d.SQLExecuteScript("COMMIT");
       }, true, true, "database or disk is full"},
      {"an END typed, failing on the disk", true, [](SQLiteDatabase& d, SqliteFaults& faults) {
         faults.Fail(SqliteFaults::Call::Write, 2, SQLITE_IOERR_WRITE);
         d.SQLExecuteScript("END");
       }, true, true, "disk I/O error"},
      {"the outermost RELEASE typed, failing on the disk", false, [](SQLiteDatabase& d, SqliteFaults& faults) {
         d.SQLExecuteScript("SAVEPOINT s");
         d.SQLExecuteScript("DELETE FROM t WHERE id = 1");
         faults.Fail(SqliteFaults::Call::Write, 2, SQLITE_IOERR_WRITE);
         d.SQLExecuteScript("RELEASE s");
       }, true, true, "disk I/O error"},
      // No such undoing.
      {"a conflict with nothing waiting", false, [](SQLiteDatabase& d, SqliteFaults&) {
         d.SQLExecute("INSERT INTO u VALUES (1)");
       }, false, false, ""},
      {"a script's own writes before its failing statement", false, [](SQLiteDatabase& d, SqliteFaults&) {
         d.SQLExecuteScript("DELETE FROM t WHERE id = 1; INSERT INTO u VALUES (1)");
       }, false, false, ""},
      // The work that waited ended in the script: what the engine undoes after is the script's own.
      {"a script that commits the work that waited, then meets the conflict", true,
       [](SQLiteDatabase& d, SqliteFaults&) {
         d.SQLExecuteScript("COMMIT; DELETE FROM t WHERE id = 2; INSERT INTO u VALUES (1)");
       }, false, false, ""},
      {"a script that rolls back the work that waited, then meets the conflict", true,
       [](SQLiteDatabase& d, SqliteFaults&) {
         d.SQLExecuteScript("ROLLBACK; DELETE FROM t WHERE id = 2; INSERT INTO u VALUES (1)");
       }, false, false, ""},
      {"Rollback", true, [](SQLiteDatabase& d, SqliteFaults&) { d.Rollback(); }, false, false, ""},
      {"ROLLBACK run as SQL", true, [](SQLiteDatabase& d, SqliteFaults&) { d.SQLExecute("ROLLBACK"); }, false, false,
       ""},
      {"a refusal that keeps the transaction", true, [](SQLiteDatabase& d, SqliteFaults&) {
         d.SQLExecute("INSERT INTO t (id) VALUES (2)");
       }, false, false, ""},
  };
  int files = 0;
  for (const Case& c : cases) {
    const std::string file = "undone-" + std::to_string(++files) + ".sqlite";
    SqliteFaults faults;
    faults.OnlyFilesNamed(file);
    auto db = Fresh(file);
    if (c.workWaits) {
      db->SQLExecute("DELETE FROM t WHERE id = 1");
      ASSERT_FALSE(db->Error()) << c.name;
    }
    int heard = 0;
    int codeHeard = -1;
    db->WorkUndoneAction = [&] {
      ++heard;
      codeHeard = db->ErrorCode();
    };
    const int64_t before = db->UndoneCount();
    const int64_t commits = db->CommitCount();

    c.write(*db, faults);
    faults.Disarm();
    if (c.atCommit) {
      EXPECT_EQ(db->CommitCount(), commits) << c.name << ": a commit that failed was counted";
    }

    EXPECT_EQ(db->UndoneCount() - before, c.undone ? 1 : 0) << c.name;
    EXPECT_EQ(heard, c.undone ? 1 : 0) << c.name;
    EXPECT_EQ(db->LastWorkUndone().has_value(), c.undone) << c.name;
    if (c.undone && db->LastWorkUndone()) {
      EXPECT_FALSE(db->InTransaction()) << c.name;
      EXPECT_EQ(db->LastWorkUndone()->message.find(c.reason), 0u) << c.name << ": " << db->LastWorkUndone()->message;
      EXPECT_EQ(db->LastWorkUndone()->code, db->ErrorCode()) << c.name;
      EXPECT_EQ(codeHeard, db->ErrorCode()) << c.name << ": heard before the error was set";
      EXPECT_EQ(db->LastWorkUndone()->atCommit, c.atCommit) << c.name;
      EXPECT_EQ(Names(file), "a,b") << c.name << ": the deleted row is back in the file";
    }
    db->Close();
  }
}

// The last undoing stays the connection's last word on its work until other work ends: a commit,
// or a rollback of work asked for. A rollback of nothing leaves it.
TEST_F(SQLiteDatabaseUndoneTest, TheLastUndoingLastsUntilOtherWorkIsCommittedOrRolledBack) {
  struct Then {
    const char* name;
    std::function<void(SQLiteDatabase&)> run;
    bool stays;
  };
  const Then thens[] = {
      {"nothing", [](SQLiteDatabase&) {}, true},
      {"Commit with nothing in it", [](SQLiteDatabase& d) { d.Commit(); }, true},
      {"Rollback with nothing in it", [](SQLiteDatabase& d) { d.Rollback(); }, true},
      {"a refused write alone", [](SQLiteDatabase& d) { d.SQLExecute("INSERT INTO t (id) VALUES (2)"); }, true},
      {"new work committed", [](SQLiteDatabase& d) {
         d.SQLExecute("INSERT INTO v VALUES ('new')");
         d.Commit();
       }, false},
      {"new work rolled back", [](SQLiteDatabase& d) {
         d.SQLExecute("INSERT INTO v VALUES ('new')");
         d.Rollback();
       }, false},
  };
  int files = 0;
  for (const Then& then : thens) {
    auto db = Fresh("last-" + std::to_string(++files) + ".sqlite");
    db->SQLExecute("DELETE FROM t WHERE id = 1");
    db->SQLExecute("INSERT INTO u VALUES (1)");
    ASSERT_TRUE(db->LastWorkUndone()) << then.name;
    then.run(*db);
    EXPECT_EQ(db->LastWorkUndone().has_value(), then.stays) << then.name;
    db->Close();
  }
}
