#include "framework/RecordSet.h"

#include "framework/SQLiteDatabase.h"
#include "framework/TextCompare.h"

#include <sqlite3.h>

#include <cstring>

namespace {

bool SameValue(sqlite3_stmt* a, int ca, sqlite3_stmt* b, int cb) {
  int type = sqlite3_column_type(a, ca);
  if (type != sqlite3_column_type(b, cb)) return false;
  switch (type) {
    case SQLITE_NULL: return true;
    case SQLITE_INTEGER: return sqlite3_column_int64(a, ca) == sqlite3_column_int64(b, cb);
    case SQLITE_FLOAT: return sqlite3_column_double(a, ca) == sqlite3_column_double(b, cb);
    default: {
      const void* pa = sqlite3_column_blob(a, ca);
      int na = sqlite3_column_bytes(a, ca);
      const void* pb = sqlite3_column_blob(b, cb);
      int nb = sqlite3_column_bytes(b, cb);
      return na == nb && (na == 0 || std::memcmp(pa, pb, na) == 0);
    }
  }
}

std::string TextOf(const char* text) { return text ? std::string(text) : std::string(); }

}  // namespace

RecordSet::RecordSet(std::shared_ptr<SQLiteDatabase> db, sqlite3_stmt* stmt, bool eof)
    : mDB(std::move(db)), mStmt(stmt), mEOF(eof || !stmt) {}

RecordSet::~RecordSet() { Finalize(); }

void RecordSet::Finalize() {
  if (mStmt) sqlite3_finalize(mStmt);
  mStmt = nullptr;
  mEOF = true;
  mEditing = false;
  mPending.clear();
}

bool RecordSet::Live() const {
  return mStmt && mDB && mDB->mHandle && sqlite3_db_handle(mStmt) == mDB->mHandle;
}

bool RecordSet::EOF() const { return mEOF || !Live(); }

void RecordSet::Close() { Finalize(); }

void RecordSet::MoveNext() {
  mEditing = false;
  mPending.clear();
  if (EOF()) {
    mEOF = true;
    return;
  }
  int rc = sqlite3_step(mStmt);
  if (rc == SQLITE_ROW) {
    ++mRowIndex;
    return;
  }
  mEOF = true;
  if (rc != SQLITE_DONE) mDB->SetEngineError(rc);
  sqlite3_reset(mStmt);  // releases the statement's locks at once
}

int RecordSet::FieldCount() const { return mStmt ? sqlite3_column_count(mStmt) : 0; }

DatabaseField RecordSet::IdxField(int index) {
  if (index < 1 || index > FieldCount()) return DatabaseField();
  return DatabaseField(std::static_pointer_cast<RecordSet>(shared_from_this()), index - 1);
}

DatabaseField RecordSet::Field(const std::string& name) {
  for (int i = 0, n = FieldCount(); i < n; ++i)
    if (TextEquals(TextOf(sqlite3_column_name(mStmt, i)), name))
      return DatabaseField(std::static_pointer_cast<RecordSet>(shared_from_this()), i);
  return DatabaseField();
}

std::string RecordSet::ColumnName(int column) const {
  return mStmt && column < FieldCount() ? TextOf(sqlite3_column_name(mStmt, column)) : std::string();
}

Variant RecordSet::ColumnValue(int column) const {
  if (EOF() || column >= FieldCount()) return Variant();
  switch (sqlite3_column_type(mStmt, column)) {
    case SQLITE_INTEGER: {
      int64_t v = sqlite3_column_int64(mStmt, column);
      if (v >= INT32_MIN && v <= INT32_MAX) return Variant(static_cast<int32_t>(v));
      return Variant(v);
    }
    case SQLITE_FLOAT: return Variant(sqlite3_column_double(mStmt, column));
    case SQLITE_TEXT:
    case SQLITE_BLOB: return Variant(ColumnText(column));
    default: return Variant();
  }
}

std::string RecordSet::ColumnText(int column) const {
  if (EOF() || column >= FieldCount()) return std::string();
  switch (sqlite3_column_type(mStmt, column)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return ColumnValue(column).StringValue();
    case SQLITE_TEXT: {
      auto text = reinterpret_cast<const char*>(sqlite3_column_text(mStmt, column));
      return std::string(text, static_cast<size_t>(sqlite3_column_bytes(mStmt, column)));
    }
    case SQLITE_BLOB: {
      // Raw bytes, whatever they hold; never read as UTF-8 here.
      auto bytes = static_cast<const char*>(sqlite3_column_blob(mStmt, column));
      int size = sqlite3_column_bytes(mStmt, column);
      return size > 0 ? std::string(bytes, static_cast<size_t>(size)) : std::string();
    }
    default: return std::string();
  }
}

// ---- Editing ----

bool RecordSet::FailEdit(const std::string& message) {
  mDB->SetEngineError(SQLITE_ERROR, message);
  return false;
}

void RecordSet::Edit() {
  mPending.clear();
  mEditing = false;
  if (EOF()) {
    if (mDB) FailEdit("the record set has no current row to edit");
    return;
  }
  mDB->ClearError();
  mEditing = true;
}

void RecordSet::SetPending(int column, const Variant& value) {
  if (!mEditing) {
    if (mDB) FailEdit("the record set is not being edited");
    return;
  }
  for (auto& entry : mPending)
    if (entry.first == column) {
      entry.second = value;
      return;
    }
  mPending.emplace_back(column, value);
}

// The first of the rowid's names that no column of the table has taken; "" when all three are taken.
// A column called "rowid" hides the real one, and an update through it could change many rows.
std::string RecordSet::RowIDName(const std::string& schema, const std::string& table) const {
  for (const char* name : {"rowid", "_rowid_", "oid"}) {
    sqlite3_stmt* stmt = nullptr;
    std::string sql = "SELECT 1 FROM pragma_table_xinfo(?1, ?2) WHERE name = ?3 COLLATE NOCASE";
    bool taken = true;
    if (sqlite3_prepare_v2(mDB->mHandle, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(stmt, 1, table.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(stmt, 2, schema.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(stmt, 3, name, -1, SQLITE_STATIC);
      taken = sqlite3_step(stmt) == SQLITE_ROW;
    }
    sqlite3_finalize(stmt);
    if (!taken) return name;
  }
  return "";
}

// Runs the record set's own query again with the rowid in front, walks to the current row and
// checks that every field still matches, so that the rowid is surely this row's.
bool RecordSet::FindRowID(const std::string& table, const std::string& rowidName, int64_t& rowid) {
  std::string sql = sqlite3_sql(mStmt);
  const char* begin = sql.data();
  const char* end = begin + sql.size();
  const char* p = SQLiteDatabase::SkipBlanks(begin, end);
  if (SQLiteDatabase::LeadingKeyword(sql) != "SELECT") return false;
  p += 6;
  if (SQLiteDatabase::LeadingKeyword(std::string_view(p, end - p)) == "DISTINCT") return false;
  size_t at = static_cast<size_t>(p - begin);
  int count = FieldCount();
  for (const std::string& expr : {rowidName, SQLiteDatabase::QuoteIdentifier(table) + "." + rowidName}) {
    std::string again = sql.substr(0, at) + " " + expr + "," + sql.substr(at);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(mDB->mHandle, again.c_str(), -1, &stmt, nullptr) != SQLITE_OK || !stmt) {
      sqlite3_finalize(stmt);
      continue;
    }
    bool found = sqlite3_column_count(stmt) == count + 1 && TextEquals(TextOf(sqlite3_column_table_name(stmt, 0)), table);
    if (found) {
      mDB->Observe(stmt);
      int rc = SQLITE_ROW;
      for (int64_t i = 0; i <= mRowIndex && rc == SQLITE_ROW; ++i) rc = sqlite3_step(stmt);
      found = rc == SQLITE_ROW && sqlite3_column_type(stmt, 0) == SQLITE_INTEGER;
      for (int c = 0; found && c < count; ++c) found = SameValue(mStmt, c, stmt, c + 1);
      if (found) rowid = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
    if (found) return true;
  }
  return false;
}

void RecordSet::Update() {
  if (!mDB) return;
  if (!mEditing || EOF()) {
    FailEdit("the record set is not being edited");
    return;
  }
  mEditing = false;
  std::vector<std::pair<int, Variant>> pending;
  pending.swap(mPending);
  mDB->ClearError();
  if (pending.empty()) return;

  std::string table, schema, assignments;
  std::vector<Variant> values;
  for (auto& [column, value] : pending) {
    const char* t = sqlite3_column_table_name(mStmt, column);
    const char* d = sqlite3_column_database_name(mStmt, column);
    const char* o = sqlite3_column_origin_name(mStmt, column);
    if (!t || !d || !o) {
      FailEdit("the field " + ColumnName(column) + " is not a column of a table");
      return;
    }
    if (table.empty()) {
      table = t;
      schema = d;
    } else if (table != t || schema != d) {
      FailEdit("the fields come from more than one table");
      return;
    }
    assignments += (assignments.empty() ? "" : ", ") + SQLiteDatabase::QuoteIdentifier(o) + " = ?";
    values.push_back(value);
  }
  const std::string rowidName = RowIDName(schema, table);
  int64_t rowid = 0;
  if (rowidName.empty() || !FindRowID(table, rowidName, rowid)) {
    FailEdit("the row of the record set cannot be found in " + table);
    return;
  }
  values.emplace_back(rowid);
  mDB->ExecuteBound("UPDATE " + SQLiteDatabase::QuoteIdentifier(schema) + "." + SQLiteDatabase::QuoteIdentifier(table) +
                        " SET " + assignments + " WHERE " + rowidName + " = ?",
                    values);
}
