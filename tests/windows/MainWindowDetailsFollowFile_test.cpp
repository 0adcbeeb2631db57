// The window's Commit and Rollback and the open details pages: once the transaction has ended,
// every page shows the rows its table holds in the file (read back through a second connection),
// also where a rollback brought a deleted row back, or a trigger or a replaced row changed what
// the page had shown.
#include "WindowCommandTesting.h"

#include "editor/control/CodeEditField.h"
#include "screens/SQLEditorScreen.h"
#include "screens/TableDetailsScreen.h"

#include <QLineEdit>

namespace {

class DetailsFollowFileTest : public WindowCommandTest {
protected:
  void SetUp() override {
    WindowCommandTest::SetUp();
    // Changes wait in the open transaction until the window commits or rolls back.
    PreferencesModule::Preferences->Set("AutoCommit", false);
    mPath = MakeFile("tags.db",
                     "CREATE TABLE tags (name TEXT UNIQUE ON CONFLICT REPLACE, note TEXT);"
                     "CREATE TABLE counts (added INTEGER);"
                     "CREATE TRIGGER tally AFTER INSERT ON tags BEGIN UPDATE counts SET added = added + 1; END;"
                     "INSERT INTO tags VALUES ('a', 'old'), ('b', 'kept'), ('c', 'third');"
                     "INSERT INTO counts VALUES (0);");
  }
  // The details page of the table, opened from the tree.
  std::shared_ptr<TableDetailsScreen> OpenPage(MainWindow& w, const std::string& table) {
    DoubleClick(w, table);
    auto page = std::dynamic_pointer_cast<TableDetailsScreen>(w.Tabs().Screen(w.Tabs().value()));
    EXPECT_TRUE(page && page->Table() && page->Table()->Name == table);
    return page;
  }
  // The grid's rows, cells joined by "|", rows by ",".
  static std::string Shown(TableDetailsScreen& page) {
    std::string rows;
    Listbox& grid = page.TableDataList();
    for (int row = 0; row < grid.ListCount(); ++row) {
      rows += row ? "," : "";
      for (int column = 0; column < grid.ColumnCount(); ++column) rows += (column ? "|" : "") + grid.Cell(row, column);
    }
    return rows;
  }
  // The same for the table as the file holds it, read through another connection.
  std::string Stored(const std::string& table, const std::string& cells) {
    return Scalar(Outside(mPath), "SELECT group_concat(" + cells + ", ',') FROM (SELECT * FROM " + table +
                                      " ORDER BY rowid)");
  }
  static QLineEdit* CellEditor(TableDetailsScreen& page) {
    for (QLineEdit* e : page.TableDataList().NativeWidget()->findChildren<QLineEdit*>())
      if (!e->isHidden()) return e;
    return nullptr;
  }

  std::string mPath;
};

}  // namespace

TEST_F(DetailsFollowFileTest, RollbackShowsTheRowsTheFileStillHoldsOnEveryPage) {
  MainWindow& w = Open(mPath);
  auto counts = OpenPage(w, "counts");
  auto tags = OpenPage(w, "tags");
  ASSERT_TRUE(counts && tags);
  tags->TableDataList().ListIndex(1);
  DialogResponder responder;  // "Delete"
  tags->DataActionBar().RemoveButtonPressed();
  ASSERT_EQ(Shown(*tags), "a|old,c|third") << "the delete waits in the open transaction";
  w.SqliteDB()->SQLExecute("UPDATE counts SET added = 9");
  counts->ProcessCommand("Load");
  ASSERT_EQ(Shown(*counts), "9");
  tags->TableDataList().ListIndex(1);

  EXPECT_TRUE(Command("SQLRollback"));
  EXPECT_EQ(Stored("tags", "name || '|' || note"), "a|old,b|kept,c|third");
  EXPECT_EQ(Shown(*tags), "a|old,b|kept,c|third");
  EXPECT_EQ(Shown(*counts), "0");
  EXPECT_EQ(tags->TableDataList().ListIndex(), 2) << "the selected row stays selected where it now is";
  EXPECT_TRUE(StatusShows(w, "Command completed successfully"));
}

TEST_F(DetailsFollowFileTest, ACommitShowsWhatTriggersAndReplacedRowsMadeOfTheRows) {
  MainWindow& w = Open(mPath);
  auto counts = OpenPage(w, "counts");
  auto tags = OpenPage(w, "tags");
  ASSERT_TRUE(counts && tags);
  // A new row whose name replaces the row "a"; inserting it runs the trigger on counts.
  tags->DataActionBar().AddButtonPressed();
  ASSERT_TRUE(CellEditor(*tags));
  CellEditor(*tags)->setText("a");
  UiEvents::Key(CellEditor(*tags), Qt::Key_Tab, {}, "\t");
  UiEvents::Process();
  ASSERT_TRUE(CellEditor(*tags));
  CellEditor(*tags)->setText("new");

  w.WinToolbar().CommitButton->Push();
  EXPECT_EQ(Stored("tags", "name || '|' || note"), "b|kept,c|third,a|new");
  EXPECT_EQ(Shown(*tags), "b|kept,c|third,a|new");
  EXPECT_EQ(Stored("counts", "added"), "1");
  EXPECT_EQ(Shown(*counts), "1");
  EXPECT_TRUE(StatusShows(w, "Command completed successfully"));
}

// A COMMIT or ROLLBACK run in an SQL page ends the same transaction: the pages follow it too,
// whether the run came from the menu or from Ctrl+Return in the editor.
TEST_F(DetailsFollowFileTest, ACommitOrRollbackRunInAnSqlPageIsFollowedToo) {
  struct Case {
    const char* sql;
    bool fromTheKeyboard;
    const char* after;
  };
  for (const Case& c : {Case{"ROLLBACK", false, "a|old,b|kept,c|third"}, Case{"UPDATE tags SET note = 'typed' WHERE name = 'a'; COMMIT", true, "a|typed,c|third"}}) {
    SCOPED_TRACE(c.sql);
    MainWindow& w = Open(mPath);
    auto tags = OpenPage(w, "tags");
    ASSERT_TRUE(tags);
    tags->TableDataList().ListIndex(1);
    DialogResponder responder;  // "Delete"
    tags->DataActionBar().RemoveButtonPressed();
    ASSERT_EQ(Shown(*tags), "a|old,c|third");
    EXPECT_TRUE(Command("SQLAddSQLEditor"));
    auto page = std::dynamic_pointer_cast<SQLEditorScreen>(w.Tabs().Screen(w.Tabs().value()));
    ASSERT_TRUE(page);
    page->SQLCommand(c.sql);
    if (c.fromTheKeyboard)
      UiEvents::Key(page->SQLField(), Qt::Key_Return, Qt::ControlModifier, "\r");
    else
      EXPECT_TRUE(Command("SQLRunSQL"));

    ASSERT_FALSE(w.SqliteDB()->InTransaction());
    EXPECT_EQ(Stored("tags", "name || '|' || note"), c.after);
    EXPECT_EQ(Shown(*tags), c.after);
    w.Close();
  }
}
