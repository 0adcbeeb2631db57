// FileMovedNotice: the one telling of a file that another program replaced or deleted after a
// database window opened it. The window's connection still holds the old file, which no longer has
// the name: what it reads is not what the file holds, and nothing it writes reaches the file. The
// window (Commit, Refresh) and the details page (Load) ask before they act; the window also tells a
// statement typed in an SQL page that the connection refused for it while work waits. A log the
// connection kept aside as the window closed the file is told, and where it lies.
#pragma once

#include <memory>
#include <string>

class SQLiteDatabase;
class StatusLine;
class Window;

namespace FileMovedNotice {

// "\"del.db\" was replaced or deleted by another program after it was opened."
std::string Moved(const SQLiteDatabase& db);
// When the file moved: tells it in a message over the window (the application's when nil), with
// what was not done (a sentence, "Nothing was committed"), what waits and what to do, puts
// "<not done>: <moved>" on the status line, and answers true. False, showing nothing, otherwise.
bool Tell(const std::shared_ptr<SQLiteDatabase>& db, const std::string& notDone, StatusLine* line,
          Window* over = nullptr);
// "The write-ahead log of \"f.db\" was kept as \"f.db-wal.orvane-kept-2026-12-15-1\" beside it."
std::string Kept(const std::string& database, const std::string& kept);
// Tells, in a message of the application's, each log the closed connection kept aside; nothing
// when it kept none.
void TellKept(const SQLiteDatabase& db);

}  // namespace FileMovedNotice
