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

}  // namespace FileMovedNotice
