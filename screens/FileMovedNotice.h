// FileMovedNotice: the one telling of a file of a database window's connection (the window's own,
// or one attached to it) that was renamed, moved, replaced or deleted after it was opened. The
// connection still holds the old file, which no longer has the name: what it reads is not what the
// name holds, and nothing it writes reaches it. The window (Commit, Refresh, the close's question),
// the details page (Load) and the SQL page (a statement refused, rows read) tell it from here. Its
// advice never leads to a loss: putting the file back is offered only where every file in question
// still has a name, and only a choice the user makes discards. A log the connection kept aside as
// the window closed the file is told, and where it lies.
#pragma once

#include <memory>
#include <string>

class SQLiteDatabase;
class StatusLine;
class Window;

namespace FileMovedNotice {

// The files a step is about: the window's own (what the tree and the pages show), that one and
// those holding the changes that wait (a commit, a write), or every file of the connection (a
// statement typed).
enum class Files { Shown, Written, Any };

// "\"del.db\" was renamed, moved, replaced or deleted since it was opened."; "" when none moved.
std::string Moved(const SQLiteDatabase& db, Files files);
// What the changes that wait can still do: reach the files once they are back at their paths
// (where every moved file still has a name), or be discarded by Rollback. "" when none moved.
std::string WaitingAdvice(const SQLiteDatabase& db, Files files);
// The note after a statement run while a file moved, to follow its report: the rows are those of
// the file as the window opened it ("from the file the window opened: \"del.db\" was renamed, ...").
std::string ReadNote(const SQLiteDatabase& db);
// After a rollback, when the window's own file moved: the move, and how to see what it holds now.
std::string RolledBackNote(const SQLiteDatabase& db);
// When a file of the step moved: tells it in a message over the window (the application's when
// nil), with what was not done (a sentence, "Nothing was committed"), what waits and what to do,
// puts "<not done>: <moved>" on the status line, and answers true. False, showing nothing,
// otherwise.
bool Tell(const std::shared_ptr<SQLiteDatabase>& db, Files files, const std::string& notDone, StatusLine* line,
          Window* over = nullptr);
// "The write-ahead log of \"f.db\" was kept as \"f.db-wal.orvane-kept-2026-12-15-1\" beside it."
std::string Kept(const std::string& database, const std::string& kept);
// Tells, in a message of the application's, each log the closed connection kept aside, and each
// file of its own it could not move out of the way; nothing when there is none.
void TellKept(const SQLiteDatabase& db);

}  // namespace FileMovedNotice
