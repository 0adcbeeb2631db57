// TableDetailsScreen: editing the Data tab's grid. An edit of a stored row is written back to that
// row at once, and only when the user changed the text; one that is not written is told in a
// message once the event that ended it is done, and the cell shows the stored value again. A value
// the grid shows through a stand-in (a BLOB, a text that is no UTF-8) is written only when the user
// replaced all of it. A stored row is written or deleted only while it still holds what its line
// shows. A new row (at most one, the last) is its own state, inserted as a whole when the selection
// leaves it, before another row is added, before a reload and before the page goes, once something
// is typed in it; a stored row is deleted after the user confirms.
#include "screens/TableDetailsScreen.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "controls/StatusLine.h"
#include "data/DatabaseExtensions.h"
#include "data/VariantExtensions.h"
#include "framework/DatabaseRecord.h"
#include "framework/Dialogs.h"
#include "framework/Invariants.h"
#include "framework/Keyboard.h"
#include "framework/PopupMenu.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "framework/Strings.h"
#include "framework/TextCompare.h"
#include "framework/Timer.h"
#include "framework/Utf8.h"
#include "framework/Window.h"
#include "prefs/AutoCommitPreference.h"

namespace {

// The tag of a grid row typed in but not yet inserted (a stored row's tag is its rowid).
class NewRowMarker : public Object {};

// Whether a column takes no type from its declaration, so that nothing would ever make a typed
// text a number: one declared without a type, and a STRICT table's ANY. Every declared type, BLOB
// among them, has the engine's own rule for a text, and a STRICT table's own check.
bool IsUntyped(const std::string& declaredType, bool strictTable) {
  if (declaredType.empty()) return true;
  if (!strictTable || declaredType.size() != 3) return false;
  std::string type = declaredType;
  for (char& c : type) c = char(std::toupper(static_cast<unsigned char>(c)));
  return type == "ANY";
}

}  // namespace

bool TableDetailsScreen::RowsEditable() const { return mSqliteDB && mTable && !IsView() && !mRowIDName.empty(); }

// A table whose rows are shown but not edited says why, whenever an edit is asked for.
bool TableDetailsScreen::RefusedAsReadOnly() {
  if (RowsEditable()) return false;
  if (!mReadOnlyReason.empty())
    ShowStatus("The rows of " + mTable->Name + " are read-only here: " + mReadOnlyReason + ".");
  return true;
}

bool TableDetailsScreen::IsNewRow(int row) const {
  return row >= 0 && row < mTableDataList.ListCount() && mTableDataList.RowTag(row).As<NewRowMarker>() != nullptr;
}

void TableDetailsScreen::MarkNewRow(int row) { mTableDataList.RowTag(row, std::make_shared<NewRowMarker>()); }

void TableDetailsScreen::TakeOutNewRow(int row) {
  // The one new row: whatever waited was this row, and the selection change that follows inserts
  // nothing.
  mSaveRow = -1;
  mSaveFailed = false;
  mTableDataList.RemoveRow(row);
  mLastRow = mTableDataList.ListIndex();
}

bool TableDetailsScreen::HoldsText(int row) const {
  for (int column = 0; column < mTableDataList.ColumnCount(); ++column)
    if (!mTableDataList.CellView(row, column).empty()) return true;
  return false;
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
  if (RefusedAsReadOnly()) return;
  mTableDataList.SetFocus();
  if (!TooLongToEdit(mRow, mColumn)) mTableDataList.EditCell(mRow, mColumn);
}

// A value too long for the in-place editor is never opened (and so never cut): the user is told.
bool TableDetailsScreen::TooLongToEdit(int row, int column) {
  if (row < 0 || column < 0 || row >= mTableDataList.ListCount() || column >= mTableDataList.ColumnCount() ||
      mTableDataList.CanEditCell(row, column))
    return false;
  ShowStatus("This value is too long to edit in the grid (" + std::to_string(mTableDataList.CellView(row, column).size()) +
             " bytes): it was left as it is.");
  return true;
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
    // The edit ends first: its write may take lines above this one, or this one, out of the grid.
    row = EndEditOfLine(row);
    if (row < 0) return true;
    int nextRow = row, nextColumn = column + 1;
    if (nextColumn >= mTableDataList.ColumnCount()) {
      nextColumn = 0;
      nextRow = row + 1 < mTableDataList.ListCount() ? row + 1 : 0;
    }
    // Into a value too long to edit, Tab only ends this edit.
    if (TooLongToEdit(nextRow, nextColumn)) return false;
    mTableDataList.EditCell(nextRow, nextColumn);
    return true;
  }
  if (key == Keyboard::Text(Keyboard::Return) || key == Keyboard::Text(Keyboard::Enter)) {
    mTableDataList.ListIndex(EndEditOfLine(row));
    return true;
  }
  return false;
}

int TableDetailsScreen::EndEditOfLine(int row) {
  // EndEdit reports the end of the edit (TableDataList_CellAction) before it returns; a write there
  // that takes lines out of the grid moves mEditedLine with its line.
  mEditedLine = row;
  mTableDataList.EndEdit();
  return std::exchange(mEditedLine, -1);
}

void TableDetailsScreen::TableDataList_CellAction(int row, int column) {
  if (!RowsEditable()) return;
  if (IsNewRow(row)) {
    // Its cells go in together with the insert; a row with nothing typed in it is never written,
    // however it is left.
    mSaveRow = HoldsText(row) ? row : -1;
    mSaveFailed = false;
    ORVANE_CHECK_INVARIANTS(CheckSaveRow("the end of a new row's cell edit"));
    return;
  }
  int64_t rowid = 0;
  if (!IsStoredRow(row, rowid)) return;
  // An edit in which the user changed nothing writes nothing, whatever the editor showed.
  if (!mTableDataList.LastEditChanged()) return;
  const std::string text = mTableDataList.Cell(row, column);
  const std::string original = mTableDataList.LastEditOriginalText();
  // Exact: a change of letter case alone is a change.
  if (text == original) return;
  // The rows are being read again after the transaction's end: the change is not written.
  if (mWritesHeld) {
    mEditDropped = true;
    return;
  }

  // The line must still show its row: a write elsewhere (a REPLACE, a trigger, another program)
  // may have put another row under its rowid. That one read of the row also gives the stored value
  // (its storage class, whether the grid showed it through a stand-in) and the record set to write.
  std::shared_ptr<RecordSet> rs;
  if (const ShownRow found = CheckShownRow(row, rowid, column, original, &rs); found != ShownRow::Same) {
    RefuseEdit(row, column, original, StaleRowText(found, "nothing was written"));
    return;
  }
  const DatabaseField stored = rs->IdxField(column + 1);
  if (const std::string refusal = StandInRefusal(stored); !refusal.empty()) {
    RefuseEdit(row, column, original, refusal);
    return;
  }
  const DatabaseField::Storage held = stored.StorageClass();
  const Variant value = TypedValue(mTableDataList.Heading(column), text,
                                   held == DatabaseField::Storage::Integer || held == DatabaseField::Storage::Real);
  // The record set's own Edit and Update write the value: the update finds the row read above by
  // its rowid again, and writes nothing when the row is no longer the one read.
  rs->Edit();
  rs->IdxField(column + 1).Value(value);
  const auto changes = mSqliteDB->RowChangesOf([&] { rs->Update(); });
  if (mSqliteDB->Error()) {
    if (rs->UpdateIgnored())
      RefuseEdit(row, column, original,
                 mTable->Name + " ignored this change, as an ON CONFLICT IGNORE or a trigger's RAISE(IGNORE) of it "
                                "says: nothing was written.");
    else
      RefuseEdit(row, column, original);
    return;
  }
  const int64_t writtenTo = rs->UpdatedRowID();
  rs.reset();
  // The line shows the row as stored (the number a typed text became, what triggers did), so the
  // next edit's check compares with what is there. Read before the commit, whose error must stay.
  std::vector<std::string> shown;
  for (int c = 0; c < mTableDataList.ColumnCount(); ++c)
    shown.push_back(c == column ? original : mTableDataList.Cell(row, c));
  ShowStoredRow(row, writtenTo);
  const WriteEffects effects = ReadWriteEffects(changes, writtenTo);
  if (AutoCommitPreference()) {
    mSqliteDB->Commit();
    if (mSqliteDB->Error()) {
      ShowDatabaseError();
      // A refused commit keeps the change in the open transaction, so the grid goes on showing it;
      // one that failed on the disk ended the transaction, and the line shows the row as it was.
      if (!mSqliteDB->InTransaction()) {
        for (int c = 0; c < int(shown.size()); ++c) mTableDataList.Cell(row, c, shown[size_t(c)]);
        KeepRefusal(column, DatabaseExtensions::ErrorText(*mSqliteDB));
        return;
      }
    }
  }
  NoteWrite(changes, effects);
  // A write to the rowid's own column moved the row: later edits and Delete follow it. What else
  // the write did (a row a REPLACE took out, a trigger's writes) shows in the grid too; a refused
  // commit's error stays on the line.
  mTableDataList.RowTag(row, Variant(writtenTo));
  FollowWrite(effects, row, !mSqliteDB->Error());
}

// Reads the row at the rowid and compares it with the line (the edited cell as it was before the
// edit, when one is given). A row found the same is left in `read`, on that row, when asked for.
TableDetailsScreen::ShownRow TableDetailsScreen::CheckShownRow(int row, int64_t rowid, int editedColumn,
                                                               const std::string& original,
                                                               std::shared_ptr<RecordSet>* read) {
  auto rs = mSqliteDB->SQLSelect("SELECT " + ShownColumns() + " FROM " + mTable->SQLName() + " WHERE " +
                                 mRowIDName + " = " + std::to_string(rowid));
  if (mSqliteDB->Error() || !rs) return ShownRow::Unread;
  if (rs->EOF()) return ShownRow::Gone;
  const int columns = mTableDataList.ColumnCount();
  if (rs->FieldCount() < columns) return ShownRow::Changed;
  std::string scratch;
  for (int c = 0; c < columns; ++c)
    if (VariantExtensions::DisplayText(rs->IdxField(c + 1), scratch) !=
        (c == editedColumn ? std::string_view(original) : mTableDataList.CellView(row, c)))
      return ShownRow::Changed;
  if (read) *read = std::move(rs);
  return ShownRow::Same;
}

// Says why nothing was done to a row that is not as its line shows it; false when it is.
bool TableDetailsScreen::RefusedAsStale(ShownRow found, const std::string& nothingDone) {
  if (found == ShownRow::Same) return false;
  if (found == ShownRow::Unread)
    ShowDatabaseError();
  else
    ShowStatus(StaleRowText(found, nothingDone));
  return true;
}

std::string TableDetailsScreen::StaleRowText(ShownRow found, const std::string& nothingDone) const {
  switch (found) {
    case ShownRow::Same:
    case ShownRow::Unread: return {};
    case ShownRow::Gone: return "The row is no longer in " + mTable->Name + ": " + nothingDone + ".";
    case ShownRow::Changed:
      return "This row has changed in " + mTable->Name + " since it was shown: " + nothingDone +
             ". Load the rows again to see it as it is.";
  }
  return {};
}

void TableDetailsScreen::RefuseEdit(int row, int column, const std::string& original, const std::string& why) {
  mTableDataList.Cell(row, column, original);
  if (why.empty()) {
    ShowDatabaseError();
    KeepRefusal(column, DatabaseExtensions::ErrorText(*mSqliteDB));
  } else {
    ShowStatus(why);
    KeepRefusal(column, why);
  }
}

void TableDetailsScreen::KeepRefusal(int column, const std::string& why) {
  mRefusalsToTell.push_back({mTable->Name, mTableDataList.Heading(column), why});
  mTellRefusals->Mode(Timer::ModeSingle);
}

// A column with a declared type (INTEGER, REAL, NUMERIC, TEXT, BLOB, any other word) is given the
// text as typed and the engine applies the type's own rule to it (a BLOB column keeps it as text).
// Where nothing would convert it (no declared type, a STRICT table's ANY), a text that is a
// number's own text ("6", "-2.5") is written as that number, so it goes on comparing and being
// checked as a number; any other text ("007", "0x1F", digits a real would round) is written exactly
// as typed.
Variant TableDetailsScreen::TypedValue(const std::string& column, const std::string& text, bool heldNumber) const {
  auto number = VariantExtensions::ExactNumber(text);
  if (!number) return Variant(text);
  for (const auto& c : mTable->Columns().value_or(DBColumnList()))
    if (c && TextEquals(c->Name, column))
      return IsUntyped(c->Type, mSqliteDB->IsStrict(mTable->Name, mTable->Schema)) ? *number : Variant(text);
  // A column the schema does not list: a cell that held a number goes on holding one.
  return heldNumber ? *number : Variant(text);
}

// The grid shows a BLOB, and a text that is no UTF-8, through a stand-in for its value: the edited
// stand-in must never be written back. Only typing over the whole of it replaces the value.
std::string TableDetailsScreen::StandInRefusal(const DatabaseField& stored) const {
  if (mTableDataList.LastEditReplacedWhole()) return {};
  if (stored.StorageClass() == DatabaseField::Storage::Blob)
    return "A BLOB is changed only by typing over all of it: nothing was written.";
  if (stored.StorageClass() == DatabaseField::Storage::Text && !Utf8::IsValid(stored.Bytes()))
    return "A text that is not valid UTF-8 is changed only by typing over all of it: nothing was written.";
  // Whatever else the editor could not hold byte for byte is as good as a stand-in.
  if (!mTableDataList.LastEditHeldExactly())
    return "A text the editor cannot show exactly is changed only by typing over all of it: nothing was written.";
  return {};
}

void TableDetailsScreen::TableDataList_Change() {
  const int selected = mTableDataList.ListIndex();
  if (mSaveRow >= 0 && selected != mLastRow && !mSaveFailed && !mWritesHeld) InsertWaitingRow();
  mLastRow = mTableDataList.ListIndex();
  ORVANE_CHECK_INVARIANTS(CheckSaveRow("a change of the grid's selection"));
}

bool TableDetailsScreen::SaveWaitingRow() {
  FinishCellEdit();
  return InsertWaitingRow();
}

void TableDetailsScreen::FinishCellEdit() { EndCellEdit(); }

bool TableDetailsScreen::TellRefusedEdits() {
  mTellRefusals->Mode(Timer::ModeOff);
  if (mRefusalsToTell.empty()) return false;
  const std::vector<Refusal> refusals = std::exchange(mRefusalsToTell, {});
  // The page's lane says why last, whatever the event's own work wrote there since (a load's row
  // count); the window notes it where the user looks now.
  ShowStatus(refusals.back().why);
  if (TellingRefusedEdits) TellingRefusedEdits();
  // What the file undid with a refusal is said in the message of the last, the one just made.
  for (const Refusal& refused : refusals)
    TellRefusal("The change typed into a cell of " + refused.table + " (column " + refused.column + ") was not written.",
                refused.why, "", &refused == &refusals.back());
  return true;
}

void TableDetailsScreen::TellRefusal(const std::string& what, const std::string& why, const std::string& after,
                                     bool withUndone) {
  const std::string undone = withUndone && UndoneWorkNote ? UndoneWorkNote(why) : "";
  MessageDialog told;
  told.Message = what;
  told.Explanation = why + (after.empty() ? "" : EndOfLine + after) + (undone.empty() ? "" : EndOfLine + undone);
  told.ShowModal();
}

// Inserts the waiting row with the cells that hold text: empty cells are left to the column's
// default or NULL, an empty key cell to the engine, which chooses the key. A key the user typed is
// written as typed, so a key already taken, or a text the key cannot hold, is refused and told as
// any refused row is. True when no row waits afterwards.
bool TableDetailsScreen::InsertWaitingRow() {
  const int row = mSaveRow;
  if (row < 0 || !IsNewRow(row) || !RowsEditable()) {
    mSaveRow = -1;
    return true;
  }
  DatabaseRecord record;
  std::vector<std::string> typed;
  for (int i = 0; i < mTableDataList.ColumnCount(); ++i) {
    const std::string name = mTableDataList.Heading(i);
    typed.push_back(mTableDataList.Cell(row, i));
    if (typed.back().empty()) continue;
    record.ColumnValue(name, TypedValue(name, typed.back(), false));
  }
  const auto changes =
      mSqliteDB->RowChangesOf([&] { mSqliteDB->InsertRecord(mTable->Name, record, mTable->Schema); });
  if (mSqliteDB->Error()) {
    mSaveFailed = true;
    ORVANE_CHECK_INVARIANTS(CheckSaveRow("a failed insert of the waiting row"));
    // Told as a refused cell edit is, the page's lane keeping the reason: the table's DB Error,
    // with the engine's code and message, and what the file undid with it.
    ShowDatabaseError();
    TellRefusal("The row typed in " + mTable->Name + " was not written.",
                mTable->Name + " DB Error: " + DatabaseExtensions::ErrorText(*mSqliteDB),
                "The row waits on its line as typed.", true);
    return false;
  }
  // The statement's own insert: none when the table skipped the row, and then the last rowid
  // inserted is another row's.
  const std::optional<int64_t> rowid = InsertedRowID(changes);
  if (rowid) {
    // Kept as typed while its transaction is open, in case the file undoes it.
    if (auto held = HoldTypedRow()) {
      held->failed = false;
      mLastInserted = InsertedRow{std::move(*held), mSqliteDB->CommitCount(), mSqliteDB->UndoneCount()};
    }
    mSaveRow = -1;
    mSaveFailed = false;
    mTableDataList.RowTag(row, Variant(*rowid));
    ORVANE_CHECK_INVARIANTS(CheckSaveRow("the insert of the waiting row"));
  } else {
    mSaveFailed = true;
    ORVANE_CHECK_INVARIANTS(CheckSaveRow("an insert of the waiting row that the table ignored"));
  }
  // Read before the commit, whose error must stay.
  if (rowid) ShowStoredRow(row, *rowid);
  const WriteEffects effects = ReadWriteEffects(changes, rowid);
  // What triggers wrote goes in as well.
  if (AutoCommitPreference()) {
    mSqliteDB->Commit();
    if (mSqliteDB->Error()) ShowDatabaseError();
    // A commit that failed on the disk ended the transaction, and the row with it: it waits again,
    // as it was typed.
    if (mSqliteDB->Error() && !mSqliteDB->InTransaction()) {
      for (int i = 0; i < int(typed.size()); ++i) mTableDataList.Cell(row, i, typed[size_t(i)]);
      MarkNewRow(row);
      mSaveRow = row;
      mSaveFailed = true;
      // It waits as typed already: a reload must not put it back a second time.
      mLastInserted.reset();
      ORVANE_CHECK_INVARIANTS(CheckSaveRow("an insert undone by its failed commit"));
      return false;
    }
  }
  NoteWrite(changes, effects);
  int written = rowid ? row : -1;
  FollowWrite(effects, written, !mSqliteDB->Error());
  if (rowid) return true;
  MsgBox(mTable->Name + " ignored the row typed, as an ON CONFLICT IGNORE or a trigger's RAISE(IGNORE) of it says: "
                        "nothing was written.");
  return false;
}

// The grid shows the row as stored: the key the engine chose, the defaults it applied, the number a
// typed text became. False when the row could not be read.
bool TableDetailsScreen::ShowStoredRow(int row, int64_t rowid) {
  auto rs = mSqliteDB->SQLSelect("SELECT * FROM " + mTable->SQLName() + " WHERE " + mRowIDName + " = " +
                                 std::to_string(rowid));
  if (!rs || rs->EOF() || mSqliteDB->Error()) return false;
  const int columns = std::min(mTableDataList.ColumnCount(), rs->FieldCount());
  for (int i = 0; i < columns; ++i) mTableDataList.Cell(row, i, VariantExtensions::DisplayValue(rs->IdxField(i + 1)));
  return true;
}

void TableDetailsScreen::DataActionBar_AddButtonPressed() {
  if (RefusedAsReadOnly()) return;
  // One typed row at a time: the one before goes in first, or stays with its error shown.
  if (!SaveWaitingRow()) return;
  // A new row left without typing is still there, the last: it is taken again.
  const int last = mTableDataList.ListCount() - 1;
  if (!IsNewRow(last)) {
    mTableDataList.AddRow("");
    MarkNewRow(last + 1);
    ShowRowCount();
  }
  ORVANE_CHECK_INVARIANTS(CheckSaveRow("a new row"));
  mTableDataList.EditCell(mTableDataList.ListCount() - 1, 0);
}

void TableDetailsScreen::DataActionBar_RemoveButtonPressed() {
  const int row = mTableDataList.ListIndex();
  if (row < 0 || RefusedAsReadOnly()) return;
  if (IsNewRow(row)) {
    // Never stored: it only leaves the grid.
    TakeOutNewRow(row);
    ShowRowCount();
    ORVANE_CHECK_INVARIANTS(CheckSaveRow("the removal of a new row"));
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
  // Only the row the line shows is deleted, never one that took its rowid.
  if (RefusedAsStale(CheckShownRow(row, rowid), "nothing was deleted")) return;
  mSqliteDB->SQLExecute("DELETE FROM " + mTable->SQLName() + " WHERE " + mRowIDName + " = " +
                        std::to_string(rowid));
  if (mSqliteDB->Error()) {
    // The engine's message in this report's own words, not DatabaseExtensions::ErrorText's (named there).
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

// The waiting row's state, checked in test builds after every change to it: only the last row may
// be new; the waiting row, if any, is that row; a failed insert belongs to a waiting row; a new row
// that is not waiting holds no typed text (nothing typed is ever dropped unseen); the row selected
// last exists.
void TableDetailsScreen::CheckSaveRow(const char* edit) const {
  const int rows = mTableDataList.ListCount();
  auto fail = [&](const char* invariant) {
    Invariants::Fail(std::string("details page: ") + invariant, edit,
                     "waiting row " + std::to_string(mSaveRow) + (mSaveFailed ? " (its insert failed)" : "") +
                         ", last selected " + std::to_string(mLastRow) + ", " + std::to_string(rows) + " rows");
  };
  for (int row = 0; row + 1 < rows; ++row)
    if (IsNewRow(row)) fail("only the last row is a new row");
  if (mSaveRow != -1 && (mSaveRow != rows - 1 || !IsNewRow(mSaveRow))) fail("the waiting row is the new row");
  if (mSaveFailed && mSaveRow < 0) fail("a failed insert is the waiting row's");
  if (mSaveRow < 0 && IsNewRow(rows - 1) && HoldsText(rows - 1)) fail("a new row with typed text is the waiting row");
  if (mLastRow < -1 || mLastRow >= rows) fail("the row selected last exists");
  if (!mLine.Current()) fail("a line that counts the rows counts the lines the grid shows");
}
