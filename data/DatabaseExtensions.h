// DatabaseExtensions: the readers that turn a user's file's schema listings into schema records,
// and the schema changes and error report of a database window (rename, vacuum, status line).
// Readers answer nil for a database that is not SQLite and an empty list when the query fails;
// nothing here commits, and a name read from a file is always sent as one quoted token.
#pragma once

#include "data/DBColumn.h"
#include "data/DBIndex.h"
#include "data/DBObject.h"
#include "framework/TextEncoding.h"

#include <memory>
#include <optional>
#include <string>

class Database;
class StatusLine;

namespace DatabaseExtensions {

// Every row of sqlite_master ordered by name (byte order: capitals first), of every type.
std::optional<DBObjectList> GetObjects(const std::shared_ptr<Database>& db, const TextEncoding& encoding);
// PRAGMA table_info, index_list and index_info on the name, in the engine's order.
std::optional<DBColumnList> GetColumns(const std::shared_ptr<Database>& db, const std::string& name);
std::optional<DBIndexList> GetIndexes(const std::shared_ptr<Database>& db, const std::string& name);
std::optional<DBIndexedColumnList> GetIndexedColumns(const std::shared_ptr<Database>& db, const std::string& name);

// ALTER TABLE ... RENAME TO ...; true when the engine reports no error; false without sending
// anything when the database is not SQLite.
bool Rename(const std::shared_ptr<Database>& db, const std::string& oldName, const std::string& newName);
// VACUUM on an SQLite database; the outcome stays in the error state.
void Vacuum(const std::shared_ptr<Database>& db);
// Shows "<code>: <message>" or "Command completed successfully" on the status line (when one is
// given) and answers whether the database reports an error.
bool ShowDatabaseError(const std::shared_ptr<Database>& db, StatusLine* statusBar);

}  // namespace DatabaseExtensions
