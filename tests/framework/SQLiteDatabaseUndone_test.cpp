// Work that waits in the connection's transaction and that the engine itself undoes as a statement
// fails (a conflict clause or a statement's OR ROLLBACK, a trigger's RAISE(ROLLBACK), a write or a
// COMMIT failing on the disk) is counted and its reason kept, by whatever call the statement came
// (a statement, a script, a record set's write, an inserted record, Commit); the handler hears of
// it once, with the error state already set. A rollback asked for, a failure that undoes nothing
// that waited, and a script's own writes before its failing statement are no such undoing.
// Work waits only where rows or the schema changed: a statement that changes nothing leaves none,
// and a transaction the connection began for it ends at once, its locks with it. A file whose name
// another program took from it (replaced, deleted, renamed away) takes no write and no commit.
// Real files; disk failures through the test VFS; another program as a second connection.
#include "framework/DatabaseRecord.h"
#include "framework/FolderItem.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "support/SqliteFaults.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* kScript =
    "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT);"
    "INSERT INTO t VALUES (1, 'a'), (2, 'b');"
    "CREATE TABLE u (k UNIQUE ON CONFLICT ROLLBACK);"
    "INSERT INTO u VALUES (1), (2);"
    "CREATE TABLE v (word TEXT);"
    "CREATE TRIGGER veto BEFORE INSERT ON v WHEN new.word = 'veto' BEGIN SELECT RAISE(ROLLBACK, 'vetoed'); END;"
    "CREATE TABLE quiet (k UNIQUE ON CONFLICT IGNORE);"
    "INSERT INTO quiet VALUES (1);"
    "CREATE TABLE skipped (word TEXT);"
    "CREATE TRIGGER skip BEFORE INSERT ON skipped BEGIN SELECT RAISE(IGNORE); END;";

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
  // The file made by the script, not opened.
  std::string Make(const std::string& name) {
    SQLiteDatabase made;
    made.DatabaseFile(FolderItem::Create(folder / name));
    EXPECT_TRUE(made.CreateDatabaseFile());
    made.SQLExecuteScript(kScript);
    EXPECT_FALSE(made.Error()) << made.ErrorMessage();
    made.Close();
    return folder / name;
  }
  // A new file, opened with automatic commit off as a window opens it.
  std::shared_ptr<SQLiteDatabase> Fresh(const std::string& name) {
    auto db = std::make_shared<SQLiteDatabase>();
    db->DatabaseFile(FolderItem::Create(Make(name)));
    EXPECT_TRUE(db->Connect()) << db->ErrorMessage();
    db->AutoCommit(false);
    return db;
  }
  // Whether another program can take the file's write lock now.
  bool OthersCanWrite(const std::string& name) {
    sqlite3* other = nullptr;
    sqlite3_open_v2((folder / name).c_str(), &other, SQLITE_OPEN_READWRITE, nullptr);
    const bool taken = sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    return taken;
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
      // A script's own work that its own COMMIT, END or RELEASE was to write: the script asked for
      // it to reach the file, and it did not.
      {"a script's own work, its COMMIT failing on the disk", false, [](SQLiteDatabase& d, SqliteFaults& faults) {
         d.ObserveStatements(faults.FailAtCommit(2, SQLITE_IOERR_WRITE));
         d.SQLExecuteScript("BEGIN; DELETE FROM t WHERE id = 1; COMMIT");
       }, true, true, "disk I/O error"},
      {"a script's own work, its END failing on a full disk", false, [](SQLiteDatabase& d, SqliteFaults& faults) {
         d.ObserveStatements(faults.FailAtCommit(2, SQLITE_FULL));
         d.SQLExecuteScript("DELETE FROM t WHERE id = 1; END");
       }, true, true, "database or disk is full"},
      {"a script's own work, its RELEASE failing on the disk", false, [](SQLiteDatabase& d, SqliteFaults& faults) {
         d.ObserveStatements(faults.FailAtCommit(2, SQLITE_IOERR_WRITE));
         d.SQLExecuteScript("SAVEPOINT a; DELETE FROM t WHERE id = 1; RELEASE a");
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
      EXPECT_FALSE(db->Error()) << c.name;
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
    EXPECT_TRUE(db->LastWorkUndone()) << then.name;
    then.run(*db);
    EXPECT_EQ(db->LastWorkUndone().has_value(), then.stays) << then.name;
    db->Close();
  }
}

TEST_F(SQLiteDatabaseUndoneTest, OnlyRowsOrASchemaChangedMakeWorkThatARefusalCanUndo) {
  struct Work {
    const char* name;
    std::function<void(SQLiteDatabase&)> write;
    bool changes;
    bool keepsTransaction;  // holding work, or the caller's own savepoint or BEGIN, kept whatever it holds
    bool fails = false;     // the write itself is refused
  };
  const Work works[] = {
      {"an UPDATE of no row", [](SQLiteDatabase& d) { d.SQLExecute("UPDATE t SET name = 'x' WHERE id = 99"); },
       false, false},
      {"a DELETE of no row", [](SQLiteDatabase& d) { d.SQLExecuteScript("DELETE FROM t WHERE id = 99"); }, false,
       false},
      {"a row the table ignores", [](SQLiteDatabase& d) {
         DatabaseRecord record;
         record.ColumnValue("k", Variant(int64_t(1)));
         d.InsertRecord("quiet", record);
       }, false, false},
      {"a row a trigger's RAISE(IGNORE) skips", [](SQLiteDatabase& d) {
         DatabaseRecord record;
         record.ColumnValue("word", Variant(std::string("w")));
         d.InsertRecord("skipped", record);
       }, false, false},
      {"a change the table ignores", [](SQLiteDatabase& d) {
         d.SQLExecute("INSERT INTO quiet VALUES (2)");
         d.Commit();
         d.SQLExecute("UPDATE OR IGNORE quiet SET k = 1 WHERE k = 2");
       }, false, false},
      {"a record set's change of a row that is gone", [](SQLiteDatabase& d) {
         auto rs = d.SQLSelect("SELECT k FROM quiet");
         d.SQLExecute("DELETE FROM quiet");
         d.Commit();
         rs->Edit();
         rs->IdxField(1).Value(Variant(int64_t(5)));
         rs->Update();
       }, false, false, true},
      {"a refused insert", [](SQLiteDatabase& d) { d.SQLExecute("INSERT INTO t (id) VALUES (1)"); }, false, false,
       true},
      {"CREATE TABLE IF NOT EXISTS of a table that is there",
       [](SQLiteDatabase& d) { d.SQLExecute("CREATE TABLE IF NOT EXISTS t (x)"); }, false, false},
      {"DROP TABLE IF EXISTS of a table that is not there",
       [](SQLiteDatabase& d) { d.SQLExecute("DROP TABLE IF EXISTS nowhere"); }, false, false},
      {"a savepoint rolled back to where it began", [](SQLiteDatabase& d) {
         d.SQLExecuteScript("SAVEPOINT s; DELETE FROM t WHERE id = 1; ROLLBACK TO s");
       }, false, true},
      {"the caller's BEGIN and an UPDATE of no row", [](SQLiteDatabase& d) {
         d.SQLExecuteScript("BEGIN; UPDATE t SET name = 'x' WHERE id = 99");
       }, false, true},
      // Work: rows, the schema, the header values a PRAGMA sets, and what the engine counts nowhere.
      {"an UPDATE of a row", [](SQLiteDatabase& d) { d.SQLExecute("UPDATE t SET name = 'x' WHERE id = 1"); }, true,
       true},
      {"a row inserted and answered (RETURNING)", [](SQLiteDatabase& d) {
         auto rs = d.SQLSelect("INSERT INTO t (name) VALUES ('c') RETURNING id");
         EXPECT_TRUE(rs && !rs->EOF());
       }, true, true},
      {"an OR FAIL insert that stops part way", [](SQLiteDatabase& d) {
         d.SQLExecute("INSERT OR FAIL INTO quiet SELECT 7 UNION ALL SELECT 1");
       }, true, true, true},
      {"a CREATE TABLE", [](SQLiteDatabase& d) { d.SQLExecute("CREATE TABLE n (x)"); }, true, true},
      {"a CREATE TEMP TABLE", [](SQLiteDatabase& d) { d.SQLExecute("CREATE TEMP TABLE n (x)"); }, true, true},
      {"a DROP of an empty table", [](SQLiteDatabase& d) { d.SQLExecute("DROP TABLE skipped"); }, true, true},
      {"an ALTER TABLE", [](SQLiteDatabase& d) { d.SQLExecute("ALTER TABLE v ADD COLUMN note"); }, true, true},
      {"the caller's BEGIN and a PRAGMA user_version set",
       [](SQLiteDatabase& d) { d.SQLExecuteScript("BEGIN; PRAGMA user_version = 7"); }, true, true},
      {"an ANALYZE over statistics already kept", [](SQLiteDatabase& d) {
         d.SQLExecute("ANALYZE");
         d.Commit();
         d.SQLExecute("ANALYZE");
       }, true, true},
      {"a REINDEX", [](SQLiteDatabase& d) { d.SQLExecute("REINDEX"); }, true, true},
      {"a savepoint rolled back to after a delete", [](SQLiteDatabase& d) {
         d.SQLExecuteScript("DELETE FROM t WHERE id = 2; SAVEPOINT s; DELETE FROM t WHERE id = 1; ROLLBACK TO s");
       }, true, true},
      // The schemas of attached files, and of a file attached under the name another one had.
      {"a CREATE TABLE in a file attached after a statement that changed no schema", [this](SQLiteDatabase& d) {
         d.SQLExecute("CREATE TABLE IF NOT EXISTS t (x)");
         d.SQLExecute("ATTACH '" + Make("aux-1.sqlite") + "' AS aux");
         d.SQLExecute("CREATE TABLE aux.n (x)");
       }, true, true},
      {"CREATE TABLE IF NOT EXISTS of a table an attached file has", [this](SQLiteDatabase& d) {
         d.SQLExecute("ATTACH '" + Make("aux-2.sqlite") + "' AS aux");
         d.SQLExecute("CREATE TABLE IF NOT EXISTS aux.t (x)");
       }, false, false},
      {"the caller's BEGIN and a PRAGMA user_version set in an attached file", [this](SQLiteDatabase& d) {
         d.SQLExecute("ATTACH '" + Make("aux-3.sqlite") + "' AS aux");
         d.SQLExecuteScript("BEGIN; PRAGMA aux.user_version = 7");
       }, true, true},
      {"CREATE TABLE IF NOT EXISTS in an empty file attached under the name of one that had it",
       [this](SQLiteDatabase& d) {
         d.SQLExecute("ATTACH '" + Make("aux-4.sqlite") + "' AS aux");
         d.SQLExecute("CREATE TABLE IF NOT EXISTS aux.t (x)");
         d.SQLExecute("DETACH aux");
         SQLiteDatabase empty;
         empty.DatabaseFile(FolderItem::Create(folder / "aux-empty.sqlite"));
         EXPECT_TRUE(empty.CreateDatabaseFile());
         empty.Close();
         d.SQLExecute("ATTACH '" + folder / "aux-empty.sqlite" + "' AS aux");
         d.SQLExecute("CREATE TABLE IF NOT EXISTS aux.t (x)");
       }, true, true},
  };
  int files = 0;
  for (const Work& c : works) {
    const std::string file = "work-" + std::to_string(++files) + ".sqlite";
    auto db = Fresh(file);
    c.write(*db);
    EXPECT_EQ(db->Error(), c.fails) << c.name << ": " << db->ErrorMessage();
    EXPECT_EQ(db->InTransaction(), c.keepsTransaction) << c.name;
    if (!c.keepsTransaction) {
      EXPECT_TRUE(OthersCanWrite(file)) << c.name << ": the file stays locked for nothing";
    }

    // A refusal after which the engine ends the whole transaction.
    const int64_t undone = db->UndoneCount();
    db->SQLExecute("INSERT INTO u VALUES (1)");
    EXPECT_TRUE(db->Error()) << c.name;
    EXPECT_EQ(db->UndoneCount() - undone, c.changes ? 1 : 0) << c.name;
    EXPECT_EQ(db->LastWorkUndone().has_value(), c.changes) << c.name;
    EXPECT_EQ(Names(file), "a,b") << c.name;
    db->Close();
  }
}

// Every way another program can take the file's name from it while the connection holds work: the
// file replaced (a rename over it, as sync tools and regenerating scripts save), deleted, or renamed
// away. A second name given to the file takes nothing from it.
TEST_F(SQLiteDatabaseUndoneTest, AFileWhoseNameAnotherProgramTookTakesNoWriteAndNoCommit) {
  enum class Way { Replaced, Deleted, RenamedAway, LinkedElsewhere };
  const std::pair<const char*, Way> ways[] = {{"replaced", Way::Replaced},
                                              {"deleted", Way::Deleted},
                                              {"renamed away", Way::RenamedAway},
                                              {"given a second name", Way::LinkedElsewhere}};
  int files = 0;
  for (const auto& [name, way] : ways) {
    const std::string file = "moved-" + std::to_string(++files) + ".sqlite";
    const std::string path = folder / file;
    const std::string elsewhere = path + ".elsewhere";
    auto db = Fresh(file);
    db->SQLExecute("DELETE FROM t WHERE id = 1");
    EXPECT_FALSE(db->Error()) << name;
    EXPECT_FALSE(db->FileMoved()) << name;

    const std::string fresh = Make("fresh-" + std::to_string(files) + ".sqlite");
    {
      SQLiteDatabase other;  // the replacing file holds rows of its own
      other.DatabaseFile(FolderItem::Create(fresh));
      EXPECT_TRUE(other.Connect());
      other.SQLExecute("UPDATE t SET name = 'fresh'");
    }
    const std::string freshBytes = TempFolder::Read(fresh);
    const std::string oldBytes = TempFolder::Read(path);
    switch (way) {
      case Way::Replaced: EXPECT_EQ(std::rename(fresh.c_str(), path.c_str()), 0); break;
      case Way::Deleted: EXPECT_EQ(std::remove(path.c_str()), 0); break;
      case Way::RenamedAway: EXPECT_EQ(std::rename(path.c_str(), elsewhere.c_str()), 0); break;
      case Way::LinkedElsewhere: EXPECT_EQ(::link(path.c_str(), elsewhere.c_str()), 0); break;
    }
    const bool moved = way != Way::LinkedElsewhere;
    EXPECT_EQ(db->FileMoved(), moved) << name;

    const int64_t commits = db->CommitCount();
    if (moved) {
      db->Commit();
      EXPECT_TRUE(db->Error()) << name << ": a commit into the file that lost its name";
      EXPECT_EQ(db->ErrorCode(), 8) << name;
      EXPECT_EQ(db->ErrorMessage(), SQLiteDatabase::FileMovedMessage) << name;
      EXPECT_TRUE(db->CommitRefused()) << name;
      EXPECT_TRUE(db->InTransaction()) << name << ": what waits stays, for a rollback";
      EXPECT_EQ(db->CommitCount(), commits) << name;
      // Typed as SQL, and a write inside the transaction, the same.
      for (const char* sql : {"COMMIT", "END", "UPDATE t SET name = 'x'", "INSERT INTO t (name) VALUES ('c')"}) {
        db->SQLExecuteScript(sql);
        EXPECT_EQ(db->ErrorMessage(), SQLiteDatabase::FileMovedMessage) << name << ": " << sql;
        EXPECT_TRUE(db->InTransaction()) << name << ": " << sql;
      }
      db->Rollback();
      EXPECT_FALSE(db->Error()) << name << ": " << db->ErrorMessage();
      EXPECT_FALSE(db->InTransaction()) << name;
      // A write begun afresh: the engine refuses it, in words that name the cause.
      db->SQLExecute("DELETE FROM t WHERE id = 2");
      EXPECT_EQ(db->ErrorCode(), 8) << name;
      EXPECT_EQ(db->ErrorMessage(), SQLiteDatabase::FileMovedMessage) << name;
    } else {
      db->Commit();
      EXPECT_FALSE(db->Error()) << name << ": " << db->ErrorMessage();
      EXPECT_EQ(db->CommitCount(), commits + 1) << name;
    }
    db->Close();

    switch (way) {
      case Way::Replaced:
        EXPECT_EQ(TempFolder::Read(path), freshBytes) << name << ": the file the other program wrote was changed";
        EXPECT_EQ(Names(file), "fresh,fresh") << name;
        break;
      case Way::Deleted: EXPECT_FALSE(std::filesystem::exists(path)) << name << ": a file was made under the name"; break;
      case Way::RenamedAway:
        EXPECT_FALSE(std::filesystem::exists(path)) << name << ": a file was made under the name";
        EXPECT_EQ(TempFolder::Read(elsewhere), oldBytes) << name << ": the file under its new name was written to";
        break;
      case Way::LinkedElsewhere:
        EXPECT_EQ(Names(file), "b") << name << ": the commit reached the file";
        EXPECT_EQ(TempFolder::Read(elsewhere), TempFolder::Read(path)) << name;
        break;
    }
    for (const char* beside : {"-journal", "-wal", "-shm"}) {
      EXPECT_FALSE(std::filesystem::exists(path + beside)) << name << ": " << beside << " left beside it";
    }
  }
}

// Whether the file moved is asked as each write transaction begins on it, by the first write of each
// call and by every commit; the later writes of a script inside its write transaction leave it to the
// commit. A file that loses its name while a script runs: the script's writes after that stay in
// the transaction that began before, and no commit of them reaches any file; a write transaction
// the script begins afresh is refused, and so is the next call's first write.
TEST_F(SQLiteDatabaseUndoneTest, AFileThatLosesItsNameDuringAScriptTakesNoCommitOfIt) {
  // The moved-file check skips the writes of a call inside its write transaction: each way a file
  // of the connection (the main one, or one attached) comes to hold its write transaction, or not.
  // The files with one attached are in write-ahead-log mode, where the engine asks nothing as a
  // write begins.
  struct Case {
    const char* name;
    bool attached;  // a second file, made as the main one, is attached as o
    bool logsOpen;  // both files were read before the script: their logs are open
    bool attachedMoves;  // it is that file that moves, not the main one
    const char* script;
    const char* movesAt;  // the statement whose start the move follows
    bool refused;         // the script itself is refused, at a write after a file began its write transaction
    const char* elsewhere;  // the names the file under its new name holds once all is done
  };
  const Case cases[] = {
      {"inside one write transaction", false, false, false,
       "INSERT INTO v VALUES ('1'); INSERT INTO v VALUES ('2'); INSERT INTO v VALUES ('3')",
       "INSERT INTO v VALUES ('2')", false, "a,b"},
      {"a write transaction begun after a COMMIT", false, false, false,
       "DELETE FROM t WHERE id = 1; COMMIT; INSERT INTO v VALUES ('after')", "COMMIT", true, "b"},
      {"beside an attached file that is never written", true, true, false,
       "INSERT INTO v VALUES ('1'); INSERT INTO v VALUES ('2'); INSERT INTO v VALUES ('3')",
       "INSERT INTO v VALUES ('2')", false, "a,b"},
      {"an attached file that begins its write transaction after the main one", true, true, true,
       "INSERT INTO v VALUES ('1'); INSERT INTO o.v VALUES ('1'); INSERT INTO o.v VALUES ('2'); "
       "INSERT INTO v VALUES ('2')",
       "INSERT INTO o.v VALUES ('1')", true, "a,b"},
      {"the main file, written only after an attached one", true, true, false,
       "INSERT INTO o.v VALUES ('1'); INSERT INTO o.v VALUES ('2'); INSERT INTO v VALUES ('1')",
       "INSERT INTO o.v VALUES ('2')", true, "a,b"},
      {"an attached file whose log the engine has not opened yet", true, false, true,
       "INSERT INTO v VALUES ('1'); INSERT INTO o.v VALUES ('1')", "INSERT INTO o.v VALUES ('1')", true, "a,b"},
  };
  int files = 0;
  for (const Case& c : cases) {
    const std::string file = "moving-" + std::to_string(++files) + ".sqlite";
    const std::string other = "moving-" + std::to_string(files) + "-other.sqlite";
    auto db = Fresh(file);
    if (c.attached) {
      db->SQLExecuteScript("PRAGMA journal_mode = WAL; ATTACH '" + Make(other) + "' AS o; PRAGMA o.journal_mode = WAL");
      EXPECT_FALSE(db->Error()) << c.name << ": " << db->ErrorMessage();
      if (c.logsOpen) {
        for (const char* table : {"v", "o.v"}) EXPECT_TRUE(db->SQLSelect(std::string("SELECT * FROM ") + table));
      }
    }
    const std::string moving = c.attachedMoves ? other : file;
    const std::string path = folder / moving;
    const std::string elsewhere = path + ".elsewhere";
    db->ObserveStatements([&](const std::string& sql) {
      if (sql.find(c.movesAt) != std::string::npos) {
        EXPECT_EQ(std::rename(path.c_str(), elsewhere.c_str()), 0);
      }
    });
    db->SQLExecuteScript(c.script);
    db->ObserveStatements({});
    EXPECT_EQ(db->Error(), c.refused) << c.name << ": " << db->ErrorMessage();
    // The words name the file that moved where it is an attached one.
    const std::string refusal =
        c.attachedMoves ? "\"" + other +
                              "\" (attached as o) was renamed, moved, replaced or deleted since it was opened: nothing "
                              "was written to it"
                        : SQLiteDatabase::FileMovedMessage;
    if (c.refused) {
      EXPECT_EQ(db->ErrorMessage(), refusal) << c.name;
    }

    // A commit is refused while the moved file holds work; one that holds none lets the others'
    // work be committed (an attached file's, written before the main file's write was refused).
    const bool movedHoldsWork = db->InTransaction() && !db->MovedFiles().empty() && db->MovedFiles()[0].writing;
    const int64_t commits = db->CommitCount();
    db->Commit();
    EXPECT_EQ(db->InTransaction(), movedHoldsWork) << c.name;
    if (movedHoldsWork) {
      EXPECT_EQ(db->ErrorMessage(), refusal) << c.name;
      EXPECT_TRUE(db->CommitRefused()) << c.name;
      EXPECT_EQ(db->CommitCount(), commits) << c.name;
    }
    db->SQLExecute(c.attachedMoves ? "INSERT INTO o.v VALUES ('next')" : "INSERT INTO v VALUES ('next')");
    EXPECT_EQ(db->ErrorMessage(), refusal) << c.name << ": the next call's first write";
    db->Rollback();
    EXPECT_FALSE(db->InTransaction()) << c.name;
    db->Close();

    EXPECT_FALSE(std::filesystem::exists(path)) << c.name << ": a file was made under the name";
    EXPECT_EQ(std::rename(elsewhere.c_str(), path.c_str()), 0) << c.name;
    EXPECT_EQ(Names(moving), c.elsewhere) << c.name;
    SQLiteDatabase reader;
    reader.DatabaseFile(FolderItem::Create(path));
    EXPECT_TRUE(reader.Connect()) << c.name;
    auto rs = reader.SQLSelect("SELECT count(*) FROM v");
    EXPECT_TRUE(rs) << c.name << ": " << reader.ErrorMessage();
    if (rs) {
      EXPECT_EQ(rs->IdxField(1).Int64Value(), 0) << c.name << ": a write after the move reached the file";
    }
  }
}
