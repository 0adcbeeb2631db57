// What may write a file of the connection that another program replaced is asked about before it
// runs: every PRAGMA that writes, with a value or without one, read-only to the engine or not (as a
// statement or read as a table), and a later write of a call to a file that holds no write
// transaction yet. Refused, it leaves the file at the name as the other program made it: another
// program (a process of its own) reads that file, and nothing of the window's with it, while the
// window is still open and after it closed. Write-ahead log, where the engine itself asks nothing,
// and rollback journal. Real files in a temporary folder.
#include "framework/FolderItem.h"
#include "framework/SQLiteDatabase.h"
#include "support/OtherProgram.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// "notes" with an index, its statistics never gathered (so that optimize analyzes the table once
// the planner used the index), and free pages for an incremental vacuum to give back.
std::string NotesScript(const std::string& note, bool wal) {
  return std::string("PRAGMA auto_vacuum = INCREMENTAL;") + (wal ? "PRAGMA journal_mode = WAL;" : "") +
         "CREATE TABLE notes (body TEXT); CREATE INDEX notes_body ON notes (body);"
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
         " INSERT INTO notes SELECT printf('%.500c', 'x') || i FROM n;"
         "DELETE FROM notes; INSERT INTO notes VALUES ('" + note + "');";
}

// The other program's file, put at the name: it reads as no file of the window's does.
constexpr const char* kFresh = "PRAGMA journal_mode = WAL; CREATE TABLE fresh (body TEXT); INSERT INTO fresh VALUES ('fresh');";
constexpr const char* kFreshRead = "SELECT group_concat(body) FROM fresh";

// Whether the message is the refusal for a file that moved, however it names the file ("the file",
// or the attached file by its name).
bool RefusedAsMoved(const std::string& message) {
  const std::string words = std::string(SQLiteDatabase::FileMovedMessage).substr(std::strlen("the file"));
  return message.size() >= words.size() && message.compare(message.size() - words.size(), words.size(), words) == 0;
}

class SQLiteDatabasePragmaWritesTest : public ::testing::Test {
protected:
  std::string Make(const std::string& name, const std::string& script) {
    const std::string path = folder / name;
    SQLiteDatabase db;
    db.DatabaseFile(FolderItem::Create(path));
    EXPECT_TRUE(db.CreateDatabaseFile()) << db.ErrorMessage();
    db.SQLExecuteScript(script);
    EXPECT_FALSE(db.Error()) << name << ": " << db.ErrorMessage();
    db.Close();
    return path;
  }

  // The window: the main file with the other attached as "o", each read through its index and its
  // log emptied into it, so that whatever the log beside a name holds later is the window's new work.
  std::shared_ptr<SQLiteDatabase> Window(const std::string& mainPath, const std::string& otherPath) {
    auto db = std::make_shared<SQLiteDatabase>();
    db->DatabaseFile(FolderItem::Create(mainPath));
    EXPECT_TRUE(db->Connect()) << db->ErrorMessage();
    db->AutoCommit(false);
    db->SQLExecuteScript("ATTACH " + SQLiteDatabase::QuoteIdentifier(otherPath) +
                         " AS o; SELECT * FROM main.notes WHERE body = 'x'; SELECT * FROM o.notes WHERE body = 'x';"
                         " PRAGMA main.wal_checkpoint(TRUNCATE); PRAGMA o.wal_checkpoint(TRUNCATE)");
    EXPECT_FALSE(db->Error()) << db->ErrorMessage();
    return db;
  }

  // What another program reads of the file at the name, and whether that file is sound.
  static std::string Read(const std::string& path) {
    return OtherProgram::Once(path, kFreshRead) + " / " + OtherProgram::Once(path, "PRAGMA integrity_check");
  }

  TempFolder folder;
};

}  // namespace

TEST_F(SQLiteDatabasePragmaWritesTest, EveryPragmaThatMayWriteAReplacedFileIsRefusedBeforeItRuns) {
  const struct {
    const char* sql;
    bool mainReplaced;  // else the attached file "o"
    bool runs;
  } cases[] = {
      // Read-only to the engine: the ANALYZE it runs is prepared as it steps.
      {"PRAGMA optimize", true, false},
      {"PRAGMA main.optimize", true, false},
      {"PRAGMA optimize", false, false},
      {"PRAGMA o.optimize", false, false},
      {"PRAGMA optimize(0xfffe)", false, false},
      {"SELECT * FROM pragma_optimize", true, false},
      {"SELECT * FROM pragma_optimize", false, false},
      {"SELECT count(*) FROM pragma_optimize(0xfffe)", false, false},
      // Written without a value.
      {"PRAGMA incremental_vacuum", true, false},
      {"PRAGMA incremental_vacuum", false, false},  // names no file: it may write any
      {"PRAGMA o.incremental_vacuum", false, false},
      {"PRAGMA o.incremental_vacuum(1)", false, false},
      {"PRAGMA wal_checkpoint", true, false},
      {"PRAGMA wal_checkpoint", false, false},
      {"PRAGMA o.wal_checkpoint", false, false},
      {"PRAGMA o.wal_checkpoint(TRUNCATE)", false, false},
      {"PRAGMA wal_checkpoint(RESTART)", false, false},
      // What writes only the other file, or only reads, runs.
      {"PRAGMA main.optimize", false, true},
      {"PRAGMA main.incremental_vacuum", false, true},
      {"PRAGMA main.wal_checkpoint", false, true},
      {"PRAGMA o.integrity_check", false, true},
      {"PRAGMA o.journal_mode", false, true},
      {"SELECT * FROM pragma_table_info('notes', 'o')", false, true},
  };
  int round = 0;
  for (const bool wal : {true, false})
    for (const auto& c : cases) {
      const std::string name = std::string(c.sql) + (c.mainReplaced ? ", main file replaced" : ", attached file replaced") +
                               (wal ? ", write-ahead log" : ", rollback journal");
      const std::string n = std::to_string(++round);
      const std::string mainPath = Make("main" + n + ".db", NotesScript("m", wal));
      const std::string otherPath = Make("other" + n + ".db", NotesScript("o", wal));
      const std::string fresh = Make("fresh" + n + ".db", kFresh);
      const std::string freshBytes = TempFolder::Read(fresh);
      const std::string replaced = c.mainReplaced ? mainPath : otherPath;
      auto db = Window(mainPath, otherPath);
      if (std::rename(fresh.c_str(), replaced.c_str()) != 0) {
        ADD_FAILURE() << name << ": could not replace the file";
        continue;
      }

      db->SQLExecuteScript(c.sql);
      if (c.runs) {
        EXPECT_FALSE(db->Error()) << name << ": " << db->ErrorMessage();
      } else {
        EXPECT_TRUE(RefusedAsMoved(db->ErrorMessage())) << name << ": " << db->ErrorMessage();
      }
      EXPECT_EQ(Read(replaced), "fresh / ok") << name << ", read while the window holds its file";
      db->Rollback();
      db->Close();
      EXPECT_EQ(Read(replaced), "fresh / ok") << name << ", read after the window closed";
      EXPECT_TRUE(TempFolder::Read(replaced) == freshBytes) << name << ": the file put at the name was written";
      EXPECT_FALSE(std::filesystem::exists(replaced + "-journal")) << name;
    }
}

// A call that wrote one file whose write transaction was open already goes on to write another,
// replaced, that holds none yet: that write is asked about too.
TEST_F(SQLiteDatabasePragmaWritesTest, ALaterWriteOfACallToAReplacedFileWithNoWriteTransactionYetIsRefused) {
  int round = 0;
  for (const bool wal : {true, false}) {
    const std::string name = wal ? "write-ahead log" : "rollback journal";
    const std::string n = std::to_string(++round);
    const std::string mainPath = Make("main" + n + ".db", NotesScript("m", wal));
    const std::string otherPath = Make("other" + n + ".db", NotesScript("o", wal));
    const std::string fresh = Make("fresh" + n + ".db", kFresh);
    const std::string freshBytes = TempFolder::Read(fresh);
    auto db = Window(mainPath, otherPath);
    // Work waits in the main file: its write transaction is open as the next call begins.
    db->SQLExecute("INSERT INTO main.notes VALUES ('m2')");
    EXPECT_FALSE(db->Error()) << name << ": " << db->ErrorMessage();
    if (std::rename(fresh.c_str(), otherPath.c_str()) != 0) {
      ADD_FAILURE() << name << ": could not replace the file";
      continue;
    }

    db->SQLExecuteScript("INSERT INTO main.notes VALUES ('m3'); INSERT INTO o.notes VALUES ('o2')");
    EXPECT_TRUE(RefusedAsMoved(db->ErrorMessage())) << name << ": " << db->ErrorMessage();
    EXPECT_EQ(db->ScriptStatementsRun(), 1) << name;
    EXPECT_EQ(Read(otherPath), "fresh / ok") << name << ", read while the window holds its file";
    db->Rollback();
    db->Close();
    EXPECT_EQ(Read(otherPath), "fresh / ok") << name << ", read after the window closed";
    EXPECT_TRUE(TempFolder::Read(otherPath) == freshBytes) << name << ": the file put at the name was written";
  }
}
