// A file of the connection, its own or one attached to it, that was renamed, moved (its folder
// renamed), replaced (a rename over it) or deleted while work for it waits: the connection lists it
// with where it is now, takes no write, typed COMMIT or END and no Commit for it, and leaves the file
// at the name as the other program left it; a file that still has a name, put back at its path,
// takes the commit, and a second connection reads the work in it. Rollback journal and write-ahead
// log. Real files in a temporary folder; another program as a second connection.
#include "framework/FolderItem.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

enum class Way { Replaced, Deleted, RenamedAway, FolderRenamed, OtherNameKept };

// The words of a write or commit refused for the moved file: the main file's own, or naming the
// file attached as o.
std::string Refusal(const std::string& path, bool attached) {
  if (!attached) return SQLiteDatabase::FileMovedMessage;
  return "\"" + std::filesystem::path(path).filename().string() +
         "\" (attached as o) was renamed, moved, replaced or deleted since it was opened: nothing was written to it";
}

class SQLiteDatabaseMovedFilesTest : public ::testing::Test {
protected:
  // A file in a folder of its own, holding "notes" with one row.
  std::string Make(const std::string& folderName, const std::string& note, bool wal) {
    std::filesystem::create_directories(folder / folderName);
    const std::string path = folder / folderName + "/" + folderName + ".db";
    SQLiteDatabase made;
    made.DatabaseFile(FolderItem::Create(path));
    EXPECT_TRUE(made.CreateDatabaseFile());
    made.SQLExecuteScript(std::string(wal ? "PRAGMA journal_mode = WAL;" : "") +
                          "CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('" + note + "');");
    EXPECT_FALSE(made.Error()) << made.ErrorMessage();
    made.Close();
    return path;
  }
  // The notes of the file at the path, read by another program.
  static std::string Notes(const std::string& path) {
    SQLiteDatabase outside;
    outside.DatabaseFile(FolderItem::Create(path));
    if (!outside.Connect()) return "<" + outside.ErrorMessage() + ">";
    auto rs = outside.SQLSelect("SELECT group_concat(body) FROM notes");
    return rs && !rs->EOF() ? rs->IdxField(1).StringValue() : "<error>";
  }

  TempFolder folder;
};

}  // namespace

TEST_F(SQLiteDatabaseMovedFilesTest, AMovedFileTakesNoWriteNorCommitAndTakesTheCommitOnceItIsBack) {
  const std::pair<const char*, Way> ways[] = {{"replaced", Way::Replaced},
                                              {"deleted", Way::Deleted},
                                              {"renamed away", Way::RenamedAway},
                                              {"its folder renamed", Way::FolderRenamed},
                                              {"deleted, a second name kept", Way::OtherNameKept}};
  int round = 0;
  for (const bool wal : {false, true})
    for (const bool attached : {false, true})
      for (const auto& [wayName, way] : ways) {
        const std::string name = std::string(attached ? "the attached file " : "the main file ") + wayName +
                                 (wal ? ", write-ahead log" : ", rollback journal");
        const std::string n = std::to_string(++round);
        const std::string mainPath = Make("main" + n, "m", wal);
        const std::string otherPath = Make("other" + n, "o", wal);
        const std::string schema = attached ? "o" : "main";
        const std::string path = attached ? otherPath : mainPath;
        const std::string table = schema + ".notes";
        auto db = std::make_shared<SQLiteDatabase>();
        db->DatabaseFile(FolderItem::Create(mainPath));
        EXPECT_TRUE(db->Connect()) << name;
        db->AutoCommit(false);
        db->SQLExecuteScript("ATTACH '" + otherPath + "' AS o");
        EXPECT_FALSE(db->Error()) << name << ": " << db->ErrorMessage();
        // Work waits in both files; the one that moves holds some.
        db->SQLExecuteScript("INSERT INTO main.notes VALUES ('m2'); INSERT INTO o.notes VALUES ('o2')");
        EXPECT_FALSE(db->Error()) << name << ": " << db->ErrorMessage();
        EXPECT_TRUE(db->MovedFiles().empty()) << name;

        // The other program's move.
        const std::string parent = std::filesystem::path(path).parent_path();
        const std::string renamed = path + ".elsewhere";
        const std::string movedParent = parent + "-elsewhere";
        const std::string fresh = Make("fresh" + n, "fresh", false);
        const std::string freshBytes = TempFolder::Read(fresh);
        std::string now;
        const bool named = way == Way::RenamedAway || way == Way::FolderRenamed || way == Way::OtherNameKept;
        switch (way) {
          case Way::Replaced: EXPECT_EQ(std::rename(fresh.c_str(), path.c_str()), 0); break;
          case Way::Deleted: EXPECT_EQ(std::remove(path.c_str()), 0); break;
          case Way::RenamedAway:
            EXPECT_EQ(std::rename(path.c_str(), renamed.c_str()), 0);
            now = renamed;
            break;
          case Way::FolderRenamed:
            EXPECT_EQ(std::rename(parent.c_str(), movedParent.c_str()), 0);
            now = movedParent + "/" + std::filesystem::path(path).filename().string();
            break;
          case Way::OtherNameKept:  // the name it had is gone, so the one it keeps is not told
            EXPECT_EQ(::link(path.c_str(), renamed.c_str()), 0);
            EXPECT_EQ(std::remove(path.c_str()), 0);
            break;
        }

        // Listed, with where it is now.
        const auto moved = db->MovedFiles();
        if (moved.size() != 1) {
          ADD_FAILURE() << name << ": " << moved.size() << " files listed as moved";
          db->Rollback();
          continue;
        }
        EXPECT_EQ(moved[0].schema, schema) << name;
        EXPECT_EQ(moved[0].path, path) << name;
        EXPECT_TRUE(moved[0].writing) << name;
        EXPECT_EQ(moved[0].named, named) << name;
        EXPECT_EQ(moved[0].now, now) << name;
        EXPECT_EQ(moved[0].pathTaken, way == Way::Replaced) << name;

        // No write for it, no commit of it however asked; the work waits.
        const int64_t commits = db->CommitCount();
        db->Commit();
        EXPECT_EQ(db->ErrorMessage(), Refusal(path, attached)) << name;
        EXPECT_TRUE(db->CommitRefused()) << name;
        // Empty statements before one are nothing to the engine, nor to what the statement is.
        for (const std::string& sql : {std::string("COMMIT"), std::string("END"), std::string(";\n; COMMIT"),
                                       std::string("; END"), "INSERT INTO " + table + " VALUES ('x')"}) {
          db->SQLExecuteScript(sql);
          EXPECT_EQ(db->ErrorMessage(), Refusal(path, attached)) << name << ": " << sql;
        }
        EXPECT_TRUE(db->InTransaction()) << name;
        EXPECT_EQ(db->CommitCount(), commits) << name;

        if (named) {
          // Put back, it takes the commit: both files hold the work.
          const bool back = way == Way::RenamedAway     ? std::rename(renamed.c_str(), path.c_str()) == 0
                            : way == Way::OtherNameKept ? ::link(renamed.c_str(), path.c_str()) == 0
                                                        : std::rename(movedParent.c_str(), parent.c_str()) == 0;
          if (!back) {
            ADD_FAILURE() << name << ": could not put the file back";
            db->Rollback();
            continue;
          }
          EXPECT_TRUE(db->MovedFiles().empty()) << name;
          db->Commit();
          EXPECT_FALSE(db->Error()) << name << ": " << db->ErrorMessage();
          EXPECT_EQ(db->CommitCount(), commits + 1) << name;
          db->Close();
          EXPECT_EQ(Notes(mainPath), "m,m2") << name;
          EXPECT_EQ(Notes(otherPath), "o,o2") << name;
          continue;
        }
        db->Rollback();
        EXPECT_FALSE(db->InTransaction()) << name;
        db->Close();
        if (way == Way::Replaced) {
          EXPECT_EQ(TempFolder::Read(path), freshBytes) << name << ": the file the other program put there was written";
          EXPECT_EQ(Notes(path), "fresh") << name;
        } else {
          EXPECT_FALSE(std::filesystem::exists(path)) << name << ": a file was made under the name";
        }
      }
}

// A file that moved only read, or one attached and detached again, holds nothing up: the other
// file's work commits.
TEST_F(SQLiteDatabaseMovedFilesTest, AMovedFileThatHoldsNoWorkDoesNotStopTheCommitOfTheOthers) {
  for (const bool detached : {false, true}) {
    const std::string name = detached ? "detached" : "only read";
    const std::string n = detached ? "1" : "2";
    const std::string mainPath = Make("main" + n, "m", false);
    const std::string otherPath = Make("other" + n, "o", false);
    auto db = std::make_shared<SQLiteDatabase>();
    db->DatabaseFile(FolderItem::Create(mainPath));
    EXPECT_TRUE(db->Connect());
    db->AutoCommit(false);
    db->SQLExecuteScript("ATTACH '" + otherPath + "' AS o; SELECT * FROM o.notes; INSERT INTO notes VALUES ('m2')");
    EXPECT_FALSE(db->Error()) << name << ": " << db->ErrorMessage();
    if (detached) db->SQLExecuteScript("COMMIT; DETACH o; INSERT INTO notes VALUES ('m3')");
    EXPECT_EQ(std::remove(otherPath.c_str()), 0);
    const auto moved = db->MovedFiles();
    EXPECT_EQ(moved.size(), detached ? 0u : 1u) << name;
    if (!moved.empty()) {
      EXPECT_FALSE(moved[0].writing) << name;
    }
    db->Commit();
    EXPECT_FALSE(db->Error()) << name << ": " << db->ErrorMessage();
    db->Close();
    EXPECT_EQ(Notes(mainPath), detached ? "m,m2,m3" : "m,m2") << name;
  }
}

// An attached file replaced while its log (or journal) is the connection's: no statement that may write
// it runs, however it writes (a PRAGMA or a VACUUM, which open no transaction; a first write of it; a
// schema change; a trigger's write); the file put at its name stays as the other program left it.
// What writes only the other files runs.
TEST_F(SQLiteDatabaseMovedFilesTest, NoStatementThatMayWriteAReplacedAttachedFileRuns) {
  const struct {
    const char* sql;
    bool runs;
  } cases[] = {
      {"PRAGMA o.user_version = 7", false},
      {"VACUUM o", false},
      {"VACUUM \"o\"", false},
      {"VACUUM [o]", false},
      {";\n ; VACUUM o", false},
      // A copy written elsewhere leaves the file alone: what the window held of it can be saved so.
      {"VACUUM o INTO 'COPY'", true},
      {"vacuum into 'COPY'", true},
      {"; VACUUM o INTO 'COPY'", true},
      {"PRAGMA journal_mode = DELETE", false},
      {"INSERT INTO o.notes VALUES ('x')", false},
      {"CREATE TABLE o.more (a)", false},
      {"CREATE INDEX o.notes_body ON notes (body)", false},
      // "extra" is the attached file's alone.
      {"CREATE TEMP TRIGGER spread AFTER INSERT ON main.notes BEGIN INSERT INTO extra VALUES ('t'); END;"
       " INSERT INTO main.notes VALUES ('m3')",
       false},
      {"PRAGMA main.user_version = 3", true},
      {"INSERT INTO main.notes VALUES ('m2')", true},
      {"VACUUM", true},
  };
  int round = 0;
  for (const bool wal : {false, true})
    for (const auto& c : cases) {
      const std::string name = c.sql + std::string(wal ? ", write-ahead log" : ", rollback journal");
      const std::string n = std::to_string(++round);
      const std::string mainPath = Make("main" + n, "m", wal);
      const std::string otherPath = Make("other" + n, "o", wal);
      const std::string fresh = Make("fresh" + n, "fresh", false);
      const std::string freshBytes = TempFolder::Read(fresh);
      auto db = std::make_shared<SQLiteDatabase>();
      db->DatabaseFile(FolderItem::Create(mainPath));
      EXPECT_TRUE(db->Connect()) << name;
      db->AutoCommit(false);
      // The attached file read, so that its log is open.
      db->SQLExecuteScript("ATTACH '" + otherPath + "' AS o; CREATE TABLE o.extra (a); COMMIT; SELECT * FROM o.notes");
      EXPECT_FALSE(db->Error()) << name << ": " << db->ErrorMessage();
      EXPECT_EQ(std::rename(fresh.c_str(), otherPath.c_str()), 0) << name;

      std::string sql = c.sql;
      const std::string copy = folder / ("copy" + n + ".db");
      if (const size_t at = sql.find("COPY"); at != std::string::npos) sql.replace(at, 4, copy);
      db->SQLExecuteScript(sql);
      if (sql.find(" o INTO") != std::string::npos) {
        EXPECT_EQ(Notes(copy), "o") << name << ": the copy does not hold the file the window opened";
      }
      if (c.runs) {
        EXPECT_FALSE(db->Error()) << name << ": " << db->ErrorMessage();
      } else {
        EXPECT_EQ(db->ErrorMessage(), Refusal(otherPath, true)) << name;
      }
      db->Rollback();
      db->Close();
      EXPECT_TRUE(TempFolder::Read(otherPath) == freshBytes) << name << ": the file put at the name was written";
      EXPECT_EQ(Notes(otherPath), "fresh") << name;
      EXPECT_FALSE(std::filesystem::exists(otherPath + "-wal")) << name;
      EXPECT_FALSE(std::filesystem::exists(otherPath + "-journal")) << name;
    }
}

// What fails for a reason of its own is told in the engine's words, whatever file of the connection
// moved: an ATTACH of a path with no file there is no move.
TEST_F(SQLiteDatabaseMovedFilesTest, AnAttachOfAMissingFileIsToldAsItselfBesideAMovedFile) {
  for (const bool wal : {false, true}) {
    const std::string name = wal ? "write-ahead log" : "rollback journal";
    const std::string n = wal ? "1" : "2";
    const std::string mainPath = Make("main" + n, "m", wal);
    const std::string otherPath = Make("other" + n, "o", wal);
    auto db = std::make_shared<SQLiteDatabase>();
    db->DatabaseFile(FolderItem::Create(mainPath));
    EXPECT_TRUE(db->Connect()) << name;
    db->SQLExecuteScript("ATTACH '" + otherPath + "' AS o; SELECT * FROM o.notes");
    EXPECT_EQ(std::remove(otherPath.c_str()), 0) << name;
    const std::string missing = folder / "nowhere/missing.db";
    db->SQLExecute("ATTACH '" + missing + "' AS p");
    EXPECT_EQ(db->ErrorCode(), SQLiteResult::CantOpen) << name;
    EXPECT_EQ(db->ErrorMessage(), "unable to open database: " + missing) << name;
  }
}
