#include "screens/DatabaseErrorDisplay.h"

#include "controls/StatusLine.h"
#include "data/DatabaseExtensions.h"
#include "framework/Database.h"
#include "framework/SQLiteDatabase.h"

namespace DatabaseExtensions {

bool ShowDatabaseError(const std::shared_ptr<Database>& db, StatusLine* statusLine) {
  const std::string outcome = OutcomeText(db);
  if (statusLine) statusLine->Text(outcome);
  return db->Error();
}

std::string UnreadText(const Database& db, const std::string& what, const std::string& command) {
  const std::string unread = what + " could not be read: " + ErrorText(db) + ".";
  if (db.ErrorCode() == SQLiteResult::Busy)
    return unread + " Another program holds the file; choose " + command + " when it is done.";
  return unread + " Choose " + command + " to try again.";
}

}  // namespace DatabaseExtensions
