// Work waits in the connection's transaction only where rows or the schema changed: a statement
// that changes nothing (an UPDATE or DELETE of no row, a row or change the table ignores, a
// savepoint rolled back to where the work began, a CREATE ... IF NOT EXISTS of what is there)
// leaves none, so a refusal that makes the engine end the transaction claims no loss, and a
// transaction the connection began for such a statement ends at once, its locks with it. A file
// another program replaced or deleted after the connection opened it takes no write and no commit;
// what waits can still be rolled back, and the file that now has the name is left as it was. Real
// files, a second connection for the other program.
#include "framework/DatabaseRecord.h"
#include "framework/FolderItem.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace {

constexpr const char* kScript =
    "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT);"
    "INSERT INTO t VALUES (1, 'a'), (2, 'b');"
    "CREATE TABLE u (k UNIQUE ON CONFLICT ROLLBACK);"
    "INSERT INTO u VALUES (1), (2);"
    "CREATE TABLE quiet (k UNIQUE ON CONFLICT IGNORE);"
    "INSERT INTO quiet VALUES (1);"
    "CREATE TABLE skipped (word TEXT);"
    "CREATE TRIGGER skip BEFORE INSERT ON skipped BEGIN SELECT RAISE(IGNORE); END;";

class SQLiteDatabaseWorkTest : public ::testing::Test {
protected:
  std::string Make(const std::string& name) {
    const std::string path = folder / name;
    SQLiteDatabase made;
    made.DatabaseFile(FolderItem::Create(path));
    EXPECT_TRUE(made.CreateDatabaseFile());
    made.SQLExecuteScript(kScript);
    EXPECT_FALSE(made.Error()) << made.ErrorMessage();
    made.Close();
    return path;
  }
  static std::shared_ptr<SQLiteDatabase> Connect(const std::string& path) {
    auto db = std::make_shared<SQLiteDatabase>();
    db->DatabaseFile(FolderItem::Create(path));
    EXPECT_TRUE(db->Connect()) << db->ErrorMessage();
    db->AutoCommit(false);
    return db;
  }
  // Whether another program can take the file's write lock now.
  static bool OthersCanWrite(const std::string& path) {
    sqlite3* other = nullptr;
    sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr);
    const bool taken = sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    return taken;
  }
  static std::string Names(const std::string& path) {
    SQLiteDatabase outside;
    outside.DatabaseFile(FolderItem::Create(path));
    if (!outside.Connect()) return "<" + outside.ErrorMessage() + ">";
    auto rs = outside.SQLSelect("SELECT group_concat(name) FROM t");
    return rs && !rs->EOF() ? rs->IdxField(1).StringValue() : "<error>";
  }

  TempFolder folder;
};

}  // namespace

TEST_F(SQLiteDatabaseWorkTest, OnlyRowsOrASchemaChangedMakeWorkThatARefusalCanUndo) {
  struct Case {
    const char* name;
    std::function<void(SQLiteDatabase&)> write;
    bool changes;
    bool keepsTransaction;  // the caller's own savepoint or BEGIN, kept whatever it holds
  };
  const Case cases[] = {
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
      {"CREATE TABLE IF NOT EXISTS of a table that is there",
       [](SQLiteDatabase& d) { d.SQLExecute("CREATE TABLE IF NOT EXISTS t (x)"); }, false, false},
      {"a savepoint rolled back to where it began", [](SQLiteDatabase& d) {
         d.SQLExecuteScript("SAVEPOINT s; DELETE FROM t WHERE id = 1; ROLLBACK TO s");
       }, false, true},
      {"the caller's BEGIN and an UPDATE of no row", [](SQLiteDatabase& d) {
         d.SQLExecuteScript("BEGIN; UPDATE t SET name = 'x' WHERE id = 99");
       }, false, true},
      // Work.
      {"an UPDATE of a row", [](SQLiteDatabase& d) { d.SQLExecute("UPDATE t SET name = 'x' WHERE id = 1"); }, true,
       true},
      {"a CREATE TABLE", [](SQLiteDatabase& d) { d.SQLExecute("CREATE TABLE n (x)"); }, true, true},
      {"a DROP of an empty table", [](SQLiteDatabase& d) { d.SQLExecute("DROP TABLE skipped"); }, true, true},
      {"a savepoint rolled back to after a delete", [](SQLiteDatabase& d) {
         d.SQLExecuteScript("DELETE FROM t WHERE id = 2; SAVEPOINT s; DELETE FROM t WHERE id = 1; ROLLBACK TO s");
       }, true, true},
  };
  int files = 0;
  for (const Case& c : cases) {
    const std::string path = Make("work-" + std::to_string(++files) + ".sqlite");
    auto db = Connect(path);
    c.write(*db);
    ASSERT_FALSE(db->Error()) << c.name << ": " << db->ErrorMessage();
    EXPECT_EQ(db->InTransaction(), c.keepsTransaction) << c.name;
    if (!c.keepsTransaction) {
      EXPECT_TRUE(OthersCanWrite(path)) << c.name << ": the file stays locked for nothing";
    }

    // A refusal after which the engine ends the whole transaction.
    const int64_t undone = db->UndoneCount();
    db->SQLExecute("INSERT INTO u VALUES (1)");
    EXPECT_TRUE(db->Error()) << c.name;
    EXPECT_EQ(db->UndoneCount() - undone, c.changes ? 1 : 0) << c.name;
    EXPECT_EQ(db->LastWorkUndone().has_value(), c.changes) << c.name;
    EXPECT_EQ(Names(path), "a,b") << c.name;
    db->Close();
  }
}

TEST_F(SQLiteDatabaseWorkTest, AFileReplacedOrDeletedByAnotherProgramTakesNoWriteAndNoCommit) {
  for (const bool replaced : {true, false}) {
    const char* name = replaced ? "replaced" : "deleted";
    const std::string path = Make(std::string(name) + ".sqlite");
    const std::string fresh = Make(std::string(name) + "-fresh.sqlite");
    auto db = Connect(path);
    db->SQLExecute("DELETE FROM t WHERE id = 1");
    ASSERT_FALSE(db->Error()) << name;
    EXPECT_FALSE(db->FileMoved()) << name;

    // Another program saves the way sync tools and regenerating scripts do, or deletes the file.
    std::string freshBytes;
    if (replaced) {
      freshBytes = TempFolder::Read(fresh);
      ASSERT_EQ(std::rename(fresh.c_str(), path.c_str()), 0);
    } else {
      ASSERT_EQ(std::remove(path.c_str()), 0);
    }
    EXPECT_TRUE(db->FileMoved()) << name;

    const int64_t commits = db->CommitCount();
    db->Commit();
    EXPECT_TRUE(db->Error()) << name << ": a commit into the file that lost its name";
    EXPECT_EQ(db->ErrorCode(), 8) << name;
    EXPECT_EQ(db->ErrorMessage(), SQLiteDatabase::FileMovedMessage) << name;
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
    db->Close();

    if (replaced) {
      EXPECT_EQ(TempFolder::Read(path), freshBytes) << name << ": the file the other program wrote was changed";
      EXPECT_EQ(Names(path), "a,b") << name;
    } else {
      EXPECT_FALSE(std::filesystem::exists(path)) << name << ": a file was made under the name";
    }
    for (const char* beside : {"-journal", "-wal", "-shm"}) {
      EXPECT_FALSE(std::filesystem::exists(path + beside)) << name << ": " << beside << " left beside it";
    }
  }
}
