// The settings database as start-up and the database window use it: the first and later starts,
// a failing schema script, the recent files, recording opened files, and a file's tabs.
#include "framework/Application.h"
#include "framework/Clock.h"
#include "framework/Date.h"
#include "framework/DialogResponder.h"
#include "framework/FolderItem.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "support/TempFolder.h"
#include "store/DBConnection.h"
#include "store/DBObject.h"
#include "store/DBObjectFactory.h"
#include "store/SettingsDatabase.h"
#include "store/SettingsRecords.h"

#include <gtest/gtest.h>

namespace {

using Trevast::DBConnection;
using Trevast::DBObject;

// Stands in for the application's recent-files list: newest on top, no duplicates, at most five.
struct RecentList {
  std::vector<std::string> paths;
  void Add(const std::shared_ptr<FolderItem>& file) {
    if (!file) return;
    paths.insert(paths.begin(), file->NativePath());
    for (size_t i = 1; i < paths.size(); ++i)
      if (paths[i] == file->NativePath()) {
        paths.erase(paths.begin() + long(i));
        break;
      }
    if (paths.size() > 5) paths.pop_back();
  }
};

class SettingsTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!AppExists()) new Application();
    std::filesystem::create_directories(mFolder / "data");
    setenv("XDG_DATA_HOME", (mFolder / "data").c_str(), 1);
    mSettingsPath = mFolder / ("data/" + DBConnection::GetAppFolderName() + "/Orvane Lite.sqlite");
  }
  void TearDown() override {
    Clock::SetTestUnixNow(std::nullopt);
    DBConnection::SetDefault(nullptr);
    DBObject::SetFactory(nullptr);
  }

  std::shared_ptr<SQLiteDatabase> OpenSettings() {
    auto db = std::make_shared<SQLiteDatabase>();
    db->DatabaseFile(FolderItem::Create(mSettingsPath));
    EXPECT_TRUE(db->Connect());
    return db;
  }
  static int64_t Number(const std::shared_ptr<SQLiteDatabase>& db, const std::string& sql) {
    auto rs = db->SQLSelect(sql);
    return rs && !rs->EOF() ? rs->IdxField(1).Int64Value() : -1;
  }
  static int64_t TableCount(const std::shared_ptr<SQLiteDatabase>& db) {
    return Number(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'");
  }
  // An existing file in the test folder.
  std::shared_ptr<FolderItem> UserFile(const std::string& name) {
    TempFolder::Write(mFolder / name, "x");
    return FolderItem::Create(mFolder / name);
  }
  void OpenAt(const std::shared_ptr<FolderItem>& file, double unixSeconds) {
    Clock::SetTestUnixNow(unixSeconds);
    EXPECT_GT(SettingsDatabase::AddToDatabaseInfo(file), 0);
  }
  std::vector<std::string> RecentPaths() {
    RecentList list;
    SettingsDatabase::LoadRecentItems([&](const std::shared_ptr<FolderItem>& f) { list.Add(f); });
    return list.paths;
  }

  TempFolder mFolder;
  DialogResponder mDialogs;
  std::string mSettingsPath;
};

TEST_F(SettingsTest, TheFirstStartCreatesTheFileAtVersionOneWithTheScriptsTables) {
  ASSERT_TRUE(SettingsDatabase::InitializeTrevast());
  ASSERT_TRUE(std::filesystem::exists(mSettingsPath));
  EXPECT_EQ(DBConnection::Default()->Database()->DatabaseFile()->NativePath(), mSettingsPath);
  auto db = OpenSettings();
  EXPECT_EQ(Number(db, "PRAGMA user_version"), 1);
  for (const char* table : {"DatabaseInfo", "Tab", "SqlHistory"})
    EXPECT_EQ(Number(db, std::string("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = '") +
                             table + "'"),
              1)
        << table;
  EXPECT_TRUE(DBObject::Factory());
  EXPECT_TRUE(std::dynamic_pointer_cast<Tab>(DBObject::Factory()->CreateNewInstance("Tab", -1, nullptr)));
  EXPECT_TRUE(RecentPaths().empty());
  EXPECT_TRUE(mDialogs.Messages().empty());
}

TEST_F(SettingsTest, ALaterStartKeepsTheFileAndRunsNoScript) {
  ASSERT_TRUE(SettingsDatabase::InitializeTrevast());
  auto file = UserFile("Sales.sqlite");
  int32_t id = SettingsDatabase::AddToDatabaseInfo(file);

  ASSERT_TRUE(SettingsDatabase::InitializeTrevast());
  EXPECT_TRUE(mDialogs.Messages().empty()) << "running the script again would fail on the existing tables";
  auto db = OpenSettings();
  EXPECT_EQ(Number(db, "PRAGMA user_version"), 1);
  EXPECT_EQ(Number(db, "SELECT ID FROM DatabaseInfo"), id);
  EXPECT_EQ(RecentPaths(), (std::vector<std::string>{file->NativePath()}));
}

TEST_F(SettingsTest, AFailingSchemaScriptLeavesVersionZeroAndNoTablesAndStartUpIsTold) {
  {
    std::filesystem::create_directories(std::filesystem::path(mSettingsPath).parent_path());
    auto db = std::make_shared<SQLiteDatabase>();
    db->DatabaseFile(FolderItem::Create(mSettingsPath));
    ASSERT_TRUE(db->CreateDatabaseFile());
    db->SQLExecute("CREATE TABLE Tab (Something)");  // in the way of the script's own Tab
    db->Commit();
  }
  EXPECT_FALSE(SettingsDatabase::InitializeTrevast());
  EXPECT_FALSE(DBObject::Factory());
  ASSERT_EQ(mDialogs.Messages().size(), 1u);
  EXPECT_EQ(mDialogs.Messages()[0].rfind("Databasebase Error:table Tab already exists", 0), 0u)
      << mDialogs.Messages()[0];
  auto db = OpenSettings();
  EXPECT_EQ(Number(db, "PRAGMA user_version"), 0);
  EXPECT_EQ(TableCount(db), 1) << "the script's tables were rolled back";
}

TEST_F(SettingsTest, ASettingsFileThatIsNotADatabaseFailsTheStart) {
  std::filesystem::create_directories(std::filesystem::path(mSettingsPath).parent_path());
  TempFolder::Write(mSettingsPath, "these are not the bytes of an SQLite database, not at all");
  EXPECT_FALSE(SettingsDatabase::InitializeTrevast());
  EXPECT_EQ(TempFolder::Read(mSettingsPath), "these are not the bytes of an SQLite database, not at all");
}

TEST_F(SettingsTest, RecordingTheSameFileTwiceKeepsOneRowWithTheLatestTime) {
  ASSERT_TRUE(SettingsDatabase::InitializeTrevast());
  auto file = UserFile("O'Neil's data.sqlite");
  OpenAt(file, 1700000000);
  int32_t first = SettingsDatabase::AddToDatabaseInfo(file);
  OpenAt(file, 1700086400);
  int32_t second = SettingsDatabase::AddToDatabaseInfo(file);
  EXPECT_EQ(first, second);

  auto db = OpenSettings();
  EXPECT_EQ(Number(db, "SELECT COUNT(*) FROM DatabaseInfo"), 1);
  auto rs = db->SQLSelect("SELECT FullPath, Name, LastAccessedTimestamp FROM DatabaseInfo");
  ASSERT_TRUE(rs && !rs->EOF());
  EXPECT_EQ(rs->IdxField(1).StringValue(), file->NativePath());
  EXPECT_EQ(rs->IdxField(2).StringValue(), "O'Neil's data.sqlite");
  Clock::SetTestUnixNow(1700086400);
  EXPECT_EQ(rs->IdxField(3).StringValue(), Date().SQLDateTime());
}

TEST_F(SettingsTest, RecentFilesAreTheFiveNewestThatStillExistNewestFirst) {
  ASSERT_TRUE(SettingsDatabase::InitializeTrevast());
  std::vector<std::shared_ptr<FolderItem>> files;
  for (int i = 0; i < 7; ++i) {
    files.push_back(UserFile("db" + std::to_string(i) + ".sqlite"));
    OpenAt(files.back(), 1700000000 + 60.0 * i);  // db6 is the newest
  }
  EXPECT_EQ(RecentPaths(), (std::vector<std::string>{files[6]->NativePath(), files[5]->NativePath(),
                                                     files[4]->NativePath(), files[3]->NativePath(),
                                                     files[2]->NativePath()}));

  ASSERT_TRUE(files[4]->Delete());  // the third newest has gone; no older file moves up
  EXPECT_EQ(RecentPaths(), (std::vector<std::string>{files[6]->NativePath(), files[5]->NativePath(),
                                                     files[3]->NativePath(), files[2]->NativePath()}));
  EXPECT_EQ(Number(OpenSettings(), "SELECT COUNT(*) FROM DatabaseInfo"), 7) << "rows are never deleted";
}

TEST_F(SettingsTest, AFilesTabsAreWrittenAndReadBackWithTheFrontTabMarked) {
  ASSERT_TRUE(SettingsDatabase::InitializeTrevast());
  int32_t id = SettingsDatabase::AddToDatabaseInfo(UserFile("Shop.sqlite"));
  const std::vector<SettingsDatabase::SavedTab> tabs = {
      {"Database", "Database", false}, {"SQL Editor 1", "SQLEditor", true}, {"Orders", "Table", false}};
  ASSERT_TRUE(SettingsDatabase::WriteTabs(id, tabs));

  auto read = SettingsDatabase::ReadTabs(id);
  ASSERT_EQ(read.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(read[i].TabName, tabs[i].TabName);
    EXPECT_EQ(read[i].TabType, tabs[i].TabType);
    EXPECT_EQ(read[i].Selected, tabs[i].Selected) << i;
  }
  auto db = OpenSettings();
  EXPECT_EQ(Number(db, "SELECT COUNT(*) FROM Tab WHERE DatabaseID = " + std::to_string(id) +
                           " AND ((TabName = 'SQL Editor 1' AND Selected = 1) OR Selected = '')"),
            3);

  // Closing again replaces the rows; other files' rows stay.
  int32_t other = SettingsDatabase::AddToDatabaseInfo(UserFile("Other.sqlite"));
  ASSERT_TRUE(SettingsDatabase::WriteTabs(other, {{"Database", "Database", true}}));
  ASSERT_TRUE(SettingsDatabase::WriteTabs(id, {{"Database", "Database", false}, {"Orders", "Table", true}}));
  read = SettingsDatabase::ReadTabs(id);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_TRUE(read[1].Selected);
  EXPECT_EQ(SettingsDatabase::ReadTabs(other).size(), 1u);
}

TEST_F(SettingsTest, TabsOfNoFileAreNeitherDeletedNorWritten) {
  ASSERT_TRUE(SettingsDatabase::InitializeTrevast());
  EXPECT_FALSE(Tab::DeleteAll(0));
  EXPECT_FALSE(Tab::DeleteAll(-3));
  EXPECT_FALSE(SettingsDatabase::WriteTabs(0, {{"Database", "Database", true}}));
  EXPECT_EQ(Number(OpenSettings(), "SELECT COUNT(*) FROM Tab"), 0);
  EXPECT_TRUE(Tab::DeleteAll(12)) << "a file without rows is deleted all the same";
}

}  // namespace
