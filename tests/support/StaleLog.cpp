/*
 * Saves the file's bytes, lets a forked child fill the table, checkpoint it into the file and
 * delete most rows so that a newer log stays beside it, then writes the saved bytes back over the
 * file.
 */
#include "support/StaleLog.h"

#include "framework/FolderItem.h"
#include "framework/SQLiteDatabase.h"
#include "support/TempFolder.h"

#include <sys/wait.h>
#include <unistd.h>

namespace StaleLog {

bool RestoreAnOlderCopyBesideANewerLog(const std::string& path, const std::string& table, const std::string& row) {
  const std::string older = TempFolder::Read(path);
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    SQLiteDatabase db;
    db.DatabaseFile(FolderItem::Create(path));
    if (!db.Connect()) ::_exit(1);
    db.SQLExecute("BEGIN");
    for (int i = 0; i < 200 && !db.Error(); ++i) db.SQLExecute("INSERT INTO " + table + " " + row);
    db.Commit();
    // The truncating checkpoint moves all 200 rows into the file and empties the log, so the
    // deletion after it is what the log then holds.
    db.SQLSelect("PRAGMA wal_checkpoint(TRUNCATE)");
    db.SQLExecute("DELETE FROM " + table + " WHERE ID > 150");
    ::_exit(db.Error() ? 1 : 0);  // never closed: its log stays beside the file
  }
  int status = 0;
  // A child that exited nonzero or was ended by a signal leaves the file as it is and answers
  // false.
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  TempFolder::Write(path, older);
  return true;
}

}  // namespace StaleLog
