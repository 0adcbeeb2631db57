// Opening a file into the database window: the tree, the title, the "Database" page, the settings
// database and the recent files; files that cannot be opened; no lock held by an idle window; the
// window's layout and its toolbar.
#include "MainWindowFixture.h"

#include "controls/ActionBar.h"
#include "controls/StatusBar.h"
#include "framework/DialogResponder.h"
#include "framework/RecordSet.h"
#include "prefs/ProjectPictures.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QToolBar>
#include <filesystem>

namespace {

// Fixture for opening files into the database window. RecordedPaths opens its own connection to
// the settings database on each call, so it sees whatever the window has committed since the last
// call.
class MainWindowOpenTest : public MainWindowFixture {
protected:
  // The paths recorded in the settings database.
  std::vector<std::string> RecordedPaths() {
    SQLiteDatabase settings;
    settings.DatabaseFile(FolderItem::Create(SettingsPath()));
    EXPECT_TRUE(settings.Connect());
    std::vector<std::string> paths;
    // IdxField counts from 1, so field 1 is FullPath, the only column selected. Rows come back in
    // ID order.
    for (auto rs = settings.SQLSelect("SELECT FullPath FROM DatabaseInfo ORDER BY ID"); rs && !rs->EOF(); rs->MoveNext())
      paths.push_back(rs->IdxField(1).StringValue());
    return paths;
  }
};

// The defaulted == lets EXPECT_EQ compare a control's whole frame in one check. The << operator
// makes a failure print "left,top widthxheight", such as "0,459 204x22".
struct Rect {
  int left, top, width, height;
  bool operator==(const Rect&) const = default;
};
Rect Bounds(const Control& c) { return {c.Left(), c.Top(), c.Width(), c.Height()}; }
std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << r.left << "," << r.top << " " << r.width << "x" << r.height;
}

}  // namespace

TEST_F(MainWindowOpenTest, OpeningAFileFillsTheTreeTheTitleAndTheDatabasePage) {
  DialogResponder responder;
  std::string path = SampleFile();
  MainWindow& w = Open(path);
  EXPECT_EQ(w.Title(), "sample.db");
  EXPECT_FALSE(w.Blank());

  // Binary order by name; indexes, triggers and sqlite_stat1 have no row, sqlite_sequence has one.
  ASSERT_EQ(w.DBSourceList().ListCount(), 2);
  EXPECT_EQ(Group(w, 0)->text(), "TABLES");
  EXPECT_EQ(Group(w, 1)->text(), "VIEWS");
  EXPECT_TRUE(Group(w, 0)->expanded() && Group(w, 1)->expanded());
  EXPECT_EQ(Items(w, 0), (std::vector<std::string>{"A", "Database", "Order Details", "Sales19", "b", "sqlite_sequence"}));
  EXPECT_EQ(Items(w, 1), (std::vector<std::string>{"BigOrders"}));
  EXPECT_EQ(TreeItem(w, "A")->icon(), table16());
  EXPECT_EQ(TreeItem(w, "BigOrders")->icon(), table_multiple16());
  // The row's tag carries the DBObject the tree was built from, and its Type tells tables from
  // views.
  auto record = TreeItem(w, "Order Details")->rowTag().As<DBObject>();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Type, "table");
  EXPECT_TRUE(SelectedItems(w).empty());

  EXPECT_EQ(TabCaptions(w), std::vector<std::string>{"Database"});
  EXPECT_EQ(w.Tabs().type(0), "Database");
  EXPECT_FALSE(w.Tabs().closeBox(0));
  EXPECT_EQ(InfoValue(w, "Database Name"), "sample.db");
  EXPECT_EQ(InfoValue(w, "page_size"), "4096");

  // The recent-files menu has the entry at once, while the settings database gets its row only
  // later.
  EXPECT_EQ(EntryTexts(FileOpenRecent()), std::vector<std::string>{"sample.db"});
  // The window does not wait for the settings file's disk: the open is recorded once it is up.
  EXPECT_TRUE(RecordedPaths().empty());
  // Polls for at most 5000 ms, handling events in 20 ms slices, so the deferred write can land
  // without a fixed sleep. If the write never happens, the check below fails.
  QElapsedTimer waited;
  waited.start();
  while (RecordedPaths().empty() && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(RecordedPaths(), std::vector<std::string>{path});
  EXPECT_TRUE(responder.Shown().empty());

  // A file without tables or views still shows both titles.
  MainWindow& empty = Open(MakeFile("empty.db", ""));
  EXPECT_EQ(empty.DBSourceList().ListCount(), 2);
  EXPECT_TRUE(Items(empty, 0).empty() && Items(empty, 1).empty());
  EXPECT_EQ(InfoValue(empty, "Database Size"), "0.00 MB");
}

TEST_F(MainWindowOpenTest, EachOpeningOfAFileBringsItsRowUpToDateAndKeepsItsID) {
  struct Row {
    int64_t id;
    std::string name, path, saveInfo, accessed;
  };
  SQLiteDatabase settings;
  settings.DatabaseFile(FolderItem::Create(SettingsPath()));
  ASSERT_TRUE(settings.Connect());
  // Runs the query again on each call. Fields 1 to 5 match the five selected columns in order.
  auto rows = [&] {
    std::vector<Row> out;
    for (auto rs = settings.SQLSelect("SELECT ID, Name, FullPath, SaveInfo, LastAccessedTimestamp FROM DatabaseInfo "
                                      "ORDER BY ID");
         rs && !rs->EOF(); rs->MoveNext())
      out.push_back({rs->IdxField(1).Int64Value(), rs->IdxField(2).StringValue(), rs->IdxField(3).StringValue(),
                     rs->IdxField(4).StringValue(), rs->IdxField(5).StringValue()});
    return out;
  };
  const std::string path = SampleFile();
  std::filesystem::create_directory(mFolder / "copy");
  // The same file name in a subfolder, so name and path differ between the two rows.
  const std::string twin = SampleFile("copy/sample.db");

  // Closing writes the record straight away, so unlike the previous test no polling is needed.
  Open(path).Close();  // a closing window writes the record of its opening at once
  const auto first = rows();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_GT(first[0].id, 0);
  EXPECT_EQ(first[0].name, "sample.db");
  EXPECT_EQ(first[0].path, path);
  EXPECT_FALSE(first[0].saveInfo.empty());
  EXPECT_FALSE(first[0].accessed.empty());

  // Spoils the one existing row with stale values. The commit is needed before the next opening
  // can read them.
  settings.SQLExecute("UPDATE DatabaseInfo SET Name = 'old', SaveInfo = '', LastAccessedTimestamp = '2000-01-01 00:00:00'");
  settings.Commit();
  ASSERT_FALSE(settings.Error());
  Open(path).Close();
  const auto again = rows();
  ASSERT_EQ(again.size(), 1u) << "the same row, found by its path";
  EXPECT_EQ(again[0].id, first[0].id);
  EXPECT_EQ(again[0].name, "sample.db");
  // SaveInfo was blanked above, so getting the first value back shows the reopening rewrote it.
  EXPECT_EQ(again[0].saveInfo, first[0].saveInfo);
  // Compared as strings. This orders the times correctly because the "YYYY-MM-DD HH:MM:SS" form
  // used in the UPDATE sorts the same way as time.
  EXPECT_GT(again[0].accessed, "2000-01-01 00:00:00");

  // The same name at another path is another file.
  Open(twin).Close();
  const auto both = rows();
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[1].path, twin);
  EXPECT_EQ(both[1].name, "sample.db");
  EXPECT_NE(both[1].id, first[0].id);
  settings.Close();
}

TEST_F(MainWindowOpenTest, AFileThatCannotBeOpenedIsReportedAndRecordedNowhere) {
  std::string good = SampleFile();
  std::string text = mFolder / "notes.txt";
  // Plain text of 3000 bytes, expected to get code 26.
  TempFolder::Write(text, std::string(3000, 'x'));
  std::string truncated = MakeFile("truncated.db", "CREATE TABLE t (x); INSERT INTO t VALUES (zeroblob(50000));");
  // Cuts the database to 2000 bytes, less than the 50000-byte blob written into it, so the file is
  // expected to read as malformed (code 11).
  std::filesystem::resize_file(truncated, 2000);
  SQLiteDatabase locker;
  locker.DatabaseFile(FolderItem::Create(good));
  ASSERT_TRUE(locker.Connect());
  // Keeps an exclusive lock on the sample file for the whole loop, so opening it gets code 5. The
  // Rollback at the end releases it.
  locker.SQLExecute("BEGIN EXCLUSIVE");
  ASSERT_FALSE(locker.Error());

  struct Case {
    std::string path, message, explanation;
  };
  // Each explanation is the engine's code and message as "code: message". Only the locked case
  // adds a hint about the other program.
  const std::vector<Case> cases{
      {text, "\"notes.txt\" could not be opened.", "26: file is not a database"},
      {truncated, "\"truncated.db\" could not be opened.", "11: database disk image is malformed"},
      {std::string(mFolder / "missing.db"), "\"missing.db\" could not be opened.", "14: unable to open database file"},
      {good, "\"sample.db\" could not be opened.",
       "5: database is locked\nAnother program is using the file; open it again once it has finished."},
  };
  for (const auto& c : cases) {
    DialogResponder responder;
    mApp.OpenDocument(FolderItem::Create(c.path));
    EXPECT_EQ(responder.Shown().size(), 1u) << c.path;
    // Falls back to an empty request when nothing was shown, so the field checks fail instead of
    // indexing an empty vector.
    const DialogRequest told = responder.Shown().empty() ? DialogRequest() : responder.Shown()[0];
    EXPECT_EQ(told.kind, DialogRequest::Kind::MessageDialog);
    EXPECT_EQ(told.message, c.message);
    EXPECT_EQ(told.explanation, c.explanation);
    // No window, nothing recorded; the chooser shows in the window's place.
    EXPECT_TRUE(WindowsOf<MainWindow>().empty()) << c.path;
    EXPECT_TRUE(RecordedPaths().empty()) << c.path;
    EXPECT_TRUE(EntryTexts(FileOpenRecent()).empty()) << c.path;
    auto choosers = WindowsOf<StartupWindow>();
    EXPECT_EQ(choosers.size(), 1u) << c.path;
    if (choosers.empty()) continue;
    EXPECT_TRUE(choosers[0]->Visible());
    // Hidden before the next case, which expects exactly one chooser of its own.
    choosers[0]->Hide();
  }

  // A window that a file failed to open into stays blank.
  DialogResponder responder;
  // Built directly instead of through the application, so OpenDatabase's result and the window
  // left behind can be checked.
  MainWindow window;
  EXPECT_FALSE(window.OpenDatabase(FolderItem::Create(text)));
  EXPECT_TRUE(window.Blank());
  EXPECT_EQ(window.SqliteDB(), nullptr);
  EXPECT_EQ(window.Title(), "Orvane");
  locker.Rollback();
}

TEST_F(MainWindowOpenTest, AnIdleWindowHoldsNoLockThatStopsAnotherProgramWriting) {
  std::string path = SampleFile();
  MainWindow& w = Open(path);
  // Every page kind read its part of the file, and the tree was read again.
  w.WinToolbar().SQLEditorButton->Push();
  DoubleClick(w, "Order Details");
  DoubleClick(w, "BigOrders");
  w.WinToolbar().RefreshButton->Push();
  w.Tabs().value(0);
  // Four tabs: Database, the SQL editor, Order Details and BigOrders.
  ASSERT_EQ(w.Tabs().tabCount(), 4);
  EXPECT_FALSE(w.SqliteDB()->InTransaction());

  SQLiteDatabase other;
  other.DatabaseFile(FolderItem::Create(path));
  ASSERT_TRUE(other.Connect());
  // A plain insert, then an exclusive transaction that changes the schema. Each step succeeds only
  // if the window is holding no lock on the file.
  other.SQLExecute("INSERT INTO A VALUES (3, 4)");
  EXPECT_FALSE(other.Error()) << other.ErrorMessage();
  other.SQLExecute("BEGIN EXCLUSIVE");
  EXPECT_FALSE(other.Error()) << other.ErrorMessage();
  other.SQLExecute("CREATE TABLE c (z)");
  other.SQLExecute("COMMIT");
  EXPECT_FALSE(other.Error()) << other.ErrorMessage();
}

TEST_F(MainWindowOpenTest, TheLayoutFollowsTheWindowSizeDownToItsMinimum) {
  MainWindow& w = Open(SampleFile());
  EXPECT_EQ(w.Width(), 773);
  EXPECT_EQ(w.Height(), 500);
  // The tree is 204 wide and the tabs start at 216, leaving 12 between them. The tabs take the
  // rest, 773 - 216 = 557. The action bar's top, 459, overlaps the tree's bottom, 460, by one. The
  // status bar is 20 high at 500 - 20 = 480.
  EXPECT_EQ(Bounds(w.DBSourceList()), (Rect{0, 0, 204, 460}));
  EXPECT_EQ(Bounds(w.DBActionBar()), (Rect{0, 459, 204, 22}));
  EXPECT_EQ(Bounds(w.Tabs()).left, 216);
  EXPECT_EQ(Bounds(w.Tabs()).width, 557);
  EXPECT_EQ(Bounds(w.TabPages()), (Rect{216, 31, 557, 450}));
  EXPECT_EQ(Bounds(w.MainStatus()), (Rect{0, 480, 773, 20}));
  EXPECT_EQ(Bounds(InfoPage(w)), (Rect{0, 0, 557, 450}));

  // At 1000x700 only the right and bottom edges move: tabs 1000 - 216 = 784 wide, status bar at
  // 700 - 20 = 680, tree 660 high.
  w.Resize(1000, 700);
  UiEvents::Process();
  EXPECT_EQ(Bounds(w.DBSourceList()), (Rect{0, 0, 204, 660}));
  EXPECT_EQ(Bounds(w.DBActionBar()), (Rect{0, 659, 204, 22}));
  EXPECT_EQ(Bounds(w.Tabs()).width, 784);
  EXPECT_EQ(Bounds(w.TabPages()), (Rect{216, 31, 784, 650}));
  EXPECT_EQ(Bounds(w.MainStatus()), (Rect{0, 680, 1000, 20}));
  EXPECT_EQ(Bounds(InfoPage(w)), (Rect{0, 0, 784, 650}));

  w.Resize(500, 300);
  UiEvents::Process();
  // A request for 500x300 is held at the window's minimum of 700x400.
  EXPECT_EQ(w.Width(), 700);
  EXPECT_EQ(w.Height(), 400);
  EXPECT_EQ(Bounds(w.MainStatus()), (Rect{0, 380, 700, 20}));

  // The action bar's thumb widens the tree column; the tabs and their pages give up the room.
  w.Resize(773, 500);
  // Calls the bar's Resized directly, as the thumb's drag does: tree 204 + 30 = 234, tabs left 216
  // + 30 = 246, tabs width 557 - 30 = 527.
  w.DBActionBar().Resized(30);
  EXPECT_EQ(w.DBSourceList().Width(), 234);
  EXPECT_EQ(Bounds(w.Tabs()).left, 246);
  EXPECT_EQ(Bounds(w.TabPages()), (Rect{246, 31, 527, 450}));
}

TEST_F(MainWindowOpenTest, TheToolbarShowsTextUnderIconsAndEnablesWithTheFileAndTheFrontTab) {
  // A window with no file, to see the toolbar's state before anything is opened.
  MainWindow blank;
  blank.Show();
  MainToolbar& bar = blank.WinToolbar();
  QToolBar* native = bar.NativeWidget();
  EXPECT_EQ(native->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
  EXPECT_EQ(native->iconSize(), QSize(32, 32));
  std::vector<std::string> names, captions, enabled;
  for (int i = 0; i < bar.Count(); ++i) {
    auto item = bar.Item(i);
    names.push_back(item->Name());
    // Items that are not push buttons (the ToolItem entries in the names below) have no caption or
    // action to check.
    if (item->Style() != ToolButton::PushButton) continue;
    captions.push_back(item->Caption());
    if (item->Enabled()) enabled.push_back(item->Name());
    EXPECT_NE(item->NativeAction(), nullptr) << item->Name();
    if (!item->NativeAction()) continue;
    EXPECT_FALSE(item->NativeAction()->icon().isNull()) << item->Name();
    EXPECT_EQ(item->NativeAction()->text().toStdString(), item->Caption());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"RefreshButton", "ToolItem2", "AddTableButton", "ShowTableButton",
                                             "ToolItem3", "SQLEditorButton", "RunSQLButton", "ToolItem4",
                                             "CommitButton", "RollbackButton", "ToolItem1", "SQLiteReferenceButton"}));
  EXPECT_EQ(captions, (std::vector<std::string>{"Refresh", "Add Table", "Show Table", "New SQL Editor", "Run SQL",
                                                "Commit", "Rollback", "SQLite Help"}));
  // With no file open, only SQLite Help is enabled.
  EXPECT_EQ(enabled, std::vector<std::string>{"SQLiteReferenceButton"});
  EXPECT_EQ(bar.SQLEditorButton->NativeAction()->toolTip().toStdString(), "Open a new SQL Editor tab");
  // The flexible space pushes SQLite Help to the right end.
  QWidget* help = native->widgetForAction(bar.SQLiteReferenceButton->NativeAction());
  ASSERT_NE(help, nullptr);
  // SQLite Help must sit within 120 pixels of the toolbar's right edge.
  EXPECT_GT(help->geometry().left(), native->width() - 120);
  // A blank window: the "Database" page asks for a file; a disabled button does nothing.
  EXPECT_EQ(InfoValue(blank, "Database Name"), "<Please Add a Database>");
  bar.SQLEditorButton->Push();
  // The disabled SQL editor button added no tab.
  EXPECT_EQ(blank.Tabs().tabCount(), 1);
  blank.Close();

  MainWindow& w = Open(SampleFile());
  std::vector<std::string> on;
  for (int i = 0; i < w.WinToolbar().Count(); ++i) {
    auto item = w.WinToolbar().Item(i);
    if (item->Style() == ToolButton::PushButton && item->Enabled()) on.push_back(item->Caption());
  }
  // Run SQL is off while the Database page is in front. It turns on with an SQL editor tab and off
  // again when the Database page returns.
  EXPECT_EQ(on, (std::vector<std::string>{"Refresh", "Add Table", "Show Table", "New SQL Editor", "Commit", "Rollback",
                                          "SQLite Help"}));
  w.WinToolbar().SQLEditorButton->Push();
  EXPECT_TRUE(w.WinToolbar().RunSQLButton->Enabled());
  w.Tabs().value(0);
  EXPECT_FALSE(w.WinToolbar().RunSQLButton->Enabled());
}
