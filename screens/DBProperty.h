// DBProperty: the row tag of every row of the database information page's property list: what
// kind of row it is (a fact about the file, a PRAGMA value, a group's header) and, for rows that
// could one day be edited, the connection they would be edited on. Made only by
// DatabaseInfoScreen; it never changes the database.
#pragma once

#include "framework/Object.h"

#include <cstdint>
#include <memory>

class SQLiteDatabase;

class DBProperty : public Object {
public:
  enum class PropertyType : int32_t { GeneralProperty = 0, PragmaValue = 1, GroupHeader = 2 };

  explicit DBProperty(std::shared_ptr<SQLiteDatabase> db) : mSqliteDB(std::move(db)) {}

  // False when the row is not editable; otherwise true unless it needs an empty database and the
  // file's schema holds an object.
  bool EditableNow() const;

  bool Editable = false;
  bool ReqEmptyDB = false;
  PropertyType Type = PropertyType::GeneralProperty;

private:
  std::shared_ptr<SQLiteDatabase> mSqliteDB;
};
