// DatabaseExtensions::ShowDatabaseError: the one routine that puts the last statement's outcome on
// a status line, used by the database window (vacuum, commit, rollback) and its pages (an SQL run,
// a details page's edits); and UnreadText, the one wording of a read that failed and left what is
// shown as it was (the window's tree, a details page's rows), with PartlyReadText for one that
// failed part way. It sits above data/ and controls/, so neither depends on the other; it only
// reads the connection's error state and never changes the database.
#pragma once

#include <memory>
#include <string>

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
// What such a refusal holds up, the sentence CommitRefusedText ends with: "" when the last call
// was no such commit, or the refusal holds up nothing worth saying.
std::string CommitRefusalNote(const Database& db);
// After a commit that failed: whether its changes still wait (read from the connection once what
// followed the commit is done) or are gone, and why ("The changes were not committed and were
// undone: 13: database or disk is full"). `why` is the error, or CommitRefusedText, as the commit
// left it.
std::string CommitFailedText(bool stillWaiting, const std::string& why);

// What could not be read, why, and what to do: "<What> could not be read: <code>: <message>."
// then, while another program holds the file, "Another program holds the file; choose <command>
// when it is done.", otherwise "Choose <command> to try again.". Short enough to be read whole on
// the status line of a window of the first size.
std::string UnreadText(const Database& db, const std::string& what, const std::string& command);
// A read that failed part way, what it read shown: "<What> could not all be read: <code>: <message>."
// then `shown` (which part is shown) and what to do, as UnreadText says it.
std::string PartlyReadText(const Database& db, const std::string& what, const std::string& shown,
                           const std::string& command);

}  // namespace DatabaseExtensions
