// TableDetailsScreen: editing the Data tab's grid. An edit of a stored row is written back to that
// row at once (a failure is shown and the cell shows the stored value again); a new row is its own
// state, inserted as a whole when the selection leaves it, before another row is added, before a
// reload and before the page goes; a stored row is deleted after the user confirms.
#include "screens/TableDetailsScreen.h"

#include <algorithm>

#include "controls/StatusLine.h"
#include "data/StringExtensions.h"
#include "data/VariantExtensions.h"
#include "framework/DatabaseRecord.h"
#include "framework/Dialogs.h"
#include "framework/PopupMenu.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "framework/Window.h"
#include "prefs/AutoCommitPreference.h"

using StringExtensions::SQLNameWrap;

namespace {

// The tag of a grid row typed in but not yet inserted (a stored row's tag is its rowid).
class NewRowMarker : public Object {};

}  // namespace

bool TableDetailsScreen::RowsEditable() const { return mSqliteDB && mTable && !IsView() && !mRowIDName.empty(); }

bool TableDetailsScreen::IsNewRow(int row) const {
  return row >= 0 && row < mTableDataList.ListCount() && mTableDataList.RowTag(row).As<NewRowMarker>() != nullptr;
}

bool TableDetailsScreen::IsStoredRow(int row, int64_t& rowid) const {
  if (row < 0 || row >= mTableDataList.ListCount()) return false;
  const Variant tag = mTableDataList.RowTag(row);
  if (tag.Type() != Variant::TypeInt64) return false;
  rowid = tag.Int64Value();
  return true;
}

// Selecting from code ends an edit in progress as Return would, so its end is handled first.
void TableDetailsScreen::EndCellEdit() {
  if (mTableDataList.Editing()) mTableDataList.ListIndex(mTableDataList.ListIndex());
}

void TableDetailsScreen::EditData() {
  if (!RowsEditable()) return;
  mTableDataList.SetFocus();
  mTableDataList.EditCell(mRow, mColumn);
}

bool TableDetailsScreen::TableDataList_CellClick(int row, int column, int, int) {
  mRow = row;
  mColumn = column;
  return false;
}

void TableDetailsScreen::TableDataList_DoubleClick() { EditData(); }

void TableDetailsScreen::EditDataButton_Action() { EditData(); }

bool TableDetailsScreen::TableDataList_CellKeyDown(int row, int column, const std::string& key) {
  if (key == "\t") {
    int nextRow = row, nextColumn = column + 1;
    if (nextColumn >= mTableDataList.ColumnCount()) {
      nextColumn = 0;
      nextRow = row + 1 < mTableDataList.ListCount() ? row + 1 : 0;
    }
    mTableDataList.EditCell(nextRow, nextColumn);
    return true;
  }
  if (key == "\r" || key == std::string(1, '\x03')) {
    mTableDataList.ListIndex(row);
    return true;
  }
  return false;
}

void TableDetailsScreen::TableDataList_CellAction(int row, int column) {
  if (!RowsEditable()) return;
  if (IsNewRow(row)) {
    // Its cells go in together with the insert.
    mSaveRow = row;
    mSaveFailed = false;
    return;
  }
  int64_t rowid = 0;
  if (!IsStoredRow(row, rowid)) return;
  const std::string text = mTableDataList.Cell(row, column);
  const std::string original = mTableDataList.LastEditOriginalText();
  // Exact: a change of letter case alone is a change.
  if (text == original) return;

  auto rs = mSqliteDB->SQLSelect("SELECT " + SQLNameWrap(mTableDataList.Heading(column)) + " FROM " +
                                 SQLNameWrap(mTable->Name) + " WHERE " + mRowIDName + " = " + std::to_string(rowid));
  bool written = false;
  if (!mSqliteDB->Error() && rs) {
    if (rs->EOF()) {
      mTableDataList.Cell(row, column, original);
      ShowStatus("The row is no longer in " + mTable->Name + ": nothing was written.");
      return;
    }
    rs->Edit();
    rs->IdxField(1).StringValue(text);
    rs->Update();
    written = !mSqliteDB->Error();
  }
  if (!written) {
    mTableDataList.Cell(row, column, original);
    ShowDatabaseError();
    return;
  }
  if (AutoCommitPreference()) {
    mSqliteDB->Commit();
    // The change stays in the open transaction, so the grid goes on showing it.
    if (mSqliteDB->Error()) ShowDatabaseError();
  }
}

void TableDetailsScreen::TableDataList_Change() {
  const int selected = mTableDataList.ListIndex();
  if (mSaveRow >= 0 && selected != mLastRow && !mSaveFailed) InsertWaitingRow();
  mLastRow = mTableDataList.ListIndex();
}

bool TableDetailsScreen::SaveWaitingRow() {
  EndCellEdit();
  return InsertWaitingRow();
}

// Inserts the waiting row with the cells that hold text (empty cells are left to the column's
// default or NULL; the rowid key is left to the engine). True when no row waits afterwards.
bool TableDetailsScreen::InsertWaitingRow() {
  const int row = mSaveRow;
  if (row < 0 || !IsNewRow(row) || !RowsEditable()) {
    mSaveRow = -1;
    return true;
  }
  DatabaseRecord record;
  for (int i = 0; i < mTableDataList.ColumnCount(); ++i) {
    const std::string name = mTableDataList.Heading(i);
    const std::string text = mTableDataList.Cell(row, i);
    if (text.empty() || mTable->IsIntegerPrimaryKey(name)) continue;
    record.Column(name, text);
  }
  mSqliteDB->InsertRecord(mTable->Name, record);
  if (mSqliteDB->Error()) {
    mSaveFailed = true;
    MsgBox(mTable->Name + " DB Error: " + mSqliteDB->ErrorMessage());
    return false;
  }
  const int64_t rowid = mSqliteDB->LastRowID();
  mSaveRow = -1;
  mSaveFailed = false;
  mTableDataList.RowTag(row, Variant(rowid));
  if (AutoCommitPreference()) {
    mSqliteDB->Commit();
    if (mSqliteDB->Error()) ShowDatabaseError();
  }
  ShowStoredRow(row, rowid);
  return true;
}

// The grid shows the inserted row as stored: the key the engine chose, the defaults it applied.
void TableDetailsScreen::ShowStoredRow(int row, int64_t rowid) {
  auto rs = mSqliteDB->SQLSelect("SELECT * FROM " + SQLNameWrap(mTable->Name) + " WHERE " + mRowIDName + " = " +
                                 std::to_string(rowid));
  if (!rs || rs->EOF()) return;
  const int columns = std::min(mTableDataList.ColumnCount(), rs->FieldCount());
  for (int i = 0; i < columns; ++i)
    mTableDataList.Cell(row, i, VariantExtensions::DisplayValue(rs->IdxField(i + 1).Value()));
}

void TableDetailsScreen::DataActionBar_AddButtonPressed() {
  if (!RowsEditable()) return;
  // One typed row at a time: the one before goes in first, or stays with its error shown.
  if (!SaveWaitingRow()) return;
  mTableDataList.AddRow("");
  const int row = mTableDataList.LastIndex();
  mTableDataList.RowTag(row, std::make_shared<NewRowMarker>());
  ShowRowCount();
  mTableDataList.EditCell(row, 0);
}

void TableDetailsScreen::DataActionBar_RemoveButtonPressed() {
  const int row = mTableDataList.ListIndex();
  if (row < 0 || !RowsEditable()) return;
  if (IsNewRow(row)) {
    // Never stored: it only leaves the grid, and the selection change that follows inserts nothing.
    const int waiting = mSaveRow;
    mSaveRow = -1;
    mTableDataList.RemoveRow(row);
    if (waiting >= 0 && waiting != row) mSaveRow = waiting > row ? waiting - 1 : waiting;
    else mSaveFailed = false;
    mLastRow = mTableDataList.ListIndex();
    ShowRowCount();
    return;
  }
  int64_t rowid = 0;
  if (!IsStoredRow(row, rowid)) return;
  MessageDialog confirm;
  confirm.Message = "Are you sure you want to delete the selected row?";
  confirm.ActionButton.Caption = "Delete";
  confirm.CancelButton.Visible = true;
  MessageDialogButton* pressed = Window() ? confirm.ShowModalWithin(*Window()) : confirm.ShowModal();
  if (pressed != &confirm.ActionButton) return;
  mSqliteDB->SQLExecute("DELETE FROM " + SQLNameWrap(mTable->Name) + " WHERE " + mRowIDName + " = " +
                        std::to_string(rowid));
  if (mSqliteDB->Error()) {
    ShowStatus("Error deleting row: " + mSqliteDB->ErrorMessage());
    return;
  }
  ShowStatus("Row deleted");
  LoadData();
}

void TableDetailsScreen::DataActionBar_ActionButtonAction() {
  PopupMenu menu;
  menu.Append("Edit", 1);
  if (menu.Show(mDataActionBar, 25, mDataActionBar.Height() + 5)) EditData();
}

void TableDetailsScreen::TableDataList_ContextualClick(int x, int y) {
  PopupMenu menu;
  menu.Append("Edit", 1);
  if (menu.Show(mTableDataList, x, y)) EditData();
}
