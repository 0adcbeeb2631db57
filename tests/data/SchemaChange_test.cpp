// A schema change of several statements on a window's connection: all of it or none of it, inside
// the window's transaction, and never more undone than the change itself.
#include "data/SchemaChange.h"

#include "DataFixture.h"
#include "data/DatabaseController.h"

namespace {

// Each test starts with table t and view v, committed, and a controller connected to the file.
class SchemaChangeTest : public DataFixture {
 protected:
  void SetUp() override {
    file = MakeDatabase("s.sqlite", "CREATE TABLE t (x); CREATE VIEW v AS SELECT x FROM t;");
    ASSERT_TRUE(db.ConnectToSQLite(file));
  }
  std::shared_ptr<FolderItem> file;
  DatabaseController db;
};

}  // namespace

TEST_F(SchemaChangeTest, AFailureUndoesTheWholeChangeButNotOlderPendingWork) {
  // Leaves an uncommitted row pending from before the schema change.
  db.SQLExecute("INSERT INTO t VALUES (1)");
  auto failure = RunSchemaChange(
      db, {{"DROP VIEW v"}, {"CREATE TABLE u (y)"}, {"CREATE VIEW v AS SELEC 1"}, {"CREATE TABLE w (z)"}}, true);
  ASSERT_TRUE(failure);
  EXPECT_EQ(*failure, "near \"SELEC\": syntax error");
  EXPECT_EQ(Scalar(db.SQLiteDB(), "SELECT group_concat(name) FROM (SELECT name FROM sqlite_master ORDER BY name)"),
            "t,v");
  EXPECT_EQ(Scalar(db.SQLiteDB(), "SELECT count(*) FROM t"), "1");
  EXPECT_TRUE(db.SQLiteDB()->InTransaction());
  EXPECT_EQ(Scalar(Outside(file), "SELECT count(*) FROM t"), "0") << "nothing was committed";
}

TEST_F(SchemaChangeTest, AFailureWithNothingPendingLeavesNoTransactionHoldingTheFile) {
  // With no pending work before the change, the failure ends the transaction, so another
  // connection can write and u never existed.
  auto failure = RunSchemaChange(db, {{"CREATE TABLE u (y)"}, {"INSERT INTO nowhere VALUES (1)"}}, false);
  ASSERT_TRUE(failure);
  EXPECT_FALSE(db.SQLiteDB()->InTransaction());
  auto other = Outside(file);
  other->SQLExecute("INSERT INTO t VALUES (2)");
  EXPECT_FALSE(other->Error()) << other->ErrorMessage();
  EXPECT_EQ(Scalar(other, "SELECT count(*) FROM sqlite_master WHERE name = 'u'"), "0");
}

TEST_F(SchemaChangeTest, ASuccessStaysPendingOrIsCommittedAsAsked) {
  // The statement marked true fails on a missing view without failing the change; with false the
  // change stays pending and is unseen from outside.
  ASSERT_FALSE(RunSchemaChange(db, {{"DROP VIEW missing", true}, {"CREATE TABLE u (y)"}}, false));
  EXPECT_TRUE(db.SQLiteDB()->InTransaction());
  EXPECT_EQ(Scalar(Outside(file), "SELECT count(*) FROM sqlite_master WHERE name = 'u'"), "0");
  // true commits this change together with the u left pending, so both are visible from outside.
  ASSERT_FALSE(RunSchemaChange(db, {{"CREATE TABLE w (z)"}}, true));
  EXPECT_EQ(Scalar(Outside(file), "SELECT count(*) FROM sqlite_master WHERE name IN ('u', 'w')"), "2");
}
