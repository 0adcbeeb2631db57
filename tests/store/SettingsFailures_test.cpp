// The settings database under failing disk calls, one run per failure point: the first start and
// the writing of a file's saved tabs. At every point the outcome is told, nothing fails quietly
// as a success, and the file read back from outside holds its old state or its new one, whole.
#include "framework/Application.h"
#include "framework/DialogResponder.h"
#include "framework/FolderItem.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "store/DBConnection.h"
#include "store/DBObject.h"
#include "store/SettingsDatabase.h"
#include "support/FailureWalk.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

namespace {

using SettingsDatabase::Health;
using SettingsDatabase::SavedTab;
using Trevast::DBConnection;
using Trevast::DBObject;

class SettingsFailuresTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!AppExists()) new Application();
    Fresh();
  }
  void TearDown() override { Forget(); }

  // A new, empty application-data folder.
  void Fresh() {
    Forget();
    mFolder.emplace();
    std::filesystem::create_directories(*mFolder / "data");
    setenv("XDG_DATA_HOME", (*mFolder / "data").c_str(), 1);
    mSettingsPath = *mFolder / ("data/" + DBConnection::GetAppFolderName() + "/Orvane Lite.sqlite");
  }
  static void Forget() {
    DBConnection::SetDefault(nullptr);
    DBObject::SetFactory(nullptr);
  }

  // The settings file from outside: nullopt when it is missing or unreadable.
  struct Seen {
    int64_t version = -1;
    int64_t tables = -1;
  };
  std::optional<Seen> Outside() const {
    if (!std::filesystem::exists(mSettingsPath)) return std::nullopt;
    SQLiteDatabase db;
    db.DatabaseFile(FolderItem::Create(mSettingsPath));
    if (!db.Connect()) return std::nullopt;
    Seen seen;
    if (auto rs = db.SQLSelect("PRAGMA user_version"); rs && !rs->EOF()) seen.version = rs->IdxField(1).Int64Value();
    if (auto rs = db.SQLSelect("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"); rs && !rs->EOF())
      seen.tables = rs->IdxField(1).Int64Value();
    return seen;
  }
  static std::string Described(const std::optional<Seen>& seen) {
    if (!seen) return "none";
    return "version " + std::to_string(seen->version) + ", " + std::to_string(seen->tables) + " tables";
  }
  // How many files the history records, read from outside.
  std::string RecordedFiles() const {
    SQLiteDatabase db;
    db.DatabaseFile(FolderItem::Create(mSettingsPath));
    if (!db.Connect()) return "<" + db.ErrorMessage() + ">";
    auto rs = db.SQLSelect("SELECT count(*) FROM DatabaseInfo");
    return rs && !rs->EOF() ? rs->IdxField(1).StringValue() : "<" + db.ErrorMessage() + ">";
  }
  std::string SetAsidePath() const {
    return std::filesystem::path(mSettingsPath).parent_path() / "Orvane Lite (damaged).sqlite";
  }

  std::optional<TempFolder> mFolder;
  std::string mSettingsPath;
};

TEST_F(SettingsFailuresTest, AFirstStartThatFailsAnywhereIsToldAndLeavesAFileTheNextStartCompletes) {
  std::optional<DialogResponder> dialogs;
  SettingsDatabase::StartOutcome outcome;
  const int points = FailureWalk::Sqlite(
      "Orvane Lite",
      {.prepare =
           [&] {
             Fresh();
             dialogs.emplace();
           },
       .action =
           [&] {
             outcome = SettingsDatabase::InitializeTrevast();
             Forget();
           },
       // Old state (nothing, or an empty file) or new state (version 1 with its three tables); a
       // read that fails once the tables are made is told, though it leaves the file whole.
       .promise = {.state = [&] { return Described(Outside()); },
                   .told = [&] { return outcome.State != Health::Usable; },
                   .allowed = {{"version 1, 3 tables", false},
                               {"version 1, 3 tables", true},
                               {"none", true},
                               {"version 0, 0 tables", true}}},
       .check =
           [&](const std::string& point) {
             if (outcome.State == Health::Usable) {
               // Whole, though a read after the update may have failed (and been reported).
               EXPECT_TRUE(outcome.Reason.empty()) << point;
             } else {
               EXPECT_FALSE(outcome.Reason.empty()) << point;
             }
             if (outcome.State == Health::UsableWithoutHistory) {
               // The updater showed why, and the outcome carries it on.
               EXPECT_GE(dialogs->Messages().size(), 1u) << point;
             }
             // The next start, without faults, completes on the same file and sets nothing aside.
             dialogs.emplace();
             EXPECT_EQ(SettingsDatabase::InitializeTrevast().State, Health::Usable) << point;
             EXPECT_TRUE(dialogs->Messages().empty()) << point;
             Forget();
             EXPECT_EQ(Described(Outside()), "version 1, 3 tables") << point;
             EXPECT_FALSE(std::filesystem::exists(SetAsidePath())) << point;
           }});
  EXPECT_GT(points, 10);
}

TEST_F(SettingsFailuresTest, ALaterStartThatFailsAnywhereNeverSetsTheHistoryAside) {
  std::optional<DialogResponder> dialogs;
  SettingsDatabase::StartOutcome outcome;
  const int points = FailureWalk::Sqlite(
      "Orvane Lite",
      {.prepare =
           [&] {
             Fresh();
             dialogs.emplace();
             ASSERT_EQ(SettingsDatabase::InitializeTrevast().State, Health::Usable);
             TempFolder::Write(*mFolder / "Shop.sqlite", "");
             ASSERT_GT(SettingsDatabase::AddToDatabaseInfo(FolderItem::Create(*mFolder / "Shop.sqlite")), 0);
             Forget();
           },
       .action =
           [&] {
             outcome = SettingsDatabase::InitializeTrevast();
             Forget();
           },
       // A failing disk or a lock is no damage: the file with its history stays where it is.
       .promise = {.state = [&] { return RecordedFiles(); }, .allowed = {{"1", false}}},
       .check =
           [&](const std::string& point) {
             EXPECT_NE(outcome.State, Health::UsableWithoutHistory) << point;
             if (outcome.State == Health::Unusable) {
               EXPECT_FALSE(outcome.Reason.empty()) << point;
             }
             EXPECT_FALSE(std::filesystem::exists(SetAsidePath())) << point;
           }});
  EXPECT_GT(points, 5);
}

TEST_F(SettingsFailuresTest, RecordingAnOpenedFileThatFailsAnywhereIsToldOrPassesQuietlyWhereMeantTo) {
  std::optional<DialogResponder> dialogs;
  const int points = FailureWalk::Sqlite(
      "Orvane Lite",
      {.prepare =
           [&] {
             Fresh();
             ASSERT_EQ(SettingsDatabase::InitializeTrevast().State, Health::Usable);
             TempFolder::Write(*mFolder / "Shop.sqlite", "");
             dialogs.emplace();
           },
       .action =
           [&] {
             SettingsDatabase::AddToDatabaseInfoSoon(FolderItem::Create(*mFolder / "Shop.sqlite"));
             SettingsDatabase::WriteWaitingDatabaseInfo();
             Forget();
           },
       // The record only helps Open Recent: a lookup that fails drops it without a word, by design.
       .promise = {.state = [&] { return RecordedFiles(); },
                   .told = [&] { return !dialogs->Messages().empty(); },
                   .allowed = {{"1", false}, {"0", true}}}});
  EXPECT_GT(points, 5);
}

TEST_F(SettingsFailuresTest, SavedTabsThatFailAnywhereKeepAllTheOldOnesOrAreAllNew) {
  const std::vector<SavedTab> before = {{"Database", "Database", false}, {"Orders", "Table", true}};
  const std::vector<SavedTab> after = {
      {"Database", "Database", false}, {"SQL Editor 1", "SQLEditor", false}, {"Items", "View", true}};
  auto names = [](const std::vector<SavedTab>& tabs) {
    std::string all;
    for (const auto& tab : tabs) all += tab.TabName + (tab.Selected ? "*" : "") + ";";
    return all;
  };
  int32_t id = 0;
  bool written = false;
  const int points = FailureWalk::Sqlite(
      "Orvane Lite",
      {.prepare =
           [&] {
             Fresh();
             ASSERT_EQ(SettingsDatabase::InitializeTrevast().State, Health::Usable);
             TempFolder::Write(*mFolder / "Shop.sqlite", "");
             id = SettingsDatabase::AddToDatabaseInfo(FolderItem::Create(*mFolder / "Shop.sqlite"));
             ASSERT_TRUE(SettingsDatabase::WriteTabs(id, before));
           },
       .action =
           [&] {
             DialogResponder dialogs;
             written = SettingsDatabase::WriteTabs(id, after);
             Forget();
           },
       // Read back through a connection of its own; the caller is told by the answer.
       .promise = {.state =
                       [&] {
                         SQLiteDatabase outside;
                         outside.DatabaseFile(FolderItem::Create(mSettingsPath));
                         if (!outside.Connect()) return "<" + outside.ErrorMessage() + ">";
                         std::vector<SavedTab> seen;
                         auto rs = outside.SQLSelect("SELECT TabName, TabType, Selected FROM Tab WHERE DatabaseID = " +
                                                     std::to_string(id) + " ORDER BY ID");
                         if (!rs) return "<" + outside.ErrorMessage() + ">";
                         for (; !rs->EOF(); rs->MoveNext())
                           seen.push_back({rs->IdxField(1).StringValue(), rs->IdxField(2).StringValue(),
                                           rs->IdxField(3).BooleanValue()});
                         return names(seen);
                       },
                   .told = [&] { return !written; },
                   .allowed = {{names(after), false}, {names(before), true}}}});
  EXPECT_GT(points, 5);
}

}  // namespace
