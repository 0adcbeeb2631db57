// Trevast::DBConnection, the object store's connection to one SQLite file (the settings database),
// and Trevast::SQLLog, one entry of its statement log. It opens or creates the file, commits after
// each statement unless the caller opened a transaction, and hands itself to its schema updater
// after every connect. The user's own files never go through it.
#pragma once

#include "framework/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Date;
class FolderItem;
class RecordSet;
class SQLiteDatabase;

namespace Trevast {

class DBUpdater;

class SQLLog : public Object {
public:
  std::shared_ptr<Date> DateTime;
  std::string SQL;
};

class DBConnection : public Object {
public:
  DBConnection() = default;
  ~DBConnection() override;

  // The store's shared connection: the settings database once the start-up has set it.
  static std::shared_ptr<DBConnection> Default();
  static void SetDefault(std::shared_ptr<DBConnection> connection);

  bool CreateDBIfMissing = true;
  std::vector<std::string> CreateDBSQL;
  bool EnableLogging = false;
  bool SingleDatabase = true;
  std::shared_ptr<DBUpdater> Updater;
  std::vector<std::shared_ptr<SQLLog>> mSQLLog;

  void CancelTransaction();
  void ClearLog();
  // Opens or creates the file, then runs the updater. True when connected, whatever the update did
  // (ask the updater). A non-empty key fails: this build has no encryption.
  virtual bool Connect(const std::shared_ptr<FolderItem>& file, const std::string& key);
  // The file of that name in the program's folder in the application-data folder.
  virtual bool Connect(const std::string& name, const std::string& key);
  // Opens the file the last Connect was given, which could not be opened for writing there, for
  // reading only: no updater runs and every write fails. True when connected.
  bool ConnectReadOnly();
  void EndTransaction();
  bool SaveLog(const std::shared_ptr<FolderItem>& file);
  virtual bool SQLExecute(const std::string& statement);
  virtual std::shared_ptr<RecordSet> SQLSelect(const std::string& statement);
  bool StartTransaction();
  void Vacuum();
  // Puts the file in write-ahead-log mode, synced only when the log is copied into the file: a
  // commit no longer waits for the disk, and a power cut may lose the last commits but never leaves
  // the file damaged. It marks the file's header, so only for a file known to be the store's.
  // A file on a network volume keeps its rollback journal.
  void UseWriteAheadLog();

  const std::shared_ptr<SQLiteDatabase>& Database() const { return mDatabase; }
  bool IsConnected() const { return mIsConnected; }
  bool InTransaction() const { return mInTransaction; }
  std::string LastErrorMessage() const;
  int32_t LastErrorCode() const;
  int64_t LastRowID() const;

  // The program's folder name: the executable's name up to its first ".".
  static std::string GetAppFolderName();

private:
  void LogSQL(const std::string& statement);
  bool ProcessSQLCommands(const std::vector<std::string>& statements);
  void EndFailedStatement();
  std::shared_ptr<FolderItem> AppFolder(bool create) const;

  std::shared_ptr<SQLiteDatabase> mDatabase;
  bool mInTransaction = false;
  bool mIsConnected = false;
  // The last statement's error when what ended its transaction cleared the database's own.
  std::optional<std::pair<int32_t, std::string>> mKeptError;
};

}  // namespace Trevast
