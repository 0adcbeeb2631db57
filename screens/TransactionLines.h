// TransactionLines: what a details page's grid shows of the work waiting in the connection's open
// transaction: the rows its own writes changed there, and whether its rows were read while the
// work waited (they may then show any of it). Once that work is discarded (a rollback, the file's
// own undoing) and the rows cannot be read again, the page takes off the lines it knows and says
// that it may show the rest. Kept by TableDetailsScreen alone; it reads nothing from the file.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

class SQLiteDatabase;

class TransactionLines {
public:
  // The rows were read: outside a transaction they show the file, and nothing is kept.
  void Read(const SQLiteDatabase& db);
  // The page's own write changed the lines of these rows (the rows it changed, their rowids before
  // and after, and those its lines took in as they followed it); once it is committed (the
  // automatic commit), nothing is kept.
  void Wrote(const SQLiteDatabase& db, const std::vector<int64_t>& rowids);
  // What the grid shows of work that was discarded.
  struct Discarded {
    std::unordered_set<int64_t> rowids;  // the rows the page's own writes changed
    bool readInside = false;             // the rows were read while the work waited
  };
  // Asked once a transaction has ended: what the grid shows of work that ended without a commit,
  // then forgotten. Nothing once a commit took the work in, and nothing (kept) while it still waits.
  std::optional<Discarded> TakeDiscarded(const SQLiteDatabase& db);

private:
  // Whether what is kept is of the transaction open now.
  bool Current(const SQLiteDatabase& db) const;
  void Start(const SQLiteDatabase& db);
  void Forget();

  bool mKept = false;
  // The connection's commits and rollbacks as the transaction was first seen.
  int64_t mCommits = 0;
  int64_t mRollbacks = 0;
  Discarded mShown;
};
