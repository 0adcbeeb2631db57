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

bool Tab::DeleteAll(int32_t databaseID) {
  if (databaseID <= 0) return false;
  Ref<Trevast::DBConnection> connection = Trevast::DBConnection::Default();
  Ref<SQLiteDatabase> database = connection->Database();
  // Straight on the database, so it is not logged; the commit also ends anything else pending.
  database->SQLExecute("DELETE FROM Tab WHERE DatabaseID = " + Numbers::IntegerText(databaseID));
  if (database->Error()) return false;
  database->Commit();
  return true;
}
