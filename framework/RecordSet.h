// The framework's RecordSet: the rows of one query on an SQLiteDatabase, walked with EOF and
// MoveNext, fields taken by position from 1 (IdxField) or by name (Field). It owns its statement and
// releases it when dropped or closed, so a forgotten record set never blocks a later DROP or VACUUM.
// Edit/Update write changed fields of a plain one-table select back to that row, by its rowid.
#pragma once

#include <cstdio>  // before the EOF macro is withdrawn below, so it is never defined again

#include "framework/DatabaseField.h"
#include "framework/Object.h"
#include "framework/Variant.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// EOF is the record set's member here, as the program names it; nothing in the program uses the C
// library's macro of that name.
#undef EOF

class SQLiteDatabase;
struct sqlite3_stmt;
struct sqlite3_value;

class RecordSet : public Object {
public:
  ~RecordSet() override;
  RecordSet(const RecordSet&) = delete;
  RecordSet& operator=(const RecordSet&) = delete;

  // True once the rows are used up (at once for a query without rows), after Close, and once the
  // connection has closed.
  bool EOF() const;
  // Reads the next row; a failure ends the rows and leaves the error on the database.
  void MoveNext();
  // Releases the statement now; the fields read as nil afterwards.
  void Close();

  int FieldCount() const;
  // 1-based. A position outside 1..FieldCount gives a nil field (using it raises NilObjectException).
  DatabaseField IdxField(int index);
  // The first field with that name, compared ignoring case; a nil field when there is none.
  DatabaseField Field(const std::string& name);
  // The current row's fields first to first + count - 1 (1-based) as the engine stores them, as
  // DatabaseField::StoredValue reads each (Null past the last field or past the rows): for walking
  // big results, the row checked once rather than once a field.
  void StoredRow(int first, int count, DatabaseField::Stored* values) const;

  // Starts changing the current row: set field values, then Update writes them. Fails (error on
  // the database) when there is no current row.
  void Edit();
  // Writes the fields set since Edit to their table, addressing the row by its rowid. Fails, and
  // changes nothing, unless the query is a plain select of one table's rows (no DISTINCT, grouping,
  // aggregate or window function, compound select, join or subquery as its source: decided from
  // the prepared statement's own program, whatever the functions are named), and when a field is
  // not a plain table column, or the row cannot be found again.
  void Update();
  // The rowid of the row the last successful Update wrote, as it is after the write: a write to
  // the rowid's own column (an INTEGER PRIMARY KEY) moves the row to a new one. 0 before any.
  int64_t UpdatedRowID() const { return mUpdatedRowID; }
  // True when the last Update found its row and the engine skipped the change (an ON CONFLICT
  // IGNORE, or a trigger's RAISE(IGNORE)): the row is as it was.
  bool UpdateIgnored() const { return mUpdateIgnored; }

private:
  friend class SQLiteDatabase;
  friend class DatabaseField;

  RecordSet(std::shared_ptr<SQLiteDatabase> db, sqlite3_stmt* stmt, bool eof);
  bool Live() const;  // the statement can still be read
  std::string ColumnName(int column) const;
  Variant ColumnValue(int column) const;
  std::string ColumnText(int column) const;
  DatabaseField::Stored ColumnStored(int column) const;
  static DatabaseField::Stored Stored(sqlite3_value* value);
  // The bytes of a TEXT or BLOB value (type, the engine's) of a live row.
  std::string StoredText(int column, int type) const;
  void SetPending(int column, const Variant& value);
  void Finalize();
  bool FindRowID(const std::string& table, const std::string& rowidName, int64_t& rowid);
  bool ProgramAggregates() const;
  // Runs the update; `stillThere` reads its row by the rowid last in values when the update
  // answered none.
  bool WriteBack(const std::string& sql, const std::vector<Variant>& values, const std::string& stillThere);
  bool FailEdit(const std::string& message);

  std::shared_ptr<SQLiteDatabase> mDB;
  sqlite3_stmt* mStmt = nullptr;
  bool mEOF = true;
  int64_t mRowIndex = 0;  // 0-based position of the current row
  int64_t mUpdatedRowID = 0;
  bool mUpdateIgnored = false;
  bool mEditing = false;
  std::vector<std::pair<int, Variant>> mPending;  // column, new value
};
