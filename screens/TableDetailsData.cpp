// TableDetailsScreen: the Data tab's grid, filled from the table or view with the row limit and
// the filter above it. The grid holds one read's rows at a time: those shown go once the next read
// holds the file and its first row. A read refused at once leaves the grid as it was (its rows,
// its typed row, its selection); one that fails part way leaves the rows read before the error,
// and the page says so wherever it would count them, never as the whole table.
#include "screens/TableDetailsScreen.h"

#include <algorithm>

#include "controls/StatusLine.h"
#include "data/StringExtensions.h"
#include "data/VariantExtensions.h"
#include "framework/Dialogs.h"
#include "framework/FlagScope.h"
#include "framework/Format.h"
#include "framework/Invariants.h"
#include "framework/ListboxRows.h"
#include "framework/Numbers.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "framework/TextCompare.h"
#include "framework/Thread.h"
#include "screens/DatabaseErrorDisplay.h"
#include "screens/FileMovedNotice.h"

using StringExtensions::SQLify;
using StringExtensions::SQLNameWrap;

namespace {
// The grid shows the rowid's field and at most 62 more.
constexpr int kMaxFields = 63;
}  // namespace

void TableDetailsScreen::LoadData() {
  // The rows read would be those of the file the window still holds, no longer the one of the name.
  if (FileMovedNotice::Tell(mSqliteDB, FileMovedNotice::Files::Shown, "The rows were not read again", &mLine))
    return;
  // A row typed but not yet inserted goes in before the rows are read again; when it cannot,
  // the grid stays as it is, with the row.
  if (!SaveWaitingRow()) return;
  // A new load starts at its first row, wherever the grid stood before; one that fails leaves it
  // where it stood.
  if (ReadRows() == RowsRead::None) return;
  mTransactionLines.Read(*mSqliteDB);
  mTableDataList.ScrollPosition(0);
}

TableDetailsScreen::RowsRead TableDetailsScreen::ReadRows() {
  if (!mSqliteDB || !mTable) {
    mRowsCutText.clear();
    ForgetRows();
    return RowsRead::All;
  }
  int limit = 0;
  if (mLimitRowsCheck.Value()) limit = std::max(0, Numbers::RealToInt32(Val(mRowLimitField.Text())));
  std::string filter;
  if (mFilterCheck.Value())
    filter = SQLNameWrap(mColumnMenu.Text()) + " LIKE '%" + SQLify(mFilterValueField.Text()) + "%'";
  // A table with its own column called "rowid" is read through a name it has left free; one that
  // has taken all three names, or has no rowid at all, is shown without rowids and not edited.
  const std::string rowIDName = mSqliteDB->RowIDName(mTable->Name, mTable->Schema);
  std::string readOnlyReason;
  if (rowIDName.empty() && !IsView())
    readOnlyReason = mSqliteDB->HasRowID(mTable->Name, mTable->Schema)
                         ? "the grid writes rows by their rowid, and this table's columns hide all three of its names"
                         : "the grid writes rows by their rowid, and a table WITHOUT ROWID has none";
  auto rs = mSqliteDB->SQLSelect(RowsQuery(rowIDName.empty() ? "NULL" : rowIDName, filter, limit));
  if (mSqliteDB->Error() || !rs) return RowsUnread();

  // The read holds the file and its first row: the rows shown go now, before the new ones come.
  ForgetRows();
  const int fields = std::min(rs->FieldCount(), kMaxFields);
  mTableDataList.ColumnCount(fields - 1);
  for (int i = 2; i <= fields; ++i) {
    mTableDataList.Heading(i - 2, rs->IdxField(i).Name());
    const std::string width = mTableDataList.ColumnWidthExpression(i - 2);
    if (width.empty() || width == "1*") mTableDataList.ColumnWidthExpression(i - 2, "100");
    Thread::YieldPoint();
  }
  ListboxRows rows(fields - 1);
  FillRows(*rs, fields, rows);
  // A damaged table can fail part way through its rows: the grid keeps those read, and says so.
  const int read = rows.Rows();
  mRowsCutText = mSqliteDB->Error()
                     ? DatabaseExtensions::PartlyReadText(
                           *mSqliteDB, "The rows of " + mTable->Name,
                           "The grid shows only the first " + (read == 1 ? "row" : std::to_string(read)) + ".",
                           "Load")
                     : "";
  mTableDataList.ReplaceAllRows(rows);
  mRowIDName = rowIDName;
  mReadOnlyReason = readOnlyReason;
  mShownFilter = filter;
  mShownLimit = limit;
  // Read again, the rows show the file: nothing discarded is left on them to note.
  mLine.Note("");
  ShowRowCount();
  ORVANE_CHECK_INVARIANTS(CheckSaveRow("LoadData"));
  return mRowsCutText.empty() ? RowsRead::All : RowsRead::Part;
}

void TableDetailsScreen::ForgetRows() {
  mTableDataList.ListIndex(-1);
  mLastRow = -1;
  mSaveRow = -1;
  mSaveFailed = false;
  mTableDataList.DeleteAllRows();
}

std::string TableDetailsScreen::RowsQuery(const std::string& rowid, const std::string& filter, int limit) const {
  return "SELECT " + rowid + ", " + ShownColumns() + " FROM " + mTable->SQLName() +
         (filter.empty() ? "" : " WHERE " + filter) + (limit > 0 ? " LIMIT " + std::to_string(limit) : "");
}

TableDetailsScreen::RowsRead TableDetailsScreen::RowsUnread() {
  ShowStatus(RowsUnreadText());
  return RowsRead::None;
}

std::string TableDetailsScreen::RowsUnreadText() const {
  return DatabaseExtensions::UnreadText(*mSqliteDB, "The rows of " + mTable->Name, "Load");
}

// A file of the rows read before an error may be all that can be saved of a damaged table, but it
// is never written as if it held the whole table unasked.
bool TableDetailsScreen::ExportOfCutRowsConfirmed() {
  if (mRowsCutText.empty()) return true;
  MessageDialog ask;
  ask.Message = "The grid holds only some of the rows of " + mTable->Name + ". Export them alone?";
  ask.Explanation = mRowsCutText;
  ask.ActionButton.Caption = "Export";
  ask.CancelButton.Visible = true;
  MessageDialogButton* pressed = Window() ? ask.ShowModalWithin(*Window()) : ask.ShowModal();
  return pressed == &ask.ActionButton;
}

TableDetailsScreen::Unwritten TableDetailsScreen::ReloadData(const std::shared_ptr<DBObject>& object,
                                                             const DBObjectList& objects, TypedRow typed) {
  Unwritten unwritten;
  if (!mTable || !object) return unwritten;
  FlagScope holding(mWritesHeld);
  const int top = mTableDataList.ScrollPosition();
  int64_t selected = 0;
  const bool wasSelected = IsStoredRow(mTableDataList.ListIndex(), selected);
  const std::optional<HeldRow> held = CloseEditUnwritten(unwritten);

  // The schema was read again: the page shows its object's new record in its lists too.
  if (object != mTable) {
    mTable = object;
    mDBObjects = objects;
    LoadColumns();
    if (!IsView()) LoadIndexes();
    LoadTriggers();
  }
  const RowsRead read = ReadRows();
  if (read == RowsRead::None) {
    unwritten.unread = RowsUnreadText();
    FollowUnread(held, typed, unwritten);
    return unwritten;
  }
  mTransactionLines.Read(*mSqliteDB);
  // Rows read only part way are in the grid: the typed row and the selection follow as after any read.
  if (read == RowsRead::Part) unwritten.unread = mRowsCutText;
  if (held) {
    if (typed == TypedRow::Keep && PutBackTypedRow(*held))
      unwritten.rowWaits = true;
    else
      unwritten.rowDropped = true;
  } else if (typed == TypedRow::Keep && LastInsertUndone()) {
    // The file undid the row's insert before any commit: what was typed is not lost.
    unwritten.rowTypedAgain = PutBackTypedRow(mLastInserted->row);
  }
  if (typed == TypedRow::Discard || unwritten.rowTypedAgain) mLastInserted.reset();

  mTableDataList.ScrollPosition(top);
  if (held && held->selected && unwritten.rowWaits) {
    mTableDataList.ListIndex(mTableDataList.LastIndex());
  } else if (wasSelected) {
    int64_t rowid = 0;
    for (int row = 0; row < mTableDataList.ListCount(); ++row) {
      if (IsStoredRow(row, rowid) && rowid == selected) {
        mTableDataList.ListIndex(row);
        break;
      }
    }
  }
  ORVANE_CHECK_INVARIANTS(CheckSaveRow("the reload after a transaction's end"));
  return unwritten;
}

TableDetailsScreen::Unwritten TableDetailsScreen::TableGone() {
  // A refusal still to be told is told before the page goes.
  TellRefusedEdits();
  Unwritten gone;
  FlagScope holding(mWritesHeld);
  gone.rowDropped = CloseEditUnwritten(gone).has_value();
  return gone;
}

std::optional<TableDetailsScreen::HeldRow> TableDetailsScreen::HoldTypedRow() const {
  const int last = mTableDataList.ListCount() - 1;
  // A new row with nothing typed in it holds nothing to keep.
  if (!IsNewRow(last) || !HoldsText(last)) return std::nullopt;
  HeldRow held;
  for (int column = 0; column < mTableDataList.ColumnCount(); ++column)
    held.cells.emplace_back(mTableDataList.Heading(column), mTableDataList.Cell(last, column));
  held.failed = mSaveFailed;
  held.selected = mTableDataList.ListIndex() == last;
  return held;
}

bool TableDetailsScreen::PutBackTypedRow(const HeldRow& held) {
  if (!RowsEditable()) return false;
  std::vector<std::pair<int, const std::string*>> cells;
  for (const auto& [name, text] : held.cells) {
    if (text.empty()) continue;
    int column = 0;
    while (column < mTableDataList.ColumnCount() && !TextEquals(mTableDataList.Heading(column), name)) ++column;
    if (column == mTableDataList.ColumnCount()) return false;
    cells.emplace_back(column, &text);
  }
  mTableDataList.AddRow("");
  const int row = mTableDataList.LastIndex();
  MarkNewRow(row);
  for (const auto& [column, text] : cells) mTableDataList.Cell(row, column, *text);
  mSaveRow = row;
  mSaveFailed = held.failed;
  return true;
}

// "*", but for a table wider than the engine lets a result be with the rowid in front (2,000
// columns by default): then the columns the grid shows, by name.
std::string TableDetailsScreen::ShownColumns() const {
  const int columns = mColumnMenu.ListCount();
  if (columns + 1 <= mSqliteDB->ResultColumnLimit()) return "*";
  std::string names;
  for (int i = 0; i < std::min(columns, kMaxFields - 1); ++i) names += (i ? ", " : "") + SQLNameWrap(mColumnMenu.List(i));
  return names;
}

// One row of the grid per record, fields 2 to `fields` as its cells and field 1, the rowid, as its
// tag. A text goes from the engine into the rows without a copy between, and the rows into the grid
// without one.
void TableDetailsScreen::FillRows(RecordSet& rs, int fields, ListboxRows& rows) {
  VariantExtensions::DisplayRow row(fields, 2);
  while (!rs.EOF()) {
    row.Read(rs);
    // A view's rows have no rowid: their tag stays nil and nothing addresses them.
    const DatabaseField::Stored& rowid = row.Value(1);
    if (rowid.storage == DatabaseField::Storage::Integer)
      rows.AddRow(row.Texts(), row.Shown(), rowid.integer);
    else
      rows.AddRow(row.Texts(), row.Shown());
    rs.MoveNext();
    Thread::YieldPoint();
  }
}

void TableDetailsScreen::LimitRowsCheck_Action() {
  mRowLimitField.Enabled(mLimitRowsCheck.Value());
  if (mLimitRowsCheck.Value()) mRowLimitField.SetFocus();
}

void TableDetailsScreen::FilterCheck_Action() {
  const bool on = mFilterCheck.Value();
  mColumnMenu.Enabled(on);
  mFilterValueField.Enabled(on);
  if (on) mFilterValueField.SetFocus();
}

void TableDetailsScreen::LoadDataButton_Action() { LoadData(); }

void TableDetailsScreen::ShowStatus(const std::string& text) { mLine.Text(text); }

void TableDetailsScreen::ShowRowCount() { mLine.Count(); }

std::string TableDetailsScreen::RowCountText() const {
  // A grid that holds only the rows read before an error is never counted as if it were all.
  if (!mRowsCutText.empty()) return mRowsCutText;
  const int rows = mTableDataList.ListCount();
  return std::to_string(rows) + " row" + (rows == 1 ? "" : "s") +
         (mReadOnlyReason.empty() ? "" : ", read-only here: " + mReadOnlyReason);
}

void TableDetailsScreen::ShowDatabaseError() {
  if (mSqliteDB) DatabaseExtensions::ShowDatabaseError(mSqliteDB, &mLine);
}
