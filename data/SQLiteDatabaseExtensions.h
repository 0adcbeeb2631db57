// SQLiteDatabaseExtensions: two small questions the Database page asks of a user's file: whether
// it holds any schema object at all, and the engine's version text. They only read.
#pragma once

#include <memory>
#include <string>

class SQLiteDatabase;

namespace SQLiteDatabaseExtensions {

// True only when sqlite_master has no row; false when the query fails.
bool IsEmpty(const std::shared_ptr<SQLiteDatabase>& db);
// "SELECT sqlite_version()", or "<Unknown>" when it gives no row.
std::string SQLiteVersion(const std::shared_ptr<SQLiteDatabase>& db);

}  // namespace SQLiteDatabaseExtensions
