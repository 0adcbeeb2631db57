// The schema updater: one transaction per step, the version recorded only after success, and a
// failed step that neither repeats nor records its version.
#include "StoreTesting.h"

#include "store/DBUpdater.h"

#include <cstring>

namespace {

using namespace StoreTesting;
using Trevast::DBConnection;

// Applies its script as version 1 at version 0, then asks again, as the program's updater does.
class ScriptUpdater : public Trevast::DBUpdater {
public:
  explicit ScriptUpdater(std::string script) : mScript(std::move(script)) {
    // Each call records the version it was asked about. At version 0 it applies the script as
    // version 1, and on success it calls UpdateDatabase, which asks again and adds a second entry.
    Update = [this](const std::shared_ptr<DBConnection>& connection, int32_t version) {
      versions.push_back(version);
      // The log starts watching at the first Update, so the statements that Connect sends earlier
      // are not seen.
      if (log && connection) log->Watch(connection->Database());
      if (version == 0 && ProcessUpdate(mScript, 1)) UpdateDatabase();
    };
  }
  // The versions passed to Update, in call order.
  std::vector<int32_t> versions;
  // The log is optional; when it is null, Update does not watch the database.
  StatementLog* log = nullptr;

private:
  std::string mScript;
};

class UpdaterTest : public StoreTest {
protected:
  // A fresh file connected through an updater with the given script.
  std::shared_ptr<ScriptUpdater> ConnectNew(const std::string& script, const std::string& name = "new.sqlite") {
    auto updater = std::make_shared<ScriptUpdater>(script);
    updater->log = &mUpdaterLog;
    auto c = std::make_shared<DBConnection>();
    // Connect on a file in mFolder starts the updater, and mNew keeps the connection for NewCount.
    c->SingleDatabase = false;
    c->Updater = updater;
    EXPECT_TRUE(c->Connect(FolderItem::Create(mFolder / name), ""));
    mNew = c;
    return updater;
  }
  int64_t NewCount(const std::string& sql) { return Count(mNew->Database(), sql); }

  StatementLog mUpdaterLog;
  std::shared_ptr<DBConnection> mNew;
};

TEST_F(UpdaterTest, ANewFileGetsItsScriptInOneTransactionAndVersionOne) {
  auto updater = ConnectNew("CREATE TABLE A (x);\nCREATE TABLE B (y);\n");
  // Seen from the first Update on: the step, its version read again under the write lock, the
  // version written and checked, the second ask.
  EXPECT_EQ(mUpdaterLog.Statements(),
            (std::vector<std::string>{"BEGIN IMMEDIATE TRANSACTION", "PRAGMA user_version", "CREATE TABLE A (x)",
                                      "\nCREATE TABLE B (y)",
                                      "PRAGMA user_version = 1", "PRAGMA user_version", "PRAGMA user_version"}));
  // Version 0 comes from the connect, and version 1 from the UpdateDatabase call made after the
  // step succeeded.
  EXPECT_EQ(updater->versions, (std::vector<int32_t>{0, 1}));
  EXPECT_FALSE(updater->UpdateFailed());
  EXPECT_EQ(NewCount("PRAGMA user_version"), 1);
  EXPECT_EQ(NewCount("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"), 2);
  EXPECT_TRUE(mDialogs.Messages().empty()) << "the blank piece after the last \";\" is no error";

  // A second connect reads the version and sends nothing after it.
  mUpdaterLog.Clear();
  // A second connection with the same updater reads version 1, so Update gets 1 and applies
  // nothing.
  auto again = std::make_shared<DBConnection>();
  again->SingleDatabase = false;
  again->Updater = updater;
  ASSERT_TRUE(again->Connect(FolderItem::Create(mFolder / "new.sqlite"), ""));
  EXPECT_EQ(updater->versions, (std::vector<int32_t>{0, 1, 1}));
  EXPECT_TRUE(mUpdaterLog.Statements().empty());
}

TEST_F(UpdaterTest, AFailingStatementRollsTheStepBackAndIsNotRepeated) {
  // The third statement fails because A already exists. The whole step is rolled back, so not even
  // A or B remains, and C is never run.
  auto updater = ConnectNew("CREATE TABLE A (x);CREATE TABLE B (y);CREATE TABLE A (z);CREATE TABLE C (w)");
  EXPECT_EQ(updater->versions, (std::vector<int32_t>{0})) << "asked once: the version did not move";
  EXPECT_TRUE(updater->UpdateFailed());
  EXPECT_EQ(NewCount("PRAGMA user_version"), 0);
  EXPECT_EQ(NewCount("SELECT COUNT(*) FROM sqlite_master"), 0);
  ASSERT_EQ(mDialogs.Messages().size(), 1u);
  EXPECT_EQ(mDialogs.Messages()[0],
            "Databasebase Error:table A already exists\n\nCommand: CREATE TABLE A (z)");
}

TEST_F(UpdaterTest, ASemicolonInsideAStatementSplitsItAndTheStepFails) {
  // The script is split at every ";", even one inside a quoted literal, so the first fragment
  // fails and the step fails.
  auto updater = ConnectNew("CREATE TABLE A (x DEFAULT 'a;b')");
  EXPECT_TRUE(updater->UpdateFailed());
  EXPECT_EQ(NewCount("PRAGMA user_version"), 0);
  ASSERT_EQ(mDialogs.Messages().size(), 1u);
  EXPECT_NE(mDialogs.Messages()[0].find("Command: CREATE TABLE A (x DEFAULT 'a"), std::string::npos);
}

TEST_F(UpdaterTest, AnEmptyScriptIsAFailedStepThatLeavesTheVersionAlone) {
  for (const char* script : {"", " \n ;\n"}) {
    // The two scripts have lengths 0 and 5, so they connect to empty0.sqlite and empty5.sqlite and
    // each run gets a fresh file.
    auto updater = ConnectNew(script, std::string("empty") + std::to_string(std::strlen(script)) + ".sqlite");
    EXPECT_TRUE(updater->UpdateFailed()) << '"' << script << '"';
    EXPECT_EQ(updater->versions, (std::vector<int32_t>{0}));
    EXPECT_EQ(NewCount("PRAGMA user_version"), 0);
  }
}

TEST_F(UpdaterTest, WithoutThePragmaTheVersionComesAndGoesThroughTheEvents) {
  auto updater = std::make_shared<ScriptUpdater>("CREATE TABLE A (x)");
  updater->log = &mUpdaterLog;
  updater->UsePragmaUserVersion = false;
  int32_t stored = 0;
  std::vector<int32_t> written;
  updater->GetDBVersion = [&](const std::shared_ptr<DBConnection>&) { return stored; };
  updater->UpdateDBVersion = [&](const std::shared_ptr<DBConnection>&, int32_t v) {
    written.push_back(v);
    stored = v;
  };
  auto c = std::make_shared<DBConnection>();
  c->SingleDatabase = false;
  c->Updater = updater;
  ASSERT_TRUE(c->Connect(FolderItem::Create(mFolder / "events.sqlite"), ""));
  // The handler receives only the version 1, and the file's own user_version stays 0.
  EXPECT_EQ(written, (std::vector<int32_t>{1}));
  EXPECT_EQ(updater->versions, (std::vector<int32_t>{0, 1}));
  for (const auto& sql : mUpdaterLog.Statements()) EXPECT_EQ(sql.find("PRAGMA"), std::string::npos) << sql;
  EXPECT_EQ(Count(c->Database(), "PRAGMA user_version"), 0);
}

TEST_F(UpdaterTest, AVersionThatNeverMovesEndsTheUpdateInsteadOfLooping) {
  auto updater = std::make_shared<ScriptUpdater>("CREATE TABLE A (x)");
  updater->UsePragmaUserVersion = false;  // no handlers: the version reads 0 for ever
  auto c = std::make_shared<DBConnection>();
  c->SingleDatabase = false;
  c->Updater = updater;
  // Connect still succeeds, but Update is asked only once and the updater reports failure.
  ASSERT_TRUE(c->Connect(FolderItem::Create(mFolder / "stuck.sqlite"), ""));
  EXPECT_EQ(updater->versions, (std::vector<int32_t>{0}));
  EXPECT_TRUE(updater->UpdateFailed());
}

}  // namespace
