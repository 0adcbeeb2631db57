// Trevast::DBObject: parent and child records, the identity cache's reader, deleting and purging
// rows, duplicating a record, and the singular of a table name.
#include "store/DBObject.h"

#include "framework/Dialogs.h"
#include "framework/Numbers.h"
#include "framework/RecordSet.h"
#include "framework/Strings.h"
#include "framework/TextCompare.h"
#include "framework/Thread.h"
#include "store/DBConnection.h"
#include "store/DBObjectFactory.h"
#include "store/SqlValue.h"
#include "store/StoreExceptions.h"

namespace Trevast {

namespace {
// Compares the tail through TextEquals. A suffix longer than the text never matches, so Right is
// never asked for more characters than the text has.
bool EndsWith(const std::string& text, const std::string& suffix) {
  return Len(text) >= Len(suffix) && TextEquals(Right(text, Len(suffix)), suffix);
}
}  // namespace

// The parent's key comes from the column named after the class plus "ID". For example,
// Parent("Database") reads DatabaseID and loads that row of the class Database.
std::shared_ptr<DBObject> DBObject::Parent(const std::string& name) {
  const std::string column = name + "ID";
  if (!mColumn.HasKey(column)) throw ColumnNotFoundException(*this, name);
  return RequireFactory()->CreateNewInstance(name, GetColumn(column).Int64Value(), mDatabaseConnection.shared());
}

// Turns the plural into a class name by dropping "es", or else "s": "Boxes" becomes "Box" and
// "Tabs" becomes "Tab".
DBObject::Records DBObject::Children(const std::string& pluralName) {
  std::string child = pluralName;
  if (EndsWith(child, "es"))
    child = Left(child, Len(child) - 2);
  else if (EndsWith(child, "s"))
    child = Left(child, Len(child) - 1);
  // The probe fails early, as the child query would, when the child class or table is unknown.
  auto probe = RequireFactory()->CreateNewInstance(child, -1, mDatabaseConnection.shared());
  if (!probe) throw NilObjectException();
  // Child rows point back through a column named after this record's table plus "ID".
  const std::string link = TableName() + "ID";
  Records records;
  auto rs = mDatabaseConnection->SQLSelect("SELECT [ID] FROM " + SqlName(child) + " WHERE " + SqlName(link) + " = " +
                                           SqlValue(GetColumn("ID")));
  // A failed select gives an empty list here, where GetAll raises InvalidSQLException.
  if (!rs) return records;
  while (!rs->EOF()) {
    // Each child row id gets its own CreateNewInstance call, so each child is loaded separately.
    records.push_back(
        RequireFactory()->CreateNewInstance(child, rs->IdxField(1).Int64Value(), mDatabaseConnection.shared()));
    rs->MoveNext();
    Thread::YieldPoint();
  }
  return records;
}

std::shared_ptr<DBObject> DBObject::Create(const std::string& className, int64_t key, const Connection& connection) {
  // Save caches new rows under CacheKey(TableName(), key text). A saved record is therefore found
  // here when className is its table name.
  const std::string cacheKey = CacheKey(className, Numbers::IntegerText(key));
  auto& cache = Cache();
  // A cached record is returned as it is, without reading its row again.
  if (cache.HasKey(cacheKey)) return cache.Value(cacheKey).As<DBObject>();
  auto record = RequireFactory()->CreateNewInstance(className, key, connection);
  // A missing record is not remembered: the class may be added to the factory later.
  if (record) cache.Value(cacheKey, Variant(record));
  return record;
}

bool DBObject::Delete(const std::string& table, const std::string& keyColumn, int32_t key,
                      const Connection& connection) {
  // A nil connection falls back to the default one. The key check comes next, so a key of 0 or
  // below answers false without running any SQL.
  Ref<DBConnection> conn = connection ? connection : DBConnection::Default();
  if (key <= 0) return false;
  const std::string statement =
      "DELETE FROM " + SqlName(table) + " WHERE " + SqlName(keyColumn) + " = " + Numbers::IntegerText(key);
  if (conn->SQLExecute(statement)) return true;
  // A failed delete is reported with the statement that failed, and the answer is false.
  MsgBox("Error deleting from '" + table + "' table: " + conn->LastErrorMessage() + EndOfLine + "Command:" +
         EndOfLine + statement);
  return false;
}

// Removes the rows flagged [deleted] = 1, on the default connection only, and answers SQLExecute's
// result with no message.
bool DBObject::Cleanup(const std::string& table) {
  Ref<DBConnection> conn = DBConnection::Default();
  return conn->SQLExecute("DELETE FROM " + SqlName(table) + " WHERE [deleted] = 1");
}

std::shared_ptr<DBObject> DBObject::Duplicate() {
  // The copy is a new, unsaved record of the class named like the table. The primary key is
  // skipped, so the copy gets its own key when it is first saved.
  Ref<DBObject> copy = RequireFactory()->CreateNewInstance(TableName(), -1, mDatabaseConnection.shared());
  const std::string key = PrimaryKey();
  for (const auto& name : ColumnNames()) {
    if (TextEquals(name, key)) continue;
    copy->SetColumn(name, GetColumn(name));
    Thread::YieldPoint();
  }
  return copy.shared();
}

std::string DBObject::SingularizeName() const {
  std::string name = TableName();
  // "ies" is tested before "s": "Categories" becomes "Category", not "Categorie".
  if (EndsWith(name, "ies")) return Left(name, Len(name) - 3) + "y";
  if (EndsWith(name, "s")) return Left(name, Len(name) - 1);
  return name;
}

}  // namespace Trevast
