// SchemaScript: the schema of an open SQLite file as an SQL script that rebuilds it in an empty
// database: every table, then every view, index and trigger, each group in creation order, each
// statement followed by ";" and a line end. Used by the database window's schema export. Reads
// sqlite_master when called; leaves out the engine's own objects and those without SQL. Never
// writes to the database.
#pragma once

#include <memory>
#include <optional>
#include <string>

class Database;

namespace SchemaScript {

// The script; nothing when the schema cannot be read (the database's error state tells why).
std::optional<std::string> Build(const std::shared_ptr<Database>& db);

}  // namespace SchemaScript
