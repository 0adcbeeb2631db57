// The database chooser as a user meets it: creating an empty or a sample database, replacing a
// file (and what SQLite left beside it), files the program holds open, failures, opening a file,
// Open Recent, and putting the chooser away.
#include "app/ShellTesting.h"
#include "app/WebPages.h"
#include "framework/DatabaseField.h"
#include "framework/DialogResponder.h"
#include "framework/Label.h"
#include "framework/PictureButton.h"
#include "framework/PushButton.h"
#include "framework/RecordSet.h"
#include "prefs/Preferences.h"
#include "support/UiEvents.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {

// The message box text that each of the three failure cases in
// WhenTheOldFileCannotGoOrTheNewOneCannotBeMadeNothingOpens must show, compared as a whole string.
const std::string kCreationFailed = "There was a problem creating the SQLite database.";

// Scans the controls in index order and returns the first that has dynamic type T and the given
// name, so controls of different types may share a name; when nothing matches it throws, which
// fails the test at once instead of returning a null reference.
template <class T>
T& Named(Window& window, const std::string& name) {
  for (int i = 0; i < window.ControlCount(); ++i)
    if (auto* control = dynamic_cast<T*>(window.Control(i)); control && control->Name() == name) return *control;
  throw std::runtime_error("no control " + name);
}

// Clicks at the centre worked out from the control's own size, e.g. a 100 by 24 button is clicked
// at (50, 12).
void Click(Control& control) { UiEvents::Click(control, control.Width() / 2, control.Height() / 2); }

// The names of the tables in the file, or "not a database".
std::vector<std::string> Tables(const std::string& path) {
  // A separate connection, used after RunProgram has returned, so it reads only what reached the
  // file.
  SQLiteDatabase db;
  db.DatabaseFile(FolderItem::Create(path));
  // A failed connect or query gives the one-entry sentinel, which an empty database (an empty
  // list) can never be mistaken for.
  if (!db.Connect()) return {"not a database"};
  std::vector<std::string> names;
  // Sorted by name so the expected lists don't depend on the order in which tables were created.
  auto rows = db.SQLSelect("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
  if (!rows) return {"not a database"};
  // Field 1 is the single selected column, name.
  for (; !rows->EOF(); rows->MoveNext()) names.push_back(rows->IdxField(1).StringValue());
  db.Close();
  return names;
}

// symlink_status looks at the link itself, so a link counts as existing even when its target is
// gone.
bool Exists(const std::string& path) { return std::filesystem::exists(std::filesystem::symlink_status(path)); }

// Presses the button as the user does and reads the menu it pops up (none: no entries); with an
// index, clicks that entry, else puts the menu away.
std::vector<std::string> PopUp(PictureButton& button, int choose = -1) {
  std::vector<std::string> entries;
  QObject scope;
  // A zero-interval single shot runs on the next turn of the event loop, which is inside the
  // popup's own loop once the press opens it; parenting it to the local scope drops the callback
  // if it has not fired before PopUp returns.
  QTimer::singleShot(0, &scope, [&] {
    // No popup up means nothing to read, and the result stays empty.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    // Only the text before the first tab is kept, dropping any shortcut text shown after it.
    for (QAction* action : menu->actions()) entries.push_back(action->text().section('\t', 0, 0).toStdString());
    // An index outside the menu, including the default -1, closes the menu without choosing
    // anything.
    if (choose >= 0 && choose < int(menu->actions().size()))
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[choose]).center());
    else
      menu->close();
  });
  // Press and release go separately, as a user's click does; Process then runs pending events so
  // the queued lambda and any chosen entry's action are done before entries is returned.
  UiEvents::Press(button, button.Width() / 2, button.Height() / 2);
  UiEvents::Release(button, button.Width() / 2, button.Height() / 2);
  UiEvents::Process();
  return entries;
}

}  // namespace

// Each helper looks the chooser up afresh, so a test keeps seeing whichever chooser currently
// exists.
class ChooserTest : public ShellTest {
protected:
  // Throws unless there is exactly one chooser, so a second chooser being made instead of the
  // first being reused fails the test.
  static StartupWindow& Chooser() {
    auto choosers = WindowsOf<StartupWindow>();
    if (choosers.size() != 1) throw std::runtime_error("not exactly one chooser");
    return *choosers[0];
  }
  static void ClickNew() { Click(Named<PictureButton>(Chooser(), "NewDatabaseButton")); }
  static void ClickSample() { Click(Named<PictureButton>(Chooser(), "SampleDatabaseButton")); }
  // Sorted so the comparison ignores window stacking order.
  static std::vector<std::string> WindowTitles() {
    std::vector<std::string> titles;
    for (auto* w : WindowsOf<MainWindow>()) titles.push_back(w->Title());
    std::sort(titles.begin(), titles.end());
    return titles;
  }
};

TEST_F(ChooserTest, TheChooserOffersItsFourWaysAndCancelEscapeAndCloseOnlyHideIt) {
  std::string a = NewDatabase("a.sqlite");
  DialogResponder responder;
  RunProgram({a}, [&](OrvaneApp& app) {
    app.NewDocument();  // File > New... while a database window is open
    StartupWindow& chooser = Chooser();
    EXPECT_TRUE(chooser.Visible());
    EXPECT_EQ(chooser.Title(), "Orvane Database Chooser");
    EXPECT_EQ(chooser.Width(), 604);
    EXPECT_EQ(chooser.Height(), 349);
    EXPECT_FALSE(chooser.Resizable());
    EXPECT_EQ(Named<Label>(chooser, "Label1").Text(), "Create a new empty database");
    EXPECT_EQ(Named<Label>(chooser, "Label2").Text(), "Create a sample database");
    EXPECT_EQ(Named<PictureButton>(chooser, "RecentDatabaseButton").Caption(), "Open Recent");
    EXPECT_TRUE(Named<PictureButton>(chooser, "NewDatabaseButton").Icon());
    EXPECT_TRUE(Named<PictureButton>(chooser, "SampleDatabaseButton").Icon());
    EXPECT_EQ(Named<PushButton>(chooser, "OpenFileButton").Caption(), "Open an Existing File...");
    EXPECT_EQ(Named<PushButton>(chooser, "CancelButton").Caption(), "Cancel");

    // Each case brings the chooser up again and puts it away a different way; all three must only
    // hide it.
    struct Case {
      const char* name;
      std::function<void()> putAway;
    } cases[] = {
        {"Cancel", [&] { Click(Named<PushButton>(chooser, "CancelButton")); }},
        {"Escape", [&] { UiEvents::Key(chooser.NativeWidget(), Qt::Key_Escape); }},
        {"close button", [&] { chooser.NativeWidget()->close(); }},
    };
    for (const Case& c : cases) {
      app.ShowStartupWindow();
      EXPECT_TRUE(chooser.Visible()) << c.name;
      // Skipping here keeps a failure to show from also being reported as a failure to hide.
      if (!chooser.Visible()) continue;
      c.putAway();
      UiEvents::Process();
      EXPECT_FALSE(chooser.Visible()) << c.name;
      EXPECT_FALSE(chooser.IsClosed()) << c.name;
      EXPECT_FALSE(app.Quitting()) << c.name;
      // The same address means the hidden chooser is the one reused, not a new one.
      EXPECT_EQ(&Chooser(), &chooser) << c.name;
    }
  });
  // None of the ways of putting the chooser away shows a dialog.
  EXPECT_TRUE(responder.Shown().empty());
}

TEST_F(ChooserTest, TheSuggestedNameCountsTheDatabaseWindowsAndCancellingChangesNothing) {
  std::string a = NewDatabase("a.sqlite"), b = NewDatabase("b.sqlite");
  DialogResponder responder;  // every chooser is cancelled
  RunProgram({}, [&](OrvaneApp& app) {
    StartupWindow& chooser = Chooser();
    ClickNew();
    ClickSample();
    // Both buttons first ask for a save path; the responder cancels each, so nothing further
    // happens.
    ASSERT_EQ(responder.Shown().size(), 2u);
    for (const DialogRequest& r : responder.Shown()) {
      EXPECT_EQ(r.kind, DialogRequest::Kind::SaveFile);
      EXPECT_EQ(r.title, "Create SQLite database");
      EXPECT_EQ(r.parent, &chooser);
    }
    // With no database window open, both names are numbered 1.
    EXPECT_EQ(responder.Shown()[0].suggestedName, "Untitled1.sqlite");
    EXPECT_EQ(responder.Shown()[1].suggestedName, "ChinookSample1.sqlite");
    EXPECT_TRUE(chooser.Visible());
    EXPECT_TRUE(WindowsOf<MainWindow>().empty());

    // Two database windows count; the help window and the chooser do not.
    app.OpenDocument(FolderItem::Create(a));
    app.OpenDocument(FolderItem::Create(b));
    // Gives the help window a page to load so ShowSQLiteReference opens it and the count can be
    // shown to leave it out.
    PreferencesModule::Preferences->Set(WebPages::SQLiteSiteKey, "https://127.0.0.1:1");
    app.ShowSQLiteReference("");
    app.NewDocument();
    ClickNew();
    ASSERT_EQ(responder.Shown().size(), 3u);
    // Two database windows make the next number 3: a and b give Untitled3.
    EXPECT_EQ(responder.Shown()[2].suggestedName, "Untitled3.sqlite");
  });
  EXPECT_EQ(mFolder.EntryCount(), 3u);  // a, b and the program's data folder: nothing created
}

TEST_F(ChooserTest, CreatingADatabaseOpensTheNewEmptyFileInAWindow) {
  std::string empty = mFolder / "new.sqlite", sample = mFolder / "sample.sqlite";
  DialogResponder responder;
  RunProgram({}, [&](OrvaneApp& app) {
    // The next save chooser answers with this path.
    responder.ChooseFile(FolderItem::Create(empty));
    ClickNew();
    // The window is titled with the chosen file's name.
    EXPECT_EQ(WindowTitles(), (std::vector<std::string>{"new.sqlite"}));
    EXPECT_FALSE(Chooser().Visible());

    app.NewDocument();
    responder.ChooseFile(FolderItem::Create(sample));
    ClickSample();
    EXPECT_EQ(WindowTitles(), (std::vector<std::string>{"new.sqlite", "sample.sqlite"}));
    EXPECT_FALSE(Chooser().Visible());
  });
  EXPECT_EQ(responder.Messages(), (std::vector<std::string>{"", ""}));  // the two save choosers, no message
  // An empty list means a valid database with no tables, unlike the "not a database" sentinel.
  EXPECT_EQ(Tables(empty), std::vector<std::string>{});
  // The sample's eleven tables, committed when the program quit.
  EXPECT_EQ(Tables(sample), (std::vector<std::string>{"Album", "Artist", "Customer", "Employee", "Genre", "Invoice",
                                                      "InvoiceLine", "MediaType", "Playlist", "PlaylistTrack",
                                                      "Track"}));
}

TEST_F(ChooserTest, CreatingOverAnExistingFileReplacesItAndWhatSQLiteLeftBesideIt) {
  // Case 0 leaves only a rollback journal beside the old file; case 1 leaves a journal plus WAL
  // and shared-memory files.
  const std::vector<std::vector<std::string>> cases = {{"-journal"}, {"-journal", "-wal", "-shm"}};
  std::vector<std::string> paths;
  for (size_t i = 0; i < cases.size(); ++i) {
    paths.push_back(NewDatabase("old" + std::to_string(i) + ".sqlite"));
    // Each companion is a non-empty file of 4096 filler bytes.
    for (const std::string& companion : cases[i]) TempFolder::Write(paths[i] + companion, std::string(4096, '\x5A'));
  }
  DialogResponder responder;
  RunProgram({}, [&](OrvaneApp& app) {
    for (size_t i = 0; i < cases.size(); ++i) {
      app.NewDocument();
      responder.ChooseFile(FolderItem::Create(paths[i]));
      ClickNew();
      // Each creation adds one window, so after case i there are i + 1.
      EXPECT_EQ(WindowsOf<MainWindow>().size(), i + 1);
    }
  });
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(Tables(paths[i]), std::vector<std::string>{}) << paths[i];
    // All three suffixes are checked for both cases, including the two case 0 never wrote.
    for (const char* companion : {"-journal", "-wal", "-shm"}) EXPECT_FALSE(Exists(paths[i] + companion)) << companion;
  }
  // One empty message for each save chooser means no message box appeared.
  EXPECT_EQ(responder.Messages(), std::vector<std::string>(cases.size(), ""));
}

TEST_F(ChooserTest, AFileTheProgramHoldsOpenIsNeverReplaced) {
  std::string a = NewDatabase("a.sqlite");
  std::string link = mFolder / "link.sqlite";
  // The link names a by another path; choosing it must be refused like a itself.
  std::filesystem::create_symlink(a, link);
  DialogResponder responder;
  std::string settingsTables;
  RunProgram({a}, [&](OrvaneApp& app) {
    app.NewDocument();
    // Three ways to name a file the program holds: the open database, a link to it, and the
    // program's own settings file.
    for (const std::string& path : {a, link, SettingsPath()}) {
      responder.ChooseFile(FolderItem::Create(path));
      ClickNew();
      // A refused replacement leaves the chooser up and adds no window.
      EXPECT_TRUE(Chooser().Visible()) << path;
      EXPECT_EQ(WindowTitles(), (std::vector<std::string>{"a.sqlite"})) << path;
    }
    // Closing the window frees the file.
    WindowsOf<MainWindow>()[0]->Close();
    UiEvents::Process();
    responder.ChooseFile(FolderItem::Create(a));
    ClickNew();
    EXPECT_EQ(WindowTitles(), (std::vector<std::string>{"a.sqlite"}));
  });
  std::vector<std::string> messages;
  for (const DialogRequest& r : responder.Shown())
    if (r.kind == DialogRequest::Kind::MessageBox) messages.push_back(r.message);
  // Each message names the file as chosen, e.g. the link's own name rather than its target.
  EXPECT_EQ(messages, (std::vector<std::string>{"The file \"a.sqlite\" is open in Orvane and cannot be replaced.",
                                                "The file \"link.sqlite\" is open in Orvane and cannot be replaced.",
                                                "The file \"Orvane Lite.sqlite\" is open in Orvane and cannot be "
                                                "replaced."}));
  EXPECT_EQ(Tables(a), std::vector<std::string>{});  // replaced only once its window had closed
  // The settings file must still be a database with tables in it.
  EXPECT_NE(Tables(SettingsPath()), std::vector<std::string>{});
  EXPECT_NE(Tables(SettingsPath()), std::vector<std::string>{"not a database"});
}

TEST_F(ChooserTest, WhenTheOldFileCannotGoOrTheNewOneCannotBeMadeNothingOpens) {
  std::string kept = NewDatabase("kept.sqlite");
  // A non-empty directory where the journal would be, so the old file's companions cannot be
  // cleared away.
  std::filesystem::create_directories(kept + "-journal/inside");
  std::string folder = mFolder / "folder.sqlite";
  // A directory at the chosen path itself.
  std::filesystem::create_directories(folder);
  // The parent folder does not exist, so the new file cannot be made.
  std::string nowhere = mFolder / "missing/new.sqlite";
  DialogResponder responder;
  RunProgram({}, [&](OrvaneApp&) {
    for (const std::string& path : {kept, folder, nowhere}) {
      responder.ChooseFile(FolderItem::Create(path));
      ClickNew();
      EXPECT_TRUE(Chooser().Visible()) << path;
    }
    EXPECT_TRUE(WindowsOf<MainWindow>().empty());
  });
  std::vector<std::string> messages;
  for (const DialogRequest& r : responder.Shown())
    if (r.kind == DialogRequest::Kind::MessageBox) messages.push_back(r.message);
  // All three failures show the same creation message.
  EXPECT_EQ(messages, std::vector<std::string>(3, kCreationFailed));
  // Removes the blocking directory so Tables can read kept as it was.
  std::filesystem::remove_all(kept + "-journal");
  EXPECT_EQ(Tables(kept), std::vector<std::string>{"t"});  // nothing was removed
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_FALSE(Exists(nowhere));
}

TEST_F(ChooserTest, OpenAnExistingFileOpensTheChosenFile) {
  std::string a = NewDatabase("a.sqlite");
  std::string notes = mFolder / "notes.txt";
  TempFolder::Write(notes, "not a database\n");
  DialogResponder responder;
  Window* chooserWindow = nullptr;
  RunProgram({}, [&](OrvaneApp& app) {
    StartupWindow& chooser = Chooser();
    chooserWindow = &chooser;
    // The first open chooser is cancelled: the chooser stays and no window opens.
    responder.CancelChooser();
    Click(Named<PushButton>(chooser, "OpenFileButton"));
    EXPECT_TRUE(chooser.Visible());
    EXPECT_TRUE(WindowsOf<MainWindow>().empty());

    responder.ChooseFile(FolderItem::Create(a));
    Click(Named<PushButton>(chooser, "OpenFileButton"));
    EXPECT_EQ(WindowTitles(), (std::vector<std::string>{"a.sqlite"}));
    EXPECT_FALSE(chooser.Visible());

    app.NewDocument();
    responder.ChooseFile(FolderItem::Create(notes));
    Click(Named<PushButton>(chooser, "OpenFileButton"));
    // A file that does not open gets no window, only a message.
    EXPECT_EQ(WindowTitles(), (std::vector<std::string>{"a.sqlite"}));
  });
  // Three open-file choosers plus one message dialog for the file that failed.
  ASSERT_EQ(responder.Shown().size(), 4u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(responder.Shown()[i].kind, DialogRequest::Kind::OpenFile);
    EXPECT_EQ(responder.Shown()[i].title, "Select a SQLite database file");
    EXPECT_EQ(responder.Shown()[i].parent, chooserWindow);
  }
  EXPECT_EQ(responder.Shown()[3].kind, DialogRequest::Kind::MessageDialog);
  EXPECT_EQ(responder.Shown()[3].message, "\"notes.txt\" could not be opened.");
  // The explanation carries SQLite's result code and message for a file that isn't a database.
  EXPECT_EQ(responder.Shown()[3].explanation, "26: file is not a database");
  // A failed open leaves the file's content as it was.
  EXPECT_EQ(TempFolder::Read(notes), "not a database\n");
  EXPECT_EQ(Tables(a), std::vector<std::string>{"t"});
}

TEST_F(ChooserTest, OpenRecentOffersTheRecentFilesAsTheyAreEachTimeTheChooserComesUp) {
  std::string a = NewDatabase("a.sqlite"), b = NewDatabase("b.sqlite"), c = NewDatabase("c.sqlite");
  RunProgram({}, [&](OrvaneApp& app) {
    PictureButton& recent = Named<PictureButton>(Chooser(), "RecentDatabaseButton");
    EXPECT_TRUE(recent.HasMenu());
    // Before anything has been opened there is no menu to read.
    EXPECT_EQ(PopUp(recent), std::vector<std::string>{});  // nothing to offer yet

    app.OpenDocument(FolderItem::Create(a));
    app.OpenDocument(FolderItem::Create(b));
    // Opening a database hides the chooser.
    ASSERT_FALSE(Chooser().Visible());
    // Ctrl+N in the database window brings the chooser back, with both files on its menu.
    auto* front = dynamic_cast<MainWindow*>(Window::Front());
    ASSERT_TRUE(front);
    // Waits for activation so the key click reaches the database window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(front->NativeWidget()));
    QTest::keyClick(front->NativeWidget(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(Chooser().Visible());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Chooser().NativeWidget()));
    // The same button object shows the chooser was reused, with its menu read afresh when it pops
    // up.
    EXPECT_EQ(&Named<PictureButton>(Chooser(), "RecentDatabaseButton"), &recent);
    // Most recent first: b was opened after a.
    EXPECT_EQ(PopUp(recent), (std::vector<std::string>{"b.sqlite", "a.sqlite"}));
  });
  RunProgram({}, [&](OrvaneApp& app) {
    // A new run starts from the files of the last; choosing one opens it and puts the chooser away.
    PictureButton& recent = Named<PictureButton>(Chooser(), "RecentDatabaseButton");
    ASSERT_TRUE(QTest::qWaitForWindowActive(Chooser().NativeWidget()));
    // Index 1 chooses a.sqlite, which opens it.
    EXPECT_EQ(PopUp(recent, 1), (std::vector<std::string>{"b.sqlite", "a.sqlite"}));
    EXPECT_EQ(WindowTitles(), (std::vector<std::string>{"a.sqlite"}));
    EXPECT_FALSE(Chooser().Visible());

    app.OpenDocument(FolderItem::Create(c));
    // Choosing a moved it to the front (b, a became a, b), and opening c put c before both: c, a,
    // b.
    EXPECT_EQ(EntryTexts(FileOpenRecent()), (std::vector<std::string>{"c.sqlite", "a.sqlite", "b.sqlite"}));
    app.NewDocument();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Chooser().NativeWidget()));
    EXPECT_EQ(PopUp(recent), (std::vector<std::string>{"c.sqlite", "a.sqlite", "b.sqlite"}));
  });
}
