// Drop, rename and vacuum on a real file, the wording of the last statement's outcome, and names
// crafted to break out of their quotes.
#include "data/DatabaseController.h"
#include "data/DatabaseExtensions.h"
#include "data/SQLiteDatabaseExtensions.h"
#include "framework/Exceptions.h"

#include "DataFixture.h"

namespace {

using namespace DatabaseExtensions;

// Each test starts with t holding one row, other holding 42, view v over t, and every statement
// the connection sends recorded in sent.
class SchemaChangesTest : public DataFixture {
protected:
  void SetUp() override {
    file = MakeDatabase("s.sqlite",
                        "CREATE TABLE t(a INTEGER PRIMARY KEY, b); INSERT INTO t VALUES (1, 'x');"
                        "CREATE TABLE other(c); INSERT INTO other VALUES (42);"
                        "CREATE VIEW v AS SELECT b FROM t;");
    ASSERT_TRUE(controller.ConnectToSQLite(file));
    db = controller.SQLiteDB();
    db->ObserveStatements([this](const std::string& sql) { sent.push_back(sql); });
  }

  // Reads the schema's object list again on each call and returns the first object with that exact
  // name, or nullptr.
  std::shared_ptr<DBObject> Find(const std::string& name) {
    auto objects = GetObjects(db, controller.DBEncoding());
    for (auto& object : *objects)
      if (object->Name == name) return object;
    return nullptr;
  }

  std::shared_ptr<FolderItem> file;
  DatabaseController controller;
  std::shared_ptr<SQLiteDatabase> db;
  std::vector<std::string> sent;
};

TEST_F(SchemaChangesTest, DropSendsOneBracketedStatementAndRollbackBringsTheObjectBack) {
  auto view = Find("v");
  auto table = Find("t");
  sent.clear();
  EXPECT_TRUE(view->Drop());
  EXPECT_TRUE(table->Drop());
  // BEGIN is sent once, before the first drop; each name is bracketed and qualified with main.
  EXPECT_EQ(sent, (std::vector<std::string>{"BEGIN", "DROP VIEW [main].[v]", "DROP TABLE [main].[t]"}));
  EXPECT_FALSE(Find("t"));

  // Dropping t a second time fails on the engine's error and sends no commit, so the outside still
  // sees t's one row.
  EXPECT_FALSE(table->Drop());
  EXPECT_EQ(db->ErrorMessage(), "no such table: main.t");
  EXPECT_EQ(Scalar(Outside(file), "SELECT count(*) FROM t"), "1");  // nothing is committed

  controller.Rollback();
  EXPECT_TRUE(Find("t"));
  EXPECT_TRUE(Find("v"));
}

TEST_F(SchemaChangesTest, RenameAnswersWhetherTheEngineTookIt) {
  // Renaming onto an existing name fails, leaves a message, and keeps t.
  EXPECT_FALSE(Rename(db, "t", "other"));
  EXPECT_NE(db->ErrorMessage(), "");
  EXPECT_TRUE(Find("t"));

  EXPECT_TRUE(Rename(db, "t", "renamed"));
  EXPECT_FALSE(Find("t"));
  EXPECT_TRUE(Find("renamed"));
  controller.Rollback();
  EXPECT_TRUE(Find("t"));
  EXPECT_FALSE(Find("renamed"));
}

TEST_F(SchemaChangesTest, NamesWithClosingBracketsAreDroppedAndRenamed) {
  // A name with "]" inside must be quoted so that it stays one identifier in both rename and drop.
  db->SQLExecute("CREATE TABLE \"a]b\"(x)");
  EXPECT_TRUE(Rename(db, "a]b", "c]d"));
  auto renamed = Find("c]d");
  ASSERT_TRUE(renamed);
  EXPECT_TRUE(renamed->Drop());
  EXPECT_FALSE(Find("c]d"));
}

// After both crafted tables are renamed, dropped and committed, other still holds 42 and no name
// containing DROP remains.
TEST_F(SchemaChangesTest, ACraftedNameNeverRunsASecondStatement) {
  const std::string crafted = "x]; DROP TABLE [other";
  db->SQLExecute("CREATE TABLE " + SQLiteDatabase::QuoteIdentifier(crafted) + "(a)");
  const std::string pragmaCrafted = "p\"); DROP TABLE other; --";
  db->SQLExecute("CREATE TABLE " + SQLiteDatabase::QuoteIdentifier(pragmaCrafted) + "(a, b)");
  ASSERT_FALSE(db->Error()) << db->ErrorMessage();

  EXPECT_EQ(GetColumns(db, pragmaCrafted)->size(), 2u);
  EXPECT_TRUE(GetIndexes(db, pragmaCrafted)->empty());
  EXPECT_EQ(GetColumns(db, pragmaCrafted, "main")->size(), 2u);
  // A schema's name is one token too: no schema has this one.
  EXPECT_TRUE(GetColumns(db, "other", pragmaCrafted)->empty());
  EXPECT_TRUE(GetIndexes(db, "other", pragmaCrafted)->empty());
  EXPECT_TRUE(Rename(db, crafted, "y]; DROP TABLE [other"));
  EXPECT_TRUE(Find("y]; DROP TABLE [other")->Drop());
  EXPECT_TRUE(Find(pragmaCrafted)->Drop());
  controller.Commit();

  EXPECT_EQ(Scalar(Outside(file), "SELECT c FROM other"), "42");
  EXPECT_EQ(Scalar(Outside(file), "SELECT count(*) FROM sqlite_master WHERE name LIKE '%DROP%'"), "0");
}

TEST_F(SchemaChangesTest, VacuumWorksOnAConnectionThatHasOnlyRead) {
  auto objects = GetObjects(db, controller.DBEncoding());
  for (auto& object : *objects) {
    object->Columns();
    object->Indexes();
    object->IsIntegerPrimaryKey("a");
  }
  SQLiteDatabaseExtensions::IsEmpty(db);
  SQLiteDatabaseExtensions::SQLiteVersion(db);
  for (const char* pragma : {"journal_mode", "page_count", "user_version", "encoding"}) db->SQLSelect(std::string("PRAGMA ") + pragma);
  sent.clear();
  Vacuum(db);
  EXPECT_FALSE(db->Error()) << db->ErrorMessage();
  EXPECT_EQ(sent, std::vector<std::string>{"VACUUM"});

  // While a change waits for its commit the engine refuses, and the error stays for the caller.
  db->SQLExecute("INSERT INTO other VALUES (1)");
  // The pending INSERT makes VACUUM fail; the error stays set, and Commit then ends the
  // transaction.
  Vacuum(db);
  EXPECT_TRUE(db->Error());
  controller.Commit();
}

TEST_F(SchemaChangesTest, TheOutcomeOfTheLastStatementIsWordedForTheStatusLine) {
  // A failed statement is worded as "code: message", here "1: no such table: x"; after a success
  // OutcomeText gives the success line and ErrorText gives an empty string.
  EXPECT_EQ(db->SQLSelect("SELECT * FROM x"), nullptr);
  EXPECT_EQ(OutcomeText(db), "1: no such table: x");
  EXPECT_EQ(ErrorText(*db), "1: no such table: x");

  db->SQLSelect("SELECT 1");
  EXPECT_EQ(OutcomeText(db), "Command completed successfully");
  EXPECT_EQ(ErrorText(*db), "");
}

TEST_F(SchemaChangesTest, RenameAndVacuumSendNothingToADatabaseOfAnotherKind) {
  // A controller that never connected has a null database, so Rename answers false, Vacuum returns
  // quietly and OutcomeText throws.
  DatabaseController never;
  EXPECT_FALSE(Rename(never.SQLiteDB(), "t", "u"));
  Vacuum(never.SQLiteDB());
  EXPECT_THROW(OutcomeText(nullptr), NilObjectException);
}

}  // namespace
