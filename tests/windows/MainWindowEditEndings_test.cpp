// Every way a cell edit can end, drawn from the window's own lists so that a command added later
// joins the table by itself: each menu item enabled while a cell of a table's page is being edited,
// and the key bound to each; each toolbar button enabled then; a click on each tab and on each close
// box; a click and a double click on each row of the tree; the window left for another application
// or another database window, then closed from outside or the program quit from that window; the
// window closed from outside. Each with a code the file refuses (one already taken), automatic
// commit on and off. The refusal is told in a message exactly once, as soon as the event that ended
// the edit is done (where a command leaves the edit open, the Return that ends it); the file, read
// through a second connection, holds what it held; and "Command completed successfully" never
// stands on the status line while the refusal is untold, nor beside it without saying it.
#include "DetailsPageTesting.h"

#include "app/WebPages.h"
#include "updater/VersionChecker.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QKeySequence>
#include <QObject>
#include <algorithm>
#include <set>

namespace {

constexpr const char* kFile =
    "CREATE TABLE items (id INTEGER PRIMARY KEY, code TEXT UNIQUE);"
    "INSERT INTO items VALUES (1, 'A1'), (2, 'B2');"
    "CREATE TABLE makers (id INTEGER PRIMARY KEY, name TEXT);"
    "INSERT INTO makers VALUES (1, 'acme');"
    "CREATE VIEW codes AS SELECT code FROM items;";
constexpr const char* kStored = "1|A1,2|B2";
constexpr const char* kTyped = "B2";  // over A1: the code is taken
constexpr const char* kTold = "The change typed into a cell of items (column code) was not written.";
constexpr const char* kWhy = "19: UNIQUE constraint failed: items.code";
constexpr const char* kRefusedNote = "The cell edit in items was refused by the file, never written.";
constexpr const char* kDiscardedNote = "The cell edit in items was discarded by the rollback, never written.";
constexpr const char* kSuccess = "Command completed successfully";

// Whether the line opens with the note, so that it is read however little of the line shows.
bool HoldsNote(const std::string& status, const std::string& note) { return status.rfind(note, 0) == 0; }

enum class Kind {
  MenuItem,
  Key,
  ToolButton,
  Tab,
  CloseBox,
  TreeClick,
  TreeDoubleClick,
  OtherApplication,
  OtherApplicationThenClosedFromOutside,
  OtherWindow,
  OtherWindowThenQuitByMenu,
  OtherWindowThenQuitByKey,
  ClosedFromOutside,
};

struct Way {
  Kind kind;
  std::string name;       // the case's name
  std::vector<int> path;  // a menu item's place in the menu bar
  std::string target;     // the key, the tool button's name, the tab's caption, the tree row's text
  bool quits = false;     // the program ends: run after the others
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string WithoutAccessMarks(std::string caption) {
  caption.erase(std::remove(caption.begin(), caption.end(), '&'), caption.end());
  return caption;
}

// Takes the place of the desktop's browser: the Help menu's pages are taken here, never opened.
class Browser : public QObject {
  Q_OBJECT
public:
  Browser() { QDesktopServices::setUrlHandler("https", this, "Open"); }
  ~Browser() override { QDesktopServices::unsetUrlHandler("https"); }
public slots:
  void Open(const QUrl&) {}
};

class EditEndingsTest : public DetailsPageTest {
protected:
  void SetUp() override {
    DetailsPageTest::SetUp();
    // The help window's page and the update check fail at once instead of going out.
    PreferencesModule::Preferences->Set(WebPages::SQLiteSiteKey, "https://127.0.0.1:9");
    PreferencesModule::Preferences->Set(kUpdateServerKey, "https://127.0.0.1:9/Download");
  }

  struct Editing {
    MainWindow* window = nullptr;
    std::shared_ptr<TableDetailsScreen> page;
  };
  // A window on a file of its own with the pages of makers, an SQL page and items, items in front
  // with its Data tab, its first code being edited, a taken code typed; the window is the active one.
  Editing OpenWithAnEditOpen(bool autoCommit) {
    MainWindow& w = OpenOwnFile(kFile, autoCommit);
    Editing editing{&w, nullptr};
    if (!OpenPage(w, "makers")) return editing;
    EXPECT_TRUE(Command("SQLAddSQLEditor"));
    auto page = OpenPage(w, "items");
    if (!page) return editing;
    page->DetailsTab().Value(1);  // the Data tab
    w.NativeWidget()->activateWindow();
    if (!QTest::qWaitForWindowActive(w.NativeWidget())) {
      ADD_FAILURE() << "the window is not active";
      return editing;
    }
    DoubleClickCell(*page, 0, 1);
    if (!CellEditor(*page) || !CellEditor(*page)->hasFocus()) {
      ADD_FAILURE() << "no cell editor with the keyboard";
      return editing;
    }
    CellEditor(*page)->setText(kTyped);
    editing.page = page;
    return editing;
  }
  std::string Stored() { return Scalar(Outside(mPath), "SELECT group_concat(id || '|' || code, ',') FROM items"); }

  // The ways, read from a window with an edit open.
  std::vector<Way> WaysToEndAnEdit() {
    std::vector<Way> ways;
    const Editing probe = OpenWithAnEditOpen(true);
    if (!probe.page) return ways;
    MainWindow& w = *probe.window;
    MainMenu::Shared()->EnableMenuItems();
    std::set<std::string> keys;
    AddMenuWays(MainMenu::Shared(), {}, "", keys, ways);
    for (int i = 0; i < w.WinToolbar().Count(); ++i) {
      const auto& button = w.WinToolbar().Item(i);
      const bool isButton = button->Style() == ToolButton::PushButton || button->Style() == ToolButton::ToggleButton;
      if (isButton && button->Enabled())
        ways.push_back({Kind::ToolButton, "the toolbar's " + button->Name(), {}, button->Name()});
    }
    for (int i = 0; i < w.Tabs().tabCount(); ++i) {
      const std::string caption = w.Tabs().caption(i);
      ways.push_back({Kind::Tab, "a click on the tab " + caption, {}, caption});
      if (w.Tabs().closeBox(i)) ways.push_back({Kind::CloseBox, "the close box of the tab " + caption, {}, caption});
    }
    for (int group = 0; group < w.DBSourceList().ListCount(); ++group) {
      auto title = Group(w, group);
      if (!title) continue;
      ways.push_back({Kind::TreeClick, "a click on the tree's " + title->text(), {}, title->text()});
      for (int i = 0; i < title->ListCount(); ++i) {
        auto item = std::dynamic_pointer_cast<SourceListItem>(title->Child(i));
        if (!item) continue;
        ways.push_back({Kind::TreeClick, "a click on " + item->text() + " in the tree", {}, item->text()});
        ways.push_back({Kind::TreeDoubleClick, "a double click on " + item->text() + " in the tree", {}, item->text()});
      }
    }
    ways.push_back({Kind::OtherApplication, "another application", {}, ""});
    ways.push_back(
        {Kind::OtherApplicationThenClosedFromOutside, "another application, then closed from outside", {}, ""});
    ways.push_back({Kind::OtherWindow, "another database window", {}, ""});
    ways.push_back({Kind::OtherWindowThenQuitByMenu, "another database window, then Quit from its menu", {}, "", true});
    ways.push_back({Kind::OtherWindowThenQuitByKey, "another database window, then Quit by its key", {}, "", true});
    ways.push_back({Kind::ClosedFromOutside, "closed from outside", {}, ""});
    EndCase(w);
    // The program can end only once for real; those that end it come last.
    std::stable_partition(ways.begin(), ways.end(), [](const Way& way) { return !way.quits; });
    return ways;
  }
  static void AddMenuWays(const std::shared_ptr<MenuItem>& menu, const std::vector<int>& path, const std::string& names,
                          std::set<std::string>& keys, std::vector<Way>& ways) {
    for (int i = 0; i < menu->Count(); ++i) {
      auto item = menu->Item(i);
      if (item->IsSeparator()) continue;
      std::vector<int> at = path;
      at.push_back(i);
      std::string caption = WithoutAccessMarks(item->Text());
      if (item->Name().empty()) caption = "entry " + std::to_string(i + 1);  // a window's or a recent file's
      const std::string name = names.empty() ? caption : names + " > " + caption;
      if (item->Count() > 0) {
        AddMenuWays(item, at, name, keys, ways);
        continue;
      }
      if (!item->Enabled()) continue;
      const bool quits = dynamic_cast<QuitMenuItem*>(item.get()) != nullptr;
      ways.push_back({Kind::MenuItem, "the menu's " + name, at, "", quits});
      const std::string key = item->PortableShortcut();
      if (!key.empty() && keys.insert(key).second)
        ways.push_back({Kind::Key, "the key " + key + " (" + name + ")", {}, key, quits});
    }
  }
  static std::shared_ptr<MenuItem> MenuItemAt(const std::vector<int>& path) {
    std::shared_ptr<MenuItem> item = MainMenu::Shared();
    for (int i : path) {
      if (!item || i >= item->Count()) return nullptr;
      item = item->Item(i);
    }
    return item;
  }
  static std::shared_ptr<MenuItem> QuitItem(const std::shared_ptr<MenuItem>& menu) {
    for (int i = 0; i < menu->Count(); ++i) {
      auto item = menu->Item(i);
      if (dynamic_cast<QuitMenuItem*>(item.get())) return item;
      if (auto inside = QuitItem(item)) return inside;
    }
    return nullptr;
  }
  static void PressKey(QWidget* widget, const std::string& key) {
    if (!widget) return ADD_FAILURE() << "nothing has the keyboard";
    QTest::keySequence(widget, QKeySequence(QString::fromStdString(key)));
  }
  static int TabIndex(MainWindow& w, const std::string& caption) {
    for (int i = 0; i < w.Tabs().tabCount(); ++i)
      if (w.Tabs().caption(i) == caption) return i;
    return -1;
  }
  std::shared_ptr<SourceListElement> TreeRow(MainWindow& w, const std::string& text) {
    UiEvents::Snapshot(w.DBSourceList());
    UiEvents::Process();
    for (int group = 0; group < w.DBSourceList().ListCount(); ++group) {
      auto title = Group(w, group);
      if (!title) continue;
      if (title->text() == text) return title;
      for (int i = 0; i < title->ListCount(); ++i)
        if (auto item = std::dynamic_pointer_cast<SourceListItem>(title->Child(i)); item && item->text() == text)
          return item;
    }
    ADD_FAILURE() << "no row " << text << " in the tree";
    return nullptr;
  }
  static bool PageShown(MainWindow& w, const std::shared_ptr<TableDetailsScreen>& page) {
    for (int i = 0; !w.IsClosed() && i < w.Tabs().tabCount(); ++i)
      if (w.Tabs().Screen(i) == page) return true;
    return false;
  }
  // Another database window, in front.
  MainWindow& OtherWindow() {
    MainWindow& other = Open(MakeFile("other-" + std::to_string(++mFiles) + ".db", "CREATE TABLE t (x);"));
    other.NativeWidget()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(other.NativeWidget()));
    return other;
  }

  void Act(const Way& way, MainWindow& w) {
    switch (way.kind) {
      case Kind::MenuItem: {
        MainMenu::Shared()->EnableMenuItems();
        auto item = MenuItemAt(way.path);
        if (!item || !item->Enabled()) return ADD_FAILURE() << "the item is not there, or not enabled";
        item->NativeAction()->trigger();
        break;
      }
      case Kind::Key: PressKey(QApplication::focusWidget(), way.target); break;
      case Kind::ToolButton: {
        auto button = w.WinToolbar().Item(way.target);
        if (!button || !button->Enabled()) return ADD_FAILURE() << "the button is not there, or not enabled";
        button->Push();
        break;
      }
      case Kind::Tab:
        if (TabIndex(w, way.target) < 0) return ADD_FAILURE() << "no such tab";
        ClickTab(w, TabIndex(w, way.target));
        break;
      case Kind::CloseBox:
        if (TabIndex(w, way.target) < 0) return ADD_FAILURE() << "no such tab";
        ClickCloseBox(w, TabIndex(w, way.target));
        EXPECT_LT(TabIndex(w, way.target), 0) << "the close box closed its tab";
        break;
      case Kind::TreeClick: ClickRow(w, TreeRow(w, way.target), 1); break;
      case Kind::TreeDoubleClick: ClickRow(w, TreeRow(w, way.target), 2); break;
      case Kind::OtherApplication: QApplication::setActiveWindow(nullptr); break;
      case Kind::OtherApplicationThenClosedFromOutside:
        QApplication::setActiveWindow(nullptr);
        UiEvents::Process();
        w.NativeWidget()->close();
        break;
      case Kind::OtherWindow: OtherWindow(); break;
      case Kind::OtherWindowThenQuitByMenu: {
        OtherWindow();
        UiEvents::Process();
        auto quit = QuitItem(MainMenu::Shared());
        if (!quit) return ADD_FAILURE() << "no Quit in the menus";
        MainMenu::Shared()->EnableMenuItems();
        quit->NativeAction()->trigger();
        break;
      }
      case Kind::OtherWindowThenQuitByKey: {
        MainWindow& other = OtherWindow();
        UiEvents::Process();
        auto quit = QuitItem(MainMenu::Shared());
        if (!quit) return ADD_FAILURE() << "no Quit in the menus";
        QWidget* focus = QApplication::focusWidget();
        PressKey(focus ? focus : other.NativeWidget(), quit->PortableShortcut());
        break;
      }
      case Kind::ClosedFromOutside: w.NativeWidget()->close(); break;
    }
    // What the way set going arrives (a window shown takes the activation from this one), then
    // what waits for the end of that event.
    for (int pass = 0; pass < 3; ++pass) UiEvents::Process();
    UiEvents::Process(20);
  }

  // One case: the edit ended by the way, with automatic commit on or off.
  void EndTheEdit(const Way& way, bool autoCommit) {
    QApplication::clipboard()->clear();  // Paste adds nothing to the typed code
    const Editing editing = OpenWithAnEditOpen(autoCommit);
    if (!editing.page) return;
    MainWindow& w = *editing.window;
    const auto page = editing.page;

    // Every question is declined, SQL is not saved, a file to save goes into the test's folder
    // and none is opened; every sheet the way opens is closed as the user closes it.
    int told = 0;
    DialogResponder responder;
    responder.Respond = [&](const DialogRequest& asked) {
      if (asked.message == kTold) {
        ++told;
        EXPECT_EQ(asked.explanation, kWhy);
      }
      switch (asked.kind) {
        case DialogRequest::Kind::OpenFile: return DialogAnswer{DialogAnswer::Button::Cancel, nullptr};
        case DialogRequest::Kind::SaveFile:
          return DialogAnswer{DialogAnswer::Button::Action,
                              FolderItem::Create(mFolder / ("saved-" + std::to_string(++mFiles) + ".txt"))};
        default:
          if (asked.alternateCaption == "Don't Save") return DialogAnswer{DialogAnswer::Button::Alternate, nullptr};
          return DialogAnswer{asked.cancelCaption.empty() ? DialogAnswer::Button::Action : DialogAnswer::Button::Cancel,
                              nullptr};
      }
    };
    QTimer sheets;
    sheets.setInterval(10);
    QObject::connect(&sheets, &QTimer::timeout, [] {
      QWidget* modal = QApplication::activeModalWidget();
      for (Window* sheet : Window::List())
        if (modal && sheet->NativeWidget() == modal && !sheet->IsClosed()) sheet->Close();
    });
    sheets.start();
    Browser browser;

    Act(way, w);
    sheets.stop();

    const bool open = PageShown(w, page);
    const bool stillTyping = open && CellEditor(*page) && CellEditor(*page)->text() == kTyped;
    const std::string status = w.IsClosed() ? "" : w.MainStatus().ShownText();
    const bool discarded = HoldsNote(status, kDiscardedNote);
    if (discarded || stillTyping) {
      // Discarded by a rollback, which says so; or not ended at all, the typed code still there.
      EXPECT_EQ(told, 0) << "told before the edit ended";
    } else {
      EXPECT_EQ(told, 1) << "told as soon as the event that ended the edit is done";
      // The page's line says why; any other line in front notes it, before anything the event reports.
      if (open && !w.IsClosed()) {
        EXPECT_TRUE(status == kWhy || HoldsNote(status, kRefusedNote)) << "the status line shows: " << status;
      }
    }
    if (Contains(status, kSuccess)) {
      EXPECT_TRUE(stillTyping) << "success beside a refusal: " << status;
    }
    EXPECT_EQ(Stored(), kStored) << "nothing of the edit was written";

    if (stillTyping) {
      // The user ends the edit: it is told then.
      UiEvents::Key(CellEditor(*page), Qt::Key_Return, {}, "\r");
      UiEvents::Process();
      EXPECT_EQ(told, 1) << "told once the Return that ended the edit is done";
      if (!w.IsClosed() && w.Tabs().Screen(w.Tabs().value()) == page) {
        EXPECT_EQ(w.MainStatus().ShownText(), kWhy);
      }
    }
    if (!w.IsClosed()) {
      // A Commit afterwards writes nothing of it: it says so where nothing else waited (the way's
      // own work may, Analyze's statistics); nor does the close write anything of it.
      const bool waited = w.SqliteDB() && w.SqliteDB()->InTransaction();
      w.WinToolbar().CommitButton->Push();
      UiEvents::Process();
      EXPECT_EQ(w.MainStatus().ShownText(), waited ? kSuccess : "Nothing waited to be committed.");
      EXPECT_EQ(told, discarded ? 0 : 1) << "the Commit's report while the refusal is untold";
      if (open && PageShown(w, page)) {
        EXPECT_EQ(page->TableDataList().Cell(0, 1), "A1") << "the cell shows what the file holds";
      }
      EXPECT_EQ(Stored(), kStored);
      w.Close();
      EXPECT_TRUE(w.IsClosed());
    }
    EXPECT_EQ(told, discarded ? 0 : 1) << "told exactly once";
    EXPECT_EQ(Stored(), kStored) << "the close wrote nothing of it";
    EndCase(w);
  }
  // Every other window the case opened goes too (the chooser, another database window, a help or
  // about window), without questions.
  static void EndCase(MainWindow& w) {
    DialogResponder quiet;
    quiet.Respond = [](const DialogRequest& asked) {
      const bool aboutSQL = asked.alternateCaption == "Don't Save";
      return DialogAnswer{aboutSQL ? DialogAnswer::Button::Alternate : DialogAnswer::Button::Action, nullptr};
    };
    if (!w.IsClosed()) w.Close();
    for (Window* other : Window::List())
      if (!other->IsClosed()) other->Close();
    UiEvents::Process();
  }
};

}  // namespace

TEST_F(EditEndingsTest, ARefusedCellEditIsToldOnceHoweverItsEditEnds) {
  const std::vector<Way> ways = WaysToEndAnEdit();
  // The lists hold what the window offers with an edit open: a sanity check of the reading.
  std::set<std::string> names;
  for (const Way& way : ways) names.insert(way.name);
  for (const char* name : {"the key Ctrl+L (Data > Load Data)", "the menu's File > Export Data...",
                           "the toolbar's CommitButton", "a click on the tab Database",
                           "a click on makers in the tree"})
    EXPECT_TRUE(names.count(name)) << name;
  for (const Way& way : ways)
    for (bool autoCommit : {false, true}) {
      SCOPED_TRACE(way.name + (autoCommit ? ", automatic commit" : ""));
      EndTheEdit(way, autoCommit);
    }
}

#include "MainWindowEditEndings_test.moc"
