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
      [&] {
        Fresh();
        dialogs.emplace();
      },
      [&] { outcome = SettingsDatabase::InitializeTrevast(); },
      [&](const std::string& point) {
        const size_t told = dialogs->Messages().size();
        Forget();
        switch (outcome.State) {
          case Health::Usable:
            // Whole, though a read after the update may have failed (and been reported).
            EXPECT_TRUE(outcome.Reason.empty()) << point;
            break;
          case Health::UsableWithoutHistory:
            // The updater showed why, and the outcome carries it on.
            EXPECT_GE(told, 1u) << point;
            EXPECT_FALSE(outcome.Reason.empty()) << point;
            break;
          case Health::ReadOnly:
          case Health::Unusable:
            EXPECT_FALSE(outcome.Reason.empty()) << point;
            break;
        }
        // Old state (nothing, or an empty file) or new state (version 1 with its three tables).
        if (auto seen = Outside()) {
          const bool empty = seen->version == 0 && seen->tables == 0;
          const bool whole = seen->version == 1 && seen->tables == 3;
          EXPECT_TRUE(empty || whole) << point << ": version " << seen->version << ", " << seen->tables << " tables";
          if (outcome.State == Health::Usable) {
            EXPECT_TRUE(whole) << point;
          }
        }
        // The next start, without faults, completes on the same file and sets nothing aside.
        dialogs.emplace();
        EXPECT_EQ(SettingsDatabase::InitializeTrevast().State, Health::Usable) << point;
        EXPECT_TRUE(dialogs->Messages().empty()) << point;
        Forget();
        auto seen = Outside();
        EXPECT_TRUE(seen && seen->version == 1 && seen->tables == 3) << point;
        EXPECT_FALSE(std::filesystem::exists(SetAsidePath())) << point;
      });
  EXPECT_GT(points, 10);
}

TEST_F(SettingsFailuresTest, ALaterStartThatFailsAnywhereNeverSetsTheHistoryAside) {
  std::optional<DialogResponder> dialogs;
  SettingsDatabase::StartOutcome outcome;
  const int points = FailureWalk::Sqlite(
      "Orvane Lite",
      [&] {
        Fresh();
        dialogs.emplace();
        ASSERT_EQ(SettingsDatabase::InitializeTrevast().State, Health::Usable);
        TempFolder::Write(*mFolder / "Shop.sqlite", "");
        ASSERT_GT(SettingsDatabase::AddToDatabaseInfo(FolderItem::Create(*mFolder / "Shop.sqlite")), 0);
        Forget();
      },
      [&] { outcome = SettingsDatabase::InitializeTrevast(); },
      [&](const std::string& point) {
        Forget();
        // A failing disk or a lock is no damage: the file with its history stays where it is.
        EXPECT_NE(outcome.State, Health::UsableWithoutHistory) << point;
        if (outcome.State == Health::Unusable) {
          EXPECT_FALSE(outcome.Reason.empty()) << point;
        }
        EXPECT_FALSE(std::filesystem::exists(SetAsidePath())) << point;
        SQLiteDatabase outside;
        outside.DatabaseFile(FolderItem::Create(mSettingsPath));
        ASSERT_TRUE(outside.Connect()) << point;
        auto rs = outside.SQLSelect("SELECT count(*) FROM DatabaseInfo");
        ASSERT_TRUE(rs && !rs->EOF()) << point;
        EXPECT_EQ(rs->IdxField(1).Int64Value(), 1) << point;
      });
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
  std::optional<DialogResponder> dialogs;
  int32_t id = 0;
  bool written = false;
  const int points = FailureWalk::Sqlite(
      "Orvane Lite",
      [&] {
        Fresh();
        ASSERT_EQ(SettingsDatabase::InitializeTrevast().State, Health::Usable);
        TempFolder::Write(*mFolder / "Shop.sqlite", "");
        id = SettingsDatabase::AddToDatabaseInfo(FolderItem::Create(*mFolder / "Shop.sqlite"));
        ASSERT_TRUE(SettingsDatabase::WriteTabs(id, before));
        dialogs.emplace();
      },
      [&] { written = SettingsDatabase::WriteTabs(id, after); },
      [&](const std::string& point) {
        Forget();
        // Read back through a connection of its own.
        SQLiteDatabase outside;
        outside.DatabaseFile(FolderItem::Create(mSettingsPath));
        ASSERT_TRUE(outside.Connect()) << point;
        std::vector<SavedTab> seen;
        auto rs = outside.SQLSelect("SELECT TabName, TabType, Selected FROM Tab WHERE DatabaseID = " +
                                    std::to_string(id) + " ORDER BY ID");
        ASSERT_TRUE(rs) << point << ": " << outside.ErrorMessage();
        for (; !rs->EOF(); rs->MoveNext())
          seen.push_back({rs->IdxField(1).StringValue(), rs->IdxField(2).StringValue(), rs->IdxField(3).BooleanValue()});
        EXPECT_EQ(names(seen), names(written ? after : before)) << point << (written ? " (written)" : " (failed)");
      });
  EXPECT_GT(points, 5);
}

}  // namespace
