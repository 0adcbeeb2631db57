// The files a connection makes beside its database file. Once another program has taken the name
// from the file (replaced, deleted or renamed it away), nothing of the connection's own stays at
// the names beside it for the engine to pair with the file that has the name now: a log holding
// committed pages is kept under another name and listed, after a file renamed away took them in;
// another program's journal there is never deleted nor played back. Changes wait for their commit
// in memory, so that a journal is never one the engine plays back before the commit, within a
// limit. Real files; other programs are child processes on the engine itself (a lock of this
// process would not stop this process's own connections).
#include "framework/FolderItem.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "support/ChildRun.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// "shelf" with three rows, and "big" with enough rows that changing them all takes more pages
// than the engine's cache holds.
constexpr const char* kShelf =
    "CREATE TABLE shelf (id INTEGER PRIMARY KEY, item TEXT);"
    "INSERT INTO shelf VALUES (1, 'cup'), (2, 'jar'), (3, 'pan');"
    "CREATE TABLE big (id INTEGER PRIMARY KEY, v TEXT);"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000)"
    " INSERT INTO big SELECT i, printf('%0100d', i) FROM n;";
// What the other program's file holds.
constexpr const char* kFresh =
    "CREATE TABLE shelf (id INTEGER PRIMARY KEY, item TEXT);"
    "INSERT INTO shelf VALUES (7, 'new'), (8, 'lid'), (9, 'pot'), (10, 'tin');";
constexpr const char* kFreshRows = "7|new,8|lid,9|pot,10|tin";
constexpr unsigned char kLiveJournal[] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};

int Exec(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

// A file made by another program with the engine itself, closed.
void MakeFile(const std::string& path, const std::string& script, bool log) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  EXPECT_EQ(Exec(db, (log ? "PRAGMA journal_mode = WAL;" : "") + script), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// The query's rows (cells joined by "|", rows by ","), or the error.
std::string Rows(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return "<" + std::string(sqlite3_errmsg(db)) + ">";
  std::string rows;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    rows += rows.empty() ? "" : ",";
    for (int i = 0; i < sqlite3_column_count(stmt); ++i)
      rows += (i ? "|" : "") + std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)));
  }
  if (rc != SQLITE_DONE) rows += "<" + std::string(sqlite3_errmsg(db)) + ">";
  sqlite3_finalize(stmt);
  return rows;
}

// Another program opens the file the ordinary way and reads the shelf (or the query's rows) and the
// integrity check.
std::string OtherProgramReads(const std::string& path, const std::string& query = "SELECT * FROM shelf ORDER BY id") {
  return ChildRun::Run([] { return true; },
                       [&] {
                         sqlite3* db = nullptr;
                         if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
                           return std::string("<cannot open>");
                         const std::string read = Rows(db, query) + " / " +
                                                  Rows(db, "PRAGMA integrity_check");
                         sqlite3_close(db);
                         return read;
                       })
      .value_or("<no child>");
}

std::shared_ptr<SQLiteDatabase> Connected(const std::string& path, bool autoCommit = false) {
  auto db = std::make_shared<SQLiteDatabase>();
  db->DatabaseFile(FolderItem::Create(path));
  EXPECT_TRUE(db->Connect()) << db->ErrorMessage();
  db->AutoCommit(autoCommit);
  return db;
}

std::string Shelf(SQLiteDatabase& db) {
  auto rs = db.SQLSelect("SELECT group_concat(id || '|' || item, ',') FROM (SELECT * FROM shelf ORDER BY id)");
  return rs && !rs->EOF() ? rs->IdxField(1).StringValue() : "<" + db.ErrorMessage() + ">";
}

std::string Today() {
  const std::time_t now = std::time(nullptr);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", std::localtime(&now));
  return text;
}

bool StartsLive(const std::string& journal) {
  const std::string bytes = TempFolder::Read(journal);
  return bytes.size() >= sizeof kLiveJournal && bytes.compare(0, sizeof kLiveJournal,
                                                              reinterpret_cast<const char*>(kLiveJournal),
                                                              sizeof kLiveJournal) == 0;
}

}  // namespace

TEST(SQLiteDatabaseOwnFilesTest, AFileNoLongerAtItsNameLeavesNothingOfItsOwnBesideTheName) {
  enum class Way { Replaced, Deleted, RenamedAway };
  const std::pair<const char*, Way> ways[] = {
      {"replaced", Way::Replaced}, {"deleted", Way::Deleted}, {"renamed away", Way::RenamedAway}};
  TempFolder folder;
  int files = 0;
  for (const bool log : {false, true})
    for (const bool largeChangeWaits : {false, true})
      for (const auto& [wayName, way] : ways) {
        const std::string name = std::string(log ? "write-ahead log" : "rollback journal") + ", " + wayName +
                                 (largeChangeWaits ? ", a large change waiting" : ", work committed earlier");
        const std::string file = "f" + std::to_string(++files) + ".db";
        const std::string path = folder / file;
        const std::string fresh = folder / ("fresh" + std::to_string(files) + ".db");
        const std::string elsewhere = folder / ("elsewhere" + std::to_string(files) + ".db");
        MakeFile(path, kShelf, log);
        MakeFile(fresh, kFresh, log);
        const std::string freshBytes = TempFolder::Read(fresh);

        // Work committed earlier in the session, and perhaps a change of every row of big waiting.
        auto db = Connected(path);
        db->SQLExecute("UPDATE shelf SET item = 'mug' WHERE id = 2");
        db->Commit();
        ASSERT_FALSE(db->Error()) << name << ": " << db->ErrorMessage();
        if (largeChangeWaits) {
          db->SQLExecute("UPDATE big SET v = v || '!'");
          ASSERT_FALSE(db->Error()) << name << ": " << db->ErrorMessage();
          ASSERT_TRUE(db->InTransaction()) << name;
        }
        const std::string logBytes = TempFolder::Read(path + "-wal");

        switch (way) {
          case Way::Replaced: ASSERT_EQ(std::rename(fresh.c_str(), path.c_str()), 0) << name; break;
          case Way::Deleted: ASSERT_EQ(std::remove(path.c_str()), 0) << name; break;
          case Way::RenamedAway: ASSERT_EQ(std::rename(path.c_str(), elsewhere.c_str()), 0) << name; break;
        }
        ASSERT_TRUE(db->FileMoved()) << name;
        // The next program to open the file now at the name plays back no journal of the
        // connection's into it. (A log the connection still holds open is its own until it closes.)
        if (way == Way::Replaced && !log) {
          EXPECT_EQ(OtherProgramReads(path), std::string(kFreshRows) + " / ok") << name << ", before the close";
        }
        db->Rollback();
        db->Close();

        // Nothing of the connection's own stays beside the name.
        for (const char* beside : {"-journal", "-wal", "-shm"}) {
          EXPECT_FALSE(std::filesystem::exists(path + beside)) << name << ": " << beside << " left beside the name";
        }
        // A log that holds committed pages the file does not is kept beside it, and listed; a file
        // renamed away took them in first.
        const bool keeps = log && way != Way::RenamedAway;
        const std::string kept = path + "-wal.orvane-kept-" + Today() + "-1";
        ASSERT_EQ(db->KeptFiles().size(), keeps ? 1u : 0u) << name;
        if (keeps) {
          EXPECT_EQ(db->KeptFiles()[0].database, path) << name;
          EXPECT_EQ(db->KeptFiles()[0].kept, kept) << name;
          EXPECT_TRUE(TempFolder::Read(kept) == logBytes) << name << ": the log was not kept whole";
          EXPECT_GT(logBytes.size(), 32u) << name << ": the log held no pages";
        }
        if (way == Way::RenamedAway) {
          // The file alone, without anything beside it, holds what was committed.
          TempFolder alone;
          std::filesystem::copy_file(elsewhere, alone / "copy.db");
          EXPECT_EQ(OtherProgramReads(alone / "copy.db"), "1|cup,2|mug,3|pan / ok") << name;
          EXPECT_FALSE(std::filesystem::exists(elsewhere + "-wal")) << name;
        }

        // Another program opens the name the ordinary way, then the connection opens it again: the
        // replacing file's rows, byte for byte.
        if (way == Way::Replaced) {
          EXPECT_EQ(OtherProgramReads(path), std::string(kFreshRows) + " / ok") << name;
          EXPECT_TRUE(TempFolder::Read(path) == freshBytes) << name << ": the replacing file was written to";
          auto again = Connected(path);
          EXPECT_EQ(Shelf(*again), kFreshRows) << name;
          again->Close();
          EXPECT_TRUE(TempFolder::Read(path) == freshBytes) << name;
        } else {
          EXPECT_FALSE(std::filesystem::exists(path)) << name << ": a file was made under the name";
        }
      }
}

namespace {

// Another program that runs the SQL on the file at the path and then holds its connection open
// (and whatever transaction the SQL left open) until it is killed, as a crash would end it.
class ProgramHolding {
public:
  ProgramHolding(const std::string& path, const std::string& sql) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    mChild = ::fork();
    if (mChild == 0) {
      ::close(ready[0]);
      sqlite3* db = nullptr;
      sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
      const char answer = Exec(db, sql) == SQLITE_OK ? 'y' : 'n';
      [[maybe_unused]] const ssize_t n = ::write(ready[1], &answer, 1);
      ::pause();
      ::_exit(0);
    }
    ::close(ready[1]);
    char answer = 'n';
    mRan = mChild > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'y';
    ::close(ready[0]);
  }
  ~ProgramHolding() { Crash(); }
  bool Ran() const { return mRan; }
  void Crash() {
    if (mChild <= 0) return;
    ::kill(mChild, SIGKILL);
    ::waitpid(mChild, nullptr, 0);
    mChild = -1;
  }

private:
  pid_t mChild = -1;
  bool mRan = false;
};

}  // namespace

// A file replaced while the connection holds it, and the other program writing the file that now
// has the name, its live journal beside the name: one of its own, or the connection's own journal
// taken for its transaction, or its own after it removed the connection's. The connection reads,
// rolls back and closes, and neither plays that journal back (into its own file, or into what it
// holds of it) nor deletes it. The other program then crashes: the next program to open the file
// restores it from its journal.
TEST(SQLiteDatabaseOwnFilesTest, AnotherProgramsJournalBesideTheNameIsNeitherPlayedBackNorDeleted) {
  enum class Journal { Own, TakenFromTheConnection, OwnAfterRemovingTheConnections };
  const std::pair<const char*, Journal> journals[] = {
      {"nothing waiting, its own journal", Journal::Own},
      {"a change waiting, its journal taken from the connection", Journal::TakenFromTheConnection},
      {"a change waiting, its own journal after removing the connection's", Journal::OwnAfterRemovingTheConnections},
  };
  TempFolder folder;
  int files = 0;
  for (const auto& [name, journal] : journals) {
    const std::string path = folder / ("f" + std::to_string(++files) + ".db");
    const std::string fresh = folder / ("fresh" + std::to_string(files) + ".db");
    MakeFile(path, kShelf, false);
    MakeFile(fresh, std::string(kFresh) + "WITH RECURSIVE n(i) AS (SELECT 11 UNION ALL SELECT i + 1 FROM n WHERE i < 400)"
                                          " INSERT INTO shelf SELECT i, printf('%.1000c', 'z') FROM n;",
             false);
    const std::string summary = "SELECT count(*), sum(length(item)), group_concat(substr(item, 1, 3)) FROM shelf";
    const std::string freshRows = OtherProgramReads(fresh, summary);

    auto db = Connected(path);
    const bool changeWaits = journal != Journal::Own;
    if (changeWaits) db->SQLExecute("UPDATE shelf SET item = 'mug' WHERE id = 2");
    ASSERT_EQ(std::rename(fresh.c_str(), path.c_str()), 0) << name;
    if (journal == Journal::OwnAfterRemovingTheConnections) {
      ASSERT_EQ(std::remove((path + "-journal").c_str()), 0) << name;
    }
    // Its change spills into the file, with its journal live beside the name.
    ProgramHolding writer(path, "PRAGMA cache_size = 2; BEGIN; UPDATE shelf SET item = printf('%.1000c', 'y') WHERE id > 10;");
    ASSERT_TRUE(writer.Ran()) << name;
    ASSERT_TRUE(StartsLive(path + "-journal")) << name;

    EXPECT_EQ(Shelf(*db), changeWaits ? "1|cup,2|mug,3|pan" : "1|cup,2|jar,3|pan") << name;
    db->Rollback();
    EXPECT_FALSE(db->Error()) << name << ": " << db->ErrorMessage();
    EXPECT_FALSE(db->InTransaction()) << name;
    EXPECT_EQ(Shelf(*db), "1|cup,2|jar,3|pan") << name << ": the connection no longer reads its own file";
    db->Close();
    EXPECT_TRUE(StartsLive(path + "-journal")) << name << ": the other program's journal is gone";

    writer.Crash();
    EXPECT_EQ(OtherProgramReads(path, summary), freshRows) << name;
  }
}

// A change that waits for its commit is held in memory: the journal beside the name is never one
// the engine plays back, and the file is not written, before the commit; the commit writes it
// all. Past the limit of memory for changes waiting, the statement is stopped and the engine undoes
// the transaction, told as such; a VACUUM, and a statement that commits as it ends, spill as the
// engine does and are not stopped.
TEST(SQLiteDatabaseOwnFilesTest, AChangeWaitsForItsCommitInMemoryWithinALimit) {
  TempFolder folder;
  const std::string path = folder / "f.db";
  MakeFile(path, kShelf, false);
  {
    const std::string before = TempFolder::Read(path);
    auto db = Connected(path);
    db->SQLExecute("UPDATE big SET v = v || '!'");
    ASSERT_FALSE(db->Error()) << db->ErrorMessage();
    EXPECT_FALSE(StartsLive(path + "-journal"));
    EXPECT_TRUE(TempFolder::Read(path) == before) << "pages of the change reached the file before the commit";
    db->Commit();
    EXPECT_FALSE(db->Error()) << db->ErrorMessage();
    db->Close();
    EXPECT_EQ(OtherProgramReads(path), "1|cup,2|jar,3|pan / ok");
    sqlite3* other = nullptr;
    sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READONLY, nullptr);
    EXPECT_EQ(Rows(other, "SELECT count(*) FROM big WHERE v LIKE '%!'"), "30000");
    sqlite3_close(other);
  }

  struct Case {
    const char* name;
    bool autoCommit;
    const char* sql;
    bool stopped;
  };
  const Case cases[] = {
      {"a change waiting for Commit", false, "UPDATE big SET v = v || '?'", true},
      {"a VACUUM", false, "VACUUM", false},
      {"a statement that commits as it ends", true, "UPDATE big SET v = v || '?'", false},
  };
  for (const Case& c : cases) {
    auto db = Connected(path, c.autoCommit);
    db->WaitingChangeLimit(1 << 20);
    if (!c.autoCommit && std::string(c.sql) != "VACUUM") db->SQLExecute("DELETE FROM shelf WHERE id = 1");
    const int64_t undone = db->UndoneCount();
    db->SQLExecute(c.sql);
    if (c.stopped) {
      EXPECT_EQ(db->ErrorCode(), 9) << c.name;
      EXPECT_EQ(db->ErrorMessage(),
                "the change needs more than 1 MB of memory to wait for Commit: it was stopped, and nothing of it was "
                "written")
          << c.name;
      EXPECT_FALSE(db->InTransaction()) << c.name;
      EXPECT_EQ(db->UndoneCount(), undone + 1) << c.name << ": the row deleted before was undone untold";
      ASSERT_TRUE(db->LastWorkUndone()) << c.name;
      EXPECT_EQ(db->LastWorkUndone()->message, db->ErrorMessage()) << c.name;
      // The connection goes on.
      db->SQLExecute("UPDATE shelf SET item = 'mug' WHERE id = 2");
      db->Commit();
      EXPECT_FALSE(db->Error()) << c.name << ": " << db->ErrorMessage();
    } else {
      EXPECT_FALSE(db->Error()) << c.name << ": " << db->ErrorMessage();
      db->Commit();
    }
    db->Close();
    sqlite3* other = nullptr;
    sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READONLY, nullptr);
    EXPECT_EQ(Rows(other, "SELECT count(*) FROM big WHERE v LIKE '%?'"), c.stopped ? "0" : c.autoCommit ? "30000" : "0")
        << c.name;
    EXPECT_EQ(Rows(other, "PRAGMA integrity_check"), "ok") << c.name;
    sqlite3_close(other);
  }
}

// An attached file is one of the connection's files like its own: replaced while attached, it
// leaves nothing of the connection's beside its name as it is detached, or as the connection closes.
TEST(SQLiteDatabaseOwnFilesTest, AnAttachedFileLeavesNothingBesideItsNameAsItIsDetachedOrClosed) {
  TempFolder folder;
  int files = 0;
  for (const bool detached : {true, false}) {
    const std::string name = detached ? "detached" : "closed";
    const std::string path = folder / ("f" + std::to_string(++files) + ".db");
    const std::string attached = folder / ("a" + std::to_string(files) + ".db");
    const std::string fresh = folder / ("fresh" + std::to_string(files) + ".db");
    MakeFile(path, kFresh, false);
    MakeFile(attached, kShelf, true);
    MakeFile(fresh, kFresh, true);
    const std::string freshBytes = TempFolder::Read(fresh);

    auto db = Connected(path);
    db->SQLExecute("ATTACH " + SQLiteDatabase::QuoteIdentifier(attached) + " AS other");
    db->SQLExecute("UPDATE other.shelf SET item = 'mug' WHERE id = 2");
    db->Commit();
    ASSERT_FALSE(db->Error()) << name << ": " << db->ErrorMessage();
    ASSERT_EQ(std::rename(fresh.c_str(), attached.c_str()), 0) << name;
    if (detached) {
      db->SQLExecute("DETACH other");
      EXPECT_FALSE(db->Error()) << name << ": " << db->ErrorMessage();
      EXPECT_EQ(db->KeptFiles().size(), 1u) << name << ": nothing kept as the file was detached";
    }
    db->Close();

    ASSERT_EQ(db->KeptFiles().size(), 1u) << name;
    EXPECT_EQ(db->KeptFiles()[0].database, attached) << name;
    EXPECT_EQ(db->KeptFiles()[0].kept, attached + "-wal.orvane-kept-" + Today() + "-1") << name;
    for (const char* beside : {"-wal", "-shm"}) {
      EXPECT_FALSE(std::filesystem::exists(attached + beside)) << name << ": " << beside << " left beside the name";
    }
    EXPECT_EQ(OtherProgramReads(attached), std::string(kFreshRows) + " / ok") << name;
    EXPECT_TRUE(TempFolder::Read(attached) == freshBytes) << name;
  }
}

// A file renamed away while another program took its log for the file it put at the name (a copy
// of the file, which it opened and wrote to, the log and its shared memory lying beside the name):
// the log holds that program's pages too, and they may not reach the renamed file, which keeps
// what it held; the log is kept aside.
TEST(SQLiteDatabaseOwnFilesTest, ALogAnotherProgramTookForTheFileAtTheNameNeverReachesTheRenamedFile) {
  TempFolder folder;
  const std::string path = folder / "f.db";
  const std::string elsewhere = folder / "g.db";
  const std::string copy = folder / "copy.db";
  MakeFile(path, kFresh, true);
  auto db = Connected(path);
  db->SQLExecute("UPDATE shelf SET item = 'can' WHERE id = 7");
  db->Commit();
  ASSERT_FALSE(db->Error()) << db->ErrorMessage();
  ASSERT_EQ(std::rename(path.c_str(), elsewhere.c_str()), 0);
  std::filesystem::copy_file(elsewhere, copy);
  ASSERT_EQ(std::rename(copy.c_str(), path.c_str()), 0);
  ProgramHolding other(path, "INSERT INTO shelf VALUES (50, 'box')");
  ASSERT_TRUE(other.Ran());
  db->Close();
  other.Crash();

  TempFolder alone;
  std::filesystem::copy_file(elsewhere, alone / "g.db");
  EXPECT_EQ(OtherProgramReads(alone / "g.db"), std::string(kFreshRows) + " / ok");
  EXPECT_EQ(db->KeptFiles().size(), 1u);
}
