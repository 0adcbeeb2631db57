// One file held by two connections of the program under two names: the first opened it at its old
// name and committed a row into its write-ahead log there, the file was renamed, and the second
// opened it at its new name. The second never had the first's log, so it does not hold back the
// first's close: whichever closes first, the row ends in the renamed file or in a log kept aside and
// listed, nothing of the first's stays beside the old name, and a file put at that name later reads
// none of it. Real files; other programs are processes of their own on the engine alone.
#include "framework/FolderItem.h"
#include "framework/SQLiteDatabase.h"
#include "support/OtherProgram.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr const char* kShelf =
    "PRAGMA journal_mode = WAL;"
    "CREATE TABLE shelf (id INTEGER PRIMARY KEY, item TEXT);"
    "INSERT INTO shelf VALUES (1, 'cup'), (2, 'jar'), (3, 'pan');";
constexpr const char* kShelfRows = "SELECT group_concat(id || item) FROM shelf";

// A file made by another program with the engine itself, closed.
void MakeFile(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  EXPECT_EQ(sqlite3_exec(db, kShelf, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

std::shared_ptr<SQLiteDatabase> Connection(const std::string& path) {
  auto db = std::make_shared<SQLiteDatabase>();
  db->DatabaseFile(FolderItem::Create(path));
  db->Connect();
  db->AutoCommit(false);
  return db;
}

}  // namespace

TEST(SQLiteDatabaseOneFileTwoNamesTest, AConnectionHoldingTheFileByAnotherNameDoesNotHoldBackTheLogOfTheOldName) {
  const struct {
    const char* name;
    bool firstClosesFirst;
  } cases[] = {
      {"the connection of the old name closes first", true},
      {"the connection of the new name closes first", false},
  };
  TempFolder folder;
  int round = 0;
  for (const auto& c : cases) {
    const std::string n = std::to_string(++round);
    const std::string path = folder / ("f" + n + ".db");
    const std::string renamed = folder / ("g" + n + ".db");
    MakeFile(path);
    const std::string asMadeFirst = TempFolder::Read(path);

    auto first = Connection(path);
    first->SQLExecute("INSERT INTO shelf VALUES (4, 'lid')");
    first->Commit();
    EXPECT_FALSE(first->Error()) << c.name << ": " << first->ErrorMessage();
    EXPECT_TRUE(first->InWriteAheadLogMode()) << c.name;
    EXPECT_EQ(OtherProgram::Once(path, kShelfRows), "1cup,2jar,3pan,4lid") << c.name;
    if (std::rename(path.c_str(), renamed.c_str()) != 0) {
      ADD_FAILURE() << c.name << ": could not rename";
      continue;
    }
    auto second = Connection(renamed);
    second->SQLSelect(kShelfRows);  // whatever the engine makes of one file under two names

    if (c.firstClosesFirst) {
      first->Close();
      second->Close();
    } else {
      second->Close();
      first->Close();
    }

    EXPECT_FALSE(std::filesystem::exists(path + "-wal")) << c.name << ": the first's log stays beside the old name";
    EXPECT_FALSE(std::filesystem::exists(path + "-shm")) << c.name;
    const std::string inFile = OtherProgram::Once(renamed, kShelfRows);
    if (c.firstClosesFirst) {
      // Held by another connection, the file does not take the log: it is kept aside.
      EXPECT_EQ(first->KeptFiles().size(), 1u) << c.name;
      EXPECT_EQ(inFile, "1cup,2jar,3pan") << c.name;
    }
    if (inFile != "1cup,2jar,3pan,4lid") {
      // The row is in the log kept aside and listed: beside a copy of the file, it reads as the first left it.
      EXPECT_EQ(first->KeptFiles().size(), 1u) << c.name << ": the row is in the renamed file and in no log listed";
      if (first->KeptFiles().size() == 1) {
        EXPECT_EQ(first->KeptFiles()[0].reason, "") << c.name;
        TempFolder alone;
        std::filesystem::copy_file(renamed, alone / "g.db");
        std::filesystem::copy_file(first->KeptFiles()[0].kept, alone / "g.db-wal");
        EXPECT_EQ(OtherProgram::Once(alone / "g.db", kShelfRows), "1cup,2jar,3pan,4lid") << c.name;
      }
    }
    EXPECT_EQ(OtherProgram::Once(renamed, "PRAGMA integrity_check"), "ok") << c.name;

    // A file put at the old name later (the file as it was first made, back from a copy) is itself.
    TempFolder::Write(path, asMadeFirst);
    EXPECT_EQ(OtherProgram::Once(path, kShelfRows + std::string("; PRAGMA integrity_check")), "ok") << c.name;
    EXPECT_EQ(OtherProgram::Once(path, kShelfRows), "1cup,2jar,3pan") << c.name;
  }
}
