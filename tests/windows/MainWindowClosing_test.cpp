// Closing the database window and opening its file again: the tabs written on close and reopened
// (front tab and tree selection), saved rows that no longer match, the commit on close, a refused
// commit that asks whether to keep the window or discard the changes, and rows typed into a
// details page that must be inserted before the close or the tab's removal.
#include "WindowCommandTesting.h"

#include "screens/SQLEditorScreen.h"
#include "screens/TableDetailsScreen.h"

#include <QLineEdit>

namespace {

using Texts = std::vector<std::string>;

class MainWindowClosingTest : public WindowCommandTest {
protected:
  // The Tab rows of the settings database: caption, type and "*" for the front one.
  std::vector<Texts> SavedTabs() {
    SQLiteDatabase settings;
    settings.DatabaseFile(FolderItem::Create(SettingsPath()));
    EXPECT_TRUE(settings.Connect());
    std::vector<Texts> rows;
    for (auto rs = settings.SQLSelect("SELECT TabName, TabType, Selected FROM Tab ORDER BY ID"); rs && !rs->EOF();
         rs->MoveNext())
      rows.push_back({rs->IdxField(1).StringValue(), rs->IdxField(2).StringValue(),
                      rs->IdxField(3).BooleanValue() ? "*" : ""});
    settings.Close();
    return rows;
  }
  int32_t DatabaseID(const std::string& path) {
    return SettingsDatabase::AddToDatabaseInfo(FolderItem::Create(path));
  }
  static std::shared_ptr<TableDetailsScreen> Details(MainWindow& w, int index) {
    return std::dynamic_pointer_cast<TableDetailsScreen>(w.Tabs().Screen(index));
  }
  static QLineEdit* CellEditor(TableDetailsScreen& page) {
    for (QLineEdit* e : page.TableDataList().NativeWidget()->findChildren<QLineEdit*>())
      if (!e->isHidden()) return e;
    return nullptr;
  }
  // A pending change: another connection reading inside its transaction refuses the commit.
  void HoldReadLock(SQLiteDatabase& outside, const std::string& table) {
    outside.SQLExecute("BEGIN");
    Scalar(outside, "SELECT count(*) FROM " + table);
  }
};

}  // namespace

TEST_F(MainWindowClosingTest, TheTabsOfAClosedWindowComeBackWithTheFrontTabAndItsTreeRow) {
  std::string path = SampleFile();
  MainWindow& w = Open(path);
  DoubleClick(w, "A");
  w.WinToolbar().SQLEditorButton->Push();
  DoubleClick(w, "BigOrders");
  w.Tabs().value(1);
  w.Close();
  EXPECT_EQ(SavedTabs(), (std::vector<Texts>{{"Database", "Database", ""},
                                             {"A", "Table", "*"},
                                             {"SQL Editor 1", "SQLEditor", ""},
                                             {"BigOrders", "View", ""}}));

  MainWindow& again = Open(path);
  EXPECT_EQ(TabCaptions(again), (Texts{"Database", "A", "SQL Editor 1", "BigOrders"}));
  EXPECT_EQ(again.Tabs().type(3), "View");
  EXPECT_EQ(again.Tabs().value(), 1);
  EXPECT_EQ(SelectedItems(again), Texts{"A"});
  EXPECT_EQ(Details(again, 1)->Table()->Name, "A");

  // An SQL editor in front comes back in front, with no tree row selected.
  again.Tabs().value(2);
  again.Close();
  MainWindow& third = Open(path);
  EXPECT_EQ(third.Tabs().value(), 2);
  EXPECT_EQ(third.Tabs().type(2), "SQLEditor");
  EXPECT_TRUE(SelectedItems(third).empty());
}

TEST_F(MainWindowClosingTest, SavedRowsThatMatchNothingAreSkipped) {
  std::string path = SampleFile();
  const int32_t id = DatabaseID(path);
  struct Row {
    const char* name;
    const char* type;
    bool front;
  };
  const Row rows[] = {
      {"Database", "Database", false},  // always there
      {"DATABASE", "Table", false},     // a table named Database is not reopened
      {"a", "Table", false},            // names match ignoring case
      {"A", "Table", false},            // a second row for the same table: one tab
      {"Sales19", "Table", true},       // dropped since: skipped, and so is its front mark
      {"BigOrders", "Table", false},    // a view is looked for only under VIEWS
      {"bigorders", "View", false},
      {"SQL Editor 9", "SQLEditor", false},  // a new, empty editor with the next number
      {"x", "Diagram", false},          // an unknown type
  };
  std::vector<SettingsDatabase::SavedTab> tabs;
  for (const Row& r : rows) tabs.push_back({r.name, r.type, r.front});
  ASSERT_TRUE(SettingsDatabase::WriteTabs(id, tabs));
  Outside(path).SQLExecute("DROP TABLE Sales19");

  MainWindow& w = Open(path);
  EXPECT_EQ(TabCaptions(w), (Texts{"Database", "A", "BigOrders", "SQL Editor 1"}));
  // No front row was reopened: the tab appended last stays in front.
  EXPECT_EQ(w.Tabs().value(), 3);
  EXPECT_TRUE(SelectedItems(w).empty());
}

TEST_F(MainWindowClosingTest, ClosingCommitsAndARefusedCommitLetsTheUserKeepTheWindowOrDiscard) {
  PreferencesModule::Preferences->Set("AutoCommit", false);
  std::string path = SampleFile();
  SQLiteDatabase& outside = Outside(path);
  {
    MainWindow& w = Open(path);
    w.SqliteDB()->SQLExecute("INSERT INTO A VALUES (5, 6)");
    DialogResponder responder;
    w.Close();
    EXPECT_TRUE(w.IsClosed());
    EXPECT_TRUE(responder.Shown().empty()) << "closing never asks when the commit succeeds";
    EXPECT_EQ(Scalar(outside, "SELECT count(*) FROM A"), "2");
  }
  {
    MainWindow& w = Open(path);
    w.SqliteDB()->SQLExecute("INSERT INTO A VALUES (7, 8)");
    HoldReadLock(outside, "A");
    DialogResponder responder;
    responder.PressAction();
    w.Close();
    ASSERT_EQ(responder.Shown().size(), 1u);
    const DialogRequest& ask = responder.Shown()[0];
    EXPECT_EQ(ask.parent, &w);
    EXPECT_EQ(ask.message, "The changes to \"sample.db\" could not be committed.");
    EXPECT_EQ(ask.explanation,
              "5: database is locked. Other programs cannot read the file until Commit succeeds or Rollback discards "
              "the changes.\nKeep the window open to commit them later, or close it and discard the changes.");
    EXPECT_EQ(ask.actionCaption, "Keep Open");
    EXPECT_EQ(ask.alternateCaption, "Discard Changes");
    EXPECT_FALSE(w.IsClosed());
    for (auto* chooser : WindowsOf<StartupWindow>())
      EXPECT_FALSE(chooser->Visible()) << "a kept window does not bring the chooser";
    EXPECT_TRUE(StatusShows(w, "5: database is locked. Other programs cannot read the file until Commit succeeds or "
                               "Rollback discards the changes."));
    EXPECT_EQ(Scalar(*w.SqliteDB(), "SELECT count(*) FROM A"), "3") << "the change is still there";

    // Once the other program lets go, the close commits.
    outside.SQLExecute("COMMIT");
    w.Close();
    EXPECT_TRUE(w.IsClosed());
    EXPECT_EQ(Scalar(outside, "SELECT count(*) FROM A"), "3");
  }
  {
    MainWindow& w = Open(path);
    w.SqliteDB()->SQLExecute("DELETE FROM A");
    HoldReadLock(outside, "A");
    DialogResponder responder;
    responder.PressAlternate();
    w.Close();
    EXPECT_TRUE(w.IsClosed());
    outside.SQLExecute("COMMIT");
    EXPECT_EQ(Scalar(outside, "SELECT count(*) FROM A"), "3") << "discarded";
  }
}

TEST_F(MainWindowClosingTest, ADeferredForeignKeyThatFailsAtCommitIsReportedOnClose) {
  std::string path = MakeFile("fk.db",
                              "CREATE TABLE parent (id INTEGER PRIMARY KEY);"
                              "CREATE TABLE child (p INTEGER REFERENCES parent (id) DEFERRABLE INITIALLY DEFERRED);");
  MainWindow& w = Open(path);
  w.SqliteDB()->SQLExecute("PRAGMA foreign_keys = ON");
  ASSERT_FALSE(w.SqliteDB()->Error());
  w.SqliteDB()->SQLExecute("INSERT INTO child VALUES (42)");
  ASSERT_FALSE(w.SqliteDB()->Error()) << "deferred: accepted until the commit";

  DialogResponder responder;
  responder.PressAction();
  w.Close();
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Shown()[0].explanation.rfind("19: FOREIGN KEY constraint failed\n", 0), 0u)
      << responder.Shown()[0].explanation;
  EXPECT_FALSE(w.IsClosed());

  // The user mends it and the close goes through.
  w.SqliteDB()->SQLExecute("INSERT INTO parent VALUES (42)");
  w.Close();
  EXPECT_TRUE(w.IsClosed());
  EXPECT_EQ(Scalar(Outside(path), "SELECT count(*) FROM child"), "1");
}

TEST_F(MainWindowClosingTest, ARowTypedIntoADetailsPageIsInsertedBeforeTheCloseOrKeepsTheWindow) {
  PreferencesModule::Preferences->Set("AutoCommit", false);
  std::string path = MakeFile("stock.db", "CREATE TABLE stock (id INTEGER PRIMARY KEY, qty INTEGER CHECK (qty > 0));");
  MainWindow& w = Open(path);
  DoubleClick(w, "stock");
  auto page = Details(w, 1);
  ASSERT_TRUE(page);
  // The new row's id is left to the engine; Tab moves on to the quantity.
  page->DataActionBar().AddButtonPressed();
  ASSERT_TRUE(CellEditor(*page));
  UiEvents::Key(CellEditor(*page), Qt::Key_Tab, {}, "\t");
  UiEvents::Process();
  ASSERT_TRUE(CellEditor(*page));
  CellEditor(*page)->setText("-3");

  DialogResponder responder;
  w.Close();
  EXPECT_FALSE(w.IsClosed()) << "the row could not be inserted";
  EXPECT_EQ(responder.Messages(), Texts{"The row typed in stock was not written."});
  EXPECT_EQ(responder.Shown()[0].explanation,
            "stock DB Error: 19: CHECK constraint failed: qty > 0\nThe row waits on its line as typed.");
  EXPECT_TRUE(Command("FileCloseTab"));
  EXPECT_EQ(w.Tabs().tabCount(), 2) << "nor is its tab closed";

  page->TableDataList().EditCell(0, 1);
  UiEvents::Process();
  ASSERT_TRUE(CellEditor(*page));
  CellEditor(*page)->setText("4");
  w.Close();
  EXPECT_TRUE(w.IsClosed());
  EXPECT_EQ(Scalar(Outside(path), "SELECT group_concat(qty) FROM stock"), "4");
}

// A close that waits on a question (typed SQL to save, a refused cell edit told) while another
// close goes through under it: the system ends the program (SIGTERM: an unattended quit) during
// the user's close, or the user closes the window during the quit's close (a close event that
// waited while the program was stopped). The other close commits the work and closes the file;
// the close that waited then goes no further, so it never commits on the closed connection nor
// tells of changes "undone" that were written. One program per case: a quit is not taken back.
namespace {

enum class Question { SqlDontSave, SqlCancel, RefusedEdit };
enum class Waiting { CloseBox, CloseWindowCommand, Quit };
struct QuitCase {
  const char* name;
  Question question;
  Waiting waiting;  // the close that waits on the question; the other one is a quit, or the close box during a quit
};
const QuitCase kQuitCases[] = {
    {"TypedSqlDontSaveInCloseBoxQuitUnder", Question::SqlDontSave, Waiting::CloseBox},
    {"TypedSqlDontSaveInCloseWindowCommandQuitUnder", Question::SqlDontSave, Waiting::CloseWindowCommand},
    {"TypedSqlCancelInCloseBoxQuitUnder", Question::SqlCancel, Waiting::CloseBox},
    {"RefusedCellEditInCloseBoxQuitUnder", Question::RefusedEdit, Waiting::CloseBox},
    {"RefusedCellEditInCloseWindowCommandQuitUnder", Question::RefusedEdit, Waiting::CloseWindowCommand},
    {"RefusedCellEditInQuitCloseBoxUnder", Question::RefusedEdit, Waiting::Quit},
};

void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }

class QuitUnderCloseTest : public MainWindowClosingTest, public ::testing::WithParamInterface<QuitCase> {};

}  // namespace

TEST_P(QuitUnderCloseTest, AnotherCloseThatClosesTheWindowUnderAClosesQuestionEndsThatClose) {
  const QuitCase& c = GetParam();
  PreferencesModule::Preferences->Set("AutoCommit", false);
  const std::string path = MakeFile("quit.db",
                                    "CREATE TABLE items (id INTEGER PRIMARY KEY, code TEXT UNIQUE);"
                                    "INSERT INTO items VALUES (1, 'A1'), (2, 'B2');");
  MainWindow& w = Open(path);
  w.SqliteDB()->SQLExecute("INSERT INTO items VALUES (3, 'C3')");
  if (c.question == Question::RefusedEdit) {
    DoubleClick(w, "items");
    auto page = Details(w, 1);
    ASSERT_TRUE(page) << c.name;
    page->DetailsTab().Value(1);
    page->TableDataList().EditCell(0, 1);
    UiEvents::Process();
    ASSERT_TRUE(CellEditor(*page)) << c.name;
    CellEditor(*page)->setText("B2");  // taken
  } else {
    w.WinToolbar().SQLEditorButton->Push();
    auto editor = std::dynamic_pointer_cast<SQLEditorScreen>(w.Tabs().Screen(w.Tabs().value()));
    ASSERT_TRUE(editor) << c.name;
    editor->SQLCommand("SELECT 'typed'");
  }

  // The connection as the closes find it: once one close has closed it, no other reaches it.
  const std::shared_ptr<SQLiteDatabase> db = w.SqliteDB();
  DialogResponder responder;
  bool under = false;
  responder.Respond = [&](const DialogRequest& asked) {
    // The other close, while the first question waits.
    if (!under) {
      under = true;
      if (c.waiting == Waiting::Quit)
        w.Close();
      else
        EXPECT_TRUE(mApp.RequestQuit(true)) << c.name;
      EXPECT_TRUE(w.IsClosed()) << c.name << ": the other close closed the window";
    }
    const bool aboutSQL = asked.alternateCaption == "Don't Save";
    if (aboutSQL && c.question == Question::SqlCancel) return DialogAnswer{DialogAnswer::Button::Cancel, nullptr};
    return DialogAnswer{aboutSQL ? DialogAnswer::Button::Alternate : DialogAnswer::Button::Action, nullptr};
  };
  if (c.waiting == Waiting::CloseWindowCommand)
    EXPECT_TRUE(Command("FileCloseWindow")) << c.name;
  else if (c.waiting == Waiting::CloseBox)
    w.Close();
  else
    EXPECT_TRUE(mApp.RequestQuit(true)) << c.name;
  UiEvents::Process();

  EXPECT_TRUE(under) << c.name << ": no question was asked";
  EXPECT_TRUE(w.IsClosed()) << c.name;
  for (const DialogRequest& shown : responder.Shown()) {
    EXPECT_EQ(shown.message.find("could not be committed"), std::string::npos) << c.name << ": " << shown.message;
    EXPECT_EQ(shown.explanation.find("not connected"), std::string::npos) << c.name << ": " << shown.explanation;
  }
  EXPECT_EQ(responder.Shown().size(), 1u) << c.name << ": only the question that waited";
  EXPECT_NE(db->ErrorMessage(), "the database is not connected")
      << c.name << ": the close that waited went on to the connection the other close had closed";
  // Nor does it go on to bring the chooser back while the program quits.
  for (auto* chooser : WindowsOf<StartupWindow>())
    EXPECT_FALSE(chooser->Visible()) << c.name << ": the close that waited showed the chooser during the quit";
  EXPECT_EQ(Scalar(Outside(path), "SELECT group_concat(code) FROM items"), "A1,B2,C3")
      << c.name << ": the other close committed the work";
}

INSTANTIATE_TEST_SUITE_P(Questions, QuitUnderCloseTest, ::testing::ValuesIn(kQuitCases),
                         [](const ::testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.name); });
