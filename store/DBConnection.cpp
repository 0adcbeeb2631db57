#include "store/DBConnection.h"

#include "framework/Application.h"
#include "framework/Date.h"
#include "framework/Dialogs.h"
#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "framework/RecordSet.h"
#include "framework/Ref.h"
#include "framework/SQLiteDatabase.h"
#include "framework/SpecialFolder.h"
#include "framework/TextCompare.h"
#include "framework/TextOutputStream.h"
#include "framework/Thread.h"
#include "store/DBUpdater.h"

namespace Trevast {

namespace {
constexpr double kLockWaitSeconds = 2;
std::shared_ptr<DBConnection>& DefaultSlot() {
  static std::shared_ptr<DBConnection> connection;
  return connection;
}
}  // namespace

DBConnection::~DBConnection() = default;

std::shared_ptr<DBConnection> DBConnection::Default() { return DefaultSlot(); }
void DBConnection::SetDefault(std::shared_ptr<DBConnection> connection) { DefaultSlot() = std::move(connection); }

std::string DBConnection::GetAppFolderName() { return ProgramFolderName(); }

std::shared_ptr<FolderItem> DBConnection::AppFolder(bool create) const {
  auto appData = SpecialFolder::ApplicationData();
  if (!appData) return nullptr;
  auto folder = appData->Child(GetAppFolderName());
  if (folder && create && !folder->Exists()) folder->CreateAsFolder();
  return folder;
}

bool DBConnection::Connect(const std::shared_ptr<FolderItem>& file, const std::string& key) {
  mDatabase = std::make_shared<SQLiteDatabase>();
  mDatabase->DatabaseFile(file);
  mDatabase->AutoCommit(false);
  // Another copy of the program may be in the middle of a write (its first start creating the
  // file, a file it records): wait a moment for it instead of failing the start or losing a record.
  mDatabase->Timeout(kLockWaitSeconds);
  if (!key.empty()) mDatabase->EncryptionKey(key);

  if (!file || !file->Exists()) {
    if (!CreateDBIfMissing) return false;
    if (SingleDatabase) {
      // A new file always goes to the program's own folder, under the given file's name.
      auto folder = AppFolder(true);
      if (!folder || !file) return false;
      mDatabase->DatabaseFile(folder->Child(file->Name()));
    }
    if (!mDatabase->DatabaseFile()) return false;
    // A failed creation keeps IsConnected as it was, but never answers true.
    if (!mDatabase->CreateDatabaseFile()) return false;
    mIsConnected = true;
    if (!ProcessSQLCommands(CreateDBSQL)) return false;
    mDatabase->Commit();
  } else {
    mIsConnected = mDatabase->Connect();
  }

  if (!mIsConnected) return false;
  if (Updater) Updater->UpdateDatabase(std::static_pointer_cast<DBConnection>(shared_from_this()));
  return true;
}

bool DBConnection::ConnectReadOnly() {
  if (!mDatabase || !mDatabase->DatabaseFile()) return false;
  mIsConnected = mDatabase->ConnectReadOnly();
  return mIsConnected;
}

void DBConnection::UseWriteAheadLog() {
  if (!mDatabase) return;
  // The log's index is memory shared between the programs that use the file: copies of the
  // program on two machines sharing a home folder would each see only their own, and damage it.
  if (auto file = mDatabase->DatabaseFile(); !file || file->OnNetworkVolume()) return;
  bool logged = false;
  if (auto mode = mDatabase->SQLSelect("PRAGMA journal_mode = WAL"); mode && !mode->EOF())
    logged = TextEquals(mode->IdxField(1).StringValue(), "wal");
  // Where the log cannot be kept (shared memory refused, say), every commit stays synced in full.
  if (logged) mDatabase->SQLExecute("PRAGMA synchronous = NORMAL");
}

bool DBConnection::Connect(const std::string& name, const std::string& key) {
  std::shared_ptr<FolderItem> file;
  if (auto folder = AppFolder(false)) file = folder->Child(name);
  if (!file) file = GetFolderItem(name);
  return Connect(file, key);
}

void DBConnection::LogSQL(const std::string& statement) {
  if (!EnableLogging) return;
  auto entry = std::make_shared<SQLLog>();
  entry->DateTime = Date::Now();
  entry->SQL = statement;
  mSQLLog.push_back(std::move(entry));
}

void DBConnection::ClearLog() { mSQLLog.clear(); }

bool DBConnection::SaveLog(const std::shared_ptr<FolderItem>& file) {
  if (!file || !EnableLogging) return false;
  try {
    auto out = TextOutputStream::Create(*file);
    for (const auto& entry : mSQLLog) {
      out->Write(entry->DateTime->SQLDateTime());
      out->Write("\t");
      out->WriteLine(entry->SQL);
    }
    out->Close();
  } catch (const IOException&) {
    return false;
  }
  return true;
}

bool DBConnection::SQLExecute(const std::string& statement) {
  LogSQL(statement);
  mKeptError.reset();
  if (!mDatabase) return false;
  mDatabase->SQLExecute(statement);
  if (mDatabase->Error()) {
    // Outside a transaction of ours the engine's own one must not outlive the failure: it would
    // hold the file's write lock and refuse the next StartTransaction.
    if (!mInTransaction) EndFailedStatement();
    return false;
  }
  if (!mInTransaction) {
    mDatabase->Commit();
    if (mDatabase->Error()) {
      // A change that is not in the file is not saved: undo it, so no later commit slips it in,
      // and keep the commit's error for the caller's message.
      mKeptError = std::make_pair(mDatabase->ErrorCode(), mDatabase->ErrorMessage());
      mDatabase->Rollback();
      return false;
    }
  }
  return true;
}

// Ends the transaction the database opened for a statement that failed, keeping that statement's
// error for the caller's message.
void DBConnection::EndFailedStatement() {
  if (!mDatabase->InTransaction()) return;
  mKeptError = std::make_pair(mDatabase->ErrorCode(), mDatabase->ErrorMessage());
  mDatabase->Rollback();
}

std::shared_ptr<RecordSet> DBConnection::SQLSelect(const std::string& statement) {
  LogSQL(statement);
  mKeptError.reset();
  if (!mDatabase) return nullptr;
  return mDatabase->SQLSelect(statement);
}

bool DBConnection::StartTransaction() {
  if (mInTransaction) return true;
  if (!mDatabase) return false;
  mDatabase->SQLExecute("BEGIN TRANSACTION");
  if (mDatabase->Error()) {
    MsgBox("Error starting transaction: " + mDatabase->ErrorMessage());
    return false;
  }
  mInTransaction = true;
  return true;
}

void DBConnection::EndTransaction() {
  if (!mInTransaction) return;
  if (mDatabase) mDatabase->Commit();
  mInTransaction = false;
}

void DBConnection::CancelTransaction() {
  if (!mInTransaction) return;
  if (mDatabase) mDatabase->Rollback();
  mInTransaction = false;
}

void DBConnection::Vacuum() { SQLExecute("VACUUM"); }

bool DBConnection::ProcessSQLCommands(const std::vector<std::string>& statements) {
  for (const auto& statement : statements) {
    mDatabase->SQLExecute(statement);
    if (mDatabase->Error()) return false;
    Thread::YieldPoint();
  }
  return true;
}

std::string DBConnection::LastErrorMessage() const {
  if (mKeptError) return mKeptError->second;
  return mDatabase ? mDatabase->ErrorMessage() : std::string();
}
int32_t DBConnection::LastErrorCode() const {
  if (mKeptError) return mKeptError->first;
  return mDatabase ? mDatabase->ErrorCode() : 0;
}
int64_t DBConnection::LastRowID() const { return mDatabase ? mDatabase->LastRowID() : 0; }

}  // namespace Trevast
