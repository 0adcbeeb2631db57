/*
 * Wraps one Database held in DB. ConnectToSQLite replaces it, the pass-through calls send SQL and
 * transaction steps to it, and the error readers report its last call. Before any connect, Close,
 * Commit and Rollback do nothing, Error answers false and ErrorMessage an empty text.
 */
#include "data/DatabaseController.h"

#include "framework/FolderItem.h"
#include "framework/RecordSet.h"
#include "framework/Ref.h"
#include "framework/SQLiteDatabase.h"
#include "framework/TextCompare.h"

void DatabaseController::Close() {
  if (DB) DB->Close();
}

void DatabaseController::Commit() {
  if (DB) DB->Commit();
}

void DatabaseController::Rollback() {
  if (DB) DB->Rollback();
}

bool DatabaseController::ConnectToSQLite(const std::shared_ptr<FolderItem>& file) {
  auto db = std::make_shared<SQLiteDatabase>();
  // DB is replaced before connecting, so after a failed connect the new unconnected database stays
  // in place and Error and ErrorMessage read its failure.
  DB = db;
  db->DatabaseFile(file);
  if (!db->Connect()) return false;
  db->AutoCommit(false);
  return true;
}

TextEncoding DatabaseController::DBEncoding() {
  // The first answer is cached even when DB is not SQLite, so a later connect never changes it.
  if (mDBEncoding) return *mDBEncoding;
  TextEncoding encoding = Encodings::UTF8;
  if (IsASQLiteDatabase()) {
    std::string reply;
    if (auto rs = DB->SQLSelect("PRAGMA Encoding"); rs && !rs->EOF()) reply = rs->IdxField(1).StringValue();
    if (TextEquals(reply, "UTF-16"))
      encoding = Encodings::UTF16;
    else if (TextEquals(reply, "UTF-16le"))
      encoding = Encodings::UTF16LE;
    else if (TextEquals(reply, "UTF-16be"))
      encoding = Encodings::UTF16BE;
    // "UTF-8", and any reply the engine does not give (a failed query), stay UTF-8: text from the
    // engine is UTF-8 in every case.
  }
  mDBEncoding = encoding;
  return encoding;
}

void DatabaseController::SQLExecute(const std::string& sql) { Ref<Database>(DB)->SQLExecute(sql); }

std::shared_ptr<RecordSet> DatabaseController::SQLSelect(const std::string& sql) {
  return Ref<Database>(DB)->SQLSelect(sql);
}

void DatabaseController::SQLExecuteScript(const std::string& text) {
  // SQLiteDB is nil when DB is absent or not SQLite, and the text then goes through SQLExecute as
  // one statement.
  auto db = SQLiteDB();
  if (db)
    db->SQLExecuteScript(text);
  else
    SQLExecute(text);
}

bool DatabaseController::Error() const { return DB && DB->Error(); }

std::string DatabaseController::ErrorMessage() const { return DB ? DB->ErrorMessage() : std::string(); }

bool DatabaseController::IsASQLiteDatabase() const { return dynamic_cast<SQLiteDatabase*>(DB.get()) != nullptr; }

std::shared_ptr<SQLiteDatabase> DatabaseController::SQLiteDB() const {
  return std::dynamic_pointer_cast<SQLiteDatabase>(DB);
}
