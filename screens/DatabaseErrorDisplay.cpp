#include "screens/DatabaseErrorDisplay.h"

#include "controls/StatusLine.h"
#include "data/DatabaseExtensions.h"
#include "framework/Database.h"
#include "framework/SQLiteDatabase.h"

#include <utility>

namespace DatabaseExtensions {

std::string CommitRefusedText(const Database& db) {
  auto* sqlite = dynamic_cast<const SQLiteDatabase*>(&db);
  if (!sqlite || !sqlite->CommitRefused()) return "";
  const std::string note = CommitRefusalNote(db);
  return ErrorText(db) + (note.empty() ? "" : ". " + note);
}

std::string CommitRefusalNote(const Database& db) {
  auto* sqlite = dynamic_cast<const SQLiteDatabase*>(&db);
  if (!sqlite || !sqlite->CommitRefused()) return "";
  // The engine keeps its claim on a rollback-journal file after a commit that another program's
  // read refused: new readers are kept out too, until the commit goes through or the work goes.
  if (db.ErrorCode() == SQLiteResult::Busy && !sqlite->InWriteAheadLogMode())
    return "Other programs cannot read the file until Commit succeeds or Rollback discards the changes.";
  return "";
}

std::string CommitFailedText(bool stillWaiting, const std::string& why) {
  return std::string("The changes were not committed and ") + (stillWaiting ? "still wait: " : "were undone: ") + why;
}

bool ShowDatabaseError(const std::shared_ptr<Database>& db, StatusLine* statusLine) {
  // OutcomeText raises NilObjectException for a nil database, before anything reads it.
  std::string outcome = OutcomeText(db);
  if (std::string refused = CommitRefusedText(*db); !refused.empty()) outcome = std::move(refused);
  if (statusLine) statusLine->Text(outcome);
  return db->Error();
}

namespace {

std::string WhatToDo(const Database& db, const std::string& command) {
  if (db.ErrorCode() == SQLiteResult::Busy)
    return "Another program holds the file; choose " + command + " when it is done.";
  return "Choose " + command + " to try again.";
}

}  // namespace

std::string UnreadText(const Database& db, const std::string& what, const std::string& command) {
  return what + " could not be read: " + ErrorText(db) + ". " + WhatToDo(db, command);
}

std::string PartlyReadText(const Database& db, const std::string& what, const std::string& shown,
                           const std::string& command) {
  return what + " could not all be read: " + ErrorText(db) + ". " + shown + " " + WhatToDo(db, command);
}

}  // namespace DatabaseExtensions
