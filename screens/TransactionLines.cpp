#include "screens/TransactionLines.h"

#include <utility>

#include "framework/SQLiteDatabase.h"

bool TransactionLines::Current(const SQLiteDatabase& db) const {
  return mKept && db.CommitCount() == mCommits && db.RollbackCount() == mRollbacks;
}

void TransactionLines::Start(const SQLiteDatabase& db) {
  mKept = true;
  mCommits = db.CommitCount();
  mRollbacks = db.RollbackCount();
  mShown = {};
}

void TransactionLines::Forget() {
  mKept = false;
  mShown = {};
}

void TransactionLines::Read(const SQLiteDatabase& db) {
  if (!db.InTransaction()) return Forget();
  if (!Current(db)) Start(db);
  mShown.readInside = true;
}

void TransactionLines::Wrote(const SQLiteDatabase& db, const std::vector<int64_t>& rowids) {
  // Committed with everything before it in its transaction: the lines show the file.
  if (!db.InTransaction()) return Forget();
  if (!Current(db)) Start(db);
  mShown.rowids.insert(rowids.begin(), rowids.end());
}

std::optional<TransactionLines::Discarded> TransactionLines::TakeDiscarded(const SQLiteDatabase& db) {
  if (!mKept || Current(db)) return std::nullopt;
  // A commit since took the work in; without one, a rollback (asked for, or the engine's own)
  // discarded it.
  std::optional<Discarded> discarded;
  if (db.CommitCount() == mCommits) discarded = std::move(mShown);
  Forget();
  return discarded;
}
