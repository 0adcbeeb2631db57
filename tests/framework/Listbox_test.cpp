// The framework list box: filling, scrolling and reading back, rows filled apart, tags, selection
// and Change, clicks, check-box cells, in-place editing with real keys, column widths, the paint
// hooks, key and focus events.
#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QTableView>
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "framework/Exceptions.h"
#include "framework/Graphics.h"
#include "framework/Listbox.h"
#include "framework/ListboxRows.h"
#include "framework/PushButton.h"
#include "framework/Window.h"
#include "support/UiEvents.h"

namespace {

using Cells = std::vector<std::pair<int, int>>;

// The cast relies on the list's native widget being a scroll area; mouse events in these tests go
// to its viewport, the child widget that holds the rows, rather than to the frame around it.
QWidget* Viewport(Listbox& list) { return static_cast<QAbstractScrollArea*>(list.NativeWidget())->viewport(); }

// A point inside a cell, in the viewport's coordinates.
QPoint CellPoint(Listbox& list, int row, int column, int dx = 5, int dy = 5) {
  int x, y, w, h;
  // CellBounds answers in the list widget's own coordinates (the scroll test finds the top visible
  // row's y equal to the viewport's top), so the viewport's offset is subtracted; with the
  // viewport at (1, 25), a cell whose bounds start at (101, 25) gives (105, 5) for the default
  // offsets.
  list.CellBounds(row, column, x, y, w, h);
  return QPoint(x + dx, y + dy) - Viewport(list)->geometry().topLeft();
}

// The dark pixels inside a check-box cell's box, as the picture of the list shows it.
int DarkInCheckBox(Listbox& list, const QImage& image, int row, int column) {
  int x, y, w, h, dark = 0;
  // The snapshot is of the whole list, so the cell bounds index it directly; only columns 6 to 14
  // of the cell, and rows two pixels in from its top and bottom, are counted, as pixels darker
  // than gray 80.
  list.CellBounds(row, column, x, y, w, h);
  for (int py = y + 2; py < y + h - 2; ++py)
    for (int px = x + 6; px < x + 15; ++px) dark += qGray(image.pixel(px, py)) < 80;
  return dark;
}

void ClickCell(Listbox& list, int row, int column, int dx = 5, int dy = 5) {
  // dx and dy are measured from the cell's top-left corner, and CellClick later receives the same
  // two numbers: a click with 7 and 3 reports 7 and 3.
  QPoint p = CellPoint(list, row, column, dx, dy);
  UiEvents::Click(Viewport(list), p.x(), p.y());
}

QLineEdit* Editor(Listbox& list) {
  // Hidden line edits are skipped, so once an edit ends this returns nullptr unless another one is
  // showing; the first visible one found is taken.
  for (QLineEdit* e : list.NativeWidget()->findChildren<QLineEdit*>())
    if (!e->isHidden()) return e;
  return nullptr;
}

// Types lower-case letters into the widget as real key presses.
void Type(QWidget* widget, const std::string& letters) {
  // Qt's letter key codes run in order, so 'c' gives Qt::Key_A + 2, which is Qt::Key_C; the text
  // argument carries the letter itself, which is what the line edit inserts.
  for (char ch : letters) UiEvents::Key(widget, Qt::Key_A + (ch - 'a'), {}, QString(QChar(ch)));
}

// Each test starts from a shown 400 by 300 window holding a list with a heading row and three
// columns.
class ListboxTest : public ::testing::Test {
protected:
  void SetUp() override {
    list.SetBounds(0, 0, 400, 300);
    list.HasHeading(true);
    list.ColumnCount(3);
    window.Show();
    // Events are processed after showing so that the list has its real size and viewport before a
    // test reads cell bounds or column widths.
    UiEvents::Process();
  }
  void Fill(int rows) {
    // Row r gets "a<r>", "b<r>" and "c<r>", so row 1 reads a1, b1, c1, texts the tests below check
    // exactly; events are processed once, after all rows are added.
    for (int r = 0; r < rows; ++r)
      list.AddRow({"a" + std::to_string(r), "b" + std::to_string(r), "c" + std::to_string(r)});
    UiEvents::Process();
  }

  // The window is declared first, so it is built before the list that is given it and destroyed
  // after it.
  Window window{400, 300};
  Listbox list{window};
};

}  // namespace

TEST_F(ListboxTest, FillsScrollsAndReadsBackCells) {
  // Each row is added empty and filled through LastIndex, leaving column 1 unset, which must then
  // read as an empty string; the ü makes the text non-ASCII, so reading it back checks that its
  // bytes come back unchanged.
  for (int r = 0; r < 5000; ++r) {
    list.AddRow("");
    const int row = list.LastIndex();
    list.Cell(row, 0, std::to_string(r));
    list.Cell(row, 2, "Zürich " + std::to_string(r));
  }
  EXPECT_EQ(list.ListCount(), 5000);
  EXPECT_EQ(list.LastIndex(), 4999);
  EXPECT_EQ(list.Cell(4321, 0), "4321");
  EXPECT_EQ(list.Cell(4321, 1), "");
  EXPECT_EQ(list.Cell(4321, 2), "Zürich 4321");

  // Longer and shorter replacements leave the neighbours as they were.
  list.Cell(10, 1, "a much longer text than the cell had before");
  list.Cell(10, 2, "x");
  EXPECT_EQ(list.Cell(10, 0), "10");
  EXPECT_EQ(list.Cell(10, 1), "a much longer text than the cell had before");
  EXPECT_EQ(list.Cell(10, 2), "x");
  EXPECT_EQ(list.Cell(11, 2), "Zürich 11");

  // Events are processed before and after scrolling so the view has laid out its rows;
  // ScrollPosition counts rows, so after scrolling to 3000 that row is the top visible one,
  // starting at the viewport's top and one RowHeight tall.
  UiEvents::Process();
  list.ScrollPosition(3000);
  UiEvents::Process();
  EXPECT_EQ(list.ScrollPosition(), 3000);
  int x, y, w, h;
  list.CellBounds(3000, 0, x, y, w, h);
  EXPECT_EQ(y, Viewport(list)->geometry().top());
  EXPECT_EQ(h, list.RowHeight());

  // Texts past the last column are dropped; columns keep their texts when the count changes.
  list.AddRow({"p", "q", "r", "s"});
  // The fourth text "s" had no column and was dropped when added, so shrinking to two columns and
  // growing to four cannot bring it back: column 3 reads empty, while column 1 of row 5000 still
  // holds "q" and of row 4321 nothing.
  EXPECT_EQ(list.Cell(5000, 2), "r");
  list.ColumnCount(2);
  EXPECT_EQ(list.Cell(4321, 1), "");
  EXPECT_EQ(list.Cell(5000, 1), "q");
  list.ColumnCount(4);
  EXPECT_EQ(list.Cell(5000, 0), "p");
  EXPECT_EQ(list.Cell(5000, 3), "");

  // Row 5001 is one past LastIndex (5000) and column 4 one past the four columns; a negative row
  // is refused by the setter too.
  EXPECT_THROW(list.Cell(5001, 0), OutOfBoundsException);
  EXPECT_THROW(list.Cell(0, 4), OutOfBoundsException);
  EXPECT_THROW(list.Cell(-1, 0, "x"), OutOfBoundsException);
  EXPECT_THROW(list.RemoveRow(5001), OutOfBoundsException);
}

TEST_F(ListboxTest, AppendedRowsReachTheViewInOneStep) {
  // The model is found as a child of the native widget; each rowsInserted signal records how many
  // rows it announced, so first 0 and last 1999 count as 2000.
  std::vector<int> inserted;
  QObject::connect(list.NativeWidget()->findChild<QAbstractItemModel*>(), &QAbstractItemModel::rowsInserted,
                   [&](const QModelIndex&, int first, int last) { inserted.push_back(last - first + 1); });
  for (int r = 0; r < 2000; ++r) list.AddRow("row");
  UiEvents::Process();
  // 2000 AddRow calls between two turns of the event loop must reach the view as one insertion of
  // all rows, not one signal per row.
  EXPECT_EQ(inserted, std::vector<int>{2000});
  EXPECT_EQ(static_cast<QTableView*>(list.NativeWidget())->model()->rowCount(), 2000);
}

TEST_F(ListboxTest, TagsStayWithTheirRowsAndCells) {
  Fill(5);
  // Untagged rows and cells read as a null Variant.
  EXPECT_TRUE(list.RowTag(2).IsNull());
  EXPECT_TRUE(list.CellTag(2, 1).IsNull());
  // 1 << 40 does not fit in 32 bits, so reading it back checks that the full 64-bit tag is kept.
  list.RowTag(1, Variant(int64_t(1) << 40));
  list.CellTag(3, 1, Variant("x"));
  // Removing row 0 shifts every row up: the row tag set on row 1 is read at row 0, the cell tag at
  // (3, 1) at (2, 1), and (3, 1) is now old row 4, which had none.
  list.RemoveRow(0);
  EXPECT_EQ(list.RowTag(0).Int64Value(), int64_t(1) << 40);
  EXPECT_EQ(list.CellTag(2, 1).StringValue(), "x");
  EXPECT_TRUE(list.CellTag(3, 1).IsNull());
  EXPECT_EQ(list.Cell(0, 0), "a1");
  // A new row starts untagged, and after DeleteAllRows a row at a reused index does not inherit
  // the tags that index had.
  list.AddRow("new");
  EXPECT_TRUE(list.RowTag(list.LastIndex()).IsNull());
  list.DeleteAllRows();
  EXPECT_EQ(list.ListCount(), 0);
  EXPECT_EQ(list.LastIndex(), -1);
  list.AddRow("again");
  EXPECT_TRUE(list.RowTag(0).IsNull());
  EXPECT_TRUE(list.CellTag(0, 1).IsNull());
}

TEST_F(ListboxTest, ARowTagKeepsItsKindWhenReplacedOrMoved) {
  Fill(4);
  // ObjectValue must return the very shared pointer that was stored; the comparison below is by
  // identity.
  auto object = std::make_shared<Object>();
  list.RowTag(0, Variant(int64_t(-5)));
  list.RowTag(1, Variant(object));
  list.RowTag(2, Variant(int32_t(7)));
  list.RowTag(3, Variant("three"));
  // An int64 tag and an int32 tag each keep their own Variant type rather than being widened to
  // one integer kind.
  EXPECT_EQ(list.RowTag(0).Type(), Variant::TypeInt64);
  EXPECT_EQ(list.RowTag(1).ObjectValue(), object);
  EXPECT_EQ(list.RowTag(2).Type(), Variant::TypeInt32);
  list.RowTag(0, Variant());  // an integer tag taken away reads as none
  EXPECT_TRUE(list.RowTag(0).IsNull());
  list.RowTag(1, Variant(int64_t(9)));  // an object replaced by an integer, and back
  EXPECT_EQ(list.RowTag(1).Int64Value(), 9);
  // After row 0 goes, the string tag moves from row 1 to row 0, the int32 7 from row 2 to row 1,
  // and "three" to row 2.
  list.RowTag(1, Variant("one"));
  list.RemoveRow(0);
  EXPECT_EQ(list.RowTag(0).StringValue(), "one");
  EXPECT_EQ(list.RowTag(1).IntegerValue(), 7);
  EXPECT_EQ(list.RowTag(2).StringValue(), "three");
}

// Rows filled apart take the place of every row at once: their texts and integer tags, the
// list's own columns (texts past them dropped), none of the old rows' tags; the view learns of
// them in one reset, and a selection that goes is reported.
TEST_F(ListboxTest, RowsFilledApartReplaceEveryRowAtOnce) {
  Fill(3);
  list.RowTag(0, Variant("old"));
  list.CellTag(1, 1, Variant("old"));
  // Selecting a row before the replacement lets the test check that losing it is reported once
  // through Change and leaves ListIndex at -1.
  list.ListIndex(2);
  int changes = 0;
  list.Change = [&] { ++changes; };
  int resets = 0;
  // modelReset is counted to check that the view hears of all 1000 rows through a single reset.
  QObject::connect(list.NativeWidget()->findChild<QAbstractItemModel*>(), &QAbstractItemModel::modelReset,
                   [&] { ++resets; });

  ListboxRows rows(4);
  // Odd rows pass all four texts and a tag r << 33, above 32 bits; even rows pass only two texts
  // and no tag. So row 999 reads x999, y, z, its fourth text dropped, with tag 999 << 33, while
  // row 998 has an empty column 2 and row 0 no tag.
  for (int r = 0; r < 1000; ++r) {
    const std::string first = "x" + std::to_string(r);
    const std::string_view cells[] = {first, "y", "z", "past the list's columns"};
    if (r % 2)
      rows.AddRow(cells, 4, int64_t(r) << 33);
    else
      rows.AddRow(cells, 2);
  }
  ASSERT_EQ(rows.Rows(), 1000);
  // ReplaceAllRows takes the filled rows over: the ListboxRows object holds none afterwards.
  list.ReplaceAllRows(rows);
  EXPECT_EQ(rows.Rows(), 0);
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(list.ListIndex(), -1);
  ASSERT_EQ(list.ListCount(), 1000);
  // The column count stays the list's own 3 even though the rows carried four texts.
  EXPECT_EQ(list.ColumnCount(), 3);
  EXPECT_EQ(list.LastIndex(), 999);
  EXPECT_EQ(list.Cell(999, 0) + list.Cell(999, 1) + list.Cell(999, 2), "x999yz");
  EXPECT_EQ(list.Cell(998, 2), "");
  // Row 0 is an even row, so it has no tag; the "old" row and cell tags are gone as well.
  EXPECT_TRUE(list.RowTag(0).IsNull());
  EXPECT_EQ(list.RowTag(999).Int64Value(), int64_t(999) << 33);
  EXPECT_TRUE(list.CellTag(1, 1).IsNull());
  EXPECT_EQ(static_cast<QTableView*>(list.NativeWidget())->model()->rowCount(), 1000);

  // Replaced by no rows: as DeleteAllRows.
  ListboxRows none(3);
  list.ReplaceAllRows(none);
  EXPECT_EQ(list.ListCount(), 0);
  EXPECT_EQ(list.LastIndex(), -1);
}

TEST_F(ListboxTest, EveryChangeOfTheSelectionIsReportedOnce) {
  Fill(6);
  int changes = 0;
  list.Change = [&] { ++changes; };
  struct Step {
    std::function<void()> act;
    int changes;
    int listIndex;
  };
  // The Change count is reset before each step and checked right after it. Setting the index
  // already set, or clearing an empty selection, reports nothing; index 99 on six rows clears the
  // selection and is reported; DeleteAllRows reports only when a row was selected.
  const Step steps[] = {
      {[&] { list.ListIndex(2); }, 1, 2},
      {[&] { list.ListIndex(2); }, 0, 2},
      {[&] { list.ListIndex(-1); }, 1, -1},
      {[&] { list.ListIndex(-1); }, 0, -1},
      {[&] { list.ListIndex(4); }, 1, 4},
      {[&] { list.ListIndex(99); }, 1, -1},  // a row that does not exist clears the selection
      {[&] { list.ListIndex(3); }, 1, 3},
      {[&] { list.RemoveRow(0); }, 0, 2},    // the selected row moves up with its text
      {[&] { list.RemoveRow(2); }, 1, -1},   // the selected row goes
      {[&] { list.Selected(1, true); }, 1, 1},
      {[&] { list.DeleteAllRows(); }, 1, -1},
      {[&] { list.DeleteAllRows(); }, 0, -1},
  };
  // The step number in each message tells which entry of the table failed.
  for (size_t i = 0; i < std::size(steps); ++i) {
    changes = 0;
    steps[i].act();
    EXPECT_EQ(changes, steps[i].changes) << "step " << i;
    EXPECT_EQ(list.ListIndex(), steps[i].listIndex) << "step " << i;
  }
}

TEST_F(ListboxTest, MultipleSelectionKeepsEverySelectedRow) {
  Fill(5);
  list.SelectionType(Listbox::SelectionMultiple);
  list.Selected(3, true);
  list.Selected(1, true);
  // SelectedRows lists rows in ascending order whatever order they were selected in: 3 then 1
  // gives {1, 3}. ListIndex reads 1, which here is both the lowest and the last selected row.
  EXPECT_EQ(list.SelectedRows(), (std::vector<int>{1, 3}));
  EXPECT_EQ(list.ListIndex(), 1);
  EXPECT_EQ(list.SelCount(), 2);
  list.Selected(1, false);
  EXPECT_EQ(list.SelectedRows(), std::vector<int>{3});
}

TEST_F(ListboxTest, ClicksSelectUnlessCellClickConsumesThem) {
  Fill(5);
  std::vector<std::vector<int>> clicks;
  bool consume = false;
  int doubleClicks = 0;
  // CellClick gets row, column and the click's position inside the cell; returning true keeps the
  // list from acting on the click, so the click on row 4 leaves row 2 selected.
  list.CellClick = [&](int r, int c, int x, int y) {
    clicks.push_back({r, c, x, y});
    return consume;
  };
  list.DoubleClick = [&] { ++doubleClicks; };
  ClickCell(list, 2, 1, 7, 3);
  EXPECT_EQ(clicks, (std::vector<std::vector<int>>{{2, 1, 7, 3}}));
  EXPECT_EQ(list.ListIndex(), 2);
  consume = true;
  ClickCell(list, 4, 0);
  EXPECT_EQ(list.ListIndex(), 2);
  consume = false;
  QPoint p = CellPoint(list, 3, 2);
  // With consume back to false, a double click on row 3 selects it and fires DoubleClick once.
  UiEvents::DoubleClick(Viewport(list), p.x(), p.y());
  EXPECT_EQ(doubleClicks, 1);
  EXPECT_EQ(list.ListIndex(), 3);
}

TEST_F(ListboxTest, AContextualClickSelectsTheRowUnderThePointerFirst) {
  Fill(4);
  std::vector<std::pair<int, int>> points;
  // -2 is neither a row nor the -1 of no selection, so a handler that never ran leaves a value the
  // check below rejects.
  int indexSeen = -2;
  list.ContextualClick = [&](int x, int y) {
    points.push_back({x, y});
    indexSeen = list.ListIndex();
  };
  const QPoint p = CellPoint(list, 2, 1);
  // The press comes before the context menu event, so the handler finds row 2 already selected by
  // it.
  UiEvents::Press(Viewport(list), p.x(), p.y(), Qt::RightButton);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, p, Viewport(list)->mapToGlobal(p));
  QApplication::sendEvent(Viewport(list), &menu);
  UiEvents::Release(Viewport(list), p.x(), p.y(), Qt::RightButton);
  // ContextualClick reports the point in the list's coordinates, so the viewport's offset is added
  // back before comparing.
  const QPoint inList = p + Viewport(list)->geometry().topLeft();
  EXPECT_EQ(points, (std::vector<std::pair<int, int>>{{inList.x(), inList.y()}}));
  EXPECT_EQ(indexSeen, 2);
}

TEST_F(ListboxTest, CheckBoxCellsToggleWhenTheirBoxIsClicked) {
  Fill(3);
  list.ColumnType(1, Listbox::TypeCheckbox);
  Cells actions;
  list.CellAction = [&](int r, int c) { actions.push_back({r, c}); };
  // Half the row height puts the click at the box's vertical middle, and x 10 lands inside the
  // box, which DarkInCheckBox takes as columns 6 to 14 of the cell.
  const int boxMiddle = (list.RowHeight()) / 2;
  ClickCell(list, 1, 1, 10, boxMiddle);
  EXPECT_TRUE(list.CellCheck(1, 1));
  EXPECT_FALSE(list.CellCheck(0, 1));
  // Toggling a box fires CellAction once with that cell.
  EXPECT_EQ(actions, (Cells{{1, 1}}));

  // The mark shows: dark pixels inside the box of the checked cell only.
  QImage image = UiEvents::Snapshot(list);
  auto darkInBox = [&](int row) { return DarkInCheckBox(list, image, row, 1); };
  // More than 5 dark pixels count as a drawn mark, none as an empty box.
  EXPECT_GT(darkInBox(1), 5);
  EXPECT_EQ(darkInBox(0), 0);

  ClickCell(list, 1, 1, 60, boxMiddle);  // beside the box: selects, does not toggle
  EXPECT_TRUE(list.CellCheck(1, 1));
  ClickCell(list, 1, 1, 10, boxMiddle);
  EXPECT_FALSE(list.CellCheck(1, 1));
  // Only the two clicks inside the box produced CellAction; the one beside it added none.
  EXPECT_EQ(actions.size(), 2u);
  // A check set from code reads back directly.
  list.CellCheck(2, 1, true);
  EXPECT_TRUE(list.CellCheck(2, 1));
}

TEST_F(ListboxTest, AReadOnlyCheckBoxIsDimmedAndAClickDoesNotToggleItButSelectsTheRow) {
  Fill(4);
  list.ColumnType(1, Listbox::TypeCheckbox);
  for (int row : {1, 2}) list.CellCheck(row, 1, true);
  // Row 1 is checked but made read-only; row 2 is checked and stays enabled, for comparison in the
  // picture below.
  list.CellCheckEnabled(1, 1, false);
  EXPECT_FALSE(list.CellCheckEnabled(1, 1));
  EXPECT_TRUE(list.CellCheckEnabled(2, 1));
  Cells actions;
  list.CellAction = [&](int r, int c) { actions.push_back({r, c}); };
  const int boxMiddle = list.RowHeight() / 2;
  ClickCell(list, 1, 1, 10, boxMiddle);
  EXPECT_TRUE(list.CellCheck(1, 1));
  EXPECT_TRUE(actions.empty());
  EXPECT_EQ(list.ListIndex(), 1);

  // Drawn dimmed: no dark pixels in its box, where the enabled one shows its black mark.
  QImage image = UiEvents::Snapshot(list);
  auto darkInBox = [&](int row) { return DarkInCheckBox(list, image, row, 1); };
  EXPECT_EQ(darkInBox(1), 0);
  EXPECT_GT(darkInBox(2), 5);

  // The setting stays with its row when a row above goes, and goes with its own row.
  list.RemoveRow(0);
  // After row 0 goes, the read-only row is at index 0 and the enabled one at 1; removing row 0
  // again takes the read-only row away, and every row left reads enabled.
  EXPECT_FALSE(list.CellCheckEnabled(0, 1));
  EXPECT_TRUE(list.CellCheckEnabled(1, 1));
  list.RemoveRow(0);
  for (int row = 0; row < list.ListCount(); ++row) EXPECT_TRUE(list.CellCheckEnabled(row, 1)) << row;
  // Row 5 is past the two rows left.
  EXPECT_THROW(list.CellCheckEnabled(5, 1), OutOfBoundsException);
}

TEST_F(ListboxTest, EditsACellInPlaceWithRealKeys) {
  Fill(3);
  std::vector<std::string> keys;
  Cells actions;
  std::string originalSeen;
  // CellKeyDown sees each key before the editor does, and returning false lets the editor handle
  // it; each entry is row, column and key, so "11 x" is x typed in cell (1, 1).
  list.CellKeyDown = [&](int r, int c, const std::string& key) {
    keys.push_back(std::to_string(r) + std::to_string(c) + " " + key);
    return false;
  };
  list.CellAction = [&](int r, int c) {
    actions.push_back({r, c});
    // LastEditOriginalText, read inside CellAction, still gives the text the cell had before the
    // edit.
    originalSeen = list.LastEditOriginalText();
  };
  // EditCell opens the editor with the whole text selected, so the typed letters replace it.
  list.EditCell(1, 1);
  ASSERT_TRUE(list.Editing());
  QLineEdit* editor = Editor(list);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "b1");
  EXPECT_EQ(editor->selectedText(), "b1");
  Type(editor, "xy");
  // Return is reported to CellKeyDown as "\r" and then ends the edit, storing the editor's text in
  // the cell.
  UiEvents::Key(editor, Qt::Key_Return, {}, "\r");
  EXPECT_FALSE(list.Editing());
  EXPECT_EQ(list.Cell(1, 1), "xy");
  EXPECT_EQ(keys, (std::vector<std::string>{"11 x", "11 y", "11 \r"}));
  EXPECT_EQ(actions, (Cells{{1, 1}}));
  EXPECT_EQ(originalSeen, "b1");

  // An edit that changes nothing still ends with CellAction.
  list.EditCell(0, 0);
  // Key_Enter ends an edit as Return does.
  UiEvents::Key(Editor(list), Qt::Key_Enter, {}, "\r");
  EXPECT_EQ(actions, (Cells{{1, 1}, {0, 0}}));
  EXPECT_EQ(list.Cell(0, 0), "a0");
}

TEST_F(ListboxTest, AnEditLeftAsItWasKeepsTheCellsBytesAndNothingIsCut) {
  const std::string notUtf8 = "ab\xff\xfe" "cd";  // the editor can only show U+FFFD for those bytes
  // The length is given so that the string keeps its NUL and what follows; a plain literal would
  // end at the NUL.
  const std::string controls("x\0y\nz\t", 6);
  const std::string longText(40000, 'L');
  list.AddRow({notUtf8, controls, longText});
  UiEvents::Process();
  bool changed = true;
  // changed starts true so that the check below fails if CellAction never ran.
  list.CellAction = [&](int, int) { changed = list.LastEditChanged(); };
  for (int column = 0; column < 3; ++column) {
    const std::string before = list.Cell(0, column);
    list.EditCell(0, column);
    EXPECT_TRUE(list.Editing()) << column;
    // An editor that did not open would leave Editor returning nullptr, so the keys are skipped
    // once the failure is recorded.
    if (!list.Editing()) continue;
    // Return without any typing: the cell must keep its exact bytes, not the text the editor shows
    // for them, and LastEditChanged must be false.
    UiEvents::Key(Editor(list), Qt::Key_Return, {}, "\r");
    EXPECT_FALSE(changed) << column;
    EXPECT_EQ(list.Cell(0, column), before) << column;
  }

  // Typed at the end: the whole text stays, the NUL and the line break in it too.
  for (int column : {1, 2}) {
    // Column 0 is left out of this loop: its non-UTF-8 bytes cannot come back whole from the
    // editor, which AnEditSaysWhetherTheEditorHeldTheTextExactly checks.
    const std::string before = list.Cell(0, column);
    list.EditCell(0, column);
    // End moves the cursor past the selected text, so the x is appended rather than typed over the
    // whole.
    UiEvents::Key(Editor(list), Qt::Key_End);
    Type(Editor(list), "x");
    UiEvents::Key(Editor(list), Qt::Key_Return, {}, "\r");
    EXPECT_TRUE(changed) << column;
    EXPECT_EQ(list.Cell(0, column), before + "x") << column;
  }

  // A text longer than the editor takes is never opened, so never cut.
  list.AddRow({std::string(Listbox::kLongestEditedText + 1, 'x'), std::string(Listbox::kLongestEditedText, 'y')});
  // The first text is one byte over kLongestEditedText and the second exactly at it, so the limit
  // itself is still editable; row 2 does not exist and cannot be edited.
  EXPECT_FALSE(list.CanEditCell(1, 0));
  EXPECT_TRUE(list.CanEditCell(1, 1));
  EXPECT_FALSE(list.CanEditCell(2, 0));
  // EditCell on a text over the limit opens nothing.
  list.EditCell(1, 0);
  EXPECT_FALSE(list.Editing());
}

// The editor holds a text byte for byte, leading byte-order marks included; one it cannot (bytes
// that are no UTF-8) is marked so, for the owner to refuse an edit that kept part of it.
TEST_F(ListboxTest, AnEditSaysWhetherTheEditorHeldTheTextExactly) {
  // The texts are a byte-order mark before "bom", bytes that are no UTF-8, and two byte-order
  // marks with nothing else.
  const std::string texts[] = {"\xEF\xBB\xBF" "bom", "ab\xff\xfe" "cd", "\xEF\xBB\xBF\xEF\xBB\xBF"};
  list.AddRow({texts[0], texts[1], texts[2]});
  bool exactly = false;
  list.CellAction = [&](int, int) { exactly = list.LastEditHeldExactly(); };
  for (int column = 0; column < 3; ++column) {
    list.EditCell(0, column);
    EXPECT_TRUE(list.Editing()) << column;
    if (!list.Editing()) continue;
    UiEvents::Key(Editor(list), Qt::Key_End);
    Type(Editor(list), "x");
    UiEvents::Key(Editor(list), Qt::Key_Return, {}, "\r");
    // Only column 1 is held inexactly; the marks in columns 0 and 2 survive, so those cells end as
    // their text plus the typed x, while column 1's resulting text is not checked.
    EXPECT_EQ(exactly, column != 1) << column;
    if (column != 1) { EXPECT_EQ(list.Cell(0, column), texts[column] + "x") << column; }
  }
}

TEST_F(ListboxTest, OnlyTypingOverTheWholeTextReplacesIt) {
  Fill(1);
  // whole is set at each Return, by CellAction, from the edit's LastEditReplacedWhole.
  bool whole = false;
  list.CellAction = [&](int, int) { whole = list.LastEditReplacedWhole(); };
  auto key = [&](int qtKey, Qt::KeyboardModifiers mods = {}) { UiEvents::Key(Editor(list), qtKey, mods); };
  struct Case {
    const char* name;
    std::function<void()> keys;
    bool whole;
    std::string after;
  } cases[] = {
      {"typed over the selected text", [&] { Type(Editor(list), "new"); }, true, "new"},
      {"typed at its end",
       [&] {
         // End drops the selection, so the typed x is appended to b0.
         key(Qt::Key_End);
         Type(Editor(list), "x");
       },
       false, "b0x"},
      {"rubbed out and typed again",
       [&] {
         key(Qt::Key_End);
         // Two Backspaces rub out both letters of b0, so nothing of the original is left and the
         // result counts as a whole replacement.
         key(Qt::Key_Backspace);
         key(Qt::Key_Backspace);
         Type(Editor(list), "zz");
       },
       true, "zz"},
      {"typed over, undone and typed on",
       [&] {
         // Ctrl+Z undoes the typed q and brings b0 back; the expected false shows that a
         // replacement undone before the end does not count as replacing the whole.
         Type(Editor(list), "q");
         key(Qt::Key_Z, Qt::ControlModifier);
         key(Qt::Key_End);
         Type(Editor(list), "x");
       },
       false, "b0x"},
  };
  for (const Case& c : cases) {
    // The cell is reset to "b0" before each case, since an earlier case leaves its own text
    // behind.
    list.Cell(0, 1, "b0");
    list.EditCell(0, 1);
    c.keys();
    UiEvents::Key(Editor(list), Qt::Key_Return, {}, "\r");
    EXPECT_EQ(whole, c.whole) << c.name;
    EXPECT_EQ(list.Cell(0, 1), c.after) << c.name;
  }
}

TEST_F(ListboxTest, SelectingARowFromCodeEndsTheEditBeforeChange) {
  Fill(3);
  std::vector<std::string> events;
  list.CellAction = [&](int r, int c) { events.push_back("action " + list.Cell(r, c)); };
  list.Change = [&] { events.push_back("change " + list.Cell(1, 0)); };
  list.CellKeyDown = [&](int r, int, const std::string& key) {
    if (key == "\r") list.ListIndex(r);  // as the data grid does on Return
    return false;
  };
  // Return makes the owner select row 1 from inside CellKeyDown; the expected order shows the edit
  // is stored and CellAction fired before Change, which already reads the new "k" in the cell.
  list.EditCell(1, 0);
  Type(Editor(list), "k");
  UiEvents::Key(Editor(list), Qt::Key_Return, {}, "\r");
  EXPECT_EQ(events, (std::vector<std::string>{"action k", "change k"}));
  EXPECT_FALSE(list.Editing());
  EXPECT_EQ(list.ListIndex(), 1);
}

TEST_F(ListboxTest, TabMovedByTheOwnerEndsTheLeftCellFirst) {
  Fill(2);
  std::vector<std::pair<Cells::value_type, std::string>> actions;  // cell and its original text
  list.CellAction = [&](int r, int c) { actions.push_back({{r, c}, list.LastEditOriginalText()}); };
  list.CellKeyDown = [&](int r, int c, const std::string& key) {
    // On Tab the owner opens the next cell of the same row while the first is still being edited.
    if (key == "\t") list.EditCell(r, c + 1);
    return false;
  };
  list.EditCell(0, 0);
  Type(Editor(list), "q");
  // The Tab must first store "q" in cell (0, 0) and fire its CellAction with original text a0,
  // then open (0, 1) showing b0.
  UiEvents::Key(Editor(list), Qt::Key_Tab, {}, "\t");
  ASSERT_TRUE(list.Editing());
  EXPECT_EQ(Editor(list)->text(), "b0");
  Type(Editor(list), "w");
  UiEvents::Key(Editor(list), Qt::Key_Return, {}, "\r");
  EXPECT_EQ(list.Cell(0, 0), "q");
  EXPECT_EQ(list.Cell(0, 1), "w");
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0], std::make_pair(std::make_pair(0, 0), std::string("a0")));
  EXPECT_EQ(actions[1], std::make_pair(std::make_pair(0, 1), std::string("b0")));

  // Without an owner that moves it, Tab just ends the edit.
  list.CellKeyDown = nullptr;
  // With CellKeyDown cleared, Tab ends the edit and still fires CellAction, the third one.
  list.EditCell(1, 2);
  UiEvents::Key(Editor(list), Qt::Key_Tab, {}, "\t");
  EXPECT_FALSE(list.Editing());
  EXPECT_EQ(actions.size(), 3u);
}

TEST_F(ListboxTest, EscapeCancelsAndLosingTheFocusEndsTheEdit) {
  Fill(2);
  // The button gives the focus somewhere else to go.
  PushButton button(window, "Other");
  button.SetBounds(0, 0, 10, 10);
  window.OpenControls();
  std::vector<std::string> events;
  list.CellAction = [&](int r, int c) { events.push_back("action " + std::to_string(r) + std::to_string(c)); };
  list.CellLostFocus = [&](int r, int c) { events.push_back("lost " + std::to_string(r) + std::to_string(c)); };

  list.EditCell(0, 0);
  Type(Editor(list), "zz");
  // Escape throws away the typed zz: the cell keeps a0, and neither CellAction nor CellLostFocus
  // fires.
  UiEvents::Key(Editor(list), Qt::Key_Escape, {}, QString(QChar(27)));
  EXPECT_FALSE(list.Editing());
  EXPECT_EQ(list.Cell(0, 0), "a0");
  EXPECT_TRUE(events.empty());

  list.EditCell(1, 0);
  Type(Editor(list), "k");
  // Moving the focus to the button ends the edit, keeping the typed k, with CellLostFocus coming
  // before CellAction.
  button.SetFocus();
  EXPECT_FALSE(list.Editing());
  EXPECT_EQ(list.Cell(1, 0), "k");
  EXPECT_EQ(events, (std::vector<std::string>{"lost 10", "action 10"}));

  // Removing rows ends an edit without telling anyone.
  events.clear();
  list.EditCell(0, 1);
  list.DeleteAllRows();
  EXPECT_FALSE(list.Editing());
  EXPECT_TRUE(events.empty());
  list.EditCell(0, 0);  // no such cell: nothing happens
  EXPECT_FALSE(list.Editing());
}

TEST_F(ListboxTest, ColumnWidthsFollowTheirExpressions) {
  // available is the viewport's width, the width the columns share.
  const int available = Viewport(list)->width();
  struct Case {
    int columns;
    const char* widths;
    std::vector<int> expected;
  };
  // A number is pixels, a percent a share of available, and * columns divide what is left by
  // weight. With available 380, "100,25%,*" gives 100, 95 and 185; "" splits evenly, 95 each for
  // four columns; "1*,3*" gives 95 and 285; "100,100" leaves the third column, which has no
  // expression, the rest, 180.
  const Case cases[] = {
      {3, "100,25%,*", {100, available / 4, available - 100 - available / 4}},
      {4, "", {available / 4, available / 4, available / 4, available / 4}},
      {2, "1*,3*", {available / 4, available * 3 / 4}},
      {3, "100,100", {100, 100, available - 200}},
  };
  for (const Case& c : cases) {
    list.ColumnCount(c.columns);
    list.ColumnWidths(c.widths);
    std::vector<int> got;
    for (int i = 0; i < c.columns; ++i) got.push_back(list.ColumnWidth(i));
    EXPECT_EQ(got, c.expected) << c.widths;
  }
  list.ColumnCount(3);
  list.ColumnWidths("100,25%,*");
  // ColumnWidths reads back the expression as it was given, not the computed pixels.
  EXPECT_EQ(list.ColumnWidths(), "100,25%,*");
  // Changing one column's expression recomputes the * column as available - 100 - 50.
  list.ColumnWidthExpression(1, "50");
  EXPECT_EQ(list.ColumnWidth(1), 50);
  EXPECT_EQ(list.ColumnWidth(2), available - 150);
  // A column the user drags keeps its new width as pixels.
  list.ColumnsResizable(true);
  // Resizing the header section does what a drag does: the column's expression becomes its pixel
  // width, and the * column shrinks to available - 130 - 50.
  static_cast<QTableView*>(list.NativeWidget())->horizontalHeader()->resizeSection(0, 130);
  EXPECT_EQ(list.ColumnWidthExpression(0), "130");
  EXPECT_EQ(list.ColumnWidth(2), available - 180);
}

TEST_F(ListboxTest, PaintHooksDrawCellsAndTheEmptyAreaBelow) {
  Fill(3);
  std::set<int> backgroundRows;
  // The Graphics given to the hook starts at the cell's corner and has the cell's size, as the
  // fill from 0, 0 to Width, Height covering the cell shows. Odd rows are filled red; even rows
  // are left to the list, which leaves them white.
  list.CellBackgroundPaint = [&](Graphics& g, int row, int) {
    backgroundRows.insert(row);
    if (row % 2) {
      g.ForeColor(RGB(255, 0, 0));
      g.FillRect(0, 0, g.Width(), g.Height());
    }
    return true;
  };
  // CellTextPaint returning true for column 1 means the owner drew that text, here nothing, so the
  // list draws none there.
  list.CellTextPaint = [&](Graphics&, int, int column, int, int) { return column == 1; };
  QImage image = UiEvents::Snapshot(list);
  // Rows are located from row 0's bounds plus row times row height, so rows past the last one, in
  // the empty area, can be probed too: with 3 rows, row 5 is the third row of empty space.
  auto pixelIn = [&](int row, int column, int dx, int dy) {
    int x, y, w, h;
    list.CellBounds(0, column, x, y, w, h);
    return image.pixelColor(x + dx, y + row * h + dy);
  };
  EXPECT_EQ(pixelIn(1, 2, 60, 2), QColor(255, 0, 0));
  EXPECT_EQ(pixelIn(0, 2, 60, 2), QColor(255, 255, 255));
  EXPECT_EQ(pixelIn(5, 2, 60, 2), QColor(255, 0, 0));  // a row of the empty area
  // The hook was also called for row 5 of the empty area, which, being odd, came out red.
  EXPECT_TRUE(backgroundRows.count(5));
  auto inkIn = [&](int column) {
    int x, y, w, h, dark = 0;
    list.CellBounds(0, column, x, y, w, h);
    // A pixel counts as ink below gray 100 here, looser than the 80 used for check boxes.
    for (int py = y; py < y + h; ++py)
      for (int px = x; px < x + w; ++px) dark += qGray(image.pixel(px, py)) < 100;
    return dark;
  };
  EXPECT_GT(inkIn(0), 0);   // the list drew "a0"
  EXPECT_EQ(inkIn(1), 0);   // the owner took over and drew nothing
}

TEST_F(ListboxTest, ALongTextPaintsAsItsBeginningDoes) {
  // Each row's cell 0 is a long text, cell 1 only its first part: both must look alike, ellipsis
  // included, and a character is never cut in two.
  std::string words, accents;
  // 2 << 20 is 2,097,152 bytes, so each long text is over 2 MiB. In UTF-8 each "é\t" pair is three
  // bytes, so 3001 bytes is 1000 pairs and the first byte of the next é.
  for (int i = 0; words.size() < (2 << 20); ++i) words += "word" + std::to_string(i) + ' ';
  while (accents.size() < (2 << 20)) accents += "é\t";
  list.AddRow({words, words.substr(0, 3000)});
  list.AddRow({accents, accents.substr(0, 3001)});
  // Three 100-pixel columns make both texts far wider than their cells, so each cell shows only a
  // beginning and an ellipsis.
  list.ColumnWidths("100,100,100");
  QImage image = UiEvents::Snapshot(list);
  for (int row = 0; row < 2; ++row) {
    int x0, y0, w, h, x1, y1;
    list.CellBounds(row, 0, x0, y0, w, h);
    list.CellBounds(row, 1, x1, y1, w, h);
    // The two cells of a row are copied out of the snapshot and compared pixel for pixel.
    EXPECT_EQ(image.copy(x0, y0, w, h), image.copy(x1, y1, w, h)) << row;
  }
}

TEST_F(ListboxTest, KeyDownSeesTheKeysTabIncludedAndLostFocusIgnoresItsOwnCellEditor) {
  Fill(3);
  list.ListIndex(0);
  std::vector<std::string> keys;
  // KeyDown returns true for every key but Down, so only Down reaches the list; Tab arrives here
  // as "\t" and Down as "\x1F".
  list.KeyDown = [&](const std::string& key) {
    keys.push_back(key);
    return key != "\x1F";  // Down is left to the list
  };
  int lost = 0;
  list.LostFocus = [&] { ++lost; };
  list.SetFocus();
  UiEvents::Key(list.NativeWidget(), Qt::Key_Tab, {}, "\t");
  UiEvents::Key(list.NativeWidget(), Qt::Key_X, {}, "x");
  UiEvents::Key(list.NativeWidget(), Qt::Key_Down);
  EXPECT_EQ(keys, (std::vector<std::string>{"\t", "x", "\x1F"}));
  EXPECT_EQ(list.ListIndex(), 1) << "a key the owner leaves moves the selection";
  // Opening the cell editor moves the focus into the list's own child, which does not count as the
  // list losing the focus.
  list.EditCell(1, 0);
  UiEvents::Process();
  EXPECT_EQ(lost, 0);
  UiEvents::Key(Editor(list), Qt::Key_Y, {}, "y");
  EXPECT_EQ(keys.size(), 3u) << "keys typed into a cell go to the cell";
  // Closing the editor with Escape does not fire LostFocus either; only clearing the list's own
  // focus does, once.
  UiEvents::Key(Editor(list), Qt::Key_Escape);
  UiEvents::Process();
  EXPECT_EQ(lost, 0);
  list.NativeWidget()->clearFocus();
  EXPECT_EQ(lost, 1);
}
