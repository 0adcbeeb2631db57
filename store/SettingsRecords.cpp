/*
 * Gives the three settings record classes their type info and lets Tab clear one file's saved tab
 * rows. Each GetTypeInfo declares its class once, in a function-local static, and answers that
 * same object on every later call. DeleteAll runs DeleteRows and commits only when it succeeded.
 */
#include "store/SettingsRecords.h"

#include "framework/Numbers.h"
#include "framework/SQLiteDatabase.h"
#include "store/DBConnection.h"

std::shared_ptr<Introspection::TypeInfo> DatabaseInfo::GetTypeInfo() {
  static const auto type = DeclareRecordClass<DatabaseInfo>("DatabaseInfo");
  return type;
}

std::shared_ptr<Introspection::TypeInfo> Tab::GetTypeInfo() {
  static const auto type = DeclareRecordClass<Tab>("Tab");
  return type;
}

std::shared_ptr<Introspection::TypeInfo> SqlHistory::GetTypeInfo() {
  static const auto type = DeclareRecordClass<SqlHistory>("SqlHistory");
  return type;
}

bool Tab::DeleteRows(int32_t databaseID) {
  // An id of 0 or less sends no statement, so DeleteAll then commits nothing either.
  if (databaseID <= 0) return false;
  Ref<Trevast::DBConnection> connection = Trevast::DBConnection::Default();
  Ref<SQLiteDatabase> database = connection->Database();
  // Straight on the database, so it is not logged.
  database->SQLExecute("DELETE FROM Tab WHERE DatabaseID = " + Numbers::IntegerText(databaseID));
  return !database->Error();
}

bool Tab::DeleteAll(int32_t databaseID) {
  if (!DeleteRows(databaseID)) return false;
  // The commit also ends anything else pending.
  Ref<SQLiteDatabase> database = Trevast::DBConnection::Default()->Database();
  database->Commit();
  return true;
}
