// The database window's writes while the disk fails, one run per failure point: Commit, closing
// with open work, the saved tabs written on close, the schema export and a .sql save. At every
// point the user is told, nothing that failed is reported as done, and the file read back from
// outside holds its old state or its new one, whole (the old one byte for byte).
#include "WindowCommandTesting.h"

#include "data/DatabaseExtensions.h"
#include "screens/DatabaseErrorDisplay.h"
#include "screens/SQLEditorScreen.h"
#include "support/FailureWalk.h"

#include <filesystem>

namespace {

using Texts = std::vector<std::string>;

class MainWindowFailuresTest : public WindowCommandTest {
protected:
  void TearDown() override {
    Release();
    WindowCommandTest::TearDown();
  }

  // A new file "walk.db" (table A with one row) in a new window, with one more row waiting in its
  // open transaction.
  MainWindow& WithOpenWork() {
    Release();
    for (const char* suffix : {"", "-journal"}) std::filesystem::remove(mFolder / ("walk.db" + std::string(suffix)));
    mPath = MakeFile("walk.db", "CREATE TABLE A (x, y); INSERT INTO A VALUES (1, 2);");
    mOldBytes = TempFolder::Read(mPath);
    MainWindow& w = Open(mPath);
    w.SqliteDB()->SQLExecute("INSERT INTO A VALUES (10, 20)");
    EXPECT_FALSE(w.SqliteDB()->Error());
    mDialogs.emplace();
    return w;
  }
  // Closes the window, discarding what still waits, and lets go of the file.
  void Release() {
    if (mWindows.empty()) return;
    DialogResponder discard;
    discard.Respond = [](const DialogRequest&) { return DialogAnswer{DialogAnswer::Button::Alternate, nullptr}; };
    for (auto& window : mWindows)
      if (!window->IsClosed()) window->Close();
    mWindows.clear();
    UiEvents::Process();
  }

  // A's rows as the file holds them, read through a connection of its own.
  std::string Stored() const {
    SQLiteDatabase outside;
    outside.DatabaseFile(FolderItem::Create(mPath));
    if (!outside.Connect()) return "<" + outside.ErrorMessage() + ">";
    std::string rows = Scalar(outside, "SELECT group_concat(x) FROM (SELECT x FROM A ORDER BY x)");
    outside.Close();
    return rows;
  }
  // With every window closed: a file that holds its old rows holds its old bytes.
  void ExpectWholeAfterRelease(const std::string& point) {
    Release();
    const std::string rows = Stored();
    EXPECT_TRUE(rows == "1" || rows == "1,10") << point << ": the file holds " << rows;
    if (rows == "1") {
      EXPECT_EQ(TempFolder::Read(mPath), mOldBytes) << point << ": the old file changed";
    }
  }
  // Whether the status line ends with the report, a note before it or none.
  bool ShowsReport(MainWindow& w, const std::string& report) {
    const std::string shown = w.MainStatus().ShownText();
    return shown.size() >= report.size() && shown.compare(shown.size() - report.size(), report.size(), report) == 0 &&
           StatusShows(w, shown);
  }
  // Whether the status line tells, whole, that what followed the commit could not be read again
  // (the tables and views, a page's rows), and what to do, then that the changes were committed:
  // never beside the bare success report, where no error of the commit follows.
  bool TellsUnread(MainWindow& w) {
    std::string shown = w.MainStatus().ShownText();
    const std::string committed = " The changes were committed.";
    if (shown.size() < committed.size() || shown.compare(shown.size() - committed.size(), committed.size(), committed))
      return false;
    shown.resize(shown.size() - committed.size());
    auto endsWith = [&](const std::string& end) {
      return shown.size() >= end.size() && shown.compare(shown.size() - end.size(), end.size(), end) == 0;
    };
    return shown.find(" could not be read: ") != std::string::npos &&
           (endsWith(" to try again.") || endsWith(" when it is done.")) && StatusShows(w, w.MainStatus().ShownText());
  }
  bool Told(const std::string& start) const {
    for (const auto& message : mDialogs->Messages())
      if (message.rfind(start, 0) == 0) return true;
    return false;
  }

  std::string mPath;
  std::string mOldBytes;
  std::optional<DialogResponder> mDialogs;
};

}  // namespace

TEST_F(MainWindowFailuresTest, ACommitThatFailsAnywhereIsToldAndWhatItKeepsCanBeCommittedLater) {
  MainWindow* w = nullptr;
  const int points = FailureWalk::Sqlite(
      "walk.db",
      {.prepare = [&] { w = &WithOpenWork(); },
       .action = [&] { w->WinToolbar().CommitButton->Push(); },
       .promise = {.state = [&] { return Stored(); },
                   // The commit reported as done, or what could not be read again after it (the
                   // tables and views) told in place of that: neither tells of a failed commit.
                   .told = [&] { return !ShowsReport(*w, "Command completed successfully") && !TellsUnread(*w); },
                   .allowed = {{"1,10", false}, {"1", true}}},
       .check =
           [&](const std::string& point) {
             const auto db = w->SqliteDB();
             if (Stored() == "1") {
               // When the engine undid the work, the window reloads the schema (which clears the
               // error state) after telling the user; the message box carries the error then.
               // A commit refused with its work waiting says what the refusal holds up.
               std::string error = DatabaseExtensions::CommitRefusedText(*db);
               if (error.empty()) error = DatabaseExtensions::ErrorText(*db);
               if (error.empty() && !mDialogs->Shown().empty()) error = mDialogs->Shown().back().explanation;
               EXPECT_FALSE(error.empty()) << point;
               EXPECT_TRUE(ShowsReport(*w, error)) << point << ": the status line does not show " << error;
               // The work is still there for the next commit, or the user was told it is gone.
               if (db->InTransaction()) {
                 w->WinToolbar().CommitButton->Push();
                 EXPECT_EQ(Stored(), "1,10") << point << ": the kept work did not reach the file";
               } else {
                 EXPECT_TRUE(Told("The changes to \"walk.db\" could not be committed and were undone."))
                     << point << ": lost quietly";
               }
             }
             ExpectWholeAfterRelease(point);
           }});
  EXPECT_GT(points, 5);
}

TEST_F(MainWindowFailuresTest, ClosingWithOpenWorkThatFailsAnywhereKeepsTheWindowOrCommitsAll) {
  MainWindow* w = nullptr;
  const int points = FailureWalk::Sqlite(
      "walk.db",
      {.prepare = [&] { w = &WithOpenWork(); },
       .action = [&] { w->Close(); },
       // Committed; or refused and asked about, or undone by the engine and said so.
       .promise = {.state = [&] { return Stored(); },
                   .told = [&] { return Told("The changes to \"walk.db\" could not be committed"); },
                   .allowed = {{"1,10", false}, {"1", true}}},
       .check =
           [&](const std::string& point) {
             if (!w->IsClosed()) {
               // "Keep Open" (the default answer) kept the work for the next close.
               ASSERT_TRUE(w->SqliteDB()->InTransaction()) << point << ": the window was kept, its work was not";
               w->Close();
               EXPECT_TRUE(w->IsClosed()) << point;
               EXPECT_EQ(Stored(), "1,10") << point << ": the kept work did not reach the file";
             } else if (Stored() == "1") {
               // Undone by the engine, which leaves nothing to keep the window for.
               EXPECT_TRUE(Told("The changes to \"walk.db\" could not be committed and were undone.")) << point;
             }
             ExpectWholeAfterRelease(point);
           }});
  EXPECT_GT(points, 5);
}

TEST_F(MainWindowFailuresTest, SavedTabsThatFailAnywhereAreToldAndTheOldOnesStayWhole) {
  // The wall clock stands still for the walk. A reopened file's record stamped in a new second is
  // written again, and whether the log was read after its last write decides how many
  // shared-memory locks the close takes: every run must reach the same ones. It goes on however
  // the walk ends, so no later test starts with it still.
  struct StillClock {
    StillClock() { Clock::SetTestUnixNow(1.7e9); }
    ~StillClock() { Clock::SetTestUnixNow(std::nullopt); }
  } still;
  MainWindow* w = nullptr;
  auto saved = [&] {
    SQLiteDatabase settings;
    settings.DatabaseFile(FolderItem::Create(SettingsPath()));
    if (!settings.Connect()) return "<" + settings.ErrorMessage() + ">";
    const std::string tabs =
        Scalar(settings, "SELECT group_concat(TabName || Selected, ';') FROM (SELECT * FROM Tab ORDER BY ID)");
    settings.Close();
    return tabs;
  };
  const int points = FailureWalk::Sqlite(
      "Orvane Lite",
      {.prepare =
           [&] {
             // Saved with A in front; this time b and an SQL editor are open, the editor in front.
             Release();
             // Made again, so that the settings file goes through the failing disk too, and every
             // run starts from the same file and log.
             Trevast::DBConnection::SetDefault(nullptr);
             for (const char* suffix : {"", "-journal", "-wal", "-shm"})
               std::filesystem::remove(SettingsPath() + suffix);
             ASSERT_EQ(SettingsDatabase::InitializeTrevast().State, SettingsDatabase::Health::Usable);
             std::filesystem::remove(mFolder / "tabs.db");
             mPath = SampleFile("tabs.db");
             MainWindow& first = Open(mPath);
             while (first.Tabs().tabCount() > 1) first.Tabs().removeTab(1);
             DoubleClick(first, "A");
             first.Close();
             w = &Open(mPath);
             w->Tabs().removeTab(1);
             DoubleClick(*w, "b");
             w->WinToolbar().SQLEditorButton->Push();
             // The opened file's record is written now, not by a timer in the middle of the close.
             SettingsDatabase::WriteWaitingDatabaseInfo();
             mDialogs.emplace();
           },
       .action = [&] { w->Close(); },
       .promise = {.state = saved,
                   .told = [&] { return Told("The tabs of \"tabs.db\" could not be saved."); },
                   .allowed = {{"Database;b;SQL Editor 11", false}, {"Database;A1", true}}},
       .check = [&](const std::string& point) { EXPECT_TRUE(w->IsClosed()) << point << ": the tabs keep no window open"; }});
  EXPECT_GT(points, 5);
}

TEST_F(MainWindowFailuresTest, ASchemaExportOrSqlSaveThatFailsAnywhereIsToldAndLeavesTheOldFile) {
  struct Case {
    const char* name;
    std::string command;
    std::string message;
  } cases[] = {
      {"schema export", "FileExportSchemaasSQL", "The schema could not be written to \"out.sql\"."},
      {".sql save", "FileSave", "There was an error saving the SQL file."},
  };
  const std::string target = mFolder / "out.sql";
  for (const Case& c : cases) {
    MainWindow* w = nullptr;
    std::string written;
    auto prepare = [&] {
      Release();
      for (const char* suffix : {"", "-journal"}) std::filesystem::remove(mFolder / ("walk.db" + std::string(suffix)));
      mPath = MakeFile("walk.db", "CREATE TABLE A (x, y);");
      w = &Open(mPath);
      w->WinToolbar().SQLEditorButton->Push();
      auto page = std::dynamic_pointer_cast<SQLEditorScreen>(w->Tabs().Screen(w->Tabs().value()));
      ASSERT_TRUE(page);
      page->SQLCommand("SELECT x FROM A");
      TempFolder::Write(target, "the old file");
      mDialogs.emplace();
      mDialogs->ChooseFile(FolderItem::Create(target));
    };
    auto run = [&] { EXPECT_TRUE(Command(c.command)); };
    // What a write that succeeds leaves.
    prepare();
    run();
    written = TempFolder::Read(target);
    EXPECT_NE(written, "the old file") << c.name;
    if (written == "the old file") continue;

    const int points = FailureWalk::Files(
        {.prepare = prepare,
         .action = run,
         .promise = {.state =
                         [&] {
                           const std::string now = TempFolder::Read(target);
                           return now == written ? "new" : now == "the old file" ? "old" : now;
                         },
                     .told = [&] { return Told(c.message); },
                     .allowed = {{"new", false}, {"old", true}}},
         .check =
             [&](const std::string& point) {
               // Nothing is left beside it: the folder holds the file, the database and the settings.
               for (const auto& entry : std::filesystem::directory_iterator(mFolder.Path()))
                 EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << c.name << ", " << point;
             }});
    EXPECT_GE(points, 4) << c.name;
  }
}
