// DatabaseExtensions: the readers that turn a user's file's schema listings into schema records,
// the schema changes of a database window (rename, vacuum) and the wording of a statement's outcome.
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

namespace DatabaseExtensions {

// Every row of sqlite_master ordered by name (byte order: capitals first), of every type.
std::optional<DBObjectList> GetObjects(const std::shared_ptr<Database>& db, const TextEncoding& encoding);
// PRAGMA table_info, index_list and index_info on the name of that schema ("PRAGMA
// "main".table_info("tags")"), in the engine's order. Without a schema the engine looks in TEMP
// first. The indexes keep the schema for their own columns.
std::optional<DBColumnList> GetColumns(const std::shared_ptr<Database>& db, const std::string& name,
                                       const std::string& schema = "");
std::optional<DBIndexList> GetIndexes(const std::shared_ptr<Database>& db, const std::string& name,
                                      const std::string& schema = "");
std::optional<DBIndexedColumnList> GetIndexedColumns(const std::shared_ptr<Database>& db, const std::string& name,
                                                     const std::string& schema = "");

// ALTER TABLE ... RENAME TO ... on the table of that schema (none: the engine's first by that
// name); true when the engine reports no error; false without sending anything when the database
// is not SQLite.
bool Rename(const std::shared_ptr<Database>& db, const std::string& oldName, const std::string& newName,
            const std::string& schema = "");
// VACUUM on an SQLite database; the outcome stays in the error state.
void Vacuum(const std::shared_ptr<Database>& db);
// "<code>: <message>" of the last statement's error: the one wording of an engine error that the
// database window and its pages show (a details page's refused insert as "<table> DB Error: " and
// this), but for the messages that have words of their own and keep them, with the engine's
// message alone: the details page's "Error deleting row: <message>", the sample script's "DB
// Error: <message>" with "SQL: <statement>", and the reports of the schema dialogs, the table
// designer and the view editor (the message alone, or after the step that failed). Empty when the
// database reports none.
std::string ErrorText(const Database& db);
// What a status line shows after a statement: ErrorText after an error, otherwise SuccessText.
// Callers show it where they like and read the error state themselves.
std::string OutcomeText(const std::shared_ptr<Database>& db);
// The report of a statement that went well, alone: never beside a failure on the same line.
extern const char* const SuccessText;

}  // namespace DatabaseExtensions
