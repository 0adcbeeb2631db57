#include "framework/SchemaStampReader.h"

#include "framework/SQLiteDatabase.h"

#include <sqlite3.h>

namespace {

// Every header value is a 32-bit number: a read that failed never equals one.
constexpr int64_t kUnread = INT64_MIN;

}  // namespace

bool SchemaStampReader::PreparedFor(sqlite3* handle) const {
  if (handle != mHandle) return false;
  size_t i = 0;
  for (; const char* name = sqlite3_db_name(handle, int(i)); ++i)
    if (i >= mSchemas.size() || mSchemas[i] != name) return false;
  return i == mSchemas.size();
}

std::vector<int64_t> SchemaStampReader::Read(sqlite3* handle) {
  // ATTACH and DETACH change the schemas: the reads are prepared again for the new list. A read the
  // engine expired meanwhile (a DETACH expires every statement) it prepares again itself.
  if (!PreparedFor(handle)) {
    Forget();
    mHandle = handle;
    for (int i = 0; const char* name = sqlite3_db_name(handle, i); ++i) {
      mSchemas.emplace_back(name);
      const std::string schema = SQLiteDatabase::QuoteIdentifier(name);
      for (const char* value : {".schema_version", ".user_version", ".application_id"}) {
        const std::string sql = "PRAGMA " + schema + value;
        sqlite3_stmt* read = nullptr;
        if (sqlite3_prepare_v2(handle, sql.c_str(), int(sql.size()) + 1, &read, nullptr) != SQLITE_OK) {
          sqlite3_finalize(read);
          read = nullptr;
        }
        mReads.push_back(read);
      }
    }
  }
  std::vector<int64_t> stamp;
  stamp.reserve(mReads.size());
  for (sqlite3_stmt* read : mReads) {
    stamp.push_back(read && sqlite3_step(read) == SQLITE_ROW ? sqlite3_column_int64(read, 0) : kUnread);
    if (read) sqlite3_reset(read);
  }
  return stamp;
}

void SchemaStampReader::Forget() {
  for (sqlite3_stmt* read : mReads) sqlite3_finalize(read);
  mReads.clear();
  mSchemas.clear();
  mHandle = nullptr;
}
