// The framework's general database connection: the operations every kind of database shares and
// the error state of its last call. SQLiteDatabase is the one real kind; domain code class-tests for
// it. A database error never throws: each call leaves its outcome in Error, ErrorCode and ErrorMessage.
#pragma once

#include "framework/Object.h"

#include <memory>
#include <string>

class DatabaseRecord;
class RecordSet;

class Database : public Object {
public:
  ~Database() override = default;

  virtual bool Connect() = 0;
  virtual void Close() = 0;

  // Runs a statement that returns no rows.
  virtual void SQLExecute(const std::string& sql) = 0;
  // Runs a query: a record set (empty when the statement gives no rows), or nil when it fails.
  virtual std::shared_ptr<RecordSet> SQLSelect(const std::string& sql) = 0;

  virtual void Commit() = 0;
  virtual void Rollback() = 0;

  // One row per column of the table of that schema ("main", "temp" or an attached database's
  // name): ColumnName, FieldType, IsPrimary, NotNull, Length; nil when there is no such table.
  virtual std::shared_ptr<RecordSet> FieldSchema(const std::string& table, const std::string& schema = "main") = 0;
  // FieldSchema's FieldType of the rowid alias: the table's one INTEGER PRIMARY KEY column.
  static constexpr int RowIDFieldType = 19;
  // Adds one row to the table of that schema, one column per record column.
  virtual void InsertRecord(const std::string& table, const DatabaseRecord& record,
                            const std::string& schema = "main") = 0;

  // The outcome of the last call: set on failure, cleared on success.
  bool Error() const { return mError; }
  int ErrorCode() const { return mErrorCode; }
  const std::string& ErrorMessage() const { return mErrorMessage; }

protected:
  void SetError(int code, std::string message) {
    mError = true;
    mErrorCode = code;
    mErrorMessage = std::move(message);
  }
  void ClearError() {
    mError = false;
    mErrorCode = 0;
    mErrorMessage.clear();
  }

private:
  bool mError = false;
  int mErrorCode = 0;
  std::string mErrorMessage;
};
