/*
 * Each question runs one SELECT on the given SQLite database and reads field 1 of its first row.
 * An absent result set or no row gives the fallback answer.
 */
#include "data/SQLiteDatabaseExtensions.h"

#include "framework/RecordSet.h"
#include "framework/Ref.h"
#include "framework/SQLiteDatabase.h"

namespace SQLiteDatabaseExtensions {

bool IsEmpty(const std::shared_ptr<SQLiteDatabase>& db) {
  auto rs = Ref<SQLiteDatabase>(db)->SQLSelect("SELECT COUNT(*) FROM sqlite_master");
  return rs && !rs->EOF() && rs->IdxField(1).IntegerValue() == 0;
}

std::string SQLiteVersion(const std::shared_ptr<SQLiteDatabase>& db) {
  auto rs = Ref<SQLiteDatabase>(db)->SQLSelect("SELECT sqlite_version()");
  if (!rs || rs->EOF()) return "<Unknown>";
  return rs->IdxField(1).StringValue();
}

}  // namespace SQLiteDatabaseExtensions
