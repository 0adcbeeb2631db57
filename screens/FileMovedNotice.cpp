#include "screens/FileMovedNotice.h"

#include "controls/StatusLine.h"
#include "framework/Dialogs.h"
#include "framework/FolderItem.h"
#include "framework/SQLiteDatabase.h"

namespace FileMovedNotice {

std::string Moved(const SQLiteDatabase& db) {
  const std::string name = db.DatabaseFile() ? db.DatabaseFile()->Name() : "The file";
  return "\"" + name + "\" was replaced or deleted by another program after it was opened.";
}

bool Tell(const std::shared_ptr<SQLiteDatabase>& db, const std::string& notDone, StatusLine* line, Window* over) {
  if (!db || !db->FileMoved()) return false;
  const std::string moved = Moved(*db);
  MessageDialog told;
  told.Message = moved;
  told.Explanation = notDone + ".";
  if (db->InTransaction())
    told.Explanation += " The changes waiting to be committed cannot reach the file; Rollback discards them.";
  told.Explanation += " To see what the file holds now, close this window and open the file again.";
  if (over)
    told.ShowModalWithin(*over);
  else
    told.ShowModal();
  if (line) line->Text(notDone + ": " + moved);
  return true;
}

std::string Kept(const std::string& database, const std::string& kept) {
  const auto name = [](const std::string& path) { return path.substr(path.rfind('/') + 1); };
  return "The write-ahead log of \"" + name(database) + "\" was kept as \"" + name(kept) + "\" beside it.";
}

void TellKept(const SQLiteDatabase& db) {
  if (db.KeptFiles().empty()) return;
  MessageDialog told;
  for (const SQLiteDatabase::KeptFile& kept : db.KeptFiles())
    told.Message += (told.Message.empty() ? "" : " ") + Kept(kept.database, kept.kept);
  const bool one = db.KeptFiles().size() == 1;
  told.Explanation = std::string(one ? "It holds" : "They hold") +
                     " changes committed in this window to a file that no longer has its name: left under " +
                     (one ? "its own name, it" : "their own names, they") +
                     " would be read as part of the file that has the name now.";
  told.ShowModal();
}

}  // namespace FileMovedNotice
