// The framework's SQLite connection on real files: opening, the lazy transaction, the error
// state, one statement versus a script, record sets and fields, FieldSchema, inserts and edits.
#include "framework/DatabaseRecord.h"
#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "support/SqliteFaults.h"
#include "support/TempFolder.h"

#include <sqlite3.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

std::shared_ptr<SQLiteDatabase> Open(const std::string& path, bool create = false) {
  auto db = std::make_shared<SQLiteDatabase>();
  db->DatabaseFile(FolderItem::Create(path));
  bool ok = create ? db->CreateDatabaseFile() : db->Connect();
  EXPECT_TRUE(ok) << db->ErrorMessage();
  return db;
}

class SQLiteDatabaseTest : public ::testing::Test {
protected:
  void SetUp() override {
    db = Open(folder / "t.sqlite", true);
    db->SQLExecuteScript("CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, amount REAL);"
                         "INSERT INTO t(name, amount) VALUES ('a', 1.5), ('b', NULL);");
    ASSERT_FALSE(db->Error()) << db->ErrorMessage();
  }

  int64_t Count(const std::shared_ptr<SQLiteDatabase>& on, const std::string& table = "t") {
    auto rs = on->SQLSelect("SELECT count(*) FROM " + table);
    return rs ? rs->IdxField(1).Int64Value() : -1;
  }

  TempFolder folder;
  std::shared_ptr<SQLiteDatabase> db;
};

TEST_F(SQLiteDatabaseTest, ConnectOpensOnlyRealDatabasesAndCreatesNothing) {
  auto missing = std::make_shared<SQLiteDatabase>();
  missing->DatabaseFile(FolderItem::Create(folder / "missing.sqlite"));
  EXPECT_FALSE(missing->Connect());
  EXPECT_TRUE(missing->Error());
  EXPECT_FALSE(std::filesystem::exists(folder / "missing.sqlite"));

  TempFolder::Write(folder / "notes.txt", "These are plain notes, certainly not a database file.\n");
  auto text = std::make_shared<SQLiteDatabase>();
  text->DatabaseFile(FolderItem::Create(folder / "notes.txt"));
  EXPECT_FALSE(text->Connect());
  EXPECT_EQ(text->ErrorCode(), SQLiteResult::NotADatabase);  // from the forced first read
  EXPECT_FALSE(text->IsConnected());
  EXPECT_EQ(TempFolder::Read(folder / "notes.txt"), "These are plain notes, certainly not a database file.\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "notes.txt-journal"));

  // A file whose header is sound but whose schema page is damaged.
  std::string bytes = TempFolder::Read(folder / "t.sqlite");
  ASSERT_GT(bytes.size(), 200u);
  TempFolder::Write(folder / "damaged.sqlite", bytes.substr(0, 100) + std::string(bytes.size() - 100, '\xab'));
  auto damaged = std::make_shared<SQLiteDatabase>();
  damaged->DatabaseFile(FolderItem::Create(folder / "damaged.sqlite"));
  EXPECT_FALSE(damaged->Connect());
  EXPECT_EQ(damaged->ErrorCode(), SQLiteResult::Corrupt);

  auto keyed = std::make_shared<SQLiteDatabase>();
  keyed->DatabaseFile(FolderItem::Create(folder / "t.sqlite"));
  keyed->EncryptionKey("secret");
  EXPECT_FALSE(keyed->Connect());
}

// The files of a file that crashed in the middle of a big transaction: the database with some new
// pages written and its hot journal holding the old ones.
struct CrashedFiles {
  std::string database, journal;
};

// schemaToo: the transaction changed the schema first, so the journal holds the first page, header
// and all. Made by another program (the engine itself): the connection never spills a change that
// waits into the file.
CrashedFiles Crash(const TempFolder& folder, bool schemaToo = false) {
  const std::string path = folder / "crashing.sqlite";
  auto db = Open(path, true);
  db->SQLExecuteScript("PRAGMA page_size = 1024; CREATE TABLE big(id INTEGER PRIMARY KEY, v BLOB);"
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)"
                       " INSERT INTO big(v) SELECT zeroblob(300) FROM n;");
  EXPECT_FALSE(db->Error()) << db->ErrorMessage();
  db->Close();
  sqlite3* other = nullptr;
  sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr);
  // A tiny cache spills changed pages into the file once the journal is on disk.
  EXPECT_EQ(sqlite3_exec(other, "PRAGMA cache_size = 2; BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
  if (schemaToo) sqlite3_exec(other, "CREATE TABLE other(x)", nullptr, nullptr, nullptr);
  EXPECT_EQ(sqlite3_exec(other, "UPDATE big SET v = randomblob(300)", nullptr, nullptr, nullptr), SQLITE_OK);
  CrashedFiles files{TempFolder::Read(path), TempFolder::Read(path + "-journal")};
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_GT(files.journal.size(), 1024u);
  return files;
}

constexpr const char* kRecoverable =
    "file is not a database, but it may be recoverable from its journal \"file.sqlite-journal\", which lies beside "
    "it; both files were left as they are (try a recovery on copies of the two first)";

// Every file of the folder with its bytes.
std::map<std::string, std::string> Files(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    files[e.path().filename().string()] = TempFolder::Read(e.path().string());
  return files;
}

TEST_F(SQLiteDatabaseTest, AFailedOpenChangesNothingOnDiskNotEvenAHotJournalOrAWal) {
  const CrashedFiles crash = Crash(folder);
  std::string walBytes, shmBytes;
  {
    // Frames in a -wal that no checkpoint has moved into the file yet.
    auto wal = Open(folder / "wal.sqlite", true);
    wal->SQLExecuteScript("PRAGMA journal_mode = WAL; CREATE TABLE w(x); INSERT INTO w VALUES (1), (2);");
    walBytes = TempFolder::Read(folder / "wal.sqlite-wal");
    shmBytes = TempFolder::Read(folder / "wal.sqlite-shm");
    wal->Close();
  }
  ASSERT_FALSE(walBytes.empty());
  auto patched = [&](size_t at, char value) {
    std::string bytes = crash.database;
    bytes[at] = value;
    return bytes;
  };
  struct Case {
    const char* name;
    std::string database;
    std::map<std::string, std::string> companions;
    int code;
  };
  const std::string notes = "These are plain notes, certainly not a database file.\n";
  const Case cases[] = {
      {"not a database", notes, {{"-journal", crash.journal}}, SQLiteResult::NotADatabase},
      {"damaged header", patched(16, '\x03'), {{"-journal", crash.journal}}, SQLiteResult::NotADatabase},
      {"newer format", patched(19, '\x03'), {{"-journal", crash.journal}}, SQLiteResult::NotADatabase},
      {"too short", crash.database.substr(0, 60), {{"-journal", crash.journal}}, SQLiteResult::NotADatabase},
      {"not a database beside a wal", notes, {{"-wal", walBytes}, {"-shm", shmBytes}}, SQLiteResult::NotADatabase},
  };
  for (const Case& c : cases) {
    TempFolder place;
    const std::string path = place / "file.sqlite";
    TempFolder::Write(path, c.database);
    for (const auto& [suffix, bytes] : c.companions) TempFolder::Write(path + suffix, bytes);
    const auto before = Files(place.Path());

    SQLiteDatabase db;
    db.DatabaseFile(FolderItem::Create(path));
    EXPECT_FALSE(db.Connect()) << c.name;
    EXPECT_EQ(db.ErrorCode(), c.code) << c.name << ": " << db.ErrorMessage();
    // A live journal beside the file may restore it: the message says so, never that it is lost.
    EXPECT_EQ(db.ErrorMessage(), c.companions.count("-journal") ? kRecoverable : "file is not a database") << c.name;
    EXPECT_EQ(Files(place.Path()), before) << c.name;
  }
}

TEST_F(SQLiteDatabaseTest, AFileWhoseHeaderCannotBeReadFailsAsADiskErrorNotAsAnotherKindOfFile) {
  db->Close();
  SqliteFaults faults;
  faults.OnlyFilesNamed("t.sqlite");
  faults.Fail(SqliteFaults::Call::Read, 1, SQLITE_IOERR_READ);
  SQLiteDatabase again;
  again.DatabaseFile(FolderItem::Create(folder / "t.sqlite"));
  EXPECT_FALSE(again.Connect());
  EXPECT_TRUE(faults.Fired());
  EXPECT_EQ(again.ErrorCode(), SQLiteResult::IOError) << again.ErrorMessage();
  faults.Disarm();
  EXPECT_TRUE(again.Connect()) << again.ErrorMessage();
}

// A crash that tore the header while the journal held the first page as it was: the open refuses
// the file, says that its journal may restore it and changes neither; and that is true, for the
// engine plays the journal back into copies of the two.
TEST_F(SQLiteDatabaseTest, ATornHeaderBesideALiveJournalIsCalledRecoverableAndLeftAlone) {
  const CrashedFiles crash = Crash(folder, true);
  TempFolder place;
  const std::string path = place / "file.sqlite";
  TempFolder::Write(path, std::string(100, '\0') + crash.database.substr(100));
  TempFolder::Write(path + "-journal", crash.journal);
  // A journal whose header the engine wiped (its transaction ended) restores nothing.
  TempFolder::Write(place / "ended.sqlite", std::string(100, '\0') + crash.database.substr(100));
  TempFolder::Write(place / "ended.sqlite-journal", std::string(512, '\0') + crash.journal.substr(512));
  const auto before = Files(place.Path());
  for (const char* name : {"file.sqlite", "ended.sqlite"}) {
    SQLiteDatabase db;
    db.DatabaseFile(FolderItem::Create(place / name));
    EXPECT_FALSE(db.Connect()) << name;
    EXPECT_EQ(db.ErrorCode(), SQLiteResult::NotADatabase) << name;
    EXPECT_EQ(db.ErrorMessage(), name == std::string("file.sqlite") ? kRecoverable : "file is not a database");
  }
  EXPECT_EQ(Files(place.Path()), before);

  TempFolder copies;
  TempFolder::Write(copies / "copy.sqlite", before.at("file.sqlite"));
  TempFolder::Write(copies / "copy.sqlite-journal", before.at("file.sqlite-journal"));
  sqlite3* engine = nullptr;
  ASSERT_EQ(sqlite3_open_v2(std::string(copies / "copy.sqlite").c_str(), &engine, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(engine, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(engine);
  EXPECT_FALSE(std::filesystem::exists(copies / "copy.sqlite-journal"));
  auto recovered = Open(copies / "copy.sqlite");
  auto rs = recovered->SQLSelect("SELECT count(*), sum(v = zeroblob(300)) FROM big");
  ASSERT_TRUE(rs) << recovered->ErrorMessage();
  EXPECT_EQ(rs->IdxField(1).Int64Value(), 400);
  EXPECT_EQ(rs->IdxField(2).Int64Value(), 400);
}

TEST_F(SQLiteDatabaseTest, ALockedFileFailsToOpenWithoutTouchingItOrTheOtherProgramsJournal) {
  db->Close();
  // Another program in the middle of a write: it holds the file's lock and its live journal.
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SQLiteDatabase writer;
    writer.DatabaseFile(FolderItem::Create(folder / "t.sqlite"));
    bool ok = writer.Connect();
    writer.SQLExecute("BEGIN EXCLUSIVE");
    writer.SQLExecute("INSERT INTO t(name) VALUES ('pending')");
    char byte = ok && !writer.Error() ? 'y' : 'n';
    [[maybe_unused]] auto w = ::write(ready[1], &byte, 1);
    [[maybe_unused]] auto r = ::read(go[0], &byte, 1);
    writer.SQLExecute("COMMIT");
    ::_exit(writer.Error() ? 1 : 0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  const auto before = Files(folder.Path());
  EXPECT_EQ(before.count("t.sqlite-journal"), 1u);

  SQLiteDatabase locked;
  locked.DatabaseFile(FolderItem::Create(folder / "t.sqlite"));
  EXPECT_FALSE(locked.Connect());
  EXPECT_EQ(locked.ErrorCode(), SQLiteResult::Busy) << locked.ErrorMessage();
  EXPECT_EQ(Files(folder.Path()), before);

  [[maybe_unused]] auto w = ::write(go[1], "c", 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(locked.Connect()) << locked.ErrorMessage();
  EXPECT_EQ(Count(Open(folder / "t.sqlite")), 3);
  for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
}

TEST_F(SQLiteDatabaseTest, ASoundFileWithAHotJournalIsStillRecoveredWhenItOpens) {
  const CrashedFiles crash = Crash(folder);
  const std::string path = folder / "recovering.sqlite";
  TempFolder::Write(path, crash.database);
  TempFolder::Write(path + "-journal", crash.journal);

  auto recovered = Open(path);
  ASSERT_TRUE(recovered->IsConnected());
  EXPECT_FALSE(std::filesystem::exists(path + "-journal")) << "the journal was rolled back";
  auto other = Open(path);
  auto rs = other->SQLSelect("SELECT count(*), sum(v = zeroblob(300)) FROM big");
  ASSERT_TRUE(rs) << other->ErrorMessage();
  EXPECT_EQ(rs->IdxField(1).Int64Value(), 400);
  EXPECT_EQ(rs->IdxField(2).Int64Value(), 400) << "every row has its value from before the crash";
  EXPECT_EQ(other->SQLSelect("PRAGMA integrity_check")->IdxField(1).StringValue(), "ok");
}

TEST_F(SQLiteDatabaseTest, ChangesStayInOneTransactionUntilCommit) {
  db->AutoCommit(false);
  auto other = Open(folder / "t.sqlite");

  db->SQLExecute("INSERT INTO t(name) VALUES ('c')");
  ASSERT_FALSE(db->Error()) << db->ErrorMessage();
  EXPECT_TRUE(db->InTransaction());
  EXPECT_EQ(Count(db), 3);
  EXPECT_EQ(Count(other), 2);  // nothing is visible elsewhere before the commit

  db->Commit();
  EXPECT_FALSE(db->Error());
  EXPECT_FALSE(db->InTransaction());
  EXPECT_EQ(Count(other), 3);

  db->SQLExecute("DELETE FROM t");
  db->Rollback();
  EXPECT_FALSE(db->Error());
  EXPECT_EQ(Count(db), 3);
  EXPECT_EQ(Count(other), 3);
}

TEST_F(SQLiteDatabaseTest, ReadsNeverOpenATransactionSoVacuumStillWorks) {
  db->AutoCommit(false);
  for (const char* read : {"SELECT * FROM t", "PRAGMA journal_mode", "PRAGMA table_info(t)", "EXPLAIN DELETE FROM t",
                           "SELECT * FROM sqlite_master"}) {
    auto rs = db->SQLSelect(read);
    EXPECT_TRUE(rs) << read << ": " << db->ErrorMessage();
    EXPECT_FALSE(db->InTransaction()) << read;
  }
  auto forgotten = db->SQLSelect("SELECT * FROM t");  // stays at its first row
  forgotten.reset();
  db->SQLExecute("VACUUM");
  EXPECT_FALSE(db->Error()) << db->ErrorMessage();
  EXPECT_FALSE(db->InTransaction());
}

TEST_F(SQLiteDatabaseTest, JournalModeChangesRunOutsideTheLazyTransaction) {
  db->AutoCommit(false);
  auto rs = db->SQLSelect("PRAGMA main.journal_mode = WAL");
  ASSERT_TRUE(rs) << db->ErrorMessage();
  EXPECT_EQ(rs->IdxField(1).StringValue(), "wal");
  rs.reset();
  EXPECT_FALSE(db->InTransaction());
}

// Settings such as foreign_keys do nothing inside a transaction, so a typed PRAGMA never gets the
// automatic BEGIN: it applies at once, and a second connection sees it without a commit.
TEST_F(SQLiteDatabaseTest, PragmaAssignmentsApplyAtOnceOutsideTheLazyTransaction) {
  db->SQLExecuteScript("CREATE TABLE parent(id INTEGER PRIMARY KEY);"
                       "CREATE TABLE child(id INTEGER PRIMARY KEY, parent INTEGER REFERENCES parent(id));");
  ASSERT_FALSE(db->Error()) << db->ErrorMessage();
  db->AutoCommit(false);
  for (const char* pragma : {"pragma main.user_version = 7", "PRAGMA foreign_keys=ON",
                             "/* typed */ PRAGMA application_id(42);", "PRAGMA journal_mode = WAL"}) {
    db->SQLExecute(pragma);
    EXPECT_FALSE(db->Error()) << pragma << ": " << db->ErrorMessage();
    EXPECT_FALSE(db->InTransaction()) << pragma;
  }
  EXPECT_EQ(db->SQLSelect("PRAGMA foreign_keys")->IdxField(1).IntegerValue(), 1);
  db->SQLExecute("INSERT INTO child(parent) VALUES (99)");
  EXPECT_TRUE(db->Error()) << "a child without a parent is refused once foreign keys are on";
  db->Rollback();

  auto other = Open(folder / "t.sqlite");
  EXPECT_EQ(other->SQLSelect("PRAGMA user_version")->IdxField(1).IntegerValue(), 7);
  EXPECT_EQ(other->SQLSelect("PRAGMA application_id")->IdxField(1).IntegerValue(), 42);
  EXPECT_EQ(other->SQLSelect("PRAGMA journal_mode")->IdxField(1).StringValue(), "wal");
  // Nothing holds the file: the other connection can write.
  other->SQLExecute("INSERT INTO parent(id) VALUES (1)");
  EXPECT_FALSE(other->Error()) << other->ErrorMessage();
  // A later change still opens the lazy transaction.
  db->SQLExecute("INSERT INTO child(parent) VALUES (1)");
  EXPECT_FALSE(db->Error()) << db->ErrorMessage();
  EXPECT_TRUE(db->InTransaction());
  db->Commit();
}

TEST_F(SQLiteDatabaseTest, CommitAndRollbackWithNothingOpenDoNothing) {
  db->AutoCommit(false);
  db->Commit();
  EXPECT_FALSE(db->Error());
  db->Rollback();
  EXPECT_FALSE(db->Error());
  // The caller's own BEGIN, of any kind, is not preceded by a second one.
  int64_t rows = 2;
  for (const char* begin : {"BEGIN TRANSACTION", "BEGIN IMMEDIATE", "BEGIN EXCLUSIVE TRANSACTION"}) {
    db->SQLExecute(begin);
    EXPECT_FALSE(db->Error()) << begin << ": " << db->ErrorMessage();
    db->SQLExecute("INSERT INTO t(name) VALUES ('d')");
    db->Commit();
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(Count(Open(folder / "t.sqlite")), ++rows) << begin;
  }
}

// The counts of ended transactions tell whether some work committed changes or rolled back, however
// the end came: the program's calls, SQL it ran, the engine's own rollback after a conflict, or the
// engine's commit of a statement outside a transaction.
TEST_F(SQLiteDatabaseTest, CommitsAndRollbacksAreCountedAsTransactionsEnd) {
  struct Case {
    const char* what;
    bool autoCommit;
    std::function<void(SQLiteDatabase&)> run;
    int commits;
    int rollbacks;
  };
  const Case cases[] = {
      {"a read", false, [](SQLiteDatabase& d) { d.SQLSelect("SELECT * FROM t"); }, 0, 0},
      {"Commit and Rollback with nothing open", false,
       [](SQLiteDatabase& d) {
         d.Commit();
         d.Rollback();
       },
       0, 0},
      {"a change and Commit", false,
       [](SQLiteDatabase& d) {
         d.SQLExecute("INSERT INTO t(name) VALUES ('c')");
         d.Commit();
       },
       1, 0},
      {"a change and Rollback", false,
       [](SQLiteDatabase& d) {
         d.SQLExecute("DELETE FROM t");
         d.Rollback();
       },
       0, 1},
      {"a script that commits", false,
       [](SQLiteDatabase& d) { d.SQLExecuteScript("UPDATE t SET name = 'x'; COMMIT"); }, 1, 0},
      {"a script that rolls back", false,
       [](SQLiteDatabase& d) { d.SQLExecuteScript("UPDATE t SET name = 'y'; ROLLBACK"); }, 0, 1},
      {"a transaction that only read", false,
       [](SQLiteDatabase& d) { d.SQLExecuteScript("BEGIN; SELECT * FROM t; COMMIT"); }, 0, 0},
      {"a conflict that rolls back", false,
       [](SQLiteDatabase& d) {
         d.SQLExecute("UPDATE t SET name = 'z'");
         d.SQLExecute("INSERT OR ROLLBACK INTO t(id) VALUES (1)");
       },
       0, 1},
      {"a change outside a transaction", true,
       [](SQLiteDatabase& d) { d.SQLExecute("INSERT INTO t(name) VALUES ('d')"); }, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db->AutoCommit(c.autoCommit);
    const int64_t commits = db->CommitCount();
    const int64_t rollbacks = db->RollbackCount();
    c.run(*db);
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(db->CommitCount() - commits, c.commits);
    EXPECT_EQ(db->RollbackCount() - rollbacks, c.rollbacks);
  }
}

// A transaction the connection began for a write that the file then refused (or a record set's
// write that the table skipped), and that holds no change, ends at once with the refusal's error
// kept: its locks go, so another program can write, take its own write lock and read. One that
// holds work (a change made before, rows a statement failing half way or a trigger before a skip
// kept), or that the caller began or took a savepoint in, stays with its work until Commit.
TEST_F(SQLiteDatabaseTest, ATransactionBegunForARefusedWriteEndsAtOnceUnlessItHoldsWork) {
  constexpr const char* kScript =
      "CREATE TABLE s(id INTEGER PRIMARY KEY, n INTEGER) STRICT; INSERT INTO s VALUES (1, 10), (2, 20);"
      "CREATE TABLE u(k UNIQUE); INSERT INTO u VALUES (1), (2), (5);"
      "CREATE TABLE log(x);"
      "CREATE TRIGGER stop AFTER UPDATE ON s WHEN NEW.n = 99"
      "  BEGIN INSERT INTO log VALUES (NEW.n); SELECT RAISE(FAIL, 'stopped'); END;"
      "CREATE TRIGGER skip BEFORE UPDATE ON s WHEN NEW.n = 77 BEGIN SELECT RAISE(IGNORE); END;"
      "CREATE TRIGGER skipLogged BEFORE UPDATE ON s WHEN NEW.n = 66"
      "  BEGIN INSERT INTO log VALUES (NEW.n); SELECT RAISE(IGNORE); END;"
      "CREATE TABLE g(k INTEGER PRIMARY KEY, v UNIQUE ON CONFLICT IGNORE); INSERT INTO g VALUES (1, 'a'), (2, 'b');";
  constexpr const char* kStored =
      "SELECT (SELECT group_concat(n) FROM (SELECT n FROM s ORDER BY id)) || ';' ||"
      " (SELECT group_concat(k) FROM (SELECT k FROM u ORDER BY rowid)) || ';' ||"
      " ifnull((SELECT group_concat(x) FROM log), '')";
  const std::string strict = "19: cannot store TEXT value in INTEGER column s.n";
  auto refuseStrict = [](SQLiteDatabase& d, SQLiteDatabase&) { d.SQLExecute("UPDATE s SET n = 'abc' WHERE id = 1"); };
  // A record set's write that the table skips: the update runs and changes nothing.
  auto writeThrough = [](const char* select, Variant value) {
    return [select, value](SQLiteDatabase& d, SQLiteDatabase&) {
      auto rs = d.SQLSelect(select);
      ASSERT_TRUE(rs && !rs->EOF());
      rs->Edit();
      rs->IdxField(1).Value(value);
      rs->Update();
    };
  };
  const std::string ignored =
      "1: the change was ignored, as an ON CONFLICT IGNORE or a trigger's RAISE(IGNORE) of the table says: nothing "
      "was written";
  struct Case {
    const char* what;
    std::function<void(SQLiteDatabase& d, SQLiteDatabase& holder)> refuse;
    std::string error;
    bool ended;
    const char* stored;  // read through another connection once the window's Commit ran
  };
  const Case cases[] = {
      {"a value a STRICT column refuses", refuseStrict, strict, true, "10,20;1,2,5;"},
      {"the same value written through a record set",
       [](SQLiteDatabase& d, SQLiteDatabase&) {
         auto rs = d.SQLSelect("SELECT n FROM s WHERE id = 1");
         ASSERT_TRUE(rs);
         rs->Edit();
         rs->IdxField(1).Value(Variant("abc"));
         rs->Update();
       },
       strict, true, "10,20;1,2,5;"},
      {"an insert a UNIQUE column refuses",
       [](SQLiteDatabase& d, SQLiteDatabase&) {
         DatabaseRecord record;
         record.ColumnValue("k", Variant(int64_t(1)));
         d.InsertRecord("u", record);
       },
       "19: UNIQUE constraint failed: u.k", true, "10,20;1,2,5;"},
      {"a write while another program holds the write lock",
       [](SQLiteDatabase& d, SQLiteDatabase& holder) {
         holder.SQLExecute("BEGIN IMMEDIATE");
         holder.SQLExecute("UPDATE s SET n = 21 WHERE id = 2");
         ASSERT_FALSE(holder.Error()) << holder.ErrorMessage();
         d.SQLExecute("UPDATE s SET n = 11 WHERE id = 1");
       },
       "5: database is locked", true, "10,21;1,2,5;"},
      {"a record set's write a column's ON CONFLICT IGNORE skips",
       writeThrough("SELECT v FROM g WHERE k = 2", Variant("a")), ignored, true, "10,20;1,2,5;"},
      {"a record set's write a trigger's RAISE(IGNORE) skips",
       writeThrough("SELECT n FROM s WHERE id = 1", Variant(int64_t(77))), ignored, true, "10,20;1,2,5;"},
      {"a record set's write skipped after the trigger's own insert",
       writeThrough("SELECT n FROM s WHERE id = 1", Variant(int64_t(66))), ignored, false, "10,20;1,2,5;66"},
      {"a refused write after a change that waits",
       [&](SQLiteDatabase& d, SQLiteDatabase& holder) {
         d.SQLExecute("INSERT INTO u VALUES (7)");
         refuseStrict(d, holder);
       },
       strict, false, "10,20;1,2,5,7;"},
      {"an UPDATE OR FAIL that changed a row before it failed",
       [](SQLiteDatabase& d, SQLiteDatabase&) { d.SQLExecute("UPDATE OR FAIL u SET k = k + 3"); },
       "19: UNIQUE constraint failed: u.k", false, "10,20;4,2,5;"},
      {"a trigger's RAISE(FAIL) after its own insert",
       [](SQLiteDatabase& d, SQLiteDatabase&) { d.SQLExecute("UPDATE s SET n = 99 WHERE id = 1"); },
       "19: stopped", false, "99,20;1,2,5;99"},
      {"a refused write in a transaction the caller began",
       [&](SQLiteDatabase& d, SQLiteDatabase& holder) {
         d.SQLExecute("BEGIN");
         refuseStrict(d, holder);
       },
       strict, false, "10,20;1,2,5;"},
      {"a refused write after the caller's SAVEPOINT",
       [&](SQLiteDatabase& d, SQLiteDatabase& holder) {
         d.SQLExecute("SAVEPOINT mine");
         refuseStrict(d, holder);
       },
       strict, false, "10,20;1,2,5;"},
  };
  int files = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = folder / ("refused-" + std::to_string(++files) + ".sqlite");
    auto d = Open(path, true);
    d->SQLExecuteScript(kScript);
    EXPECT_FALSE(d->Error()) << d->ErrorMessage();
    if (d->Error()) continue;
    d->AutoCommit(false);
    auto holder = Open(path);
    auto other = Open(path);

    c.refuse(*d, *holder);
    EXPECT_EQ(std::to_string(d->ErrorCode()) + ": " + d->ErrorMessage(), c.error);
    EXPECT_EQ(d->InTransaction(), !c.ended);
    // The holder of the write lock can finish its own work.
    if (holder->InTransaction()) {
      holder->Commit();
      EXPECT_FALSE(holder->Error()) << "the holder's commit: " << holder->ErrorMessage();
    }
    // Another program takes the write lock, or finds the work that waits holding it; it reads.
    other->SQLExecute("BEGIN IMMEDIATE");
    EXPECT_EQ(other->Error(), !c.ended) << "another program's BEGIN IMMEDIATE: " << other->ErrorMessage();
    other->Rollback();
    auto read = other->SQLSelect("SELECT count(*) FROM s");
    EXPECT_TRUE(read) << "a plain read: " << other->ErrorMessage();
    read.reset();

    d->Commit();
    EXPECT_FALSE(d->Error()) << d->ErrorMessage();
    auto rs = other->SQLSelect(kStored);
    EXPECT_TRUE(rs) << other->ErrorMessage();
    if (!rs) continue;
    EXPECT_EQ(rs->IdxField(1).StringValue(), c.stored);
  }
}

// Every rename of a table is listed with its schema, and a rollback or a ROLLBACK TO a savepoint
// lists the way back, so that following the list from the old name ends at the table's name now;
// a drop and a new table that takes the dropped one's root page is no rename, nor is any other
// ALTER TABLE.
TEST_F(SQLiteDatabaseTest, RenamedTablesAreListedAndARollbackListsTheWayBack) {
  struct Case {
    const char* what;
    bool autoCommit;
    std::function<void(SQLiteDatabase&)> run;
    const char* listed;
    const char* nowCalled;  // the table that was t, followed through the list
  };
  auto script = [](const char* sql) { return [sql](SQLiteDatabase& d) { d.SQLExecuteScript(sql); }; };
  const Case cases[] = {
      {"committed", false, script("ALTER TABLE t RENAME TO u; COMMIT"), "main t>u", "u"},
      {"rolled back", false, script("ALTER TABLE t RENAME TO u; ROLLBACK"), "main t>u, main u>t", "t"},
      {"the last statement of a select", false,
       [](SQLiteDatabase& d) { d.SQLSelectScript("ALTER TABLE t RENAME TO u"); }, "main t>u", "u"},
      {"renamed twice, then a new table of the old name", false,
       script("ALTER TABLE t RENAME TO u; ALTER TABLE u RENAME TO v; CREATE TABLE t (x)"), "main t>u, main u>v", "v"},
      // The engine takes no rename to the same name in other letters: it goes by another name.
      {"in letter case only", false, script("ALTER TABLE t RENAME TO s; ALTER TABLE s RENAME TO T"),
       "main t>s, main s>T", "T"},
      {"a committed rename stays when a later one is rolled back", false,
       script("ALTER TABLE t RENAME TO u; COMMIT; ALTER TABLE u RENAME TO v; ROLLBACK"), "main t>u, main u>v, main v>u",
       "u"},
      {"a script that fails after the rename", false,
       [](SQLiteDatabase& d) {
         d.SQLExecuteScript("ALTER TABLE t RENAME TO u; ALTER TABLE nowhere RENAME TO x");
         EXPECT_TRUE(d.Error());
         d.Rollback();
       },
       "main t>u, main u>t", "t"},
      {"a connection that commits each statement", true, script("ALTER TABLE t RENAME TO u"), "main t>u", "u"},
      {"a temporary table", false, script("CREATE TEMP TABLE x (a); ALTER TABLE temp.x RENAME TO y"), "temp x>y", "t"},
      {"other changes of the table", false,
       script("ALTER TABLE t ADD COLUMN c; ALTER TABLE t RENAME COLUMN name TO title; ALTER TABLE t DROP COLUMN c"), "",
       "t"},
      {"a drop and a new table in its place", false, script("DROP TABLE t; CREATE TABLE u (x); COMMIT"), "", "t"},
      // A ROLLBACK TO undoes the renames since its savepoint without the rollback of a transaction.
      {"undone back to a savepoint", false, script("SAVEPOINT s; ALTER TABLE t RENAME TO c; ROLLBACK TO s"),
       "main t>c, main c>t", "t"},
      {"undone back to a savepoint, then released", false,
       script("SAVEPOINT s; ALTER TABLE t RENAME TO c; ROLLBACK TO s; RELEASE s"), "main t>c, main c>t", "t"},
      {"undone back to a savepoint the run had begun a transaction before", false,
       script("CREATE TABLE x (a); SAVEPOINT s; ALTER TABLE t RENAME TO c; ROLLBACK TRANSACTION TO SAVEPOINT S; "
              "COMMIT"),
       "main t>c, main c>t", "t"},
      {"only the renames after the savepoint rolled back to", false,
       script("ALTER TABLE t RENAME TO a; SAVEPOINT s; ALTER TABLE a RENAME TO b; SAVEPOINT inner; "
              "ALTER TABLE b RENAME TO c; ROLLBACK TO s"),
       "main t>a, main a>b, main b>c, main c>b, main b>a", "a"},
      {"a savepoint rolled back to twice undoes each rename once", false,
       script("SAVEPOINT s; ALTER TABLE t RENAME TO a; ROLLBACK TO s; ALTER TABLE t RENAME TO b; ROLLBACK TO s; "
              "RELEASE s"),
       "main t>a, main a>t, main t>b, main b>t", "t"},
      {"a released savepoint's renames stay", false,
       script("SAVEPOINT s; SAVEPOINT inner; ALTER TABLE t RENAME TO a; RELEASE inner; ROLLBACK TO s"),
       "main t>a, main a>t", "t"},
      {"released, then the transaction rolled back", false,
       script("SAVEPOINT s; ALTER TABLE t RENAME TO a; RELEASE s; BEGIN; ALTER TABLE a RENAME TO b; SAVEPOINT p; "
              "ALTER TABLE b RENAME TO c; ROLLBACK TO p; ROLLBACK"),
       "main t>a, main a>b, main b>c, main c>b, main b>c, main c>b, main b>a", "a"},
      {"a failed ROLLBACK TO undoes nothing", false,
       [](SQLiteDatabase& d) {
         d.SQLExecuteScript("SAVEPOINT s; ALTER TABLE t RENAME TO a; ROLLBACK TO nowhere");
         EXPECT_TRUE(d.Error());
       },
       "main t>a", "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto d = Open(folder / (std::string("renames-") + std::to_string(&c - cases) + ".sqlite"), true);
    d->SQLExecute("CREATE TABLE t (a)");
    EXPECT_FALSE(d->Error()) << d->ErrorMessage();
    if (d->Error()) continue;
    d->AutoCommit(c.autoCommit);
    const size_t before = d->Renames().size();
    c.run(*d);
    std::string listed, name = "t";
    for (size_t i = before; i < d->Renames().size(); ++i) {
      const auto& r = d->Renames()[i];
      listed += (i > before ? ", " : "") + r.schema + " " + r.from + ">" + r.to;
      if (r.schema == "main" && sqlite3_stricmp(r.from.c_str(), name.c_str()) == 0) name = r.to;
    }
    EXPECT_EQ(listed, c.listed);
    EXPECT_EQ(name, c.nowCalled);
    d->Close();
  }
}

TEST_F(SQLiteDatabaseTest, AReadOnlyConnectionReadsAndWritesNothing) {
  db->SQLSelect("PRAGMA journal_mode = WAL");
  db->Close();
  const std::string before = TempFolder::Read(folder / "t.sqlite");
  auto reader = std::make_shared<SQLiteDatabase>();
  reader->DatabaseFile(FolderItem::Create(folder / "t.sqlite"));
  ASSERT_TRUE(reader->ConnectReadOnly()) << reader->ErrorMessage();
  EXPECT_EQ(Count(reader), 2);
  reader->SQLExecute("INSERT INTO t(name) VALUES ('d')");
  EXPECT_EQ(reader->ErrorCode(), 8);  // SQLITE_READONLY
  reader->Close();
  EXPECT_EQ(TempFolder::Read(folder / "t.sqlite"), before);
}

TEST_F(SQLiteDatabaseTest, ClosingLeavingTheLogKeepsTheFileAndItsLogAsTheyWere) {
  db->SQLSelect("PRAGMA journal_mode = WAL");
  db->Close();
  const std::string before = TempFolder::Read(folder / "t.sqlite");
  auto writer = Open(folder / "t.sqlite");
  writer->SQLExecute("INSERT INTO t(name) VALUES ('in the log')");
  writer->Commit();
  writer->CloseLeavingLog();
  EXPECT_EQ(TempFolder::Read(folder / "t.sqlite"), before);
  EXPECT_GT(std::filesystem::file_size(folder / "t.sqlite-wal"), 0u);
  EXPECT_EQ(Count(Open(folder / "t.sqlite")), 3) << "the row is in the log beside the file";
}

TEST_F(SQLiteDatabaseTest, ErrorStateDescribesTheLastCallWithThePrimaryCode) {
  EXPECT_EQ(db->SQLSelect("SELECT * FROM x"), nullptr);
  EXPECT_TRUE(db->Error());
  EXPECT_EQ(db->ErrorCode(), SQLiteResult::Error);
  EXPECT_EQ(db->ErrorMessage(), "no such table: x");

  db->SQLExecute("INSERT INTO t(id, name) VALUES (1, 'dup')");
  EXPECT_EQ(db->ErrorCode(), SQLiteResult::Constraint);  // not its extended code
  EXPECT_NE(db->ErrorMessage().find("UNIQUE"), std::string::npos);

  db->SQLExecute("   ");  // blank text is no statement and no error
  EXPECT_FALSE(db->Error());
  EXPECT_EQ(db->ErrorCode(), SQLiteResult::OK);
  EXPECT_EQ(db->ErrorMessage(), "");
}

TEST_F(SQLiteDatabaseTest, OneStatementRunsButTextWithASecondRunsNothing) {
  db->SQLExecute("INSERT INTO t(name) VALUES ('ok'); -- trailing remark\n");
  EXPECT_FALSE(db->Error()) << db->ErrorMessage();
  db->SQLExecute("INSERT INTO t(name) VALUES ('one'); INSERT INTO t(name) VALUES ('two')");
  EXPECT_TRUE(db->Error());
  EXPECT_EQ(db->ErrorCode(), SQLiteResult::Error);
  EXPECT_EQ(db->SQLSelect("SELECT 1; DROP TABLE t"), nullptr);
  EXPECT_EQ(Count(db), 3);
}

TEST_F(SQLiteDatabaseTest, ScriptsRunEveryStatementInOrderAndStopAtTheFirstError) {
  auto rs = db->SQLSelectScript("CREATE TABLE u(x); INSERT INTO u VALUES (7); SELECT x FROM u;");
  ASSERT_TRUE(rs) << db->ErrorMessage();
  EXPECT_EQ(rs->IdxField(1).IntegerValue(), 7);

  db->SQLExecuteScript("INSERT INTO u VALUES (8); INSERT INTO nowhere VALUES (1); INSERT INTO u VALUES (9)");
  EXPECT_EQ(db->ErrorMessage(), "no such table: nowhere");
  EXPECT_EQ(Count(db, "u"), 2);
}

// A failing script tells where its failing statement begins (past the blanks and comments before
// it) and how many statements ran before it, whether it fails to prepare, to run, or on a row.
TEST_F(SQLiteDatabaseTest, AFailingScriptTellsWhereItsFailingStatementBegins) {
  db->SQLExecute("CREATE TABLE u(x UNIQUE CHECK (x < 100))");
  const struct {
    const char* text;
    const char* failing;  // the text from the failing statement on
    int64_t ranBefore;
  } cases[] = {
      {"INSERT INTO u VALUES (1);\nINSERT INTO u VALUES (1);", "INSERT INTO u VALUES (1);", 1},
      {"INSERT INTO u VALUES (2); -- a remark\n/* and another */\n  INSERT INTO u VALUES (200)",
       "INSERT INTO u VALUES (200)", 1},
      {"INSERT INTO u VALUES (3);;\r\nINSERT INTO u\r\n VALUES (4);\r\nSELEC 1", "SELEC 1", 2},
      {"INSERT INTO nowhere VALUES (1)", "INSERT INTO nowhere VALUES (1)", 0},
  };
  for (const auto& c : cases) {
    db->SQLExecute("DELETE FROM u");
    db->SQLExecuteScript(c.text);
    EXPECT_TRUE(db->Error()) << c.text;
    const std::string text = c.text;
    EXPECT_LT(db->ScriptStatementOffset(), text.size()) << c.text;
    if (db->ScriptStatementOffset() < text.size()) {
      EXPECT_EQ(text.substr(db->ScriptStatementOffset()), c.failing) << c.text;
    }
    EXPECT_EQ(db->ScriptStatementsRun(), c.ranBefore) << c.text;
  }
  // The rows of the last statement: it is the one the offset names while its rows are read.
  auto rs = db->SQLSelectScript("INSERT INTO u VALUES (5);\n SELECT x FROM u");
  ASSERT_TRUE(rs) << db->ErrorMessage();
  EXPECT_EQ(db->ScriptStatementOffset(), 27u);
  EXPECT_EQ(db->ScriptStatementsRun(), 1);
}

// After a failing script: how many of the statements before the failing one its own last commit
// wrote (COMMIT, END, a RELEASE that commits), as another connection reads the file.
TEST_F(SQLiteDatabaseTest, AFailingScriptTellsHowManyStatementsItsOwnCommitWrote) {
  db->SQLExecute("CREATE TABLE u(x UNIQUE)");
  db->AutoCommit(false);
  auto other = Open(folder / "t.sqlite", false);
  const struct {
    const char* text;
    int64_t ran;
    int64_t committed;
    int64_t inFile;  // rows of u another connection reads once the failed run's open work is gone
  } cases[] = {
      {"INSERT INTO u VALUES (1); INSERT INTO u VALUES (1)", 1, 0, 0},
      {"BEGIN; INSERT INTO u VALUES (1); COMMIT; INSERT INTO u VALUES (2); INSERT INTO u VALUES (2)", 4, 3, 1},
      {"INSERT INTO u VALUES (1); END; SAVEPOINT a; INSERT INTO u VALUES (2); RELEASE a; INSERT INTO u VALUES (3);"
       " INSERT INTO u VALUES (1)",
       6, 5, 2},
      {"INSERT INTO u VALUES (1); COMMIT; INSERT INTO u VALUES (2); ROLLBACK; INSERT INTO u VALUES (1)", 4, 2, 1},
  };
  for (const auto& c : cases) {
    db->SQLExecute("DELETE FROM u");
    db->Commit();
    db->SQLExecuteScript(c.text);
    EXPECT_TRUE(db->Error()) << c.text;
    EXPECT_EQ(db->ScriptStatementsRun(), c.ran) << c.text;
    EXPECT_EQ(db->ScriptStatementsCommitted(), c.committed) << c.text;
    db->Rollback();
    EXPECT_EQ(Count(other, "u"), c.inFile) << c.text;
  }
  // A script that ran whole tells its last commit too; the next one starts again from none.
  db->SQLExecuteScript("INSERT INTO u VALUES (9); COMMIT; SELECT 1");
  EXPECT_EQ(db->ScriptStatementsCommitted(), 2);
  db->SQLExecuteScript("SELEC");
  EXPECT_EQ(db->ScriptStatementsCommitted(), 0);
}

// The engine reads each statement where it lies in the script: whatever follows a statement (a
// remark, blanks, lone ";", a ";" inside a literal, a trigger body, a last statement with no ";")
// reaches it as written, and the last statement's rows are the record set's.
TEST_F(SQLiteDatabaseTest, EveryStatementOfAScriptRunsWhateverFollowsIt) {
  db->SQLExecute("CREATE TABLE u(x)");
  const struct {
    const char* text;
    const char* rows;  // u's x values afterwards, as the file holds them
  } cases[] = {
      {"INSERT INTO u VALUES (1); -- a remark; with a semicolon\nINSERT INTO u VALUES (2);", "1,2"},
      {"INSERT INTO u VALUES (1); /* a remark; */ INSERT INTO u VALUES (2)", "1,2"},
      {"INSERT INTO u VALUES (1);\nINSERT INTO u VALUES (2) -- the last, with no line end", "1,2"},
      {"INSERT INTO u VALUES (1);;; \n\t ; ", "1"},
      {"INSERT INTO u VALUES ('a;b'); INSERT INTO u VALUES (2)", "a;b,2"},
      {"\r\nINSERT INTO u VALUES (1);\r\nINSERT INTO u VALUES (2);\r\n", "1,2"},
      {"INSERT INTO u VALUES (1); /* a remark left open; INSERT INTO u VALUES (2)", "1"},
      {"CREATE TEMP TRIGGER w AFTER INSERT ON u WHEN new.x = 1 BEGIN INSERT INTO u VALUES (10); "
       "INSERT INTO u VALUES (11); END; INSERT INTO u VALUES (1); DROP TRIGGER w",
       "1,10,11"},
  };
  auto other = Open(folder / "t.sqlite");
  for (const auto& c : cases) {
    db->SQLExecute("DELETE FROM u");
    db->SQLExecuteScript(c.text);
    EXPECT_FALSE(db->Error()) << c.text << ": " << db->ErrorMessage();
    auto rs = other->SQLSelect("SELECT group_concat(x) FROM (SELECT x FROM u ORDER BY rowid)");
    EXPECT_TRUE(rs) << c.text << ": " << other->ErrorMessage();
    if (!rs) continue;
    EXPECT_EQ(rs->IdxField(1).StringValue(), c.rows) << c.text;
  }
  db->SQLExecute("DELETE FROM u");
  auto rs = db->SQLSelectScript("INSERT INTO u VALUES (3); SELECT count(*), max(x) FROM u; -- done\n");
  ASSERT_TRUE(rs && !rs->EOF()) << db->ErrorMessage();
  EXPECT_EQ(rs->IdxField(1).Int64Value(), 1);
  EXPECT_EQ(rs->IdxField(2).StringValue(), "3");
}

// A script of many statements whose last one fails: every statement before it ran, in order, and
// the error is the last one's.
TEST_F(SQLiteDatabaseTest, ALongScriptRunsToItsFailingLastStatement) {
  db->AutoCommit(false);
  std::string script = "CREATE TABLE u(x);\n";
  for (int i = 1; i <= 20000; ++i) script += "INSERT INTO u VALUES (" + std::to_string(i) + ");\n";
  db->SQLExecuteScript(script + "INSERT INTO nowhere VALUES (1);\n-- the end\n");
  EXPECT_EQ(db->ErrorMessage(), "no such table: nowhere");
  db->Commit();
  auto rs = Open(folder / "t.sqlite")->SQLSelect("SELECT count(*), sum(x) FROM u");
  ASSERT_TRUE(rs);
  EXPECT_EQ(rs->IdxField(1).Int64Value(), 20000);
  EXPECT_EQ(rs->IdxField(2).Int64Value(), int64_t(20000) * 20001 / 2);
}

// What the connection keeps to tell a schema change (statements of its own, prepared once) never
// keeps the file open once it closes: the write-ahead log goes with the last connection.
TEST_F(SQLiteDatabaseTest, ClosingAfterSchemaStatementsLeavesNoLogBehind) {
  db->SQLSelect("PRAGMA journal_mode = WAL");
  db->AutoCommit(false);
  db->SQLExecuteScript("CREATE TABLE IF NOT EXISTS t(x); CREATE TABLE u(x); DROP TABLE u");
  ASSERT_FALSE(db->Error()) << db->ErrorMessage();
  db->Commit();
  db->Close();
  EXPECT_FALSE(std::filesystem::exists(folder / "t.sqlite-wal"));
  EXPECT_FALSE(std::filesystem::exists(folder / "t.sqlite-shm"));
}

TEST_F(SQLiteDatabaseTest, ANulCharacterIsAnErrorAtItsPlaceAndNothingFromThereOnRuns) {
  using namespace std::string_literals;
  db->SQLExecute("CREATE TABLE u(x)");
  struct Case {
    std::string text;
    int64_t rows;  // statements wholly before the NUL run
    std::string place;
  } cases[] = {
      {"INSERT INTO u VALUES (1);\r\nINSERT INTO u VALUES (2);\0INSERT INTO u VALUES (3);"s, 2, "line 2, column 26"},
      {"INSERT INTO u VALUES (1); INSERT INTO u VALUES (2)\0, (3)"s, 1, "line 1, column 51"},
      {"INSERT INTO u VALUES (1); -- fine\0\nDROP TABLE t"s, 1, "line 1, column 34"},
      {"\0INSERT INTO u VALUES (1)"s, 0, "line 1, column 1"},
      {"INSERT INTO u VALUES ('\xC3\xA9\0'); DROP TABLE t"s, 0, ""},  // inside a literal: the engine refuses it
      // A ";" in a comment does not end the statement the NUL cuts off.
      {"INSERT INTO u VALUES (1), (2); DELETE FROM u -- only where x;\0WHERE x = 2;"s, 2, "line 1, column 62"},
      {"INSERT INTO u VALUES (1), (2); DELETE FROM u /* only where x;\0*/ WHERE x = 2;"s, 2, "line 1, column 62"},
  };
  for (bool select : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.text + (select ? " (select)" : ""));
      db->SQLExecute("DELETE FROM u");
      if (select) {
        EXPECT_EQ(db->SQLSelectScript(c.text), nullptr);
      } else {
        db->SQLExecuteScript(c.text);
      }
      EXPECT_TRUE(db->Error());
      EXPECT_EQ(db->ErrorCode(), SQLiteResult::Error);
      if (!c.place.empty()) {
        EXPECT_EQ(db->ErrorMessage(), "a NUL character at " + c.place + " ends the text; nothing from there on was run");
      }
      EXPECT_EQ(Count(db, "u"), c.rows);
      EXPECT_EQ(Count(db), 2) << "t is still there";
    }
  }
  // A single statement of the program's own with a NUL runs nothing at all.
  db->SQLExecute("DELETE FROM u");
  db->SQLExecute("INSERT INTO u VALUES (1);\0"s);
  EXPECT_TRUE(db->Error());
  EXPECT_EQ(db->SQLSelect("SELECT 1\0; DROP TABLE t"s), nullptr);
  EXPECT_EQ(Count(db, "u"), 0);
  EXPECT_EQ(Count(db), 2);
}

TEST_F(SQLiteDatabaseTest, SelectGivesAnEmptySetForNoRowsAndNoneOnFailure) {
  auto none = db->SQLSelect("SELECT name FROM t WHERE 0");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->EOF());
  EXPECT_EQ(none->FieldCount(), 1);
  EXPECT_EQ(none->IdxField(1).Name(), "name");

  auto insert = db->SQLSelect("INSERT INTO t(name) VALUES ('x')");
  ASSERT_TRUE(insert);
  EXPECT_TRUE(insert->EOF());
  EXPECT_EQ(insert->FieldCount(), 0);
  EXPECT_EQ(db->LastRowID(), 3);

  EXPECT_EQ(db->SQLSelect("SELEKT 1"), nullptr);
  EXPECT_EQ(db->ErrorCode(), SQLiteResult::Error);
}

TEST_F(SQLiteDatabaseTest, FieldsReadEachStorageClassAsItsKind) {
  auto rs = db->SQLSelect("SELECT NULL, 7, 5000000000, 0.1, 'Zoë', x'ff00fe' AS raw");
  ASSERT_TRUE(rs);
  EXPECT_EQ(rs->IdxField(1).Value().Type(), Variant::TypeNil);
  EXPECT_EQ(rs->IdxField(1).StringValue(), "");
  EXPECT_EQ(rs->IdxField(2).Value().Type(), Variant::TypeInt32);
  EXPECT_EQ(rs->IdxField(3).Value().Type(), Variant::TypeInt64);
  EXPECT_EQ(rs->IdxField(3).Int64Value(), 5000000000);
  EXPECT_EQ(rs->IdxField(3).StringValue(), "5000000000");
  EXPECT_EQ(rs->IdxField(4).Value().Type(), Variant::TypeDouble);
  EXPECT_EQ(rs->IdxField(4).DoubleValue(), 0.1);
  EXPECT_EQ(rs->IdxField(4).StringValue(), "0.1");
  EXPECT_EQ(rs->IdxField(5).StringValue(), "Zoë");
  EXPECT_EQ(rs->Field("RAW").StringValue(), std::string("\xff\x00\xfe", 3));  // bytes as they are
  using Storage = DatabaseField::Storage;
  const Storage classes[] = {Storage::Null, Storage::Integer, Storage::Integer, Storage::Real, Storage::Text, Storage::Blob};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(rs->IdxField(i + 1).StorageClass(), classes[i]) << i;
  EXPECT_EQ(rs->IdxField(5).Bytes(), "Zoë");
  EXPECT_EQ(rs->IdxField(6).Bytes(), std::string_view("\xff\x00\xfe", 3));
  EXPECT_EQ(rs->IdxField(2).Bytes(), "");
  EXPECT_TRUE(rs->IdxField(0).IsNil());
  EXPECT_TRUE(rs->IdxField(7).IsNil());
  EXPECT_THROW(rs->Field("nothing").Value(), NilObjectException);
}

TEST_F(SQLiteDatabaseTest, BooleanValueReadsStoredFlags) {
  auto rs = db->SQLSelect("SELECT 1, 0, '', 'true', '1', 2, NULL");
  ASSERT_TRUE(rs);
  std::vector<bool> expected{true, false, false, true, true, true, false};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(rs->IdxField(i + 1).BooleanValue(), expected[i]) << i;
}

TEST_F(SQLiteDatabaseTest, RecordSetWalksRowsAndReleasesItsStatement) {
  auto rs = db->SQLSelect("SELECT name FROM t ORDER BY id");
  ASSERT_TRUE(rs);
  std::vector<std::string> names;
  for (; !rs->EOF(); rs->MoveNext()) names.push_back(rs->IdxField(1).StringValue());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(rs->IdxField(1).Value().IsNull());

  // A record set left on its first row and dropped does not block a DROP TABLE.
  db->SQLSelect("SELECT * FROM t");
  db->SQLExecute("DROP TABLE t");
  EXPECT_FALSE(db->Error()) << db->ErrorMessage();
}

TEST_F(SQLiteDatabaseTest, ClosingEndsLiveRecordSets) {
  auto rs = db->SQLSelect("SELECT name FROM t");
  ASSERT_TRUE(rs);
  auto field = rs->IdxField(1);
  db->Close();
  EXPECT_TRUE(rs->EOF());
  EXPECT_TRUE(field.Value().IsNull());
  rs->MoveNext();
  EXPECT_EQ(db->SQLSelect("SELECT 1"), nullptr);
  EXPECT_TRUE(db->Error());
}

TEST_F(SQLiteDatabaseTest, FieldSchemaMarksOnlyTheRowidKeyAsCode19) {
  db->SQLExecuteScript(
      "CREATE TABLE pair(a INTEGER, b INTEGER, c, PRIMARY KEY(a, b));"
      "CREATE TABLE big(id BIGINT PRIMARY KEY, v TEXT);"
      "CREATE TABLE norowid(id INTEGER PRIMARY KEY, v) WITHOUT ROWID;"
      "CREATE TABLE desckey(id INTEGER PRIMARY KEY DESC, v);"
      "CREATE TABLE lower(id integer primary key, v VARCHAR(10), r DOUBLE, b BLOB);");
  ASSERT_FALSE(db->Error()) << db->ErrorMessage();
  struct Case {
    const char* table;
    std::vector<int> codes;
    std::vector<bool> primary;
  };
  for (const Case& c : std::vector<Case>{{"t", {19, 5, 7}, {true, false, false}},
                                         {"pair", {3, 3, 14}, {true, true, false}},
                                         {"big", {3, 5}, {true, false}},
                                         {"norowid", {3, 14}, {true, false}},
                                         {"desckey", {3, 14}, {true, false}},
                                         {"lower", {19, 5, 7, 14}, {true, false, false, false}}}) {
    auto rs = db->FieldSchema(c.table);
    EXPECT_TRUE(rs) << c.table;
    if (!rs) continue;
    std::vector<int> codes;
    std::vector<bool> primary;
    for (; !rs->EOF(); rs->MoveNext()) {
      codes.push_back(rs->IdxField(2).IntegerValue());
      primary.push_back(rs->IdxField(3).BooleanValue());
    }
    EXPECT_EQ(codes, c.codes) << c.table;
    EXPECT_EQ(primary, c.primary) << c.table;
  }
  EXPECT_EQ(db->FieldSchema("nosuchtable"), nullptr);
  EXPECT_EQ(db->FieldSchema("t")->IdxField(1).StringValue(), "id");
}

// A TEMP table, and an attached database's, may have the name of one of the file's: the calls that
// take a table name answer for the table of the schema they are given ("main" when none is).
TEST_F(SQLiteDatabaseTest, TheTableCallsAnswerForTheTableOfTheirSchema) {
  db->SQLExecute("ATTACH " + std::string("'") + std::string(folder / "aux.sqlite") + "' AS aux");
  db->SQLExecuteScript(
      "CREATE TEMP TABLE t(rowid ANY, code INTEGER PRIMARY KEY, v ANY) STRICT;"
      "CREATE TABLE aux.t(x TEXT PRIMARY KEY) WITHOUT ROWID, STRICT;"
      "CREATE TEMP VIEW v AS SELECT 1 AS a;");
  ASSERT_FALSE(db->Error()) << db->ErrorMessage();
  struct Case {
    const char* schema;
    const char* table;
    std::vector<std::string> columns;
    std::vector<int> codes;
    bool strict, rowid;
    const char* rowidName;
  };
  for (const Case& c : std::vector<Case>{{"main", "t", {"id", "name", "amount"}, {19, 5, 7}, false, true, "rowid"},
                                         {"temp", "t", {"rowid", "code", "v"}, {13, 19, 13}, true, true, "_rowid_"},
                                         {"aux", "t", {"x"}, {5}, true, false, ""},
                                         {"temp", "v", {"a"}, {14}, false, true, "rowid"},
                                         {"main", "v", {}, {}, false, true, "rowid"}}) {
    SCOPED_TRACE(std::string(c.schema) + "." + c.table);
    std::vector<std::string> columns;
    std::vector<int> codes;
    for (auto rs = db->FieldSchema(c.table, c.schema); rs && !rs->EOF(); rs->MoveNext()) {
      columns.push_back(rs->IdxField(1).StringValue());
      codes.push_back(rs->IdxField(2).IntegerValue());
    }
    EXPECT_EQ(columns, c.columns);
    EXPECT_EQ(codes, c.codes);
    EXPECT_EQ(db->IsStrict(c.table, c.schema), c.strict);
    EXPECT_EQ(db->HasRowID(c.table, c.schema), c.rowid);
    EXPECT_EQ(db->RowIDName(c.table, c.schema), c.rowidName);
  }
  EXPECT_EQ(db->FieldSchema("t")->IdxField(1).StringValue(), "id") << "the file's own when no schema is named";
  EXPECT_FALSE(db->IsStrict("t"));

  DatabaseRecord record;
  record.Column("v", "temp row");
  db->InsertRecord("t", record, "temp");
  ASSERT_FALSE(db->Error()) << db->ErrorMessage();
  record = DatabaseRecord();
  record.Column("name", "main row");
  db->InsertRecord("t", record);
  ASSERT_FALSE(db->Error()) << db->ErrorMessage();
  EXPECT_EQ(Count(db, "temp.t"), 1);
  EXPECT_EQ(Count(db, "main.t"), 3);
}

TEST_F(SQLiteDatabaseTest, InsertRecordBindsValuesAsTheyAre) {
  DatabaseRecord record;
  record.Column("name", "O'Brien\"); DROP TABLE t; --");
  record.Column("amount", "2.5");
  db->InsertRecord("t", record);
  ASSERT_FALSE(db->Error()) << db->ErrorMessage();
  int64_t id = db->LastRowID();
  auto rs = db->SQLSelect("SELECT name, amount FROM t WHERE id = " + std::to_string(id));
  ASSERT_TRUE(rs && !rs->EOF());
  EXPECT_EQ(rs->IdxField(1).StringValue(), "O'Brien\"); DROP TABLE t; --");
  EXPECT_EQ(rs->IdxField(2).Value().Type(), Variant::TypeDouble);  // the column's affinity decides

  db->InsertRecord("missing", record);
  EXPECT_TRUE(db->Error());
  EXPECT_EQ(db->ErrorMessage(), "no such table: main.missing");
}

TEST_F(SQLiteDatabaseTest, EditAndUpdateWriteTheFieldBackToItsRow) {
  db->SQLExecute("INSERT INTO t(id, name) VALUES (5000000000, 'far')");
  auto rs = db->SQLSelect("SELECT [name] FROM [t] WHERE rowID = 5000000000");
  ASSERT_TRUE(rs && !rs->EOF());
  rs->Edit();
  rs->IdxField(1).StringValue("near");
  rs->Update();
  EXPECT_FALSE(db->Error()) << db->ErrorMessage();
  rs.reset();
  EXPECT_EQ(db->SQLSelect("SELECT name FROM t WHERE id = 5000000000")->IdxField(1).StringValue(), "near");
  EXPECT_EQ(db->SQLSelect("SELECT name FROM t WHERE id = 1")->IdxField(1).StringValue(), "a");

  // The second row of a walk is found again by its place and its values.
  auto walk = db->SQLSelect("SELECT name, amount FROM t ORDER BY id");
  walk->MoveNext();
  walk->Edit();
  walk->Field("amount").Value(Variant(9.75));
  walk->Update();
  EXPECT_FALSE(db->Error()) << db->ErrorMessage();
  walk.reset();
  EXPECT_EQ(db->SQLSelect("SELECT amount FROM t WHERE id = 2")->IdxField(1).DoubleValue(), 9.75);

  // A computed field has no table column to write to.
  auto computed = db->SQLSelect("SELECT upper(name) FROM t WHERE id = 1");
  computed->Edit();
  computed->IdxField(1).StringValue("Z");
  computed->Update();
  EXPECT_TRUE(db->Error());
  // Update without Edit fails and writes nothing.
  auto plain = db->SQLSelect("SELECT name FROM t WHERE id = 2");
  plain->Update();
  EXPECT_TRUE(db->Error());
}

TEST_F(SQLiteDatabaseTest, AnEditOfTheRowidsColumnTellsWhereTheRowWent) {
  db->SQLExecute("CREATE TABLE k (rowid INTEGER PRIMARY KEY, name TEXT)");  // "rowid" is the key itself
  db->SQLExecute("INSERT INTO k VALUES (1, 'one'), (2, 'two')");
  for (const auto& [sql, column, value, after] :
       std::vector<std::tuple<std::string, std::string, Variant, int64_t>>{
           {"SELECT id FROM t WHERE id = 1", "id", Variant("7"), 7},
           {"SELECT name FROM t WHERE id = 7", "name", Variant("seven"), 7},
           {"SELECT rowid FROM k WHERE name = 'two'", "rowid", Variant(int64_t(5000000000)), 5000000000}}) {
    SCOPED_TRACE(sql);
    auto rs = db->SQLSelect(sql);
    EXPECT_TRUE(rs && !rs->EOF()) << db->ErrorMessage();
    if (!rs || rs->EOF()) continue;
    rs->Edit();
    rs->Field(column).Value(value);
    rs->Update();
    EXPECT_FALSE(db->Error()) << db->ErrorMessage();
    EXPECT_EQ(rs->UpdatedRowID(), after);
  }
  auto outside = Open(folder / "t.sqlite");
  EXPECT_EQ(outside->SQLSelect("SELECT group_concat(id || name) FROM t")->IdxField(1).StringValue(), "2b,7seven");
  EXPECT_EQ(outside->SQLSelect("SELECT group_concat(_rowid_ || name) FROM k")->IdxField(1).StringValue(),
            "1one,5000000000two");

  // A row that went away between the read and the write is not written, and it says so.
  auto gone = db->SQLSelect("SELECT name FROM t WHERE id = 2");
  ASSERT_TRUE(gone && !gone->EOF());
  db->SQLExecute("DELETE FROM t WHERE id = 2");
  gone->Edit();
  gone->IdxField(1).StringValue("late");
  gone->Update();
  EXPECT_TRUE(db->Error());
  gone.reset();
  EXPECT_EQ(outside->SQLSelect("SELECT group_concat(id || name) FROM t")->IdxField(1).StringValue(), "7seven");
}

TEST_F(SQLiteDatabaseTest, AColumnNamedRowidDoesNotTurnAnEditIntoAManyRowUpdate) {
  db->SQLExecute("CREATE TABLE shadow (rowid INTEGER, name TEXT)");
  db->SQLExecute("INSERT INTO shadow VALUES (7, 'one'), (7, 'two'), (7, 'three')");
  auto rs = db->SQLSelect("SELECT name FROM shadow WHERE name = 'two'");
  ASSERT_TRUE(rs && !rs->EOF());
  rs->Edit();
  rs->IdxField(1).StringValue("TWO");
  rs->Update();
  EXPECT_FALSE(db->Error()) << db->ErrorMessage();
  rs.reset();
  auto names = db->SQLSelect("SELECT group_concat(name, ',') FROM (SELECT name FROM shadow ORDER BY _rowid_)");
  EXPECT_EQ(names->IdxField(1).StringValue(), "one,TWO,three");
}

TEST_F(SQLiteDatabaseTest, OnlyAPlainSelectOfOneTablesRowsCanBeEdited) {
  db->SQLExecuteScript("CREATE TABLE u(x); INSERT INTO u VALUES (1), (2); INSERT INTO t(name) VALUES ('a');");
  auto snapshot = [&] {
    return db->SQLSelect("SELECT group_concat(id || '=' || name, ',') FROM (SELECT * FROM t ORDER BY id)")
        ->IdxField(1)
        .StringValue();
  };
  const std::string before = snapshot();  // 1=a,2=b,3=a
  for (const char* sql : {
           "SELECT name, count(*) FROM t GROUP BY name",
           "SELECT name FROM t GROUP BY name HAVING count(*) > 1",
           "SELECT name, max(amount) FROM t",
           "SELECT name, MIN(id) FROM t",
           "SELECT name, total(amount) FILTER (WHERE id > 1) FROM t",
           "SELECT name, count(*) OVER () FROM t",
           "SELECT name, row_number() OVER w FROM t WINDOW w AS (ORDER BY id)",
           "SELECT name FROM t UNION ALL SELECT name FROM t",
           "SELECT name FROM t EXCEPT SELECT 'z'",
           "SELECT t.name FROM t JOIN u ON u.x = t.id",
           "SELECT t.name FROM t, u",
           "SELECT name FROM (SELECT name FROM t)",
           "SELECT DISTINCT name FROM t",
           "; SELECT DISTINCT name FROM t",
           "  /* a remark */ SELECT\n  name, group_concat(id) FROM t GROUP BY name",
           // Aggregates under names no word list knows: the statement's program shows them.
           "SELECT name, \"sum\"(amount) FROM t",
           "SELECT name, [count](*) FROM t WHERE id > 1",
           "SELECT name, `max`(id) FROM t ORDER BY 2",
       }) {
    SCOPED_TRACE(sql);
    auto rs = db->SQLSelect(sql);
    EXPECT_TRUE(rs && !rs->EOF()) << db->ErrorMessage();
    if (!rs || rs->EOF()) continue;
    rs->Edit();
    rs->IdxField(1).StringValue("changed");
    rs->Update();
    EXPECT_TRUE(db->Error());
    EXPECT_EQ(db->ErrorMessage(), "the rows of this query cannot be edited: only a plain select of one table's rows can be");
    rs.reset();
    EXPECT_EQ(snapshot(), before);
  }

  // Aggregates inside a subquery, a scalar max, and keywords inside remarks or texts leave a
  // plain select; its first row is the one changed.
  struct Editable {
    const char* sql;
    const char* after;
  } editable[] = {
      {"SELECT name FROM t WHERE id IN (SELECT max(id) FROM t)", "1=a,2=b,3=x"},
      {"SELECT name, max(amount, 0) FROM t ORDER BY id", "1=x,2=b,3=a"},
      {"SELECT name, (SELECT count(*) FROM u GROUP BY x) AS n FROM t WHERE id = 2", "1=a,2=x,3=a"},
      {"SELECT \"name\" FROM t /* GROUP BY */ WHERE name <> 'UNION' -- JOIN\n ORDER BY id DESC", "1=a,2=b,3=x"},
      // Empty statements and byte-order marks before it, or among its words, are blanks to the engine.
      {";\n ; \xEF\xBB\xBFSELECT name FROM t ORDER BY id DESC", "1=a,2=b,3=x"},
      {"SELECT name,\xEF\xBB\xBFid FROM t ORDER BY id", "1=x,2=b,3=a"},
  };
  for (const auto& e : editable) {
    SCOPED_TRACE(e.sql);
    auto rs = db->SQLSelect(e.sql);
    EXPECT_TRUE(rs && !rs->EOF()) << db->ErrorMessage();
    if (!rs || rs->EOF()) continue;
    rs->Edit();
    rs->IdxField(1).StringValue("x");
    rs->Update();
    EXPECT_FALSE(db->Error()) << db->ErrorMessage();
    rs.reset();
    EXPECT_EQ(snapshot(), e.after);
    db->SQLExecute("UPDATE t SET name = CASE id WHEN 2 THEN 'b' ELSE 'a' END");
  }
}

TEST_F(SQLiteDatabaseTest, ObserverSeesEveryStatementIncludingTheLazyBegin) {
  std::vector<std::string> seen;
  db->ObserveStatements([&](const std::string& sql) { seen.push_back(sql); });
  db->AutoCommit(false);
  db->SQLSelect("SELECT 1");
  db->SQLExecute("DELETE FROM t WHERE id = 2");
  db->Commit();
  EXPECT_EQ(seen, (std::vector<std::string>{"SELECT 1", "BEGIN", "DELETE FROM t WHERE id = 2", "COMMIT"}));
}

TEST_F(SQLiteDatabaseTest, QuoteIdentifierDoublesInnerQuotes) {
  EXPECT_EQ(SQLiteDatabase::QuoteIdentifier("plain"), "\"plain\"");
  EXPECT_EQ(SQLiteDatabase::QuoteIdentifier("a\"b"), "\"a\"\"b\"");
}

}  // namespace
