#include "screens/FileMovedNotice.h"

#include "controls/StatusLine.h"
#include "framework/Dialogs.h"
#include "framework/FolderItem.h"
#include "framework/SQLiteDatabase.h"

namespace FileMovedNotice {

namespace {

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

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
  return "The write-ahead log of \"" + NameOf(database) + "\" was kept as \"" + NameOf(kept) + "\" beside it.";
}

void TellKept(const SQLiteDatabase& db) {
  const auto& kept = db.KeptFiles();
  if (kept.empty()) return;
  MessageDialog told;
  for (const SQLiteDatabase::KeptFile& log : kept)
    told.Message += (told.Message.empty() ? "" : " ") + Kept(log.database, log.kept);
  told.Explanation =
      kept.size() == 1
          ? "It holds changes committed in this window to the file opened as \"" + NameOf(kept[0].database) +
                "\", which no longer has that name. Under its own name it would be read as part of the file that "
                "has the name now."
          : "They hold changes committed in this window to files that no longer have those names. Under their own "
            "names they would be read as part of the files that have the names now.";
  told.ShowModal();
}

}  // namespace FileMovedNotice
