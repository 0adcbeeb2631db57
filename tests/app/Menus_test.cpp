// The shared menu bar: its items by name, the enabling step before a menu opens or a key fires,
// the order in which a command finds its handler, the application's own commands, and the keys
// the menus show in every kind of window the program opens.
#include "ShellTesting.h"

#include "app/AboutWindow.h"
#include "app/WebPages.h"
#include "controls/SourceList.h"
#include "framework/Canvas.h"
#include "framework/Clipboard.h"
#include "framework/DialogResponder.h"
#include "framework/Label.h"
#include "framework/PushButton.h"
#include "prefs/Preferences.h"
#include "support/LocalHttpsServer.h"
#include "support/UiEvents.h"
#include "updater/UpdaterWindow.h"
#include "windows/RenameTableWindow.h"
#include "windows/SqliteHelpWindow.h"
#include "windows/TableDesignerWindow.h"
#include "windows/ViewEditorWindow.h"
#include "windows/WhenShown.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMenu>
#include <QMainWindow>
#include <QTest>
#include <QUrl>
#include <set>

namespace {

std::shared_ptr<MenuItem> Item(const std::string& name) { return MainMenu::Shared()->Child(name); }

// A key as the user types it, through Qt's shortcut matching; the window must be the active one.
void Press(Window& w, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.NativeWidget()));
  QTest::keyClick(w.NativeWidget(), key, modifiers);
}

// A window with the shared menu bar whose enabling step the test decides.
struct TestWindow : Window {
  TestWindow() : Window(400, 300, "Test") { MenuBar(MainMenu::Shared()); }
  MenuHandlers page;
  bool hasPage = false;
  MenuHandlers* FrontPageMenuHandlers() const override { return hasPage ? const_cast<MenuHandlers*>(&page) : nullptr; }
};

class MenuTest : public ShellTest {
protected:
  OrvaneApp mApp;
};

// The actions whose keys Qt offers while the window is active, found as Qt's own shortcut matching
// finds them: every action that a shown widget of the window carries, and the entries of the menus
// those open, at any depth.
std::vector<QAction*> ReachableActions(QWidget* window) {
  std::vector<QAction*> found;
  std::set<QAction*> seen;
  std::function<void(QAction*)> add = [&](QAction* action) {
    if (!seen.insert(action).second) return;
    found.push_back(action);
    if (QMenu* menu = action->menu())
      for (QAction* entry : menu->actions()) add(entry);
  };
  QList<QWidget*> widgets = window->findChildren<QWidget*>();
  widgets.prepend(window);
  for (QWidget* widget : widgets)
    if (widget->window() == window && widget->isVisible() && widget->isEnabled())
      for (QAction* action : widget->actions()) add(action);
  return found;
}

std::string Caption(QAction* action) {
  MenuItem* item = MenuItem::ForAction(action);
  return item ? item->Text() : action->text().toStdString();
}

// Whether the focused control takes the key for itself (a text field its Copy), as Qt asks it
// before it looks at the shortcuts.
bool FocusTakes(QKeyCombination key) {
  QWidget* focus = QApplication::focusWidget();
  if (!focus) return false;
  QKeyEvent probe(QEvent::ShortcutOverride, key.key(), key.keyboardModifiers());
  probe.ignore();
  QApplication::sendEvent(focus, &probe);
  return probe.isAccepted();
}

// The program run of the shell tests, with a way to check every key of a window as a user types it.
class ShortcutTest : public ShellTest {
protected:
  void TearDown() override {
    MenuItem::SetChoiceResponderForTests(nullptr);
    ShellTest::TearDown();
  }

  // Two files that the program opened in an earlier run, t.db last: its recent files at start-up.
  void OpenedEarlier() {
    mT = NewDatabase("t.db");
    mU = NewDatabase("u.db");
    RunProgram({}, [&](OrvaneApp& app) {
      double now = 1.7e9;
      for (const auto& file : {mU, mT}) {
        Clock::SetTestUnixNow(now += 10);
        app.OpenDocument(FolderItem::Create(file));
      }
    });
    Clock::SetTestUnixNow(std::nullopt);
  }

  // In the window as it is now: no two enabled actions that it offers claim one key, and each key
  // that an item it offers shows runs one enabled item showing that key (the only one, when one
  // alone shows it) or, with no such item enabled, nothing. The keys go to the window as typed;
  // the items they run are recorded, not run.
  void CheckKeys(Window& w, const std::string& kind) {
    SCOPED_TRACE(kind);
    // The window itself, not a sheet of the same parent that has just closed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == w.NativeWidget(); }));
    MainMenu::Shared()->EnableMenuItems();  // the step that runs before a key fires
    std::map<std::string, std::vector<std::string>> claims;
    std::map<std::string, std::vector<MenuItem*>> shownBy;  // the enabled items that show each key
    std::set<std::string> shown;
    for (QAction* action : ReachableActions(w.NativeWidget())) {
      if (action->isEnabled())
        for (const QKeySequence& key : action->shortcuts())
          claims[key.toString(QKeySequence::PortableText).toStdString()].push_back(Caption(action));
      MenuItem* item = MenuItem::ForAction(action);
      if (!item || item->PortableShortcut().empty()) continue;
      shown.insert(item->PortableShortcut());
      if (item->Enabled()) shownBy[item->PortableShortcut()].push_back(item);
    }
    for (const auto& [key, owners] : claims) {
      std::string names;
      for (const auto& owner : owners) names += " \"" + owner + "\"";
      EXPECT_EQ(owners.size(), 1u) << key << " is claimed by" << names;
    }

    std::vector<MenuItem*> ran;
    MenuItem::SetChoiceResponderForTests([&](MenuItem& item) {
      ran.push_back(&item);
      return true;
    });
    for (const std::string& key : shown) {
      QKeyCombination combination = QKeySequence::fromString(QString::fromStdString(key), QKeySequence::PortableText)[0];
      if (FocusTakes(combination)) continue;  // Qt gives the key to the control, which acts on it itself
      ran.clear();
      QTest::keyClick(w.NativeWidget(), combination.key(), combination.keyboardModifiers());
      const auto& candidates = shownBy[key];
      if (candidates.empty()) {
        EXPECT_TRUE(ran.empty()) << key << " ran \"" << ran.front()->Text() << "\", which is disabled";
        continue;
      }
      // A key that ran no item, or several, is reported and the next key is tried.
      if (ran.size() != 1) {
        ADD_FAILURE() << key << " (\"" << candidates.front()->Text() << "\") ran " << ran.size() << " items";
        continue;
      }
      EXPECT_NE(std::find(candidates.begin(), candidates.end(), ran.front()), candidates.end())
          << key << " ran \"" << ran.front()->Text() << "\", which does not show it";
      if (candidates.size() == 1) {
        EXPECT_EQ(ran.front(), candidates.front()) << key;
      }
    }
    MenuItem::SetChoiceResponderForTests(nullptr);
  }

  std::string mT, mU;
};

}  // namespace

// Records the addresses handed to the desktop's browser.
class UrlRecorder : public QObject {
  Q_OBJECT
public:
  std::vector<std::string> urls;
public slots:
  void open(const QUrl& url) { urls.push_back(url.toString().toStdString()); }
};

TEST_F(MenuTest, TheMenuBarHoldsEveryItemByNameWithItsCaptionAndShortcut) {
  auto bar = MainMenu::Shared();
  EXPECT_EQ(EntryTexts(bar), (std::vector<std::string>{"&File", "&Edit", "&Database", "D&ata", "&SQL", "&Tools",
                                                       "&Window", "&Help"}));
  struct Case {
    const char* name;
    const char* caption;
    const char* shortcut;
  } cases[] = {
      {"FileOpen", "&Open...", "Ctrl+O"},
      {"FileOpenSQL", "Open SQL...", "Ctrl+Shift+O"},
      {"TablesOpenTableDetails", "&Show Details", "Ctrl+Shift+O"},
      {"DatabaseRefresh", "Re&fresh", "Ctrl+Alt+R"},
      {"SQLCommit", "&Commit", "Ctrl++"},
      {"SQLRollback", "Roll&back", "Ctrl+-"},
      {"WindowMinimize", "Minimize", "Ctrl+M"},  // "Cmd+Cmd+M"
      {"HelpSQLiteSQLReference", "SQLite Help", "Ctrl+?"},
      {"HelpVisitSQLiteSite", "Visit sqlite.org", ""},
      {"FileQuit", "&Quit", "Ctrl+Q"},
      {"HelpAboutVaultry", "About Orvane", ""},
  };
  for (const Case& c : cases) {
    auto item = Item(c.name);
    EXPECT_TRUE(item) << c.name;
    if (!item) continue;
    EXPECT_EQ(item->Text(), c.caption) << c.name;
    EXPECT_EQ(item->PortableShortcut(), c.shortcut) << c.name;
  }
  std::set<std::string> off;
  std::function<void(const MenuItem&)> walk = [&](const MenuItem& m) {
    for (int i = 0; i < m.Count(); ++i) {
      if (!m.Item(i)->AutoEnable()) off.insert(m.Item(i)->Name());
      walk(*m.Item(i));
    }
  };
  walk(*bar);
  EXPECT_EQ(off, (std::set<std::string>{"FileOpenSQL", "FileSave", "FileExportData", "TablesOpenTableDetails",
                                        "TablesRenameTable", "TablesAlterTable", "TablesDropTable", "TablesLoadData",
                                        "TablesEditData", "SQLRunSQL", "SQLExplainSQL"}));
  // The look-ups answer the item of the application's bar.
  for (auto [found, name] : {std::pair{WindowMenu(), "WindowMenu"}, {EditSelectAll(), "EditSelectAll"},
                             {EditClear(), "EditClear"}, {EditPaste(), "EditPaste"}, {EditCopy(), "EditCopy"},
                             {EditCut(), "EditCut"}, {FileExportData(), "FileExportData"},
                             {FileOpenRecent(), "FileOpenRecent"}})
    EXPECT_EQ(found, Item(name)) << name;
  EXPECT_EQ(EntryTexts(WindowMenu()), (std::vector<std::string>{"Minimize", "Zoom", "-"}));
}

TEST_F(MenuTest, EveryMenuOfTheBarOpensWithAnAltLetterOfItsOwn) {
  const std::pair<const char*, Qt::Key> cases[] = {
      {"FileMenu", Qt::Key_F},  {"EditMenu", Qt::Key_E},  {"DatabaseMenu", Qt::Key_D}, {"TablesMenu", Qt::Key_A},
      {"SQLMenu", Qt::Key_S},   {"ToolsMenu", Qt::Key_T}, {"WindowMenu", Qt::Key_W},   {"HelpMenu", Qt::Key_H},
  };
  ASSERT_EQ(MainMenu::Shared()->Count(), int(std::size(cases)));  // one letter per menu, none shared
  for (auto [name, key] : cases) {
    TestWindow w;  // a window of its own for each key: nothing the last menu left behind is in the way
    w.Show();
    QMenu* menu = Item(name)->NativeMenu();
    Press(w, key, Qt::AltModifier);
    EXPECT_TRUE(menu->isVisible()) << name;
    for (auto [other, unused] : cases)
      if (other != name) { EXPECT_FALSE(Item(other)->NativeMenu()->isVisible()) << name << " opened " << other; }
    menu->hide();
    w.Close();
    UiEvents::Process();
  }
}

TEST_F(MenuTest, TheEnablingStepDisablesWhatNothingInFrontAnswers) {
  StartupWindow chooser;
  chooser.Show();
  // Opening a menu runs the step.
  Item("TablesAddTable")->Enabled(true);
  QMenu* database = Item("DatabaseMenu")->NativeMenu();
  database->popup(QPoint(0, 0));
  EXPECT_FALSE(Item("TablesAddTable")->Enabled());
  database->hide();
  MainMenu::Shared()->EnableMenuItems();
  for (const char* name : {"FileNewDatabase", "FileOpen", "FileCheckforUpdates", "FileQuit", "HelpVisitSQLiteSite",
                           "HelpSQLiteSQLReference", "HelpAboutVaultry"})
    EXPECT_TRUE(Item(name)->Enabled()) << name;
  for (const char* name : {"TablesAddTable", "DatabaseRefresh", "SQLCommit", "TablesLoadData", "SQLAddSQLEditor",
                           "DatabaseVacuumDatabase", "WindowMinimize", "WindowZoom", "FileCloseWindow", "EditCopy",
                           "FileOpenRecent"})
    EXPECT_FALSE(Item(name)->Enabled()) << name;

  MainWindow window;
  window.Show();
  MainMenu::Shared()->EnableMenuItems();
  for (const char* name : {"WindowMinimize", "WindowZoom", "FileCloseWindow", "FileOpen"})
    EXPECT_TRUE(Item(name)->Enabled()) << name;
  EXPECT_FALSE(Item("SQLRunSQL")->Enabled());  // off until the window's own step enables it
  window.Close();
  chooser.Close();
}

TEST_F(MenuTest, AWindowThatRefusesToCloseCallsOffTheQuit) {
  TestWindow keeps, goes;
  keeps.CancelClose = [] { return true; };
  goes.Show();
  keeps.Show();
  EXPECT_FALSE(mApp.RequestQuit());
  EXPECT_FALSE(mApp.Quitting());
  EXPECT_TRUE(keeps.Visible() && !keeps.IsClosed());
  keeps.CancelClose = nullptr;
  keeps.Close();
  goes.Close();
}

TEST_F(MenuTest, AShortcutFiresOnlyWhenItsItemIsEnabledAtThatMoment) {
  TestWindow w;
  int runs = 0, vacuums = 0;
  bool sqlEditorInFront = false;
  w.AddMenuHandler("SQLRunSQL", [&] { return ++runs, true; });
  w.EnableMenuItems = [&] {
    if (sqlEditorInFront) Item("SQLRunSQL")->Enabled(true);
  };
  w.Show();
  Press(w, Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(runs, 0);
  sqlEditorInFront = true;  // nothing else happens before the key: the step runs for it
  Press(w, Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(runs, 1);

  // An item that is on by default but that nothing answers stays silent, until something does.
  Press(w, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  w.AddMenuHandler("DatabaseVacuumDatabase", [&] { return ++vacuums, true; });
  Press(w, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(vacuums, 1);
  w.Close();
}

TEST_F(MenuTest, CtrlShiftOOpensSQLWithAnSQLEditorInFrontAndShowsDetailsOtherwise) {
  for (bool sqlEditorInFront : {true, false}) {
    TestWindow w;
    std::vector<std::string> chosen;
    w.AddMenuHandler("FileOpenSQL", [&] { return chosen.push_back("FileOpenSQL"), true; });
    w.AddMenuHandler("TablesOpenTableDetails", [&] { return chosen.push_back("TablesOpenTableDetails"), true; });
    w.EnableMenuItems = [&] {
      Item("TablesOpenTableDetails")->Enabled(true);  // a schema row is selected
      if (sqlEditorInFront) Item("FileOpenSQL")->Enabled(true);
    };
    w.Show();
    Press(w, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(chosen, std::vector<std::string>{sqlEditorInFront ? "FileOpenSQL" : "TablesOpenTableDetails"});
    // Both items still show the shortcut in their menus.
    for (const char* name : {"FileOpenSQL", "TablesOpenTableDetails"}) {
      QAction* action = Item(name)->NativeAction();
      EXPECT_TRUE(action->shortcut() == QKeySequence("Ctrl+Shift+O") || action->text().endsWith("\tCtrl+Shift+O"))
          << name;
    }
    w.Close();
  }
}

TEST_F(MenuTest, ACommandGoesToTheFrontPageThenTheWindowThenTheApplication) {
  TestWindow w;
  w.hasPage = true;
  std::vector<std::string> asked;
  bool pageTakes = false;
  w.page.AddMenuHandler("FileNewDatabase", [&] { return asked.push_back("page"), pageTakes; });
  w.AddMenuHandler("FileNewDatabase", [&] { return asked.push_back("window"), false; });
  w.Show();
  EXPECT_TRUE(MainMenu::Shared()->HandleMenuCommand("FileNewDatabase"));  // the application shows the chooser
  EXPECT_EQ(asked, (std::vector<std::string>{"page", "window"}));
  auto choosers = WindowsOf<StartupWindow>();
  ASSERT_EQ(choosers.size(), 1u);
  EXPECT_TRUE(choosers[0]->Visible() && w.Visible());  // beside the window already open
  choosers[0]->Close();

  asked.clear();
  pageTakes = true;
  w.Show();
  EXPECT_TRUE(MainMenu::Shared()->HandleMenuCommand("FileNewDatabase"));
  EXPECT_EQ(asked, std::vector<std::string>{"page"});
  w.Close();

  // With nothing of its own in front, File > Open... is the application's: a modal chooser.
  DialogResponder responder;
  EXPECT_FALSE(MainMenu::Shared()->HandleMenuCommand("FileOpen"));  // it answers false after the dialog
  ASSERT_EQ(responder.Shown().size(), 1u);
  EXPECT_EQ(responder.Shown()[0].kind, DialogRequest::Kind::OpenFile);
  EXPECT_EQ(responder.Shown()[0].title, "Select a SQLite database file");
  EXPECT_EQ(responder.Shown()[0].parent, nullptr);
  EXPECT_TRUE(WindowsOf<MainWindow>().empty());
}

TEST_F(MenuTest, TheOpenFileDialogOpensTheChosenFileInANewWindow) {
  std::string a = NewDatabase("a.sqlite");
  StartupWindow chooser;
  DialogResponder responder;
  responder.ChooseFile(FolderItem::Create(a));
  mApp.OpenFile(&chooser);  // the chooser's button: a sheet of the chooser
  ASSERT_EQ(responder.Shown().size(), 1u);
  EXPECT_EQ(responder.Shown()[0].parent, &chooser);
  auto windows = WindowsOf<MainWindow>();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0]->Title(), "a.sqlite");
  windows[0]->Close();
}

TEST_F(MenuTest, EditCommandsReachTheFocusedTextField) {
  TestWindow w;
  auto* field = new QLineEdit(w.ContentWidget());
  field->setGeometry(10, 10, 200, 24);
  field->setText("hello");
  w.Show();
  field->setFocus();
  UiEvents::Process();
  ASSERT_EQ(QApplication::focusWidget(), field);
  MainMenu::Shared()->EnableMenuItems();
  for (const char* name : {"EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"})
    EXPECT_TRUE(Item(name)->Enabled()) << name;
  EditSelectAll()->Choose();
  EXPECT_EQ(field->selectedText(), "hello");
  EditCopy()->Choose();
  EXPECT_EQ(QApplication::clipboard()->text(), "hello");
  EditClear()->Choose();
  EXPECT_EQ(field->text(), "");
  EditPaste()->Choose();
  EXPECT_EQ(field->text(), "hello");
  field->setReadOnly(true);
  MainMenu::Shared()->EnableMenuItems();
  EXPECT_FALSE(Item("EditPaste")->Enabled());
  EXPECT_TRUE(Item("EditCopy")->Enabled());
  w.Close();
}

TEST_F(MenuTest, HelpCommandsShowTheirPages) {
  UrlRecorder recorder;
  QDesktopServices::setUrlHandler("https", &recorder, "open");
  struct Case {
    const char* item;
    const char* url;
  } cases[] = {
      {"HelpVisitSQLiteSite", "https://www.sqlite.org/"},
      {"HelpVisitMarrowfenSoftware", "https://www.marrowfen.com/"},
      {"HelpVisitChinookDatabase", "https://github.com/lerocha/chinook-database"},
  };
  for (const Case& c : cases) {
    recorder.urls.clear();
    EXPECT_TRUE(MainMenu::Shared()->HandleMenuCommand(c.item)) << c.item;
    EXPECT_EQ(recorder.urls, std::vector<std::string>{c.url}) << c.item;
  }
  QDesktopServices::unsetUrlHandler("https");
}

TEST_F(MenuTest, TheAboutCommandShowsOneAboutWindowWithVersionAndYears) {
  Clock::SetTestUnixNow(1244000000);  // June 2009: a range of one year
  Item("HelpAboutVaultry")->Choose();
  Item("HelpAboutVaultry")->Choose();
  auto abouts = WindowsOf<AboutWindow>();
  ASSERT_EQ(abouts.size(), 1u);
  AboutWindow& about = *abouts[0];
  EXPECT_TRUE(about.Visible());
  EXPECT_EQ(about.Title(), "About Orvane");
  EXPECT_EQ(about.Width(), 301);
  EXPECT_EQ(about.Height(), 200);
  EXPECT_FALSE(about.OKButton().Visible());
  EXPECT_EQ(about.AppNameLabel().Text(), "Orvane");
  EXPECT_EQ(about.VersionLabel().Text(), "Version " + std::to_string(mApp.MajorVersion) + "." +
                                             std::to_string(mApp.MinorVersion) + "." +
                                             std::to_string(mApp.BugVersion));
  EXPECT_EQ(about.CopyrightLabel().Text(), "\xC2\xA9 2009-2009 Marrowfen Software");
  // The picture fills the 64 x 64 canvas.
  QImage icon = UiEvents::Snapshot(about.AppIcon());
  QImage plain = UiEvents::Snapshot(about.AppNameLabel());
  int differing = 0;
  for (int y = 0; y < 64; y += 4)
    for (int x = 0; x < 64; x += 4) differing += icon.pixel(x, y) != plain.pixel(0, 0);
  EXPECT_GT(differing, 64);

  // Closed, it is gone: the next command makes a new one with the years computed again.
  about.Close();
  UiEvents::Process();
  Clock::SetTestUnixNow(1760000000);  // 2025
  Item("HelpAboutVaultry")->Choose();
  abouts = WindowsOf<AboutWindow>();
  ASSERT_EQ(abouts.size(), 1u);
  EXPECT_EQ(abouts[0]->CopyrightLabel().Text(), "\xC2\xA9 2009-2025 Marrowfen Software");
  abouts[0]->Close();
}

TEST_F(ShortcutTest, EveryKeyAMenuShowsRunsItsItemInEveryKindOfWindow) {
  OpenedEarlier();
  LocalHttpsServer site;  // a site with no pages: the help window and the update window fetch nothing
  RunProgram({}, [&](OrvaneApp& app) {
    PreferencesModule::Preferences->Set(WebPages::SQLiteSiteKey, site.Origin());
    auto choosers = WindowsOf<StartupWindow>();
    ASSERT_EQ(choosers.size(), 1u);
    ASSERT_EQ(EntryTexts(FileOpenRecent()), (std::vector<std::string>{"t.db", "u.db"}));
    CheckKeys(*choosers[0], "the chooser, with its copy of the recent files on a button");

    app.OpenDocument(FolderItem::Create(mT));
    auto windows = WindowsOf<MainWindow>();
    ASSERT_EQ(windows.size(), 1u);
    MainWindow& window = *windows[0];
    CheckKeys(window, "a database window as it opens");

    // An SQL editor in front, and a table selected in the tree.
    Item("SQLAddSQLEditor")->Choose();
    UiEvents::Snapshot(window.DBSourceList());
    UiEvents::Process();
    auto tables = std::dynamic_pointer_cast<SourceListTitle>(window.DBSourceList().Item(0));
    ASSERT_TRUE(tables && tables->ListCount() == 1);
    UiEvents::Click(window.DBSourceList(), 100, tables->Child(0)->rowTop + 10);
    UiEvents::Process();
    MainMenu::Shared()->EnableMenuItems();
    ASSERT_TRUE(Item("TablesOpenTableDetails")->Enabled());
    ASSERT_TRUE(Item("SQLRunSQL")->Enabled());
    CheckKeys(window, "a database window with a table selected and an SQL editor in front");

    WhenShown<TableDesignerWindow>([&](TableDesignerWindow& sheet) {
      CheckKeys(sheet, "the table designer");
      sheet.Close();
    });
    Item("TablesAddTable")->Choose();
    WhenShown<TableDesignerWindow>([&](TableDesignerWindow& sheet) {
      CheckKeys(sheet, "the table designer altering a table");
      sheet.Close();
    });
    Item("TablesAlterTable")->Choose();
    WhenShown<RenameTableWindow>([&](RenameTableWindow& sheet) {
      CheckKeys(sheet, "the rename sheet");
      sheet.Close();
    });
    Item("TablesRenameTable")->Choose();
    WhenShown<ViewEditorWindow>([&](ViewEditorWindow& sheet) {
      CheckKeys(sheet, "the view editor, typing in its name");
      // Its query selected and text to paste: every Edit command has something to act on.
      Clipboard::Text("2");
      sheet.ViewSQLField.Text("SELECT 1");
      sheet.ViewSQLField.SetFocus();
      sheet.ViewSQLField.SelStart(0);
      sheet.ViewSQLField.SelLength(8);
      CheckKeys(sheet, "the view editor, with its query selected");
      sheet.Close();
    });
    Item("DatabaseAddView")->Choose();

    app.ShowSQLiteReference("");
    CheckKeys(SqliteHelpWindow::Instance(), "the help window");

    Item("HelpAboutVaultry")->Choose();
    auto abouts = WindowsOf<AboutWindow>();
    ASSERT_EQ(abouts.size(), 1u);
    CheckKeys(*abouts[0], "the About window");
    abouts[0]->Close();

    UpdaterWindow updater("2.0.0.99", "Faster.", site.Url("/MacInstaller.dmg"), "Orvane", nullptr, nullptr, false,
                          std::string(64, '0'));
    WhenShown<UpdaterWindow>([&](UpdaterWindow& shown) {
      CheckKeys(shown, "the update window");
      shown.Close();
    });
    updater.ShowModal();
  });
}

TEST_F(ShortcutTest, TheRecentFilesKeysOpenTheirFilesFromTheChooserAndFromADatabaseWindow) {
  OpenedEarlier();
  RunProgram({}, [&](OrvaneApp& app) {
    auto chooser = WindowsOf<StartupWindow>();
    ASSERT_EQ(chooser.size(), 1u);
    Press(*chooser[0], Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(Titles(WindowsOf<MainWindow>()), std::vector<std::string>{"u.db"});
    EXPECT_FALSE(chooser[0]->Visible());

    app.ShowStartupWindow();  // as File > New... brings it back
    chooser = WindowsOf<StartupWindow>();
    ASSERT_EQ(chooser.size(), 1u) << "the chooser did not come back";
    Press(*chooser[0], Qt::Key_2, Qt::ControlModifier);  // t.db, now second
    EXPECT_EQ(Titles(WindowsOf<MainWindow>()), (std::vector<std::string>{"t.db", "u.db"}));

    // In a database window the same keys open the files again.
    const auto windows = WindowsOf<MainWindow>();
    ASSERT_FALSE(windows.empty()) << "no database window to type the key in";
    Press(*windows[0], Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(Titles(WindowsOf<MainWindow>()), (std::vector<std::string>{"t.db", "t.db", "u.db"}));
  });
}

#include "Menus_test.moc"
