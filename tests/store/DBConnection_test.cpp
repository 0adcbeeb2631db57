// The store connection: opening and creating its file, commits and transactions, the log.
#include "StoreTesting.h"

#include "framework/Application.h"
#include "store/DBUpdater.h"

#include <regex>

namespace {

using namespace StoreTesting;
using Trevast::DBConnection;

// Counts the connects it is handed.
class CountingUpdater : public Trevast::DBUpdater {
public:
  // Sets Update to a lambda that ignores both its arguments and only adds one to calls, so a test
  // can count how many connects reached the updater.
  CountingUpdater() {
    Update = [this](const std::shared_ptr<DBConnection>&, int32_t) { ++calls; };
  }
  // Starts at zero; in the new-file test it reads 1 after the first connect and 2 after the
  // second, which shares the same updater.
  int calls = 0;
};

class ConnectionTest : public StoreTest {
protected:
  // The executable override is cleared before the base teardown so that no later test resolves its
  // folders through this test's bundle.
  void TearDown() override {
    SetExecutableFileForTesting(nullptr);
    StoreTest::TearDown();
  }
  // The program runs as <bundle>/bin/<name>; its folder is named after <name> up to the first ".".
  std::string UseExecutableNamed(const std::string& name) {
    // Returns mFolder / "data", the folder under which the tests look for the program's own
    // folder: for "orvane.bin" a new file is expected at data/orvane/.
    SetExecutableFileForTesting(FolderItem::Create(mFolder / ("bundle/bin/" + name)));
    return mFolder / "data";
  }
};

// Without a file a connection refuses SQLExecute and still reports an empty last error message.
TEST_F(ConnectionTest, ANewConnectionIsUnconnectedWithTheDefaults) {
  DBConnection c;
  EXPECT_FALSE(c.IsConnected());
  EXPECT_TRUE(c.mSQLLog.empty());
  EXPECT_TRUE(c.CreateDBIfMissing);
  EXPECT_TRUE(c.SingleDatabase);
  EXPECT_FALSE(c.EnableLogging);
  EXPECT_TRUE(c.CreateDBSQL.empty());
  EXPECT_FALSE(c.Database());
  EXPECT_FALSE(c.SQLExecute("SELECT 1"));
  EXPECT_EQ(c.LastErrorMessage(), "");
}

// Worked cases: "orvane" has no dot and is kept whole, while "Orvane.app.bin" is cut at its first
// dot to "Orvane", keeping its case.
TEST_F(ConnectionTest, TheAppFolderIsTheExecutablesNameUpToItsFirstDot) {
  UseExecutableNamed("orvane");
  EXPECT_EQ(DBConnection::GetAppFolderName(), "orvane");
  UseExecutableNamed("Orvane.app.bin");
  EXPECT_EQ(DBConnection::GetAppFolderName(), "Orvane");
}

// With CreateDBIfMissing off, Connect by name fails, and not even the program's folder under data
// is made.
TEST_F(ConnectionTest, AMissingFileIsNotCreatedWhenCreatingIsOff) {
  std::string data = UseExecutableNamed("orvane");
  auto c = std::make_shared<DBConnection>();
  c->CreateDBIfMissing = false;
  EXPECT_FALSE(c->Connect("Settings.sqlite", ""));
  EXPECT_FALSE(c->IsConnected());
  EXPECT_FALSE(std::filesystem::exists(data + "/orvane"));
}

// A path elsewhere is not honoured for a new file: only its name is kept, and the file goes to
// data/orvane/New.sqlite while the elsewhere folder is never made.
TEST_F(ConnectionTest, ANewFileGoesToTheProgramsFolderUnderTheGivenName) {
  std::string data = UseExecutableNamed("orvane.bin");
  auto c = std::make_shared<DBConnection>();
  auto updater = std::make_shared<CountingUpdater>();
  c->Updater = updater;
  EXPECT_TRUE(c->Connect(FolderItem::Create(mFolder / "elsewhere/New.sqlite"), ""));
  EXPECT_TRUE(c->IsConnected());
  EXPECT_TRUE(std::filesystem::exists(data + "/orvane/New.sqlite"));
  EXPECT_FALSE(std::filesystem::exists(mFolder / "elsewhere"));
  EXPECT_EQ(updater->calls, 1);

  // Connecting by name finds the same file; the updater runs after every connect.
  auto again = std::make_shared<DBConnection>();
  again->Updater = updater;
  // This creation script would add a table, so its absence later shows it was skipped because the
  // file already existed.
  again->CreateDBSQL = {"CREATE TABLE NotRun (x)"};
  EXPECT_TRUE(again->Connect("New.sqlite", ""));
  EXPECT_EQ(again->Database()->DatabaseFile()->NativePath(), data + "/orvane/New.sqlite");
  EXPECT_EQ(updater->calls, 2);
  EXPECT_EQ(Count(again->Database(), "SELECT COUNT(*) FROM sqlite_master WHERE name = 'NotRun'"), 0)
      << "the creation script runs only on a file just created";
}

// The second CREATE TABLE A fails because A exists, so B is never run and the updater is never
// called; Connect returns false though the connection stays open.
TEST_F(ConnectionTest, AFailingCreationStatementStopsTheConnect) {
  UseExecutableNamed("orvane");
  auto c = std::make_shared<DBConnection>();
  auto updater = std::make_shared<CountingUpdater>();
  c->Updater = updater;
  c->CreateDBSQL = {"CREATE TABLE A (x)", "CREATE TABLE A (x)", "CREATE TABLE B (x)"};
  EXPECT_FALSE(c->Connect("Broken.sqlite", ""));
  EXPECT_TRUE(c->IsConnected());
  EXPECT_EQ(updater->calls, 0);
  EXPECT_EQ(Count(c->Database(), "SELECT COUNT(*) FROM sqlite_master WHERE name = 'B'"), 0);
  // After Rollback sqlite_master is empty, so the creation statements ran inside a transaction
  // that the failed connect left uncommitted.
  c->Database()->Rollback();
  EXPECT_EQ(Count(c->Database(), "SELECT COUNT(*) FROM sqlite_master"), 0) << "nothing was committed";
}

// A non-empty key makes Connect fail even though the file does not exist yet.
TEST_F(ConnectionTest, AnEncryptionKeyCannotBeHonouredSoTheConnectFails) {
  auto c = std::make_shared<DBConnection>();
  EXPECT_FALSE(c->Connect(FolderItem::Create(mFolder / "store.sqlite"), "secret"));
}

TEST_F(ConnectionTest, AFileThatIsNotADatabaseDoesNotConnect) {
  // A plain text file at the path makes Connect return false and leaves the connection
  // unconnected.
  TempFolder::Write(mFolder / "text.sqlite", "just some text, not a database at all");
  auto c = std::make_shared<DBConnection>();
  EXPECT_FALSE(c->Connect(FolderItem::Create(mFolder / "text.sqlite"), ""));
  EXPECT_FALSE(c->IsConnected());
}

// The second connection sees the row right away, with no commit call, so each statement outside a
// transaction is committed by itself.
TEST_F(ConnectionTest, EachStatementIsCommittedAtOnce) {
  auto other = SecondConnection();
  EXPECT_TRUE(mConnection->SQLExecute("INSERT INTO Widget (Name) VALUES ('a')"));
  EXPECT_EQ(mConnection->LastRowID(), 1);
  EXPECT_EQ(Count(other, "SELECT COUNT(*) FROM Widget"), 1);
}

TEST_F(ConnectionTest, AStatementWhoseCommitFailsIsReportedAndUndone) {
  ASSERT_TRUE(mConnection->SQLExecute("INSERT INTO Widget (Name) VALUES ('first')"));
  auto reader = SecondConnection();
  // While this record set is open the reader keeps its lock, so the next insert cannot be
  // committed.
  auto walking = reader->SQLSelect("SELECT Name FROM Widget");  // a walk in progress holds a read lock
  ASSERT_TRUE(walking && !walking->EOF());
  EXPECT_FALSE(mConnection->SQLExecute("INSERT INTO Widget (Name) VALUES ('lost')"));
  // 5 is SQLite's busy result.
  EXPECT_EQ(mConnection->LastErrorCode(), 5);
  EXPECT_NE(mConnection->LastErrorMessage(), "");
  // Releasing the walk drops the lock; 'kept' then commits, and 'lost' is absent, so the failed
  // statement was undone rather than left pending for the next commit.
  walking.reset();
  EXPECT_TRUE(mConnection->SQLExecute("INSERT INTO Widget (Name) VALUES ('kept')"));
  EXPECT_EQ(Count(reader, "SELECT COUNT(*) FROM Widget WHERE Name = 'lost'"), 0);
  EXPECT_EQ(Count(reader, "SELECT COUNT(*) FROM Widget WHERE Name = 'kept'"), 1);
}

// A refused save once left the engine's transaction open: it held the file's write lock against
// other copies of the program, and the next StartTransaction failed "within a transaction".
TEST_F(ConnectionTest, AStatementThatFailsOutsideATransactionLeavesNoneOpen) {
  // The unique index turns the second 'a' into a constraint failure.
  Execute("CREATE UNIQUE INDEX OneName ON Widget (Name)");
  Execute("INSERT INTO Widget (Name) VALUES ('a')");
  EXPECT_FALSE(mConnection->SQLExecute("INSERT INTO Widget (Name) VALUES ('a')"));
  EXPECT_EQ(mConnection->LastErrorCode(), SQLiteResult::Constraint);
  EXPECT_NE(mConnection->LastErrorMessage().find("UNIQUE"), std::string::npos) << mConnection->LastErrorMessage();
  // No transaction may stay open after the failure: otherwise the other connection's write below
  // would be locked out and StartTransaction would fail.
  EXPECT_FALSE(mConnection->Database()->InTransaction());

  auto other = SecondConnection();
  other->SQLExecute("INSERT INTO Widget (Name) VALUES ('from another copy')");
  other->Commit();
  EXPECT_FALSE(other->Error()) << other->ErrorMessage();
  EXPECT_TRUE(mConnection->StartTransaction());
  EXPECT_TRUE(mConnection->SQLExecute("INSERT INTO Widget (Name) VALUES ('b')"));
  mConnection->EndTransaction();
  // Three rows: 'a', the other connection's row and 'b'.
  EXPECT_EQ(Count(other, "SELECT COUNT(*) FROM Widget"), 3);
  EXPECT_TRUE(mDialogs.Messages().empty()) << mDialogs.Messages()[0];
}

// A second StartTransaction while one is open sends nothing, and a statement that fails inside a
// transaction does not discard the statements before it.
TEST_F(ConnectionTest, ATransactionIsSeenByOthersOnlyAfterItEnds) {
  auto other = SecondConnection();
  ASSERT_TRUE(mConnection->StartTransaction());
  EXPECT_TRUE(mConnection->InTransaction());
  mLog.Clear();
  EXPECT_TRUE(mConnection->StartTransaction());
  EXPECT_TRUE(mLog.Statements().empty()) << "a second start sends nothing";
  EXPECT_TRUE(mConnection->SQLExecute("INSERT INTO Widget (Name) VALUES ('a')"));
  EXPECT_TRUE(mConnection->SQLExecute("INSERT INTO Widget (Name) VALUES ('b')"));
  EXPECT_FALSE(mConnection->SQLExecute("INSERT INTO Nowhere VALUES (1)"));
  EXPECT_EQ(Count(other, "SELECT COUNT(*) FROM Widget"), 0);
  mConnection->EndTransaction();
  EXPECT_EQ(Count(other, "SELECT COUNT(*) FROM Widget"), 2) << "the failed statement left the others pending";

  ASSERT_TRUE(mConnection->StartTransaction());
  EXPECT_TRUE(mConnection->SQLExecute("DELETE FROM Widget"));
  // Cancelling undoes the DELETE, so both connections still count two rows.
  mConnection->CancelTransaction();
  EXPECT_EQ(Count(other, "SELECT COUNT(*) FROM Widget"), 2);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Widget"), 2);

  // Ending or cancelling with no transaction open does nothing and shows no dialog.
  mConnection->EndTransaction();
  mConnection->CancelTransaction();
  EXPECT_FALSE(mConnection->InTransaction());
  EXPECT_TRUE(mDialogs.Messages().empty());
}

TEST_F(ConnectionTest, AFailedStartOfATransactionIsShown) {
  // Going to the Database directly opens an engine transaction the connection does not track, so
  // its own start must fail.
  mConnection->Database()->SQLExecute("INSERT INTO Widget (Name) VALUES ('pending')");  // opens one itself
  EXPECT_FALSE(mConnection->StartTransaction());
  ASSERT_EQ(mDialogs.Messages().size(), 1u);
  // The one dialog's message must begin with "Error starting transaction: ".
  EXPECT_EQ(mDialogs.Messages()[0].rfind("Error starting transaction: ", 0), 0u) << mDialogs.Messages()[0];
  EXPECT_FALSE(mConnection->InTransaction());
}

// With logging on, Vacuum adds one log entry whose SQL is "VACUUM", and the engine saw exactly
// that one statement with no error.
TEST_F(ConnectionTest, VacuumSendsAStatementTheEngineAccepts) {
  mConnection->EnableLogging = true;
  mConnection->Vacuum();
  ASSERT_EQ(mConnection->mSQLLog.size(), 1u);
  EXPECT_EQ(mConnection->mSQLLog[0]->SQL, "VACUUM");
  EXPECT_EQ(mLog.Statements(), (std::vector<std::string>{"VACUUM"}));
  EXPECT_FALSE(mConnection->Database()->Error()) << mConnection->LastErrorMessage();
}

TEST_F(ConnectionTest, TheLogKeepsStatementsOnlyWhenLoggingIsOn) {
  auto logFile = FolderItem::Create(mFolder / "log.txt");
  mConnection->SQLExecute("INSERT INTO Widget (Name) VALUES ('a')");
  EXPECT_TRUE(mConnection->mSQLLog.empty());
  // With logging off nothing is kept, and SaveLog returns false without making the file.
  EXPECT_FALSE(mConnection->SaveLog(logFile));
  EXPECT_FALSE(logFile->Exists());

  mConnection->EnableLogging = true;
  EXPECT_TRUE(mConnection->SaveLog(logFile));
  // With logging on, even an empty log is written, as an empty file.
  EXPECT_EQ(TempFolder::Read(logFile->NativePath()), "") << "an empty log makes an empty file";

  mConnection->SQLExecute("INSERT INTO Widget (Name) VALUES ('b')");
  mConnection->SQLSelect("SELECT * FROM Widget");
  mConnection->StartTransaction();  // not logged
  mConnection->EndTransaction();
  // Two entries: the INSERT and the SELECT; the transaction's start and end are not logged.
  ASSERT_EQ(mConnection->mSQLLog.size(), 2u);
  EXPECT_TRUE(mConnection->SaveLog(logFile));
  // Each entry is one line: a date and time, a tab, then the SQL, in the order run.
  EXPECT_TRUE(std::regex_match(TempFolder::Read(logFile->NativePath()),
                               std::regex("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\tINSERT INTO Widget \\(Name\\) "
                                          "VALUES \\('b'\\)\n"
                                          "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\tSELECT \\* FROM Widget\n")))
      << TempFolder::Read(logFile->NativePath());
  EXPECT_EQ(mConnection->mSQLLog.size(), 2u) << "saving keeps the log";

  mConnection->EnableLogging = false;
  // ClearLog empties the log even with logging off.
  mConnection->ClearLog();
  EXPECT_TRUE(mConnection->mSQLLog.empty());
}

}  // namespace
