// A database window's connection: connecting with automatic commit off, the open transaction until
// Commit or Rollback, the error state, and the file's encoding read once.
#include "data/DatabaseController.h"

#include "DataFixture.h"

#include <filesystem>

namespace {

class DatabaseControllerTest : public DataFixture {};

// Close, Commit and Rollback without any connection raise no error, and no database object exists.
TEST_F(DatabaseControllerTest, ANeverConnectedControllerDoesNothing) {
  DatabaseController controller;
  controller.Close();
  controller.Commit();
  controller.Rollback();
  EXPECT_FALSE(controller.Error());
  EXPECT_EQ(controller.ErrorMessage(), "");
  EXPECT_FALSE(controller.IsASQLiteDatabase());
  EXPECT_EQ(controller.SQLiteDB(), nullptr);
  // Its encoding is UTF-8, and that answer is kept after a later connect.
  EXPECT_EQ(controller.DBEncoding(), Encodings::UTF8);
  // The new file is UTF-16le, yet the controller keeps the UTF-8 answer it gave before connecting.
  auto file = MakeDatabase("wide.sqlite", "PRAGMA encoding = 'UTF-16le'; CREATE TABLE t(a);");
  ASSERT_TRUE(controller.ConnectToSQLite(file));
  EXPECT_EQ(controller.DBEncoding(), Encodings::UTF8);
}

// Neither a missing file nor a plain text file connects, and the controller's error state carries
// the reason.
TEST_F(DatabaseControllerTest, AFileThatDoesNotOpenFailsQuietlyAndCreatesNothing) {
  TempFolder::Write(folder / "notes.txt", "plain text, not a database\n");
  for (const char* name : {"missing.sqlite", "notes.txt"}) {
    DatabaseController controller;
    EXPECT_FALSE(controller.ConnectToSQLite(FolderItem::Create(folder / name))) << name;
    EXPECT_TRUE(controller.SQLiteDB()) << name;  // the unopened object stays
    // Stops this pass if the object is missing so the lines below do not dereference null.
    if (!controller.SQLiteDB()) continue;
    // Automatic commit is still on because the connection never opened.
    EXPECT_TRUE(controller.SQLiteDB()->AutoCommit()) << name;
    EXPECT_TRUE(controller.Error()) << name;
    EXPECT_NE(controller.ErrorMessage(), "") << name;
    EXPECT_EQ(controller.SQLSelect("SELECT 1"), nullptr) << name;
  }
  // The failed connect did not create the missing file; the folder holds only notes.txt.
  EXPECT_FALSE(std::filesystem::exists(folder / "missing.sqlite"));
  EXPECT_EQ(folder.EntryCount(), 1u);
}

TEST_F(DatabaseControllerTest, ChangesStayOpenUntilCommitAndRollbackDiscardsThem) {
  auto file = MakeDatabase("t.sqlite", "CREATE TABLE t(a); INSERT INTO t VALUES (1);");
  DatabaseController controller;
  ASSERT_TRUE(controller.ConnectToSQLite(file));
  // After connecting, changes wait in a transaction until Commit or Rollback.
  EXPECT_FALSE(controller.SQLiteDB()->AutoCommit());
  auto outside = Outside(file);

  controller.SQLExecute("INSERT INTO t VALUES (2)");
  EXPECT_FALSE(controller.Error());
  // The controller sees its own pending row (2), while the outside connection still counts 1 until
  // Commit.
  EXPECT_EQ(Scalar(controller.SQLiteDB(), "SELECT count(*) FROM t"), "2");
  EXPECT_EQ(Scalar(outside, "SELECT count(*) FROM t"), "1");
  controller.Commit();
  EXPECT_EQ(Scalar(outside, "SELECT count(*) FROM t"), "2");

  controller.SQLExecute("DELETE FROM t");
  // Rollback discards the pending DELETE, so the two committed rows remain.
  controller.Rollback();
  EXPECT_EQ(Scalar(controller.SQLiteDB(), "SELECT count(*) FROM t"), "2");

  controller.SQLExecute("INSERT INTO nowhere VALUES (1)");
  EXPECT_TRUE(controller.Error());
  EXPECT_EQ(controller.ErrorMessage(), "no such table: nowhere");
  // Closing after a failed statement leaves the outside count at the committed 2.
  controller.Close();
  EXPECT_EQ(Scalar(outside, "SELECT count(*) FROM t"), "2");
}

TEST_F(DatabaseControllerTest, UserTextRunsEveryStatementButBuiltTextOnlyOne) {
  auto file = MakeDatabase("t.sqlite", "CREATE TABLE t(a);");
  DatabaseController controller;
  ASSERT_TRUE(controller.ConnectToSQLite(file));
  // A script runs both statements; SQLExecute given two statements reports an error and adds
  // neither 3 nor 4, leaving "1,2".
  controller.SQLExecuteScript("INSERT INTO t VALUES (1); INSERT INTO t VALUES (2);");
  EXPECT_FALSE(controller.Error());
  controller.SQLExecute("INSERT INTO t VALUES (3); INSERT INTO t VALUES (4)");
  EXPECT_TRUE(controller.Error());
  EXPECT_EQ(Scalar(controller.SQLiteDB(), "SELECT group_concat(a) FROM t"), "1,2");
}

TEST_F(DatabaseControllerTest, EncodingIsReadOnceAndKeptAcrossReconnects) {
  struct Case {
    const char* pragma;
    TextEncoding expected;
  };
  for (const Case& c : {Case{"UTF-8", Encodings::UTF8}, Case{"UTF-16le", Encodings::UTF16LE},
                        Case{"UTF-16be", Encodings::UTF16BE}}) {
    auto file = MakeDatabase(std::string("e-") + c.pragma + ".sqlite",
                             std::string("PRAGMA encoding = '") + c.pragma + "'; CREATE TABLE t(a);");
    DatabaseController controller;
    EXPECT_TRUE(controller.ConnectToSQLite(file)) << c.pragma;
    if (!controller.SQLiteDB()) continue;
    int asked = 0;
    controller.SQLiteDB()->ObserveStatements([&](const std::string& sql) { asked += sql == "PRAGMA Encoding"; });
    EXPECT_EQ(controller.DBEncoding(), c.expected) << c.pragma;
    EXPECT_EQ(controller.DBEncoding(), c.expected) << c.pragma;
    EXPECT_EQ(asked, 1) << c.pragma;

    auto first = controller.SQLiteDB();
    EXPECT_TRUE(controller.ConnectToSQLite(MakeDatabase(std::string("plain-") + c.pragma + ".sqlite", "")));
    EXPECT_NE(controller.SQLiteDB(), first);
    EXPECT_EQ(controller.DBEncoding(), c.expected) << c.pragma;
  }
}

// A connection that never opened still answers UTF-8.
TEST_F(DatabaseControllerTest, AFailedConnectionAnswersUTF8) {
  DatabaseController controller;
  EXPECT_FALSE(controller.ConnectToSQLite(FolderItem::Create(folder / "missing.sqlite")));
  EXPECT_EQ(controller.DBEncoding(), Encodings::UTF8);
}

}  // namespace
