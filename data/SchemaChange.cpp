#include "data/SchemaChange.h"

#include "data/DatabaseController.h"
#include "data/StringExtensions.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "framework/TextCompare.h"

namespace {

// One name is enough: a savepoint of this kind is never taken inside another.
constexpr const char* kName = "orvane_schema_change";

// Taking it opens the window's transaction when none is open; RollBack undoes every statement
// since it was taken and nothing older (a transaction that only it opened is ended as well);
// Release keeps them pending. Never commits.
class Savepoint {
public:
  // Takes the savepoint; Taken() is false when the engine refused.
  explicit Savepoint(DatabaseController& db);
  // A savepoint neither released nor rolled back is rolled back.
  ~Savepoint();
  Savepoint(const Savepoint&) = delete;
  Savepoint& operator=(const Savepoint&) = delete;

  bool Taken() const { return mTaken; }
  // The engine's message when the savepoint could not be taken.
  const std::string& Refusal() const { return mRefusal; }
  // Keeps the statements in the open transaction.
  void Release();
  // Undoes the statements since the savepoint. The connection's error state is the rollback's.
  void RollBack();

private:
  DatabaseController& mDB;
  bool mTaken = false;
  bool mBegan = false;
  bool mDone = false;
  std::string mRefusal;
};

Savepoint::Savepoint(DatabaseController& db) : mDB(db) {
  auto sqlite = mDB.SQLiteDB();
  if (!sqlite) return;
  // Without an open transaction the savepoint would be one of its own, and releasing it would
  // commit: open the window's transaction first.
  if (!sqlite->InTransaction()) {
    mDB.SQLExecute("BEGIN");
    if (mDB.Error()) {
      mRefusal = mDB.ErrorMessage();
      return;
    }
    mBegan = true;
  }
  mDB.SQLExecute(std::string("SAVEPOINT ") + kName);
  mTaken = !mDB.Error();
  if (mTaken) return;
  mRefusal = mDB.ErrorMessage();
  if (mBegan) mDB.Rollback();
}

Savepoint::~Savepoint() {
  if (mTaken && !mDone) RollBack();
}

void Savepoint::Release() {
  if (!mTaken || mDone) return;
  mDone = true;
  mDB.SQLExecute(std::string("RELEASE ") + kName);
}

void Savepoint::RollBack() {
  if (!mTaken || mDone) return;
  mDone = true;
  auto sqlite = mDB.SQLiteDB();
  // A failure the engine answers by ending the transaction leaves nothing to roll back to.
  if (!sqlite || !sqlite->InTransaction()) return;
  if (mBegan) {
    mDB.Rollback();
    return;
  }
  mDB.SQLExecute(std::string("ROLLBACK TO ") + kName);
  mDB.SQLExecute(std::string("RELEASE ") + kName);
}

}  // namespace

std::optional<std::string> RunSchemaChange(DatabaseController& db, const std::vector<SchemaStatement>& statements,
                                           bool commit) {
  Savepoint savepoint(db);
  if (!savepoint.Taken()) return savepoint.Refusal();
  for (const SchemaStatement& statement : statements) {
    db.SQLExecute(statement.SQL);
    if (db.Error() && !statement.MayFail) {
      std::string message = statement.FailurePrefix + db.ErrorMessage();
      savepoint.RollBack();
      return message;
    }
  }
  savepoint.Release();
  if (commit) db.Commit();
  return std::nullopt;
}

namespace {

// A name that no object of the schema ("": main) has, as the engine compares names.
std::string FreeName(DatabaseController& db, const std::string& stem, const std::string& schema) {
  const std::string objects = StringExtensions::SQLNameWrap(schema.empty() ? "main" : schema, "sqlite_master");
  for (int n = 1;; ++n) {
    std::string name = stem + std::to_string(n);
    auto rs = db.SQLSelect("SELECT count(*) FROM " + objects + " WHERE name = " + StringExtensions::Quote(name) +
                           " COLLATE NOCASE");
    if (!rs || rs->EOF() || rs->IdxField(1).Int64Value() == 0) return name;
  }
}

std::string RenameStatement(const std::string& schema, const std::string& from, const std::string& to) {
  return "ALTER TABLE " + StringExtensions::SQLNameWrap(schema, from) + " RENAME TO " +
         StringExtensions::SQLNameWrap(to);
}

}  // namespace

std::vector<SchemaStatement> RenameTableStatements(DatabaseController& db, const std::string& oldName,
                                                   const std::string& newName, const std::string& schema) {
  if (oldName == newName) return {};
  if (!TextEquals(oldName, newName)) return {{RenameStatement(schema, oldName, newName)}};
  const std::string between = FreeName(db, "orvane_renaming_", schema);
  return {{RenameStatement(schema, oldName, between)}, {RenameStatement(schema, between, newName)}};
}
