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
        ASSERT_TRUE(db->Connect()) << name;
        db->AutoCommit(false);
        db->SQLExecuteScript("ATTACH '" + otherPath + "' AS o");
        ASSERT_FALSE(db->Error()) << name << ": " << db->ErrorMessage();
        // Work waits in both files; the one that moves holds some.
        db->SQLExecuteScript("INSERT INTO main.notes VALUES ('m2'); INSERT INTO o.notes VALUES ('o2')");
        ASSERT_FALSE(db->Error()) << name << ": " << db->ErrorMessage();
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
          case Way::Replaced: ASSERT_EQ(std::rename(fresh.c_str(), path.c_str()), 0); break;
          case Way::Deleted: ASSERT_EQ(std::remove(path.c_str()), 0); break;
          case Way::RenamedAway:
            ASSERT_EQ(std::rename(path.c_str(), renamed.c_str()), 0);
            now = renamed;
            break;
          case Way::FolderRenamed:
            ASSERT_EQ(std::rename(parent.c_str(), movedParent.c_str()), 0);
            now = movedParent + "/" + std::filesystem::path(path).filename().string();
            break;
          case Way::OtherNameKept:  // the name it had is gone, so the one it keeps is not told
            ASSERT_EQ(::link(path.c_str(), renamed.c_str()), 0);
            ASSERT_EQ(std::remove(path.c_str()), 0);
            break;
        }

        // Listed, with where it is now.
        const auto moved = db->MovedFiles();
        ASSERT_EQ(moved.size(), 1u) << name;
        EXPECT_EQ(moved[0].schema, schema) << name;
        EXPECT_EQ(moved[0].path, path) << name;
        EXPECT_TRUE(moved[0].writing) << name;
        EXPECT_EQ(moved[0].named, named) << name;
        EXPECT_EQ(moved[0].now, now) << name;
        EXPECT_EQ(moved[0].pathTaken, way == Way::Replaced) << name;

        // No write for it, no commit of it however asked; the work waits.
        const int64_t commits = db->CommitCount();
        db->Commit();
        EXPECT_EQ(db->ErrorMessage(), SQLiteDatabase::FileMovedMessage) << name;
        EXPECT_TRUE(db->CommitRefused()) << name;
        for (const std::string& sql : {std::string("COMMIT"), std::string("END"), "INSERT INTO " + table + " VALUES ('x')"}) {
          db->SQLExecuteScript(sql);
          EXPECT_EQ(db->ErrorMessage(), SQLiteDatabase::FileMovedMessage) << name << ": " << sql;
        }
        EXPECT_TRUE(db->InTransaction()) << name;
        EXPECT_EQ(db->CommitCount(), commits) << name;

        if (named) {
          // Put back, it takes the commit: both files hold the work.
          const bool back = way == Way::RenamedAway     ? std::rename(renamed.c_str(), path.c_str()) == 0
                            : way == Way::OtherNameKept ? ::link(renamed.c_str(), path.c_str()) == 0
                                                        : std::rename(movedParent.c_str(), parent.c_str()) == 0;
          ASSERT_TRUE(back) << name;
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
    ASSERT_TRUE(db->Connect());
    db->AutoCommit(false);
    db->SQLExecuteScript("ATTACH '" + otherPath + "' AS o; SELECT * FROM o.notes; INSERT INTO notes VALUES ('m2')");
    ASSERT_FALSE(db->Error()) << name << ": " << db->ErrorMessage();
    if (detached) db->SQLExecuteScript("COMMIT; DETACH o; INSERT INTO notes VALUES ('m3')");
    ASSERT_EQ(std::remove(otherPath.c_str()), 0);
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
