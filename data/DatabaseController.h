// DatabaseController: a database window's connection to the user's SQLite file. It opens the file
// with automatic commit off, passes SQL through, commits, rolls back and closes, reports the error
// state of the last call and reads the file's encoding once. It never commits on its own and shows nothing.
#pragma once

#include "framework/Object.h"
#include "framework/TextEncoding.h"

#include <memory>
#include <optional>
#include <string>

class Database;
class FolderItem;
class RecordSet;
class SQLiteDatabase;

class DatabaseController : public Object {
public:
  virtual void Close();
  virtual void Commit();
  // Always makes a new SQLiteDatabase for the file (the old one is let go) and connects it; on
  // success automatic commit is off. Never creates a file.
  virtual bool ConnectToSQLite(const std::shared_ptr<FolderItem>& file);
  // The file's encoding from "PRAGMA Encoding", read once and kept for the controller's life.
  virtual TextEncoding DBEncoding();
  virtual void Rollback();
  // One statement the program built; text holding more fails and runs nothing.
  virtual void SQLExecute(const std::string& sql);
  virtual std::shared_ptr<RecordSet> SQLSelect(const std::string& sql);
  // Text typed by the user: every statement in it runs in order, up to the first error.
  virtual void SQLExecuteScript(const std::string& text);

  bool Error() const;
  std::string ErrorMessage() const;
  bool IsASQLiteDatabase() const;
  std::shared_ptr<SQLiteDatabase> SQLiteDB() const;

private:
  std::shared_ptr<Database> DB;
  std::optional<TextEncoding> mDBEncoding;
};
