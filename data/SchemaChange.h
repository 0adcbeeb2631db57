// RunSchemaChange: a group of the program's own schema statements on a database window's
// connection that succeeds or fails as one, inside the window's open transaction (opened when none
// is): a failure undoes every statement of the group and nothing older. Used by the table designer,
// the view editor and the rename. It commits only when its caller asks.
#pragma once

#include <optional>
#include <string>
#include <vector>

class DatabaseController;

// One statement of a schema change; a failure of one that may fail does not stop the change.
struct SchemaStatement {
  std::string SQL;
  bool MayFail = false;
  // Put before the engine's message when this statement fails, to say what it was for.
  std::string FailurePrefix{};
};

// Runs the statements in order as one change inside a savepoint. The first failure stops it and
// undoes every statement of it: the answer is the engine's message. Otherwise the change stays in
// the open transaction, committed when commit is set, and the answer is none.
std::optional<std::string> RunSchemaChange(DatabaseController& db, const std::vector<SchemaStatement>& statements,
                                           bool commit);

// The statements that rename the table of that schema ("": the engine's first by that name), none
// when the name is exactly the same. The engine takes a name that differs only in letter case for
// the table's own, so such a rename goes through a name free in that schema.
std::vector<SchemaStatement> RenameTableStatements(DatabaseController& db, const std::string& oldName,
                                                   const std::string& newName, const std::string& schema = "");
