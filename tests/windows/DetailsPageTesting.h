// What the tests of a database window's details pages share: a page opened from the tree, its grid
// read as text (its stored lines and its typed line apart, as a table's rows read through a second
// connection are joined), rows typed, cells edited and rows deleted as the user does, SQL run in a
// new SQL page, the window closed without saving that SQL, and a file of its own for each window;
// and a file whose inserts run a trigger and replace rows of the same name, read back through a
// second connection, with the ways the user ends the window's transaction. Tests only.
#pragma once

#include "WindowCommandTesting.h"

#include "screens/SQLEditorScreen.h"
#include "screens/TableDetailsScreen.h"

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QTest>

class DetailsPageTest : public WindowCommandTest {
protected:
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
  static QLineEdit* CellEditor(TableDetailsScreen& page) {
    for (QLineEdit* e : page.TableDataList().NativeWidget()->findChildren<QLineEdit*>())
      if (!e->isHidden()) return e;
    return nullptr;
  }
  // A new row added with the bar's add button, the texts typed into its cells from the first; the
  // editor stays open on the last, so nothing has ended the row.
  static void TypeNewRow(TableDetailsScreen& page, const std::vector<std::string>& texts) {
    page.DataActionBar().AddButtonPressed();
    for (size_t i = 0; i < texts.size(); ++i) {
      if (i) {
        UiEvents::Key(CellEditor(page), Qt::Key_Tab, {}, "\t");
        UiEvents::Process();
      }
      ASSERT_TRUE(CellEditor(page));
      CellEditor(page)->setText(QString::fromStdString(texts[i]));
    }
  }
  // A double click on a cell of the grid, which opens its editor.
  static void DoubleClickCell(TableDetailsScreen& page, int row, int column) {
    Listbox& grid = page.TableDataList();
    QWidget* viewport = static_cast<QAbstractScrollArea*>(grid.NativeWidget())->viewport();
    int x, y, width, height;
    grid.CellBounds(row, column, x, y, width, height);
    const QPoint p = QPoint(x + 5, y + 5) - viewport->geometry().topLeft();
    UiEvents::DoubleClick(viewport, p.x(), p.y());
  }
  // Runs the SQL in a new SQL page, from the menu.
  static void RunInSqlPage(MainWindow& w, const std::string& sql) {
    EXPECT_TRUE(Command("SQLAddSQLEditor"));
    auto page = std::dynamic_pointer_cast<SQLEditorScreen>(w.Tabs().Screen(w.Tabs().value()));
    ASSERT_TRUE(page);
    page->SQLCommand(sql);
    EXPECT_TRUE(Command("SQLRunSQL"));
  }
  // Closes the window, the SQL typed into its pages not saved.
  static void CloseWindow(MainWindow& w) {
    DialogResponder responder;
    responder.Respond = [](const DialogRequest& asked) {
      const bool aboutSQL = asked.alternateCaption == "Don't Save";
      return DialogAnswer{aboutSQL ? DialogAnswer::Button::Alternate : DialogAnswer::Button::Action, nullptr};
    };
    w.Close();
    EXPECT_TRUE(w.IsClosed());
  }
  // Deletes the row at that line of the page, confirmed; the delete waits for a commit.
  static void DeleteRow(TableDetailsScreen& page, int line) {
    page.TableDataList().ListIndex(line);
    DialogResponder responder;  // "Delete"
    page.DataActionBar().RemoveButtonPressed();
  }
  // A file of its own (mPath) made by the script, for the windows opened on it next with automatic
  // commit on or off.
  const std::string& OwnFile(const std::string& script, bool autoCommit) {
    PreferencesModule::Preferences->Set("AutoCommit", autoCommit);
    mPath = MakeFile("own-" + std::to_string(++mFiles) + ".db", script);
    return mPath;
  }
  MainWindow& OpenOwnFile(const std::string& script, bool autoCommit) { return Open(OwnFile(script, autoCommit)); }
  // What the query reads in that file through a second connection.
  std::string InFile(const std::string& sql) { return Scalar(Outside(mPath), sql); }
  // The rows of the table as the file holds them, by rowid, cells joined by "|", rows by ",".
  std::string FileRows(const std::string& table) {
    auto rs = Outside(mPath).SQLSelect("SELECT * FROM " + SQLiteDatabase::QuoteIdentifier(table) + " ORDER BY rowid");
    if (!rs) return "<error>";
    std::string rows;
    for (bool first = true; !rs->EOF(); rs->MoveNext(), first = false) {
      rows += first ? "" : ",";
      for (int i = 1; i <= rs->FieldCount(); ++i) rows += (i > 1 ? "|" : "") + rs->IdxField(i).StringValue();
    }
    return rows;
  }
  // The grid's lines of stored rows (a line typed and not yet inserted left out), as FileRows joins
  // them; and the typed line's cells.
  static std::string StoredLines(TableDetailsScreen& page) {
    std::string rows;
    Listbox& grid = page.TableDataList();
    for (int row = 0; row < grid.ListCount(); ++row)
      if (grid.RowTag(row).Type() == Variant::TypeInt64) rows += (rows.empty() ? "" : ",") + Line(grid, row);
    return rows;
  }
  static std::string TypedLine(TableDetailsScreen& page) {
    Listbox& grid = page.TableDataList();
    const int last = grid.ListCount() - 1;
    return last < 0 || grid.RowTag(last).Type() == Variant::TypeInt64 ? "" : Line(grid, last);
  }
  static std::string Line(Listbox& grid, int row) {
    std::string cells;
    for (int column = 0; column < grid.ColumnCount(); ++column) cells += (column ? "|" : "") + grid.Cell(row, column);
    return cells;
  }
  std::shared_ptr<TableDetailsScreen> PageOf(MainWindow& w, const std::string& caption) {
    for (int i = 1; i < w.Tabs().tabCount(); ++i)
      if (w.Tabs().caption(i) == caption) {
        w.Tabs().value(i);
        return std::dynamic_pointer_cast<TableDetailsScreen>(w.Tabs().Screen(i));
      }
    return nullptr;
  }
  // Types the text over the cell and presses Return.
  static void EditCell(TableDetailsScreen& page, int row, int column, const std::string& text) {
    DoubleClickCell(page, row, column);
    if (!CellEditor(page)) return;
    CellEditor(page)->selectAll();
    CellEditor(page)->setText(QString::fromStdString(text));
    QTest::keyClick(CellEditor(page), Qt::Key_Return);
    UiEvents::Process();
  }

  std::string mPath;
  // Files made so far, which name the next one.
  int mFiles = 0;
};

// How the user ends the window's transaction.
enum class Route { Toolbar, Menu, SqlPage };
inline const char* RouteName(Route route) {
  return route == Route::Toolbar ? "toolbar" : route == Route::Menu ? "menu" : "SQL page";
}

// A file of its own for each window a test opens, with automatic commit off unless the test opens
// it on: "tags" (unique names that replace, each insert counted in "counts" by a trigger) and
// "notes" (a NOT NULL column).
class TagsFileTest : public DetailsPageTest {
protected:
  void SetUp() override {
    DetailsPageTest::SetUp();
    // Changes wait in the open transaction until the window commits or rolls back.
    OwnFile(kTags, false);
  }
  // A window on a file of its own, with automatic commit on or off.
  MainWindow& OpenNewFile(bool autoCommit) { return OpenOwnFile(kTags, autoCommit); }
  static constexpr const char* kTags =
      "CREATE TABLE tags (name TEXT UNIQUE ON CONFLICT REPLACE, note TEXT);"
      "CREATE TABLE counts (added INTEGER);"
      "CREATE TRIGGER tally AFTER INSERT ON tags BEGIN UPDATE counts SET added = added + 1; END;"
      "INSERT INTO tags VALUES ('a', 'old'), ('b', 'kept'), ('c', 'third');"
      "INSERT INTO counts VALUES (0);"
      "CREATE TABLE notes (title TEXT NOT NULL, body TEXT);"
      "INSERT INTO notes VALUES ('first', 'one'), ('second', 'two');";
  // The table's rows as the file holds them, read through another connection: the cells as the
  // expression joins them, rows joined by ",".
  std::string Stored(const std::string& table, const std::string& cells) {
    return Scalar(Outside(mPath), "SELECT group_concat(" + cells + ", ',') FROM (SELECT * FROM " + table +
                                      " ORDER BY rowid)");
  }
  // Ends the window's transaction the way the user chose: the toolbar button, the Database menu's
  // command, or COMMIT or ROLLBACK run in an SQL page.
  static void EndTransaction(MainWindow& w, Route route, bool commit) {
    if (route == Route::Toolbar)
      (commit ? w.WinToolbar().CommitButton : w.WinToolbar().RollbackButton)->Push();
    else if (route == Route::Menu)
      EXPECT_TRUE(Command(commit ? "SQLCommit" : "SQLRollback"));
    else
      RunInSqlPage(w, commit ? "COMMIT" : "ROLLBACK");
    UiEvents::Process();
  }
};
