// The program's start and end as a user meets them: launch documents, the chooser, the settings
// database in good and bad shape, the quit paths and the recent files across restarts.
#include "ShellTesting.h"

#include "app/RecentFileMenu.h"
#include "framework/DatabaseField.h"
#include "framework/DialogResponder.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "framework/Screen.h"
#include "prefs/Preferences.h"
#include "store/SettingsDatabase.h"
#include "support/ConfinedFolder.h"
#include "support/SqliteFaults.h"
#include "support/StaleLog.h"
#include "support/UiEvents.h"

#include <QAction>
#include <QCoreApplication>
#include <fstream>

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Counts how often the preferences are written, and whether a database window was still open then.
struct CountingPrefs : PreferencesModule::Prefs {
  int saves = 0;
  bool windowOpenAtSave = false;
  bool Save() override {
    ++saves;
    for (Window* w : Window::List())
      if (dynamic_cast<MainWindow*>(w) && !w->IsClosed()) windowOpenAtSave = true;
    return Prefs::Save();
  }
};

}  // namespace

// The ran flag matters because an ASSERT inside the callback only returns from the lambda, so a
// run that never calls it would otherwise pass silently.
TEST_F(ShellTest, WithoutFilesTheChooserIsShownCentredOnTheMainScreen) {
  DialogResponder responder;
  bool ran = false;
  int code = RunProgram({}, [&](OrvaneApp&) {
    ran = true;
    auto choosers = WindowsOf<StartupWindow>();
    ASSERT_EQ(choosers.size(), 1u);
    EXPECT_TRUE(choosers[0]->Visible());
    ScreenInfo main = Screen(0);
    // Integer centring: on a 1920-pixel-wide screen a 600-pixel chooser must sit at (1920 - 600) /
    // 2 = 660, and an odd difference drops the half pixel.
    EXPECT_EQ(choosers[0]->Left(), (main.Width - choosers[0]->Width()) / 2);
    EXPECT_EQ(choosers[0]->Top(), (main.Height - choosers[0]->Height()) / 2);
    EXPECT_TRUE(WindowsOf<MainWindow>().empty());
    EXPECT_EQ(FileOpenRecent()->Count(), 0);
  });
  EXPECT_TRUE(ran);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(responder.Shown().empty());
  EXPECT_TRUE(std::filesystem::exists(SettingsPath()));
  std::string prefs = TempFolder::Read(PreferencesPath());
  // The plist text is matched literally, newline and tab included, so a change in how the file is
  // indented fails this check even when AutoCommit is still true.
  EXPECT_TRUE(Contains(prefs, "<key>AutoCommit</key>\n\t<true/>")) << prefs;
}

TEST_F(ShellTest, TwoDatabaseFilesOpenTwoWindowsAndBecomeTheRecentFiles) {
  std::string a = NewDatabase("a.sqlite"), b = NewDatabase("b.sqlite");
  DialogResponder responder;
  int code = RunProgram({a, b}, [&](OrvaneApp&) {
    EXPECT_EQ(Titles(WindowsOf<MainWindow>()), (std::vector<std::string>{"a.sqlite", "b.sqlite"}));
    EXPECT_TRUE(WindowsOf<StartupWindow>().empty());  // never made while documents arrive
    // Newest first: b was opened after a, so it heads the list, and the shortcuts are numbered
    // from 1 in list order.
    EXPECT_EQ(EntryTexts(FileOpenRecent()), (std::vector<std::string>{"b.sqlite", "a.sqlite"}));
    EXPECT_EQ(FileOpenRecent()->Item(0)->PortableShortcut(), "Ctrl+1");
    EXPECT_EQ(FileOpenRecent()->Item(1)->PortableShortcut(), "Ctrl+2");
    // Enabling the menus first is what gives the Window menu entries their plain file names
    // instead of the numbered titles.
    MainMenu::Shared()->EnableMenuItems();
    EXPECT_EQ(EntryTexts(WindowMenu(), 3), (std::vector<std::string>{"a.sqlite", "b.sqlite"}));
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(responder.Shown().empty());
  // The settings file is read directly after the run, so this checks what was written to disk, not
  // what the program held in memory.
  SQLiteDatabase settings;
  settings.DatabaseFile(FolderItem::Create(SettingsPath()));
  ASSERT_TRUE(settings.Connect());
  // ORDER BY makes the comparison independent of insertion order; both files share a folder, so a
  // sorts before b.
  auto rows = settings.SQLSelect("SELECT FullPath FROM DatabaseInfo ORDER BY FullPath");
  std::vector<std::string> paths;
  // The query has one column, so IdxField(1) is that column.
  for (; rows && !rows->EOF(); rows->MoveNext()) paths.push_back(rows->IdxField(1).StringValue());
  EXPECT_EQ(paths, (std::vector<std::string>{a, b}));
}

TEST_F(ShellTest, AFileThatIsNoDatabaseIsReportedAndTheChooserTakesItsPlace) {
  std::string notes = mFolder / "notes.txt";
  // The file is not empty, because SQLite opens an empty file as a new empty database; text
  // content is what produces the not-a-database error.
  TempFolder::Write(notes, std::string(3000, 'x'));
  DialogResponder responder;
  int code = RunProgram({notes}, [&](OrvaneApp&) {
    EXPECT_TRUE(WindowsOf<MainWindow>().empty());
    auto choosers = WindowsOf<StartupWindow>();
    ASSERT_EQ(choosers.size(), 1u);
    EXPECT_TRUE(choosers[0]->Visible());
    // A file that failed to open never enters the recent list.
    EXPECT_TRUE(EntryTexts(FileOpenRecent()).empty());
  });
  EXPECT_EQ(code, 0);
  ASSERT_EQ(responder.Shown().size(), 1u);
  EXPECT_EQ(responder.Shown()[0].message, "\"notes.txt\" could not be opened.");
  EXPECT_EQ(responder.Shown()[0].explanation, "26: file is not a database");
}

TEST_F(ShellTest, EveryQuitPathClosesTheWindowsThenSavesThePreferencesOnce) {
  std::string a = NewDatabase("a.sqlite"), b = NewDatabase("b.sqlite");
  struct Case {
    const char* name;
    std::function<void()> quit;
  } cases[] = {
      {"quit request", [] { App().RequestQuit(); }},
      {"File > Quit", [] { MainMenu::Shared()->Child("FileQuit")->Choose(); }},
      {"desktop session", [] { QCoreApplication::quit(); }},
  };
  for (const Case& c : cases) {
    // A fresh counter for each case, so each quit path is judged on its own saves.
    auto prefs = std::make_shared<CountingPrefs>();
    int code = RunProgram({a, b}, [&](OrvaneApp&) {
      // Installed inside the run, after startup, so only saves from here on are counted.
      PreferencesModule::Preferences = prefs;
      auto windows = WindowsOf<MainWindow>();
      ASSERT_EQ(windows.size(), 2u);
      // Moving each window stores a Left value under its title, which the preferences file must
      // still hold after the quit (checked below).
      windows[0]->Left(40);
      windows[1]->Left(60);
      // The three cases are the application's own request, the menu command, and Qt's quit as the
      // desktop session's end would send it.
      c.quit();
      EXPECT_TRUE(App().Quitting()) << c.name;
    });
    EXPECT_EQ(code, 0) << c.name;
    EXPECT_EQ(prefs->saves, 1) << c.name;
    // Together with the count of one, this requires the single save to come after every database
    // window has closed.
    EXPECT_FALSE(prefs->windowOpenAtSave) << c.name;
    std::string text = TempFolder::Read(PreferencesPath());
    EXPECT_TRUE(Contains(text, "<key>a.sqliteLeft</key>") && Contains(text, "<key>b.sqliteLeft</key>")) << c.name;
  }
}

TEST_F(ShellTest, HidingTheLastVisibleWindowQuitsThroughTheQuitPath) {
  bool guardFired = false;
  // args owns the characters that argv points to, and argv ends with a null entry, as main
  // receives it.
  std::vector<std::string> args{"orvane"};
  char* argv[] = {args[0].data(), nullptr};
  int argc = 1;
  // The app is built directly here, so the run can only end through its own quit handling.
  OrvaneApp app(argc, argv);
  // A zero-delay timer fires once the event loop is running, by which time the chooser exists.
  QTimer::singleShot(0, [&] {
    auto choosers = WindowsOf<StartupWindow>();
    ASSERT_EQ(choosers.size(), 1u);
    choosers[0]->Hide();  // as its Cancel button does
  });
  // Only against a hang: the hide must end the run long before this.
  QTimer::singleShot(60000, [&] {
    guardFired = true;
    app.RequestQuit();
  });
  EXPECT_EQ(app.Run(), 0);
  // The run ended before the guard timer, so hiding the chooser is what quit.
  EXPECT_FALSE(guardFired);
  // The quit path wrote the preferences even though no database window was ever open.
  EXPECT_TRUE(std::filesystem::exists(PreferencesPath()));
}

TEST_F(ShellTest, ClosingTheLastDatabaseWindowBringsTheChooserBack) {
  std::string a = NewDatabase("a.sqlite");
  RunProgram({a}, [&](OrvaneApp& app) {
    auto windows = WindowsOf<MainWindow>();
    ASSERT_EQ(windows.size(), 1u);
    windows[0]->Close();
    // Pending events run before checking, so the chooser's return has had its chance to happen.
    UiEvents::Process();
    EXPECT_FALSE(app.Quitting());
    auto choosers = WindowsOf<StartupWindow>();
    ASSERT_EQ(choosers.size(), 1u);
    EXPECT_TRUE(choosers[0]->Visible());
    // A database window that opens hides it again.
    app.OpenDocument(FolderItem::Create(a));
    EXPECT_FALSE(choosers[0]->Visible());
  });
}

namespace {

// Page one is kept, so the file still opens and reads as SQLite, while every later page is
// overwritten with filler bytes.
void MakeEverythingButTheFirstPageGarbage(const std::string& path) {
  int64_t pageSize = 0;
  {
    SQLiteDatabase db;
    db.DatabaseFile(FolderItem::Create(path));
    ASSERT_TRUE(db.Connect());
    // What the program wrote may still be in the write-ahead log: into the file with it first.
    db.SQLSelect("PRAGMA wal_checkpoint(TRUNCATE)");
    // For example, with 4096-byte pages and a 16384-byte file, bytes 4096 to 16383 (12288 of them)
    // are overwritten.
    pageSize = db.SQLSelect("PRAGMA page_size")->IdxField(1).Int64Value();
    db.Close();
  }
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekg(0, std::ios::end);
  int64_t size = file.tellg();
  // A file of one page would leave nothing to damage.
  ASSERT_GT(size, pageSize);
  file.seekp(pageSize);
  file << std::string(size_t(size - pageSize), '\xA5');
}

}  // namespace

TEST_F(ShellTest, ASettingsDatabaseWhoseHistoryCannotBeReadGivesAnEmptyListAndTheProgramGoesOn) {
  std::string a = NewDatabase("a.sqlite");
  // The settings database now exists and holds a in its history for each case to damage.
  RunProgram({a}, nullptr);  // makes the settings database with one file in its history

  struct Case {
    const char* name;
    std::function<void()> damage;
  } cases[] = {
      {"damaged tables", [&] { MakeEverythingButTheFirstPageGarbage(SettingsPath()); }},
      {"failed schema script",
       [&] {
         // The old file is removed first, so this case does not build on the damage left by the
         // previous one.
         std::filesystem::remove(SettingsPath());
         SQLiteDatabase db;
         db.DatabaseFile(FolderItem::Create(SettingsPath()));
         ASSERT_TRUE(db.CreateDatabaseFile());
         // A view takes the name DatabaseInfo with a single Name column, so statements that expect
         // the history table fail against it.
         db.SQLExecute("CREATE VIEW DatabaseInfo AS SELECT 1 AS Name");
         db.Commit();
         db.Close();
       }},
  };
  for (const Case& c : cases) {
    c.damage();
    DialogResponder responder;
    bool ran = false;
    int code = RunProgram({}, [&](OrvaneApp& app) {
      ran = true;
      // An unreadable history gives an empty recent list rather than an error.
      EXPECT_EQ(FileOpenRecent()->Count(), 0) << c.name;
      app.OpenDocument(FolderItem::Create(a));
      EXPECT_EQ(Titles(WindowsOf<MainWindow>()), (std::vector<std::string>{"a.sqlite"})) << c.name;
    });
    EXPECT_TRUE(ran) << c.name;
    EXPECT_EQ(code, 0) << c.name;
    // Neither the generic internal-error text nor the settings-creation failure may appear; other
    // notices are allowed.
    for (const auto& message : responder.Messages()) {
      EXPECT_NE(message, Application::kInternalErrorMessage) << c.name;
      EXPECT_NE(message, "Unable to create Orvane database file.") << c.name;
    }
  }
}

namespace {

// As the program's end leaves the settings file: closed, though records the store keeps still name it.
void CloseSettings() {
  // Closes and clears the default connection, so no handle stays on the file while the test
  // replaces its contents.
  if (auto connection = Trevast::DBConnection::Default(); connection && connection->Database())
    connection->Database()->Close();
  Trevast::DBConnection::SetDefault(nullptr);
}

}  // namespace

TEST_F(ShellTest, ASettingsFileWhoseSavedTabsCannotBeReadNeverEndsTheProgram) {
  const std::string a = NewDatabase("a.sqlite");
  RunProgram({a}, nullptr);  // a and its tabs are remembered
  CloseSettings();
  // Restored from a copy beside a newer log: a's tabs can no longer be read.
  ASSERT_TRUE(StaleLog::RestoreAnOlderCopyBesideANewerLog(
      SettingsPath(), "Tab", "(DatabaseID, TabName, TabType) VALUES (1, '" + std::string(200, 'q') + "', 'SQLEditor')"));
  // The damaged file's exact bytes are kept, to compare with the copy the program sets aside.
  const std::string file = TempFolder::Read(SettingsPath());
  // Two starts: the first meets the damaged file, and the second runs on the file that replaced
  // it.
  for (int start = 1; start <= 2; ++start) {
    DialogResponder responder;
    bool ran = false;
    const int code = RunProgram({a}, [&](OrvaneApp&) {
      ran = true;
      EXPECT_EQ(Titles(WindowsOf<MainWindow>()), (std::vector<std::string>{"a.sqlite"})) << "start " << start;
    });
    EXPECT_TRUE(ran) << "start " << start;
    EXPECT_EQ(code, 0) << "start " << start;
    for (const auto& message : responder.Messages())
      EXPECT_NE(message, Application::kInternalErrorMessage) << "start " << start;
  }
  // Set aside whole; the second start had a new file that remembers a again.
  EXPECT_TRUE(TempFolder::Read(ProgramFolder() + "/Orvane Lite (damaged).sqlite") == file);
  SQLiteDatabase settings;
  settings.DatabaseFile(FolderItem::Create(SettingsPath()));
  ASSERT_TRUE(settings.Connect());
  auto rs = settings.SQLSelect("SELECT count(*) FROM Tab WHERE DatabaseID = (SELECT ID FROM DatabaseInfo WHERE Name = 'a.sqlite')");
  ASSERT_TRUE(rs && !rs->EOF());
  // After two starts a has exactly one tab remembered, and the damaged tab is not among them.
  EXPECT_EQ(rs->IdxField(1).Int64Value(), 1) << "the Database tab";
}

TEST_F(ShellTest, ASettingsFolderWhereNothingCanBeWrittenStillStartsWithTheHistoryAndANotice) {
  const std::string a = NewDatabase("a.sqlite"), b = NewDatabase("b.sqlite"), c = NewDatabase("c.sqlite");
  // This run leaves a in the history, so the confined runs below must still list it.
  RunProgram({a}, nullptr);
  CloseSettings();
  struct Case {
    const char* journal;  // the mode the settings file is left in (an older build left no log)
    ConfinedFolder::Kind kind;
  } cases[] = {
      {"wal", ConfinedFolder::Kind::ReadOnly},
      {"wal", ConfinedFolder::Kind::Full},
      {"delete", ConfinedFolder::Kind::ReadOnly},
      {"delete", ConfinedFolder::Kind::Full},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.journal) + (k.kind == ConfinedFolder::Kind::ReadOnly ? ", read-only folder" : ", full disk"));
    {
      SQLiteDatabase settings;
      settings.DatabaseFile(FolderItem::Create(SettingsPath()));
      EXPECT_TRUE(settings.Connect());
      auto mode = settings.SQLSelect(std::string("PRAGMA journal_mode = ") + k.journal);
      const bool set = mode && !mode->EOF() && mode->IdxField(1).StringValue() == k.journal;
      EXPECT_TRUE(set);
      if (!set) continue;
    }
    // Snapshot of the file, to prove below that the confined run wrote nothing into it.
    const std::string before = TempFolder::Read(SettingsPath());
    auto seen = ConfinedFolder::Run(ProgramFolder(), k.kind, [&] {
      DialogResponder responder;
      // The transcript gathers windows, recent entries, exit code and notices, so a single
      // comparison checks all of them and their order.
      std::string text;
      const int code = RunProgram({b}, [&](OrvaneApp& app) {
        app.OpenDocument(FolderItem::Create(c));  // a second file opened in the same session
        for (const auto& title : Titles(WindowsOf<MainWindow>())) text += "window " + title + "\n";
        for (const auto& entry : EntryTexts(FileOpenRecent())) text += "recent " + entry + "\n";
      });
      text += "ended " + std::to_string(code) + "\n";
      for (const auto& shown : responder.Shown())
        text += "told " + shown.message + (shown.explanation.empty() ? "" : " / with a reason") + "\n";
      return text;
    });
    // GTEST_SKIP returns from the test, so the remaining cases are skipped too.
    if (!seen) GTEST_SKIP() << "this system lets no test make a read-only or a full file system";
    // a is still listed below b and c: the history was read even though nothing could be written.
    // Exactly one notice appears, and it carries a reason.
    EXPECT_EQ(*seen, "window b.sqlite\nwindow c.sqlite\nrecent c.sqlite\nrecent b.sqlite\nrecent a.sqlite\nended 0\ntold " +
                         SettingsDatabase::ReadOnlyMessage + " / with a reason\n");
    EXPECT_TRUE(TempFolder::Read(SettingsPath()) == before);
  }
}

TEST_F(ShellTest, ASettingsFileThatCannotBeOpenedIsReportedAndTheProgramEnds) {
  // A damaged file is set aside and replaced; a folder in its place cannot be.
  std::filesystem::create_directories(SettingsPath());
  DialogResponder responder;
  bool ran = false;
  int code = RunProgram({NewDatabase("a.sqlite")}, [&](OrvaneApp&) { ran = true; });
  // The callback never ran, so the program ended before any window was shown.
  EXPECT_FALSE(ran);
  EXPECT_NE(code, 0);
  EXPECT_EQ(responder.Messages(), (std::vector<std::string>{"Unable to create Orvane database file."}));
  ASSERT_EQ(responder.Shown().size(), 1u);
  // The explanation joins SQLite's result code, its message and the file's path.
  EXPECT_EQ(responder.Shown()[0].explanation, "14: unable to open database file (" + SettingsPath() + ")");
  EXPECT_TRUE(WindowsOf<MainWindow>().empty());
}

TEST_F(ShellTest, TheSettingsDatabasesHealthDecidesOnceWhetherTheProgramGoesOn) {
  const std::string a = NewDatabase("a.sqlite");
  struct Case {
    const char* name;
    SqliteFaults::Call call;
    bool goesOn;
  } cases[] = {
      // Every write fails: the file opens but its tables cannot be made; the updater says why.
      {"a full disk", SqliteFaults::Call::Write, true},
      // The first lock is refused, as another program's lock would be: the file cannot be read.
      {"a lock", SqliteFaults::Call::Lock, false},
  };
  for (const Case& c : cases) {
    // Each case starts with no settings folder, so the fault meets a file being created.
    std::filesystem::remove_all(ProgramFolder());
    DialogResponder responder;
    bool ran = false;
    int code = 0;
    {
      // The faults live only in this scope, so the checks after it run without them.
      SqliteFaults faults;
      faults.OnlyFilesNamed("Orvane Lite");
      // The lock case answers Busy, as another program's lock would, and the write case answers
      // Full.
      faults.Fail(c.call, 1, c.call == SqliteFaults::Call::Lock ? SQLiteResult::Busy : SQLiteResult::Full, true);
      code = RunProgram({a}, [&](OrvaneApp&) {
        ran = true;
        EXPECT_EQ(Titles(WindowsOf<MainWindow>()), (std::vector<std::string>{"a.sqlite"})) << c.name;
      });
    }
    EXPECT_EQ(ran, c.goesOn) << c.name;
    EXPECT_EQ(code == 0, c.goesOn) << c.name;
    EXPECT_FALSE(responder.Shown().empty()) << c.name;
    // Skipping here keeps the [0] index below off an empty list.
    if (responder.Shown().empty()) continue;
    const DialogRequest& first = responder.Shown()[0];
    if (c.goesOn) {
      // rfind from position 0 is a prefix test; the text is matched exactly as the program forms
      // it.
      EXPECT_EQ(first.message.rfind("Databasebase Error:database or disk is full", 0), 0u) << first.message;
      for (const auto& message : responder.Messages())
        EXPECT_NE(message, "Unable to create Orvane database file.") << c.name;
    } else {
      EXPECT_EQ(responder.Messages(), (std::vector<std::string>{"Unable to create Orvane database file."}));
      EXPECT_EQ(first.explanation, "5: database is locked (" + SettingsPath() + ")");
    }
  }
}

TEST_F(ShellTest, RecentFilesAreCappedOrderedAndSurviveARestart) {
  std::vector<std::string> files;
  for (int i = 1; i <= 6; ++i) files.push_back(NewDatabase("f" + std::to_string(i) + ".sqlite"));
  // The clock starts at 1.7e9 seconds and each open adds 10, so every open gets its own, later
  // time.
  double now = 1.7e9;
  RunProgram({}, [&](OrvaneApp& app) {
    for (const auto& f : files) {
      Clock::SetTestUnixNow(now += 10);
      app.OpenDocument(FolderItem::Create(f));
    }
    // Six files were opened and only the five newest are shown: f1 dropped off.
    EXPECT_EQ(EntryTexts(FileOpenRecent()),
              (std::vector<std::string>{"f6.sqlite", "f5.sqlite", "f4.sqlite", "f3.sqlite", "f2.sqlite"}));
    // Opening a listed file again moves it to the top; nothing is doubled.
    Clock::SetTestUnixNow(now += 10);
    // files[2] is f3.
    app.OpenDocument(FolderItem::Create(files[2]));
    EXPECT_EQ(EntryTexts(FileOpenRecent()),
              (std::vector<std::string>{"f3.sqlite", "f6.sqlite", "f5.sqlite", "f4.sqlite", "f2.sqlite"}));
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(FileOpenRecent()->Item(i)->PortableShortcut(), "Ctrl+" + std::to_string(i + 1));
  });
  // A new run reads the list back from the settings database, in the same order.
  RunProgram({}, [&](OrvaneApp&) {
    EXPECT_EQ(EntryTexts(FileOpenRecent()),
              (std::vector<std::string>{"f3.sqlite", "f6.sqlite", "f5.sqlite", "f4.sqlite", "f2.sqlite"}));
  });
  // A file that has gone leaves a gap that no older file fills.
  std::filesystem::remove(files[5]);
  RunProgram({}, [&](OrvaneApp&) {
    EXPECT_EQ(EntryTexts(FileOpenRecent()),
              (std::vector<std::string>{"f3.sqlite", "f5.sqlite", "f4.sqlite", "f2.sqlite"}));
  });
}

TEST_F(ShellTest, ChoosingARecentEntryOrItsCopyOpensItsFileInANewWindow) {
  std::string a = NewDatabase("a.sqlite"), b = NewDatabase("b.sqlite");
  RunProgram({a, b}, [&](OrvaneApp&) {
    MainMenu::Shared()->EnableMenuItems();
    // Item(1) is a.sqlite, since b was opened last.
    ASSERT_TRUE(FileOpenRecent()->Item(1)->Enabled());
    FileOpenRecent()->Item(1)->NativeAction()->trigger();  // a.sqlite, already open: a second window
    EXPECT_EQ(Titles(WindowsOf<MainWindow>()), (std::vector<std::string>{"a.sqlite", "a.sqlite", "b.sqlite"}));
    // The list does not grow: a moves to the top and b is second.
    EXPECT_EQ(EntryTexts(FileOpenRecent()), (std::vector<std::string>{"a.sqlite", "b.sqlite"}));

    auto copy = FileOpenRecent()->Clone();  // as the chooser copies the submenu
    // In the copy, Item(1) is now b.
    auto* entry = dynamic_cast<RecentFileMenu*>(copy->Item(1).get());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->RecentFile()->NativePath(), b);
    entry->Choose();
    // Four windows: the two of a, the original b, and the b just chosen from the copy.
    EXPECT_EQ(WindowsOf<MainWindow>().size(), 4u);
    EXPECT_EQ(EntryTexts(FileOpenRecent()), (std::vector<std::string>{"b.sqlite", "a.sqlite"}));
  });
}
