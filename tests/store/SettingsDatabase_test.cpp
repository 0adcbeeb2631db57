// The settings database as start-up and the database window use it: the first and later starts,
// a failing schema script, the recent files, recording opened files, and a file's tabs.
#include "framework/Application.h"
#include "framework/Clock.h"
#include "framework/Date.h"
#include "framework/DialogResponder.h"
#include "framework/FolderItem.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "support/ConfinedFolder.h"
#include "support/SqliteFaults.h"
#include "support/StaleLog.h"
#include "support/TempFolder.h"
#include "store/DBConnection.h"
#include "store/DBObject.h"
#include "store/DBObjectFactory.h"
#include "store/SettingsDatabase.h"
#include "prefs/BundleResources.h"
#include "store/DBUpdater.h"
#include "store/SettingsRecords.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using SettingsDatabase::Health;
using Trevast::DBConnection;
using Trevast::DBObject;

// Stands in for the application's recent-files list: newest on top, no duplicates, at most five.
struct RecentList {
  std::vector<std::string> paths;
  // Adds a file to the top of the list and removes its older copy. For example, {a, b, c} plus b
  // becomes {b, a, b, c}, then {b, a, c}. A null file changes nothing.
  void Add(const std::shared_ptr<FolderItem>& file) {
    if (!file) return;
    paths.insert(paths.begin(), file->NativePath());
    // Starts at 1 so the entry just inserted is not matched against itself.
    for (size_t i = 1; i < paths.size(); ++i)
      if (paths[i] == file->NativePath()) {
        paths.erase(paths.begin() + long(i));
        break;
      }
    // Each call grows the list by at most one, so one pop keeps it at five.
    if (paths.size() > 5) paths.pop_back();
  }
};

// Each test gets its own temporary folder as the data home, so the settings file it makes and
// checks lies inside that folder.
class SettingsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The application object is made only when none exists, so later tests in the same process
    // reuse the first one.
    if (!AppExists()) new Application();
    std::filesystem::create_directories(mFolder / "data");
    // The last argument 1 overwrites any value already set, so the settings path resolves under
    // this test's folder; mSettingsPath below mirrors that resolution.
    setenv("XDG_DATA_HOME", (mFolder / "data").c_str(), 1);
    mSettingsPath = mFolder / ("data/" + DBConnection::GetAppFolderName() + "/Orvane Lite.sqlite");
  }
  void TearDown() override {
    // Clears the pinned clock, the default connection and the object factory, so the next test
    // starts with no settings open and real time.
    Clock::SetTestUnixNow(std::nullopt);
    DBConnection::SetDefault(nullptr);
    DBObject::SetFactory(nullptr);
  }

  // Runs the program's settings start and returns its outcome, whose State and Reason the tests
  // read.
  static SettingsDatabase::StartOutcome Start() { return SettingsDatabase::InitializeTrevast(); }
  // As the program's end leaves the file: closed, though records the store keeps still name it.
  static void CloseSettings() {
    // The database is closed before the default is dropped, so the file is released even while
    // other objects still hold the connection; the read-only test relies on this when it checks
    // that the shared-memory file is gone.
    if (auto connection = DBConnection::Default(); connection && connection->Database()) connection->Database()->Close();
    DBConnection::SetDefault(nullptr);
    DBObject::SetFactory(nullptr);
  }
  // Opens a second connection to the settings file, independent of the store's own, as another
  // program would. A failed connect is recorded, but the object is still returned.
  std::shared_ptr<SQLiteDatabase> OpenSettings() {
    auto db = std::make_shared<SQLiteDatabase>();
    db->DatabaseFile(FolderItem::Create(mSettingsPath));
    EXPECT_TRUE(db->Connect());
    return db;
  }
  // Reads the first column of the first row as a 64-bit number. It gives -1 when the query fails
  // or returns no rows, so a missing table shows as -1 rather than 0.
  static int64_t Number(const std::shared_ptr<SQLiteDatabase>& db, const std::string& sql) {
    auto rs = db->SQLSelect(sql);
    return rs && !rs->EOF() ? rs->IdxField(1).Int64Value() : -1;
  }
  static int64_t TableCount(const std::shared_ptr<SQLiteDatabase>& db) {
    // Counts every table in the file; the later expectation of three matches DatabaseInfo, Tab and
    // SqlHistory, the tables the first test requires.
    return Number(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'");
  }
  // An existing file in the test folder.
  std::shared_ptr<FolderItem> UserFile(const std::string& name) {
    // One byte is enough to make the file exist, which the recent-files list requires.
    TempFolder::Write(mFolder / name, "x");
    return FolderItem::Create(mFolder / name);
  }
  void OpenAt(const std::shared_ptr<FolderItem>& file, double unixSeconds) {
    // Pins the clock, so the access time recorded for the file is known and the order between
    // files is fixed.
    Clock::SetTestUnixNow(unixSeconds);
    EXPECT_GT(SettingsDatabase::AddToDatabaseInfo(file), 0);
  }
  std::vector<std::string> RecentPaths() {
    RecentList list;
    // The store hands each item to the callback, and Add puts each one on top, so the last item
    // delivered ends up first in the returned paths.
    SettingsDatabase::LoadRecentItems([&](const std::shared_ptr<FolderItem>& f) { list.Add(f); });
    return list.paths;
  }

  TempFolder mFolder;
  // Collects the messages the code under test would show the user; tests read Messages() to see
  // whether any error was reported.
  DialogResponder mDialogs;
  // The full path where the start is expected to put the settings file: the app folder under this
  // test's data home.
  std::string mSettingsPath;
};

TEST_F(SettingsTest, TheFirstStartCreatesTheFileAtVersionOneWithTheScriptsTables) {
  ASSERT_EQ(Start().State, Health::Usable);
  ASSERT_TRUE(std::filesystem::exists(mSettingsPath));
  // The default connection must point at exactly this file, not at some other location.
  EXPECT_EQ(DBConnection::Default()->Database()->DatabaseFile()->NativePath(), mSettingsPath);
  auto db = OpenSettings();
  // Version 1 marks that the schema script has been applied.
  EXPECT_EQ(Number(db, "PRAGMA user_version"), 1);
  for (const char* table : {"DatabaseInfo", "Tab", "SqlHistory"})
    EXPECT_EQ(Number(db, std::string("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = '") +
                             table + "'"),
              1)
        << table;
  EXPECT_TRUE(DBObject::Factory());
  // The factory installed by the start must know the "Tab" kind and build a Tab object for it.
  EXPECT_TRUE(std::dynamic_pointer_cast<Tab>(DBObject::Factory()->CreateNewInstance("Tab", -1, nullptr)));
  // A new file has no history yet.
  EXPECT_TRUE(RecentPaths().empty());
  EXPECT_TRUE(mDialogs.Messages().empty());
}

TEST_F(SettingsTest, ALaterStartKeepsTheFileAndRunsNoScript) {
  ASSERT_EQ(Start().State, Health::Usable);
  auto file = UserFile("Sales.sqlite");
  // Records a file, so the second start has a row it must keep.
  int32_t id = SettingsDatabase::AddToDatabaseInfo(file);

  ASSERT_EQ(Start().State, Health::Usable);
  EXPECT_TRUE(mDialogs.Messages().empty()) << "running the script again would fail on the existing tables";
  auto db = OpenSettings();
  EXPECT_EQ(Number(db, "PRAGMA user_version"), 1);
  // The same ID shows that the row survived, rather than being made again in a new file.
  EXPECT_EQ(Number(db, "SELECT ID FROM DatabaseInfo"), id);
  EXPECT_EQ(RecentPaths(), (std::vector<std::string>{file->NativePath()}));
}

TEST_F(SettingsTest, ADamagedSettingsFileIsSetAsideAndTheStartGoesOnWithANewOne) {
  const std::string script = VaultrySQL();
  // Each case builds one kind of unusable old file. The start must set that file aside and go on
  // with a new one.
  struct Case {
    const char* what;
    std::string sql;  // makes the old file; empty for the bytes below
    std::string bytes;
    // For example, when the tables are in the way at version 0, the script runs, fails and reports
    // once. The cases without a number of 0 are caught without running the script.
    size_t messages;  // the failing update's message, when the update runs
  } cases[] = {
      {"no tables at version 1", "PRAGMA user_version = 1", "", 0},
      {"an unknown layout at version 7", "CREATE TABLE Other (x); PRAGMA user_version = 7", "", 0},
      {"a dropped column", script + "; ALTER TABLE DatabaseInfo DROP COLUMN SaveInfo; PRAGMA user_version = 1", "", 0},
      {"the Tab table dropped", script + "; DROP TABLE Tab; PRAGMA user_version = 1", "", 0},
      {"an ID that is not the key", "CREATE TABLE DatabaseInfo (ID TEXT, FullPath, Name, SaveInfo, "
                                    "LastAccessedTimestamp); CREATE TABLE Tab (ID INTEGER PRIMARY KEY, DatabaseID, "
                                    "TabName, TabType, Selected); PRAGMA user_version = 1", "", 0},
      {"tables in the way of the script at version 0", "CREATE TABLE Tab (Something)", "", 1},
      {"the tables of a start that ended before its version", script, "", 1},
      {"not a database", "", "these are not the bytes of an SQLite database, not at all", 0},
  };
  const std::string folder = std::filesystem::path(mSettingsPath).parent_path();
  // The name given to the first file set aside in this folder.
  const std::string aside = folder + "/Orvane Lite (damaged).sqlite";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the previous case's connection, so each case is a new program launch.
    DBConnection::SetDefault(nullptr);
    // Clears the whole app folder, so a file set aside by an earlier case does not push this one
    // to the "(damaged 2)" name.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // An empty SQL string means the case is the raw bytes written as they stand.
    if (c.sql.empty()) {
      TempFolder::Write(mSettingsPath, c.bytes);
    } else {
      auto db = std::make_shared<SQLiteDatabase>();
      db->DatabaseFile(FolderItem::Create(mSettingsPath));
      const bool made = db->CreateDatabaseFile();
      EXPECT_TRUE(made);
      if (made) db->SQLExecuteScript(c.sql);
      EXPECT_FALSE(db->Error()) << db->ErrorMessage();
      // A case whose old file could not be made stops here, after its failure has been recorded.
      if (!made || db->Error()) continue;
      // Commits, so the start sees the script's changes through its own connection.
      db->Commit();
    }
    // The bytes before the start, to compare with the copy set aside.
    const std::string before = TempFolder::Read(mSettingsPath);
    // Messages pile up across the cases, so only those shown after this point count for this case.
    const size_t shown = mDialogs.Messages().size();

    // Even a damaged file must end in a usable start.
    const bool started = Start().State == Health::Usable;
    EXPECT_TRUE(started);
    if (!started) continue;
    EXPECT_EQ(mDialogs.Messages().size() - shown, c.messages);
    EXPECT_EQ(TempFolder::Read(aside), before) << "the old file is kept, unchanged, beside the new one";
    auto db = OpenSettings();
    EXPECT_EQ(Number(db, "PRAGMA user_version"), 1);
    EXPECT_EQ(Number(db, "SELECT COUNT(*) FROM sqlite_master WHERE name IN ('DatabaseInfo', 'Tab')"), 2);
    EXPECT_TRUE(RecentPaths().empty());
    // The new file must accept records.
    EXPECT_GT(SettingsDatabase::AddToDatabaseInfo(UserFile("Shop.sqlite")), 0);
  }

  // A second damaged file does not replace the first one set aside.
  DBConnection::SetDefault(nullptr);
  // The loop's last case left its raw bytes set aside and a new file in place. Overwriting that
  // new file makes a second damaged file in the same folder.
  TempFolder::Write(mSettingsPath, "damaged again");
  ASSERT_EQ(Start().State, Health::Usable);
  // The first copy set aside still holds the last case's bytes.
  EXPECT_EQ(TempFolder::Read(aside), "these are not the bytes of an SQLite database, not at all");
  EXPECT_EQ(TempFolder::Read(folder + "/Orvane Lite (damaged 2).sqlite"), "damaged again");
}

TEST_F(SettingsTest, ASettingsFileThatCannotBeOpenedFailsTheStartAndIsLeftAlone) {
  const std::string folder = std::filesystem::path(mSettingsPath).parent_path();
  // Held by another program that shares it with no one: it is in use, not damaged.
  ASSERT_EQ(Start().State, Health::Usable);
  // Drops this process's connection and factory, so only `other` holds the file.
  DBConnection::SetDefault(nullptr);
  DBObject::SetFactory(nullptr);
  auto other = OpenSettings();
  // In exclusive locking mode, SQLite keeps locks instead of releasing them after each
  // transaction; with BEGIN EXCLUSIVE, no other connection can read or write the file.
  other->SQLExecute("PRAGMA locking_mode = EXCLUSIVE");
  other->SQLExecute("BEGIN EXCLUSIVE");
  ASSERT_FALSE(other->Error()) << other->ErrorMessage();
  auto locked = Start();
  EXPECT_EQ(locked.State, Health::Unusable);
  // The reason reads as the SQLite result code, its message and the file path; 5 is SQLite's busy
  // code.
  EXPECT_EQ(locked.Reason, "5: database is locked (" + mSettingsPath + ")");
  // A failed start installs no factory.
  EXPECT_FALSE(DBObject::Factory());
  other->Rollback();
  // A folder where the file should be.
  DBConnection::SetDefault(nullptr);
  std::filesystem::remove(mSettingsPath);
  // A folder with the file's name makes the open fail with SQLite's cannot-open code, 14.
  std::filesystem::create_directory(mSettingsPath);
  auto folderInTheWay = Start();
  EXPECT_EQ(folderInTheWay.State, Health::Unusable);
  EXPECT_EQ(folderInTheWay.Reason, "14: unable to open database file (" + mSettingsPath + ")");
  EXPECT_TRUE(std::filesystem::is_directory(mSettingsPath));
  // A file that cannot be opened is not treated as damaged, so nothing is set aside.
  EXPECT_FALSE(std::filesystem::exists(folder + "/Orvane Lite (damaged).sqlite"));
}

TEST_F(SettingsTest, RecordingAnOpenedFileHardlyWaitsForTheDiskAndAnotherWriterDoesNotStopTheStart) {
  ASSERT_EQ(Start().State, Health::Usable);
  auto mode = OpenSettings()->SQLSelect("PRAGMA journal_mode");
  ASSERT_TRUE(mode && !mode->EOF());
  // The start leaves the file in write-ahead-log mode.
  EXPECT_EQ(mode->IdxField(1).StringValue(), "wal");
  mode.reset();
  {
    SqliteFaults faults;  // counts the calls of the connections opened from here on
    // Counts only the I/O calls on files with the settings file's name, so the user files made
    // below add nothing.
    faults.OnlyFilesNamed("Orvane Lite");
    // Drops the connection, so the restart opens one that the counter sees.
    DBConnection::SetDefault(nullptr);
    ASSERT_EQ(Start().State, Health::Usable);
    // Resets the counts, so only the record below is counted, not the start.
    faults.ResetCounts();
    EXPECT_GT(SettingsDatabase::AddToDatabaseInfo(UserFile("Shop.sqlite")), 0);
    EXPECT_LE(faults.Count(SqliteFaults::Call::Sync), 1) << "only the log's start is synced";
    faults.ResetCounts();
    EXPECT_TRUE(SettingsDatabase::WriteTabs(1, {{"Database", "Database", true}}));
    // The earlier write began the log, so this later record is expected to write pages without any
    // sync.
    EXPECT_GT(SettingsDatabase::AddToDatabaseInfo(UserFile("Shop.sqlite")), 0);
    EXPECT_GT(faults.Count(SqliteFaults::Call::Write), 0);
    EXPECT_EQ(faults.Count(SqliteFaults::Call::Sync), 0);
  }
  // Another program in the middle of a write does not keep this one from reading its history.
  auto other = OpenSettings();
  // In write-ahead-log mode, readers keep seeing the last committed state while another connection
  // holds the write lock, so the start can still read the history.
  other->SQLExecute("BEGIN EXCLUSIVE");
  other->SQLExecute("DELETE FROM DatabaseInfo");
  ASSERT_FALSE(other->Error()) << other->ErrorMessage();
  DBConnection::SetDefault(nullptr);
  DBObject::SetFactory(nullptr);
  ASSERT_EQ(Start().State, Health::Usable);
  // Both records used the same path, so there is one row, and the uncommitted delete is not
  // visible.
  EXPECT_EQ(RecentPaths(), (std::vector<std::string>{mFolder / "Shop.sqlite"}));
  // Discards the delete.
  other->Rollback();
}

TEST_F(SettingsTest, WhatWasRecordedBeforeTheProgramWasKilledIsThereWholeAtTheNextStart) {
  ASSERT_EQ(Start().State, Health::Usable);
  DBConnection::SetDefault(nullptr);
  // Drops the parent's connection before the fork, so the child opens its own and uses none made
  // before the fork.
  DBObject::SetFactory(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Killed right after its commits: its connection never closes, its log stays beside the file.
    const std::vector<SettingsDatabase::SavedTab> tabs{{"Database", "Database", false}, {"Orders", "Table", true}};
    // The steps run in order and stop at the first failure. ID 1 is the first row of the empty
    // table, which is the row this record gets.
    bool recorded = SettingsDatabase::InitializeTrevast().State == Health::Usable &&
                    SettingsDatabase::AddToDatabaseInfo(UserFile("Shop.sqlite")) > 0 &&
                    SettingsDatabase::WriteTabs(1, tabs);
    // _exit runs no destructors or exit handlers, so the connection is never closed and the log
    // stays. The child exits with 0 only when all three steps worked and the log exists.
    _exit(recorded && std::filesystem::exists(mSettingsPath + "-wal") ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Recovery is only worth checking once the child has recorded everything.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child never recorded the file";

  // This start must take in the log that the killed child left.
  ASSERT_EQ(Start().State, Health::Usable);
  EXPECT_TRUE(mDialogs.Messages().empty());
  EXPECT_EQ(RecentPaths(), (std::vector<std::string>{mFolder / "Shop.sqlite"}));
  const auto tabs = SettingsDatabase::ReadTabs(1);
  ASSERT_EQ(tabs.size(), 2u);
  // Tabs come back in the order they were written.
  EXPECT_EQ(tabs[1].TabName, "Orders");
  EXPECT_TRUE(tabs[1].Selected);
  auto check = OpenSettings()->SQLSelect("PRAGMA integrity_check");
  ASSERT_TRUE(check && !check->EOF());
  EXPECT_EQ(check->IdxField(1).StringValue(), "ok");
}

// Another copy of the program in the middle of a write, in a process of its own: it holds the
// file's write lock for a moment and lets it go. Returns once the lock is held.
pid_t WriteInAnotherProcessFor(const std::string& settingsPath, int milliseconds) {
  // A pipe used only as a signal from the child that the lock is held.
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    SQLiteDatabase db;
    db.DatabaseFile(FolderItem::Create(settingsPath));
    if (!db.Connect()) _exit(1);
    // BEGIN EXCLUSIVE plus an update that changes nothing makes this process the holder of the
    // write lock.
    db.SQLExecute("BEGIN EXCLUSIVE");
    db.SQLExecute("UPDATE DatabaseInfo SET Name = Name");
    // The byte is sent only once the lock is held. On failure, _exit closes the pipe without a
    // byte, and the parent returns -1.
    if (db.Error() || write(ready[1], "x", 1) != 1) _exit(1);
    // Keeps the lock for the given time before committing.
    usleep(useconds_t(milliseconds) * 1000);
    db.Commit();
    // The exit status tells whether the commit worked.
    _exit(db.Error() ? 1 : 0);
  }
  // Closes the parent's write end, so the read below sees end-of-file when the child dies. If the
  // fork failed, no writer remains, and the read returns at once.
  close(ready[1]);
  char byte = 0;
  const bool held = child > 0 && read(ready[0], &byte, 1) == 1;
  close(ready[0]);
  return held ? child : -1;
}

TEST_F(SettingsTest, AnotherCopyOfTheProgramWritingForAMomentNeitherStopsTheStartNorLosesARecord) {
  struct Case {
    const char* journal;  // a rollback journal (a file being made, or on a network volume), or the log
    bool recordWhileLocked;
  };
  // A start in rollback-journal mode during another's write, a start in log mode during another's
  // write, and a record in log mode made after a start but during another's write.
  for (const Case& c : {Case{"DELETE", false}, Case{"WAL", false}, Case{"WAL", true}}) {
    SCOPED_TRACE(std::string(c.journal) + (c.recordWhileLocked ? ", recording" : ", starting"));
    // A case that cannot go on ends here alone; the next starts afresh.
    [&] {
      ASSERT_EQ(Start().State, Health::Usable);
      DBConnection::SetDefault(nullptr);
      // Drops the store's connection, so the journal mode is set through a separate connection on
      // the file's first start.
      DBObject::SetFactory(nullptr);
      {
        auto db = OpenSettings();
        db->SQLExecute(std::string("PRAGMA journal_mode = ") + c.journal);
        ASSERT_FALSE(db->Error()) << db->ErrorMessage();
      }
      // In the recording case, the start happens before the other process takes the lock.
      if (c.recordWhileLocked) { ASSERT_EQ(Start().State, Health::Usable); }
      const pid_t other = WriteInAnotherProcessFor(mSettingsPath, 300);
      ASSERT_GT(other, 0);
      // In the starting cases, the start meets the held lock and must still come out usable.
      if (!c.recordWhileLocked) { EXPECT_EQ(Start().State, Health::Usable); }
      // The record is made while the other process may still hold the lock; it must succeed rather
      // than fail.
      EXPECT_GT(SettingsDatabase::AddToDatabaseInfo(UserFile("Shop.sqlite")), 0);
      int status = 0;
      ASSERT_EQ(waitpid(other, &status, 0), other);
      // The other process's commit must also succeed, so neither writer loses its change.
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      EXPECT_TRUE(mDialogs.Messages().empty());
      // Exactly one row for the file, whichever of the two committed first.
      EXPECT_EQ(Number(OpenSettings(), "SELECT count(*) FROM DatabaseInfo WHERE Name = 'Shop.sqlite'"), 1);
    }();
    DBConnection::SetDefault(nullptr);
    // Resets after every case, including one that ended early.
    DBObject::SetFactory(nullptr);
  }
}

TEST_F(SettingsTest, AFirstStartThatEndsHalfWayLeavesAFileTheNextStartCompletes) {
  // Makes the folder here, because the child connects directly instead of going through the start
  // routine.
  std::filesystem::create_directories(std::filesystem::path(mSettingsPath).parent_path());
  // A start that ends the moment its version is written, as a crash or a power cut would.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto connection = std::make_shared<DBConnection>();
    auto updater = std::make_shared<Trevast::Updater>();
    // Captures the original Update by value, so the wrapper can still call it. The observer ends
    // the child when it sees the version statement, inside the update, before anything after it
    // can finish.
    updater->Update = [update = updater->Update](const std::shared_ptr<DBConnection>& c, int32_t version) {
      c->Database()->ObserveStatements([](const std::string& sql) {
        if (sql == "PRAGMA user_version = 1") _exit(0);
      });
      update(c, version);
    };
    connection->Updater = updater;
    // Configures the child's connection the way the settings store's own start would.
    connection->SingleDatabase = true;
    connection->Connect(SettingsDatabase::FileName, "");
    // Reaching here means the version statement was never seen, which the parent reports as a
    // failure.
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child never wrote the version";

  ASSERT_EQ(Start().State, Health::Usable);
  // The half-made file must be finished by running the script on it, not set aside as damaged.
  EXPECT_TRUE(mDialogs.Messages().empty()) << "the script ran once, on a file without its tables";
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(mSettingsPath).parent_path() / "Orvane Lite (damaged).sqlite"));
  auto db = OpenSettings();
  EXPECT_EQ(Number(db, "PRAGMA user_version"), 1);
  EXPECT_EQ(TableCount(db), 3);
}

TEST_F(SettingsTest, CopiesOfTheProgramStartingTogetherOnANewFolderAllStartWithoutAWord) {
  constexpr int kCopies = 3, kRounds = 6;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Each round has its own new data folder, so every copy makes a first start on an empty
    // folder.
    const std::string data = mFolder / ("together" + std::to_string(round));
    std::filesystem::create_directories(data);
    // Set before the fork, so every child inherits it.
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    int gate[2];
    // Every child blocks reading this pipe. The read returns only when the last write end is
    // closed, which releases all of them at once.
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> copies;
    for (int i = 0; i < kCopies; ++i) {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        // Each child closes its inherited write end first; otherwise its own copy would keep its
        // read blocked.
        close(gate[1]);
        char go;
        (void)!read(gate[0], &go, 1);  // all start when the gate closes
        const bool started = SettingsDatabase::InitializeTrevast().State == Health::Usable;
        // Prints any messages, so a failing round shows what the copy reported.
        for (const auto& message : mDialogs.Messages()) fprintf(stderr, "%s\n", message.c_str());
        _exit(started && mDialogs.Messages().empty() ? 0 : 1);
      }
      copies.push_back(child);
    }
    close(gate[0]);
    // Closes the last write end, which opens the gate.
    close(gate[1]);
    for (const pid_t child : copies) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a copy told of an error or did not start";
    }
    // The round's file lies under this round's data home, not under mSettingsPath.
    const auto folder = std::filesystem::path(data) / DBConnection::GetAppFolderName();
    auto db = std::make_shared<SQLiteDatabase>();
    db->DatabaseFile(FolderItem::Create((folder / "Orvane Lite.sqlite").string()));
    EXPECT_TRUE(db->Connect());
    EXPECT_EQ(Number(db, "PRAGMA user_version"), 1);
    EXPECT_EQ(TableCount(db), 3);
    // No copy took another's half-made file for a damaged one.
    EXPECT_FALSE(std::filesystem::exists(folder / "Orvane Lite (damaged).sqlite"));
  }
}

TEST_F(SettingsTest, AFolderWhereNothingCanBeWrittenGivesTheHistoryReadOnlyAndKeepsTheFile) {
  // The file as a quit leaves it: in write-ahead-log mode, its log and index gone with the program.
  ASSERT_EQ(Start().State, Health::Usable);
  auto shop = UserFile("Shop.sqlite");
  auto orders = UserFile("Orders.sqlite");
  // Orders is recorded 100 seconds after Shop, so it must come first in the recent list.
  OpenAt(shop, 1700000000);
  OpenAt(orders, 1700000100);
  const int32_t shopID = SettingsDatabase::DatabaseID(shop);
  ASSERT_TRUE(SettingsDatabase::WriteTabs(shopID, {{"Database", "Database", false}, {"Items", "Table", true}}));
  // Closing lets the file drop its log and shared-memory index, as the check below requires.
  CloseSettings();
  ASSERT_FALSE(std::filesystem::exists(mSettingsPath + "-shm")) << "the file is still open";
  const std::string folder = std::filesystem::path(mSettingsPath).parent_path();

  struct Case {
    const char* journal;  // the mode the file is left in
    char versions;        // what the file's header says of it
  } cases[] = {
      {"wal", 2},
      // As an older build leaves it, or a user who set it back: the journal is made beside it at each write.
      {"delete", 1},
  };
  // For each case, the journal mode is set from a new connection before the folder is confined.
  for (const Case& c : cases) {
    {
      auto db = OpenSettings();
      auto mode = db->SQLSelect(std::string("PRAGMA journal_mode = ") + c.journal);
      const bool set = mode && !mode->EOF() && mode->IdxField(1).StringValue() == c.journal;
      EXPECT_TRUE(set) << c.journal;
      if (!set) continue;
    }
    const std::string before = TempFolder::Read(mSettingsPath);
    // In an SQLite header, bytes 18 and 19 hold the write and read format versions: 2 for
    // write-ahead log, 1 for rollback journal.
    EXPECT_EQ(before.substr(18, 2), std::string(2, c.versions)) << c.journal;
    for (auto kind : {ConfinedFolder::Kind::ReadOnly, ConfinedFolder::Kind::Full}) {
      SCOPED_TRACE(std::string(c.journal) + (kind == ConfinedFolder::Kind::ReadOnly ? ", read-only folder" : ", full disk"));
      // Runs the lambda with the folder confined. It returns the lambda's text, or nothing when
      // the system cannot make such a folder.
      auto seen = ConfinedFolder::Run(folder, kind, [&] {
        const auto outcome = Start();
        // Everything seen is gathered into one text, so the single comparison below shows all
        // differences at once.
        std::string text = "state " + std::to_string(int(outcome.State)) + "\n";
        for (const auto& path : RecentPaths()) text += "recent " + path + "\n";
        for (const auto& tab : SettingsDatabase::ReadTabs(SettingsDatabase::DatabaseID(shop))) text += "tab " + tab.TabName + "\n";
        // Nothing is recorded, nothing is tried and reported.
        text += "records " + std::to_string(SettingsDatabase::RecordsHistory()) + "\n";
        text += "recorded " + std::to_string(SettingsDatabase::AddToDatabaseInfo(UserFile("New.sqlite"))) + "\n";
        text += "recorded " + std::to_string(SettingsDatabase::AddToDatabaseInfo(shop)) + "\n";
        text += "tabs written " + std::to_string(SettingsDatabase::WriteTabs(shopID, {})) + "\n";
        for (const auto& message : mDialogs.Messages()) text += "told " + message + "\n";
        // Closes inside the confinement, so any writes made at close also meet the read-only
        // folder or full disk.
        CloseSettings();
        text += "file " + std::string(TempFolder::Read(mSettingsPath) == before ? "unchanged" : "changed") + "\n";
        // A journal left beside it would be played into it at the next start.
        if (std::filesystem::exists(mSettingsPath + "-journal")) text += "journal left\n";
        return text;
      });
      // The skip ends the whole test, including the other cases.
      if (!seen) GTEST_SKIP() << "this system lets no test make a read-only or a full file system";
      // Expected: a read-only state, Orders before Shop, both tabs, every write refused with 0, no
      // message shown, the file unchanged and no journal left.
      EXPECT_EQ(*seen, "state " + std::to_string(int(Health::ReadOnly)) + "\nrecent " + orders->NativePath() +
                           "\nrecent " + shop->NativePath() +
                           "\ntab Database\ntab Items\nrecords 0\nrecorded 0\nrecorded 0\ntabs written 0\nfile unchanged\n");
    }
    // The file must still be unchanged after the confinement ends.
    EXPECT_TRUE(TempFolder::Read(mSettingsPath) == before) << c.journal;
  }
  // With the folder writable again, a normal start keeps the old history.
  ASSERT_EQ(Start().State, Health::Usable);
  EXPECT_EQ(RecentPaths(), (std::vector<std::string>{orders->NativePath(), shop->NativePath()}));
}

TEST_F(SettingsTest, ASettingsFileWhoseRowsCannotBeReadIsSetAsideWholeAndNoQueryOfItRaises) {
  const std::string longText = std::string(200, 'p');  // rows that take many pages
  struct Case {
    std::string table;
    std::string row;
    bool replacedAtStart;  // the recent files meet it, before any window holds an ID from it
  } cases[] = {
      {"DatabaseInfo", "(FullPath, Name, LastAccessedTimestamp) VALUES ('/" + longText + "', 'p', '2000-01-01')", true},
      {"Tab", "(DatabaseID, TabName, TabType) VALUES (1, '" + longText + "', 'SQLEditor')", false},
  };
  // The copy is expected under the first set-aside name, since each case clears the folder first.
  const std::string aside = std::filesystem::path(mSettingsPath).parent_path() / "Orvane Lite (damaged).sqlite";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    // A case that cannot go on ends here alone; the settings are closed for the next.
    [&] {
      // Clears the folder, so each case starts from a new file with no earlier copy set aside.
      std::filesystem::remove_all(std::filesystem::path(mSettingsPath).parent_path());
      ASSERT_EQ(Start().State, Health::Usable);
      auto shop = UserFile("Shop.sqlite");
      const int32_t shopID = SettingsDatabase::AddToDatabaseInfo(shop);
      ASSERT_TRUE(SettingsDatabase::WriteTabs(shopID, {{"Database", "Database", false}, {"Items", "Table", true}}));
      CloseSettings();
      // Builds the mismatched file-and-log pair, with the given row added to the given table.
      ASSERT_TRUE(StaleLog::RestoreAnOlderCopyBesideANewerLog(mSettingsPath, c.table, c.row));
      // The bytes of the file and the log before the start, to compare with the copies set aside.
      const std::string file = TempFolder::Read(mSettingsPath), log = TempFolder::Read(mSettingsPath + "-wal");
      {
        SQLiteDatabase reader;  // read-only: its close copies no log into the file
        reader.DatabaseFile(FolderItem::Create(mSettingsPath));
        ASSERT_TRUE(reader.ConnectReadOnly());
        auto check = reader.SQLSelect("PRAGMA quick_check");
        // The check must not report "ok", which proves the damage is there.
        ASSERT_FALSE(check && !check->EOF() && check->IdxField(1).StringValue() == "ok") << "the fixture made no damage";
      }

      ASSERT_EQ(Start().State, Health::Usable) << "it opens";
      // Every read and write below must return normally on the damaged file, without raising.
      const auto recent = RecentPaths();
      const auto tabs = SettingsDatabase::ReadTabs(SettingsDatabase::DatabaseID(shop));
      const int32_t recorded = SettingsDatabase::AddToDatabaseInfo(UserFile("New.sqlite"));
      const bool tabsWritten = SettingsDatabase::WriteTabs(recorded, {{"Database", "Database", true}});
      if (c.replacedAtStart) {
        // A new file took its place at once: it remembers from now on.
        EXPECT_TRUE(recent.empty());
        EXPECT_GT(recorded, 0);
        EXPECT_TRUE(tabsWritten);
        EXPECT_EQ(Number(OpenSettings(), "SELECT count(*) FROM DatabaseInfo WHERE Name = 'New.sqlite'"), 1);
      } else {
        // Here the recent list loaded before the damage was found, so it still shows Shop. After
        // that, the history stops recording, and the new file takes effect only at the next start.
        EXPECT_EQ(recent, (std::vector<std::string>{shop->NativePath()}));
        EXPECT_TRUE(tabs.empty());
        EXPECT_FALSE(SettingsDatabase::RecordsHistory());
        EXPECT_EQ(recorded, 0);
        EXPECT_FALSE(tabsWritten);
      }
      // Kept beside, byte for byte, with its log.
      EXPECT_TRUE(TempFolder::Read(aside) == file);
      EXPECT_TRUE(TempFolder::Read(aside + "-wal") == log);
      // The next start has a sound file.
      CloseSettings();
      ASSERT_EQ(Start().State, Health::Usable);
      auto check = OpenSettings()->SQLSelect("PRAGMA quick_check");
      ASSERT_TRUE(check && !check->EOF());
      EXPECT_EQ(check->IdxField(1).StringValue(), "ok");
    }();
    // Closes after every case, even one that ended early.
    CloseSettings();
  }
}

TEST_F(SettingsTest, ACraftedColumnNameNeverRewritesOtherFilesRows) {
  ASSERT_EQ(Start().State, Health::Usable);
  {
    auto db = OpenSettings();
    // These column names contain "=" and "--". Pasted unquoted into an UPDATE, they would turn
    // whatever followed, including a WHERE clause, into a comment, and every row would be
    // rewritten.
    db->SQLExecuteScript("ALTER TABLE DatabaseInfo ADD COLUMN \"SaveInfo = SaveInfo --\" TEXT;"
                         "ALTER TABLE DatabaseInfo ADD COLUMN \"x] = 1 --\" TEXT;");
    ASSERT_FALSE(db->Error()) << db->ErrorMessage();
    // Commits, so the store's connection sees the new columns.
    db->Commit();
  }
  auto first = UserFile("first.sqlite");
  auto second = UserFile("second.sqlite");
  const int32_t firstID = SettingsDatabase::AddToDatabaseInfo(first);
  const int32_t secondID = SettingsDatabase::AddToDatabaseInfo(second);
  ASSERT_GT(firstID, 0);
  // IDs grow with each new row.
  ASSERT_GT(secondID, firstID);
  EXPECT_EQ(SettingsDatabase::AddToDatabaseInfo(first), firstID);  // an UPDATE of the first row only
  EXPECT_TRUE(mDialogs.Messages().empty());

  auto db = OpenSettings();
  // A repeat record adds no row.
  EXPECT_EQ(Number(db, "SELECT COUNT(*) FROM DatabaseInfo"), 2);
  auto rs = db->SQLSelect("SELECT FullPath, Name FROM DatabaseInfo WHERE ID = " + std::to_string(secondID));
  ASSERT_TRUE(rs && !rs->EOF());
  // The second file's row keeps its own path and name after the first file is updated.
  EXPECT_EQ(rs->IdxField(1).StringValue(), second->NativePath());
  EXPECT_EQ(rs->IdxField(2).StringValue(), "second.sqlite");
}

TEST_F(SettingsTest, RecordingTheSameFileTwiceKeepsOneRowWithTheLatestTime) {
  ASSERT_EQ(Start().State, Health::Usable);
  // The apostrophe in the name checks that the value is quoted properly in SQL.
  auto file = UserFile("O'Neil's data.sqlite");
  OpenAt(file, 1700000000);
  int32_t first = SettingsDatabase::AddToDatabaseInfo(file);
  // 86400 seconds, one day later.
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
  // Pins the same instant and formats it with Date, so the comparison does not depend on the text
  // format or time zone.
  EXPECT_EQ(rs->IdxField(3).StringValue(), Date().SQLDateTime());
}

TEST_F(SettingsTest, RecentFilesAreTheFiveNewestThatStillExistNewestFirst) {
  ASSERT_EQ(Start().State, Health::Usable);
  std::vector<std::shared_ptr<FolderItem>> files;
  for (int i = 0; i < 7; ++i) {
    files.push_back(UserFile("db" + std::to_string(i) + ".sqlite"));
    // Seven files, 60 seconds apart, each newer than the last.
    OpenAt(files.back(), 1700000000 + 60.0 * i);  // db6 is the newest
  }
  // Only the five newest rows appear, db6 down to db2.
  EXPECT_EQ(RecentPaths(), (std::vector<std::string>{files[6]->NativePath(), files[5]->NativePath(),
                                                     files[4]->NativePath(), files[3]->NativePath(),
                                                     files[2]->NativePath()}));

  ASSERT_TRUE(files[4]->Delete());  // the third newest has gone; no older file moves up
  // Four entries, not five: the five newest rows are chosen before missing files are dropped.
  EXPECT_EQ(RecentPaths(), (std::vector<std::string>{files[6]->NativePath(), files[5]->NativePath(),
                                                     files[3]->NativePath(), files[2]->NativePath()}));
  EXPECT_EQ(Number(OpenSettings(), "SELECT COUNT(*) FROM DatabaseInfo"), 7) << "rows are never deleted";
}

TEST_F(SettingsTest, AFilesTabsAreWrittenAndReadBackWithTheFrontTabMarked) {
  ASSERT_EQ(Start().State, Health::Usable);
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
  // Counts 3 only when the front tab is stored as 1 and every other tab as an empty string.
  EXPECT_EQ(Number(db, "SELECT COUNT(*) FROM Tab WHERE DatabaseID = " + std::to_string(id) +
                           " AND ((TabName = 'SQL Editor 1' AND Selected = 1) OR Selected = '')"),
            3);

  // Closing again replaces the rows; other files' rows stay.
  int32_t other = SettingsDatabase::AddToDatabaseInfo(UserFile("Other.sqlite"));
  // Another file's tabs, which the rewrite of the first file must leave alone.
  ASSERT_TRUE(SettingsDatabase::WriteTabs(other, {{"Database", "Database", true}}));
  ASSERT_TRUE(SettingsDatabase::WriteTabs(id, {{"Database", "Database", false}, {"Orders", "Table", true}}));
  read = SettingsDatabase::ReadTabs(id);
  ASSERT_EQ(read.size(), 2u);
  // The front tab is marked again after the rewrite.
  EXPECT_TRUE(read[1].Selected);
  // The other file still has its one tab.
  EXPECT_EQ(SettingsDatabase::ReadTabs(other).size(), 1u);
}

TEST_F(SettingsTest, AFailureWhileWritingTabsKeepsAllTheOldOnes) {
  ASSERT_EQ(Start().State, Health::Usable);
  int32_t id = SettingsDatabase::AddToDatabaseInfo(UserFile("Shop.sqlite"));
  const std::vector<SettingsDatabase::SavedTab> old = {
      {"Database", "Database", false}, {"SQL Editor 1", "SQLEditor", true}, {"Orders", "Table", false}};
  ASSERT_TRUE(SettingsDatabase::WriteTabs(id, old));
  {
    auto db = OpenSettings();
    // The trigger aborts the insert of a tab named Broken. The list places it between two good
    // tabs, so the write fails part-way through.
    db->SQLExecute("CREATE TRIGGER refuse BEFORE INSERT ON Tab WHEN NEW.TabName = 'Broken' "
                   "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // Commits, so the store's connection sees the trigger.
    db->Commit();
  }
  EXPECT_FALSE(SettingsDatabase::WriteTabs(id, {{"Database", "Database", false}, {"Broken", "Table", true},
                                                {"Later", "Table", false}}));
  ASSERT_EQ(mDialogs.Messages().size(), 1u);
  // Exactly one message is shown, and it carries the trigger's text.
  EXPECT_NE(mDialogs.Messages()[0].find("refused"), std::string::npos) << mDialogs.Messages()[0];

  // The old three tabs come back in order, so the failed write left no trace.
  auto read = SettingsDatabase::ReadTabs(id);
  ASSERT_EQ(read.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(read[i].TabName, old[i].TabName);
  EXPECT_EQ(Number(OpenSettings(), "SELECT COUNT(*) FROM Tab"), 3) << "seen from outside too";

  // Nothing is left pending: the next closing writes as usual.
  ASSERT_TRUE(SettingsDatabase::WriteTabs(id, {{"Database", "Database", true}}));
  // Only the new single tab remains.
  EXPECT_EQ(Number(OpenSettings(), "SELECT COUNT(*) FROM Tab"), 1);
}

TEST_F(SettingsTest, TabsOfNoFileAreNeitherDeletedNorWritten) {
  ASSERT_EQ(Start().State, Health::Usable);
  // IDs of 0 or below name no file, so nothing is deleted.
  EXPECT_FALSE(Tab::DeleteAll(0));
  EXPECT_FALSE(Tab::DeleteAll(-3));
  // The write is refused for ID 0 as well, and no row is added.
  EXPECT_FALSE(SettingsDatabase::WriteTabs(0, {{"Database", "Database", true}}));
  EXPECT_EQ(Number(OpenSettings(), "SELECT COUNT(*) FROM Tab"), 0);
  EXPECT_TRUE(Tab::DeleteAll(12)) << "a file without rows is deleted all the same";
}

}  // namespace
