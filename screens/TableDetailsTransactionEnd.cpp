// TableDetailsScreen: the grid once the window's transaction has ended (a commit, a rollback, the
// file's own undoing) and its rows could not be read again. Nothing is written. The lines stay,
// but no line goes on showing as stored a change that the end discarded and that the page's own
// writes made (its lines are taken off); rows read while the work waited may show more of it,
// which the page answers so that the window says it, and the page's own line until Load. The
// page's row count follows the lines that stay (DetailsLine).
#include "screens/TableDetailsScreen.h"

#include "framework/FlagScope.h"
#include "framework/Invariants.h"
#include "framework/SQLiteDatabase.h"

TableDetailsScreen::Unwritten TableDetailsScreen::NotReadAgain(TypedRow typed) {
  Unwritten unwritten;
  if (!mTable) return unwritten;
  FlagScope holding(mWritesHeld);
  FollowUnread(CloseEditUnwritten(unwritten), typed, unwritten);
  return unwritten;
}

std::optional<TableDetailsScreen::HeldRow> TableDetailsScreen::CloseEditUnwritten(Unwritten& unwritten) {
  // A stored cell's change goes, a new row's text stays with it.
  mEditDropped = false;
  mTableDataList.EndEdit();
  unwritten.editDropped = mEditDropped;
  return HoldTypedRow();
}

void TableDetailsScreen::FollowUnread(const std::optional<HeldRow>& held, TypedRow typed, Unwritten& unwritten) {
  if (auto discarded = mTransactionLines.TakeDiscarded(*mSqliteDB)) {
    int none = -1;
    for (int line = mTableDataList.ListCount() - 1; line >= 0; --line) {
      int64_t rowid = 0;
      if (!IsStoredRow(line, rowid) || !discarded->rowids.count(rowid)) continue;
      TakeOutLine(line, none);
      unwritten.linesTakenOff = true;
    }
    unwritten.mayShowDiscarded = discarded->readInside;
  }
  // The typed row stays on the grid, unless the end discards it.
  if (held && typed == TypedRow::Keep) {
    unwritten.rowWaits = true;
  } else if (held) {
    TakeOutNewRow(mTableDataList.ListCount() - 1);
    unwritten.rowDropped = true;
  } else if (typed == TypedRow::Keep && LastInsertUndone() && unwritten.linesTakenOff) {
    // Its line went with the work the file undid: what was typed is not lost.
    unwritten.rowTypedAgain = PutBackTypedRow(mLastInserted->row);
  }
  if (typed == TypedRow::Discard || unwritten.rowTypedAgain) mLastInserted.reset();
  ORVANE_CHECK_INVARIANTS(CheckSaveRow("the rows not read again after a transaction's end"));
}

bool TableDetailsScreen::LastInsertUndone() const {
  return mLastInserted && mSqliteDB->CommitCount() == mLastInserted->commits &&
         mSqliteDB->UndoneCount() != mLastInserted->undone;
}

void TableDetailsScreen::NoteWrite(const std::vector<SQLiteDatabase::RowChange>& changes,
                                   const WriteEffects& effects) {
  // The rows a limit's lines took in as they followed the write were read inside its transaction.
  std::vector<int64_t> rowids;
  for (const auto& [rowid, cells] : effects.coming) rowids.push_back(rowid);
  for (const SQLiteDatabase::RowChange& change : changes) {
    if (!IsTableOf(change)) continue;
    if (change.kind != SQLiteDatabase::RowChange::Kind::Inserted) rowids.push_back(change.before);
    if (change.kind != SQLiteDatabase::RowChange::Kind::Deleted) rowids.push_back(change.after);
  }
  mTransactionLines.Wrote(*mSqliteDB, rowids);
}
