// What the tests of a database window's details pages share: a page opened from the tree, its grid
// read as text, rows typed, cells double-clicked and rows deleted as the user does, SQL run in a
// new SQL page, and the window closed without saving that SQL. Tests only.
#pragma once

#include "WindowCommandTesting.h"

#include "screens/SQLEditorScreen.h"
#include "screens/TableDetailsScreen.h"

#include <QAbstractScrollArea>
#include <QLineEdit>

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
};
