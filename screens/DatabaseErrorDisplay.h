// DatabaseExtensions::ShowDatabaseError: the one routine that puts the last statement's outcome on
// a status line, used by the database window (vacuum, commit, rollback) and its pages (an SQL run,
// a details page's edits). It sits above data/ and controls/, so neither depends on the other; it
// only reads the connection's error state and never changes the database.
#pragma once

#include <memory>

class Database;
class StatusLine;

namespace DatabaseExtensions {

// Shows the engine's "<code>: <message>" after an error, otherwise "Command completed successfully",
// on the status line when one is given; answers whether the database reports an error. A commit
// refused with its work still waiting is shown as CommitRefusedText says it.
bool ShowDatabaseError(const std::shared_ptr<Database>& db, StatusLine* statusLine);
// After a commit the file refused, its work still waiting (another program's lock, a file that
// moved): why, and what the refusal holds up (a rollback-journal file's readers are kept out until
// the commit succeeds or the work is rolled back); "" when the last call was no such commit.
std::string CommitRefusedText(const Database& db);

}  // namespace DatabaseExtensions
