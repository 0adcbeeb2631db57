#include "store/DBUpdater.h"

#include "framework/Dialogs.h"
#include "framework/Exceptions.h"
#include "framework/Numbers.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "framework/Strings.h"
#include "framework/Thread.h"
#include "prefs/BundleResources.h"
#include "store/DBConnection.h"

namespace Trevast {

namespace {
// Split at every ";", keeping blank pieces: the database takes them as no statement at all.
std::vector<std::string> SplitStatements(const std::string& script) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (size_t semi; (semi = script.find(';', start)) != std::string::npos; start = semi + 1)
    pieces.push_back(script.substr(start, semi - start));
  pieces.push_back(script.substr(start));
  return pieces;
}

bool HasStatement(const std::vector<std::string>& pieces) {
  for (const auto& piece : pieces)
    if (!Trim(piece).empty()) return true;
  return false;
}
}  // namespace

std::shared_ptr<DBConnection> DBUpdater::Connection() const {
  auto connection = mDBConn.lock();
  if (!connection || !connection->Database()) throw NilObjectException();
  return connection;
}

void DBUpdater::UpdateDatabase(const std::shared_ptr<DBConnection>& connection) {
  mDBConn = connection;
  mUpdateFailed = false;
  UpdateDatabase();
}

void DBUpdater::UpdateDatabase() {
  if (!Update) return;
  mVersionAsked = GetPragmaDBVersion();
  Update(mDBConn.lock(), mVersionAsked);
}

int32_t DBUpdater::GetPragmaDBVersion() {
  if (!UsePragmaUserVersion) return GetDBVersion ? GetDBVersion(mDBConn.lock()) : 0;
  const std::string read = "PRAGMA user_version";
  auto rs = Connection()->Database()->SQLSelect(read);
  if (!rs || rs->EOF()) {
    // The schema's state is unknown: start-up must not go on as if it were current.
    if (Connection()->Database()->Error()) ReportFailure(read);
    mUpdateFailed = true;
    return -1;
  }
  return rs->IdxField(1).IntegerValue();
}

void DBUpdater::UpdatePragmaDBVersion(int32_t version) {
  if (!UsePragmaUserVersion) {
    if (UpdateDBVersion) UpdateDBVersion(mDBConn.lock(), version);
    return;
  }
  Connection()->Database()->SQLExecute("PRAGMA user_version = " + Numbers::IntegerText(version));
}

bool DBUpdater::ProcessSQLCommands(const std::vector<std::string>& statements) {
  const auto& database = Connection()->Database();
  for (const auto& statement : statements) {
    database->SQLExecute(statement);
    if (database->Error()) {
      ReportFailure(statement);
      return false;
    }
    Thread::YieldPoint();
  }
  return true;
}

bool DBUpdater::ProcessUpdate(const std::string& script, int32_t version) {
  const auto statements = SplitStatements(script);
  // A missing or empty script would otherwise record a version whose tables were never made.
  if (!HasStatement(statements)) {
    mUpdateFailed = true;
    return false;
  }
  const auto& database = Connection()->Database();
  // Another copy of the program starting at the same moment may have made this step since the
  // version was read: it is read again once this transaction holds the write lock, and a step
  // already made is not made twice.
  if (!ProcessSQLCommands({"BEGIN IMMEDIATE TRANSACTION"})) {
    database->Rollback();
    mUpdateFailed = true;
    return false;
  }
  if (const int32_t current = GetPragmaDBVersion(); current != mVersionAsked) {
    database->Rollback();
    return current >= 0;
  }
  // Every step that fails is reported, also the ones where the disk fails (most often the commit,
  // which writes it all): the start goes on without the tables, never without a word.
  if (!ProcessSQLCommands(statements)) {
    database->Rollback();
    mUpdateFailed = true;
    return false;
  }
  // The version is written in the same transaction as the tables: a start that ends half way
  // leaves neither, and the next start simply applies the step again.
  UpdatePragmaDBVersion(version);
  if (database->Error()) {
    ReportFailure("PRAGMA user_version = " + Numbers::IntegerText(version));
  } else {
    database->Commit();
    if (database->Error()) ReportFailure("COMMIT");
  }
  if (database->Error()) {
    database->Rollback();
    mUpdateFailed = true;
    return false;
  }
  // Asking again after a version that did not move would repeat the step without end.
  if (GetPragmaDBVersion() != version) {
    mUpdateFailed = true;
    return false;
  }
  return true;
}

void DBUpdater::ReportFailure(const std::string& statement) {
  MsgBox("Databasebase Error:" + Connection()->Database()->ErrorMessage() + EndOfLine + EndOfLine +
         "Command: " + statement);
}

Updater::Updater() {
  Update = [this](const std::shared_ptr<DBConnection>& connection, int32_t version) {
    Event_Update(connection, version);
  };
}

void Updater::Event_Update(const std::shared_ptr<DBConnection>&, int32_t version) {
  if (version != 0) return;
  if (ProcessUpdate(VaultrySQL(), 1)) UpdateDatabase();
}

}  // namespace Trevast
