// DBObject: one row of sqlite_master (a table, view, index or trigger) with the database it was
// read from; it answers its columns, its indexes, its drop and whether a column is the table's
// rowid key. A snapshot: a reload reads new ones. It never closes its database and never commits.
// Every statement built from it names its schema, so that a TEMP object (or one of an attached
// database) of the same name never stands in for it.
#pragma once

#include "data/DBColumn.h"
#include "data/DBIndex.h"
#include "framework/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class Database;

class DBObject : public Object {
public:
  explicit DBObject(std::shared_ptr<Database> db) : mSqliteDB(std::move(db)) {}

  // Tables and views: their columns (empty when the query fails); nil for other types.
  std::optional<DBColumnList> Columns() const;
  // "DROP TABLE" or "DROP VIEW" with the name; true when the engine reports no error. Nothing
  // is committed.
  bool Drop();
  // Tables: their indexes (empty when there are none); nil for other types.
  std::optional<DBIndexList> Indexes() const;
  // True only for the table's rowid key (as FieldSchema reports it: type code 19 and primary),
  // so that a new row leaves exactly that column to the engine.
  bool IsIntegerPrimaryKey(const std::string& column) const;

  std::string Name;
  int32_t RootPage = 0;
  std::string SQL;
  std::string TableName;
  std::string Type;
  // The schema the row was read from: "main" for the file's own objects, "temp" for the
  // connection's TEMP ones, or an attached database's name.
  std::string Schema = "main";

  // The object's name as SQL, with its schema: [main].[tags].
  std::string SQLName() const;

private:
  std::shared_ptr<Database> mSqliteDB;
};

using DBObjectList = std::vector<std::shared_ptr<DBObject>>;
