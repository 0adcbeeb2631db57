// Trevast::DBUpdater brings a store file's tables to the version the program needs, and Updater is
// the settings database's own updater (version 0 -> 1 with the bundle script "Vaultry.sql").
// A connection runs its updater after every connect. A failed step never repeats: it is rolled
// back, the version stays, and UpdateFailed tells the start-up.
#pragma once

#include "framework/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Trevast {

class DBConnection;

class DBUpdater : public Object {
public:
  DBUpdater() = default;

  bool UsePragmaUserVersion = true;

  // Events; an unassigned one does nothing (GetDBVersion then answers 0).
  std::function<int32_t(const std::shared_ptr<DBConnection>&)> GetDBVersion;
  std::function<void(const std::shared_ptr<DBConnection>&, int32_t version)> Update;
  std::function<void(const std::shared_ptr<DBConnection>&, int32_t version)> UpdateDBVersion;

  // Reads the version and raises Update with it, when Update has a handler.
  void UpdateDatabase(const std::shared_ptr<DBConnection>& connection);
  // True when a step of the last UpdateDatabase failed; the file kept its old version.
  bool UpdateFailed() const { return mUpdateFailed; }

protected:
  // Applies the script (split at every ";") and records the version, both in one transaction that
  // holds the write lock from its start. False, with nothing changed, when a statement or the
  // commit fails, when the script holds no statement, or when the version did not move. When
  // another connection has moved the version since Update was raised, nothing is applied and the
  // answer is true: asking again finds the new version.
  bool ProcessUpdate(const std::string& script, int32_t version);
  // Asks again, on the stored connection.
  void UpdateDatabase();

private:
  int32_t GetPragmaDBVersion();
  bool ProcessSQLCommands(const std::vector<std::string>& statements);
  // The message box of a failed step: the engine's message and the statement.
  void ReportFailure(const std::string& statement);
  void UpdatePragmaDBVersion(int32_t version);
  std::shared_ptr<DBConnection> Connection() const;

  std::weak_ptr<DBConnection> mDBConn;
  // The version the last Update was raised with.
  int32_t mVersionAsked = 0;
  bool mUpdateFailed = false;
};

// The settings database's updater: at version 0 it applies "Vaultry.sql" as version 1.
class Updater : public DBUpdater {
public:
  Updater();

private:
  void Event_Update(const std::shared_ptr<DBConnection>& connection, int32_t version);
};

}  // namespace Trevast
