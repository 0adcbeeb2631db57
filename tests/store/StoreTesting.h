// Shared by the store's tests: a fresh folder that serves as the user's application-data folder,
// a store connection on a real SQLite file in it, the statements that connection sends, and the
// message boxes the store shows. Each test leaves no default connection or factory behind.
#pragma once

#include "framework/Application.h"
#include "framework/DialogResponder.h"
#include "framework/FolderItem.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "support/TempFolder.h"
#include "store/DBConnection.h"
#include "store/DBObject.h"
#include "store/DBObjectFactory.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace StoreTesting {

// A record class of the tests: table Widget.
class Widget : public Trevast::DBObject {
public:
  static std::shared_ptr<Introspection::TypeInfo> GetTypeInfo() {
    static const auto type = DeclareRecordClass<Widget>("Tests.Widget");
    return type;
  }
};

// The statements a database object starts, without the transaction control it adds by itself.
class StatementLog {
public:
  void Watch(const std::shared_ptr<SQLiteDatabase>& database) {
    database->ObserveStatements([this](const std::string& sql) {
      if (sql != "BEGIN" && sql != "COMMIT" && sql != "ROLLBACK") mStatements.push_back(sql);
    });
  }
  const std::vector<std::string>& Statements() const { return mStatements; }
  void Clear() { mStatements.clear(); }

private:
  std::vector<std::string> mStatements;
};

class StoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The bundle's texts are found through the application object, as in the program.
    if (!AppExists()) new Application();
    std::filesystem::create_directories(mFolder / "data");
    setenv("XDG_DATA_HOME", (mFolder / "data").c_str(), 1);
    mConnection = std::make_shared<Trevast::DBConnection>();
    mConnection->SingleDatabase = false;
    ASSERT_TRUE(mConnection->Connect(FolderItem::Create(mFolder / "store.sqlite"), ""));
    Execute("CREATE TABLE Widget (ID INTEGER PRIMARY KEY, Name TEXT, Size INTEGER, OwnerID INTEGER)");
    Trevast::DBConnection::SetDefault(mConnection);
    auto factory = std::make_shared<Trevast::DBObjectFactory>();
    factory->AddClassToMap(Widget::GetTypeInfo());
    Trevast::DBObject::SetFactory(factory);
    mLog.Watch(mConnection->Database());
  }

  void TearDown() override {
    Trevast::DBConnection::SetDefault(nullptr);
    Trevast::DBObject::SetFactory(nullptr);
  }

  void Execute(const std::string& sql) { ASSERT_TRUE(mConnection->SQLExecute(sql)) << mConnection->LastErrorMessage(); }

  // A separate connection on the same file, as another process would see it.
  std::shared_ptr<SQLiteDatabase> SecondConnection() {
    auto db = std::make_shared<SQLiteDatabase>();
    db->DatabaseFile(FolderItem::Create(mFolder / "store.sqlite"));
    EXPECT_TRUE(db->Connect());
    return db;
  }

  static int64_t Count(const std::shared_ptr<SQLiteDatabase>& db, const std::string& sql) {
    auto rs = db->SQLSelect(sql);
    return rs && !rs->EOF() ? rs->IdxField(1).Int64Value() : -1;
  }
  int64_t Count(const std::string& sql) { return Count(mConnection->Database(), sql); }

  TempFolder mFolder;
  DialogResponder mDialogs;
  std::shared_ptr<Trevast::DBConnection> mConnection;
  StatementLog mLog;
};

}  // namespace StoreTesting
