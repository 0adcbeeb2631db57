#include "data/DBObject.h"

#include "data/DatabaseExtensions.h"
#include "data/StringExtensions.h"
#include "framework/Database.h"
#include "framework/RecordSet.h"
#include "framework/Ref.h"
#include "framework/TextCompare.h"
#include "framework/Thread.h"

std::optional<DBColumnList> DBObject::Columns() const {
  if (!mSqliteDB || !(TextEquals(Type, "table") || TextEquals(Type, "view"))) return std::nullopt;
  return DatabaseExtensions::GetColumns(mSqliteDB, Name, Schema);
}

std::optional<DBIndexList> DBObject::Indexes() const {
  // Views pass the type check in Columns but have no index list of their own here, so only a table
  // answers Indexes.
  if (!mSqliteDB || !TextEquals(Type, "table")) return std::nullopt;
  return DatabaseExtensions::GetIndexes(mSqliteDB, Name, Schema);
}

std::string DBObject::SQLName() const { return StringExtensions::SQLNameWrap(Schema, Name); }

bool DBObject::Drop() {
  std::string prefix;
  if (TextEquals(Type, "table"))
    prefix = "DROP TABLE ";
  else if (TextEquals(Type, "view"))
    prefix = "DROP VIEW ";
  Ref<Database>(mSqliteDB)->SQLExecute(prefix + SQLName());
  return !mSqliteDB->Error();
}

bool DBObject::IsIntegerPrimaryKey(const std::string& column) const {
  if (!mSqliteDB) return false;
  // FieldSchema rows give the column name in field 1, its type code in field 2 and its primary
  // flag in field 3; the scan stops at the first row that matches all three.
  auto schema = mSqliteDB->FieldSchema(Name, Schema);
  if (!schema) return false;
  for (; !schema->EOF(); schema->MoveNext()) {
    if (TextEquals(schema->IdxField(1).StringValue(), column) && schema->IdxField(2).IntegerValue() == Database::RowIDFieldType &&
        schema->IdxField(3).BooleanValue())
      return true;
    Thread::YieldPoint();
  }
  schema->Close();
  return false;
}
