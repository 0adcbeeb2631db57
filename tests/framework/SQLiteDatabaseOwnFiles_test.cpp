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
#include "support/OtherProgram.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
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
        EXPECT_FALSE(db->Error()) << name << ": " << db->ErrorMessage();
        if (largeChangeWaits) {
          db->SQLExecute("UPDATE big SET v = v || '!'");
          EXPECT_FALSE(db->Error()) << name << ": " << db->ErrorMessage();
          EXPECT_TRUE(db->InTransaction()) << name;
        }
        const std::string logBytes = TempFolder::Read(path + "-wal");

        switch (way) {
          case Way::Replaced: EXPECT_EQ(std::rename(fresh.c_str(), path.c_str()), 0) << name; break;
          case Way::Deleted: EXPECT_EQ(std::remove(path.c_str()), 0) << name; break;
          case Way::RenamedAway: EXPECT_EQ(std::rename(path.c_str(), elsewhere.c_str()), 0) << name; break;
        }
        EXPECT_TRUE(db->FileMoved()) << name;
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
        EXPECT_EQ(db->KeptFiles().size(), keeps ? 1u : 0u) << name;
        if (keeps && db->KeptFiles().size() == 1) {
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
    EXPECT_EQ(std::rename(fresh.c_str(), path.c_str()), 0) << name;
    if (journal == Journal::OwnAfterRemovingTheConnections) {
      EXPECT_EQ(std::remove((path + "-journal").c_str()), 0) << name;
    }
    // Its change spills into the file, with its journal live beside the name.
    ProgramHolding writer(path, "PRAGMA cache_size = 2; BEGIN; UPDATE shelf SET item = printf('%.1000c', 'y') WHERE id > 10;");
    EXPECT_TRUE(writer.Ran()) << name;
    EXPECT_TRUE(StartsLive(path + "-journal")) << name;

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

// A change that waits for its commit is held in memory up to the limit: the journal beside the name
// is never one the engine plays back, and the file is not written, before the commit. Past the limit
// the engine writes the change into the file ahead of the commit as it does on its own: nothing is
// refused or undone for its size, on every path (one statement, a script of many small ones, a file
// attached, a statement that commits as it ends, a VACUUM), the engine's memory stays near the limit,
// and the commit, or the rollback, is whole.
TEST(SQLiteDatabaseOwnFilesTest, AChangeWaitsInMemoryUpToTheLimitAndPastItTheEngineWritesItAhead) {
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

  // 20 MB of rows in "wide", and a file of the same to attach.
  constexpr int64_t kLimit = 4 << 20;
  const std::string kWide = "CREATE TABLE wide (id INTEGER PRIMARY KEY, v TEXT);"
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)"
                            " INSERT INTO wide SELECT i, printf('%.1000c', 'w') FROM n;";
  std::string inserts;
  for (int i = 1; i <= 20000; ++i) inserts += "INSERT INTO wide VALUES (" + std::to_string(20000 + i) + ", printf('%.1000c', 's'));\n";
  struct Case {
    const char* name;
    bool autoCommit;
    std::string sql;
    bool commit;
    const char* count;  // what SELECT count(*) FROM wide WHERE v LIKE '%?' (or the rows added) then reads
    bool measured;      // the engine's memory is held to the limit
  };
  const Case cases[] = {
      {"one statement", false, "UPDATE wide SET v = v || '?'", true, "20000", true},
      {"one statement, rolled back", false, "UPDATE wide SET v = v || '?'", false, "0", true},
      {"a script of small statements", false, inserts, true, "20000", true},
      {"a statement writing an attached file", false, "UPDATE o.wide SET v = v || '?'", true, "20000", true},
      {"a statement that commits as it ends", true, "UPDATE wide SET v = v || '?'", true, "20000", true},
      {"a VACUUM", false, "VACUUM", true, "0", false},
  };
  int round = 0;
  for (const Case& c : cases) {
    const std::string file = folder / ("w" + std::to_string(++round) + ".db");
    const std::string attached = folder / ("a" + std::to_string(round) + ".db");
    MakeFile(file, std::string(kShelf) + kWide, false);
    MakeFile(attached, kWide, false);
    auto db = Connected(file, c.autoCommit);
    db->WaitingChangeLimit(kLimit);
    db->SQLExecute("ATTACH " + SQLiteDatabase::QuoteIdentifier(attached) + " AS o");
    EXPECT_FALSE(db->Error()) << c.name << ": " << db->ErrorMessage();
    if (!c.autoCommit && std::string(c.sql) != "VACUUM") db->SQLExecute("DELETE FROM shelf WHERE id = 1");
    const int64_t undone = db->UndoneCount();
    sqlite3_int64 before = 0, memory = 0, highest = 0;
    sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &before, &highest, 1);
    db->SQLExecuteScript(c.sql);
    sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &memory, &highest, 0);
    EXPECT_FALSE(db->Error()) << c.name << ": " << db->ErrorMessage();
    EXPECT_EQ(db->UndoneCount(), undone) << c.name << ": work was undone";
    EXPECT_EQ(db->InTransaction(), !c.autoCommit && std::string(c.sql) != "VACUUM") << c.name;
    if (c.measured) {
      // The limit, the engine's own cache of 2 MB for each of the two files, and what it needs besides.
      EXPECT_LT(highest - before, kLimit + (8 << 20)) << c.name << ": the change took " << (highest - before)
                                                      << " bytes of the engine's memory";
    }
    if (c.commit)
      db->Commit();
    else
      db->Rollback();
    EXPECT_FALSE(db->Error()) << c.name << ": " << db->ErrorMessage();
    db->Close();
    const bool attachedWritten = c.sql.find("o.wide") != std::string::npos;
    const std::string written = attachedWritten ? attached : file;
    const std::string query = c.sql.starts_with("INSERT") ? "SELECT count(*) FROM wide WHERE id > 20000"
                                                           : "SELECT count(*) FROM wide WHERE v LIKE '%?'";
    EXPECT_EQ(OtherProgramReads(written, query), std::string(c.count) + " / ok") << c.name;
    EXPECT_EQ(OtherProgramReads(file, "SELECT count(*) FROM shelf"),
              std::string(!c.autoCommit && c.commit && std::string(c.sql) != "VACUUM" ? "2" : "3") + " / ok")
        << c.name;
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
    EXPECT_FALSE(db->Error()) << name << ": " << db->ErrorMessage();
    EXPECT_EQ(std::rename(fresh.c_str(), attached.c_str()), 0) << name;
    if (detached) {
      db->SQLExecute("DETACH other");
      EXPECT_FALSE(db->Error()) << name << ": " << db->ErrorMessage();
      EXPECT_EQ(db->KeptFiles().size(), 1u) << name << ": nothing kept as the file was detached";
    }
    db->Close();

    EXPECT_EQ(db->KeptFiles().size(), 1u) << name;
    if (db->KeptFiles().size() == 1) {
      EXPECT_EQ(db->KeptFiles()[0].database, attached) << name;
      EXPECT_EQ(db->KeptFiles()[0].kept, attached + "-wal.orvane-kept-" + Today() + "-1") << name;
    }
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

namespace {

std::optional<ino_t> InodeAt(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  return st.st_ino;
}

}  // namespace

// A file in write-ahead-log mode renamed away while its window holds it: as the window closes, the
// file takes the pages its log holds only while it is provably as the window left it. Once another
// program wrote it under its new name (and ended, or still holds it, or ended without closing, its
// log beside the new name), the window's log is kept aside instead, told, and the file keeps what that
// program wrote, whole. Another program is a process of its own on the engine alone.
TEST(SQLiteDatabaseOwnFilesTest, ARenamedFileTakesTheWindowsLogOnlyWhileItIsAsTheWindowLeftIt) {
  enum class Other { None, Read, WroteAndClosed, WritesAndHolds, WroteAndCrashed, ChangedAndSetTimeBack, Mapped };
  const struct {
    const char* name;
    Other other;
    bool takes;  // the file takes the window's log
    bool ownCheckpoint = false;  // the window wrote the file itself before, by a checkpoint of its log
  } cases[] = {
      {"no other program touched it", Other::None, true},
      {"the window wrote it itself, by its own checkpoint", Other::None, true, true},
      {"another program only read it", Other::Read, true},
      {"another program wrote it, past its own checkpoint, and ended", Other::WroteAndClosed, false},
      {"another program writes it and holds it open", Other::WritesAndHolds, false},
      {"another program wrote it and ended without closing, its log beside the new name", Other::WroteAndCrashed,
       false},
      // The file's size and time are as the window left them: only the system's news of the change tells.
      {"another program changed a row in place, emptied its log into the file and set the file's time back",
       Other::ChangedAndSetTimeBack, false},
      // The system gives no news of a write through a mapping: only the file's time tells.
      {"another program changed a row through a mapping of the file", Other::Mapped, false},
  };
  // 3,000 rows of 2 KB: the file grows well past what the window left, and the writer's own
  // checkpoint (the engine's, past 1,000 pages) writes it.
  const std::string kGrow = "WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 3099)"
                            " INSERT INTO shelf SELECT i, printf('%.2000c', 'g') FROM n";
  const std::string kSummary = "SELECT count(*), group_concat(CASE WHEN id < 100 THEN id || item END) FROM shelf";
  TempFolder folder;
  int round = 0;
  for (const auto& c : cases) {
    const std::string n = std::to_string(++round);
    const std::string path = folder / ("f" + n + ".db");
    const std::string elsewhere = folder / ("g" + n + ".db");
    MakeFile(path, kShelf, true);
    auto db = Connected(path);
    db->SQLExecute("UPDATE shelf SET item = 'mug' WHERE id = 2");
    db->Commit();
    if (c.ownCheckpoint) {
      db->SQLExecute("PRAGMA wal_checkpoint(TRUNCATE)");
      db->SQLExecute("UPDATE shelf SET item = 'lid' WHERE id = 3");
      db->Commit();
    }
    EXPECT_FALSE(db->Error()) << c.name << ": " << db->ErrorMessage();
    if (std::rename(path.c_str(), elsewhere.c_str()) != 0) {
      ADD_FAILURE() << c.name << ": could not rename";
      continue;
    }
    std::string otherRows;  // what the file reads as after the other program's work, without the window's
    std::unique_ptr<OtherProgram> other;
    if (c.other == Other::ChangedAndSetTimeBack) {
      struct stat before {};
      ASSERT_EQ(::stat(elsewhere.c_str(), &before), 0);
      EXPECT_EQ(OtherProgram::Once(elsewhere, "UPDATE shelf SET item = 'jug' WHERE id = 1; "
                                              "PRAGMA wal_checkpoint(TRUNCATE); " + kSummary),
                "3|1jug,2jar,3pan")
          << c.name;
      const timespec times[] = {before.st_atim, before.st_mtim};
      EXPECT_EQ(::utimensat(AT_FDCWD, elsewhere.c_str(), times, 0), 0) << c.name;
      struct stat after {};
      ASSERT_EQ(::stat(elsewhere.c_str(), &after), 0);
      EXPECT_EQ(after.st_size, before.st_size) << c.name;
      EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << c.name;
      otherRows = "3|1jug,2jar,3pan";
    } else if (c.other == Other::Mapped) {
      const auto mapped = ChildRun::Run([] { return true; }, [&] {
        const int fd = ::open(elsewhere.c_str(), O_RDWR);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0) return std::string("cannot open");
        void* map = ::mmap(nullptr, size_t(st.st_size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (map == MAP_FAILED) return std::string("cannot map");
        char* bytes = static_cast<char*>(map);
        char* cup = static_cast<char*>(::memmem(bytes, size_t(st.st_size), "cup", 3));
        if (cup) cup[1] = 'a';
        ::msync(map, size_t(st.st_size), MS_SYNC);
        ::munmap(map, size_t(st.st_size));
        ::close(fd);
        return std::string(cup ? "changed" : "no cup");
      });
      EXPECT_EQ(mapped.value_or("<no child>"), "changed") << c.name;
      otherRows = "3|1cap,2jar,3pan";
    } else if (c.other != Other::None) {
      other = std::make_unique<OtherProgram>(elsewhere);
      EXPECT_TRUE(other->Open()) << c.name;
      if (c.other != Other::Read) {
        EXPECT_EQ(other->Run("INSERT INTO shelf VALUES (50, 'box'); " + kGrow), "") << c.name;
      }
      otherRows = other->Run(kSummary);
      EXPECT_EQ(otherRows, c.other == Other::Read ? "3|1cup,2jar,3pan" : "3004|1cup,2jar,3pan,50box") << c.name;
      if (c.other == Other::Read || c.other == Other::WroteAndClosed) {
        EXPECT_TRUE(other->Close()) << c.name;
      } else if (c.other == Other::WroteAndCrashed) {
        other->Crash();
      }
    }
    db->Close();
    if (other) other->Crash();

    if (c.takes) {
      EXPECT_TRUE(db->KeptFiles().empty()) << c.name;
      // The file alone holds what the window committed.
      TempFolder alone;
      std::filesystem::copy_file(elsewhere, alone / "copy.db");
      EXPECT_EQ(OtherProgram::Once(alone / "copy.db", kSummary + "; PRAGMA integrity_check"), "ok") << c.name;
      EXPECT_EQ(OtherProgram::Once(alone / "copy.db", kSummary),
                c.ownCheckpoint ? "3|1cup,2mug,3lid" : "3|1cup,2mug,3pan")
          << c.name;
    } else {
      EXPECT_EQ(db->KeptFiles().size(), 1u) << c.name;
      if (db->KeptFiles().size() == 1) {
        EXPECT_EQ(db->KeptFiles()[0].database, path) << c.name;
        EXPECT_EQ(db->KeptFiles()[0].kept, path + "-wal.orvane-kept-" + Today() + "-1") << c.name;
        EXPECT_EQ(db->KeptFiles()[0].reason, "") << c.name;
      }
      // The file holds the other program's work, whole; the window's is in the log kept aside.
      EXPECT_EQ(OtherProgram::Once(elsewhere, kSummary), otherRows) << c.name;
      EXPECT_EQ(OtherProgram::Once(elsewhere, "PRAGMA integrity_check"), "ok") << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists(path + "-wal")) << c.name;
    EXPECT_FALSE(std::filesystem::exists(path + "-shm")) << c.name;
  }
}

// One file in two windows: the first to close after the file was renamed leaves the log and index to
// the other, which still works with them. Put back under its name as the windows advise, the file
// takes the other window's commits where other programs see them, and no other program's commit is
// lost as that window closes.
TEST(SQLiteDatabaseOwnFilesTest, OneFileInTwoWindowsKeepsItsLogForTheWindowStillOpen) {
  TempFolder folder;
  const std::string path = folder / "f.db";
  const std::string elsewhere = folder / "g.db";
  MakeFile(path, kShelf, true);
  auto first = Connected(path);
  auto second = Connected(path);
  first->SQLExecute("UPDATE shelf SET item = 'mug' WHERE id = 2");
  first->Commit();
  EXPECT_EQ(Shelf(*second), "1|cup,2|mug,3|pan");
  const auto log = InodeAt(path + "-wal"), index = InodeAt(path + "-shm");
  ASSERT_TRUE(log && index);

  ASSERT_EQ(std::rename(path.c_str(), elsewhere.c_str()), 0);
  first->Close();
  EXPECT_TRUE(first->KeptFiles().empty());
  EXPECT_EQ(InodeAt(path + "-wal"), log) << "the log the other window uses was moved or removed";
  EXPECT_EQ(InodeAt(path + "-shm"), index) << "the index the other window uses was moved or removed";

  ASSERT_EQ(std::rename(elsewhere.c_str(), path.c_str()), 0);
  second->SQLExecute("INSERT INTO shelf VALUES (4, 'lid')");
  second->Commit();
  EXPECT_FALSE(second->Error()) << second->ErrorMessage();
  EXPECT_EQ(OtherProgram::Once(path, "SELECT group_concat(id || '|' || item, ',') FROM shelf"),
            "1|cup,2|mug,3|pan,4|lid");
  EXPECT_EQ(OtherProgram::Once(path, "INSERT INTO shelf VALUES (5, 'box'); SELECT count(*) FROM shelf"), "5");
  EXPECT_EQ(Shelf(*second), "1|cup,2|mug,3|pan,4|lid,5|box");
  second->Close();
  EXPECT_TRUE(second->KeptFiles().empty());
  EXPECT_EQ(OtherProgram::Once(path, "SELECT group_concat(id || '|' || item, ',') FROM shelf"),
            "1|cup,2|mug,3|pan,4|lid,5|box");
  EXPECT_EQ(OtherProgram::Once(path, "PRAGMA integrity_check"), "ok");
}

// The spill and sync settings the user runs stay the user's: the connection sets its threshold for
// each file as it opens or attaches it, and again as a page size may change, but never over a
// setting the user ran for that file. Each rollback journal mode the user may
// choose alone keeps a waiting change out of the file and its journal never live, so that a file put
// at the name meanwhile gets nothing of it.
TEST(SQLiteDatabaseOwnFilesTest, TheUsersJournalSettingsStayAndEachJournalModeKeepsAWaitingChangeOutOfTheName) {
  TempFolder folder;
  int round = 0;
  for (const char* mode : {"DELETE", "PERSIST", "TRUNCATE"}) {
    const std::string n = std::to_string(++round);
    const std::string path = folder / ("f" + n + ".db");
    const std::string fresh = folder / ("fresh" + n + ".db");
    MakeFile(path, kShelf, false);
    MakeFile(fresh, kFresh, false);
    const std::string freshBytes = TempFolder::Read(fresh);
    auto db = Connected(path);
    db->SQLExecute(std::string("PRAGMA journal_mode = ") + mode);
    db->SQLExecute("UPDATE shelf SET item = 'mug' WHERE id = 2");
    db->Commit();
    db->SQLExecute("UPDATE big SET v = v || '!'");
    EXPECT_FALSE(db->Error()) << mode << ": " << db->ErrorMessage();
    EXPECT_FALSE(StartsLive(path + "-journal")) << mode;
    EXPECT_EQ(std::rename(fresh.c_str(), path.c_str()), 0) << mode;
    EXPECT_EQ(OtherProgram::Once(path, "SELECT group_concat(id || '|' || item, ',') FROM shelf"), kFreshRows) << mode;
    db->Rollback();
    db->Close();
    EXPECT_EQ(OtherProgram::Once(path, "SELECT group_concat(id || '|' || item, ',') FROM shelf"), kFreshRows) << mode;
    EXPECT_TRUE(TempFolder::Read(path) == freshBytes) << mode << ": the file put at the name was written";
  }

  const std::string path = folder / "settings.db";
  const std::string attached = folder / "attached.db";
  MakeFile(path, kShelf, false);
  MakeFile(attached, kFresh, false);
  for (const char* settings : {"PRAGMA cache_spill = OFF; PRAGMA synchronous = OFF",
                               "PRAGMA main.cache_spill = 20000; PRAGMA synchronous = NORMAL"}) {
    auto db = Connected(path);
    db->SQLExecuteScript(settings);
    const bool off = std::string(settings).find("OFF;") != std::string::npos;
    db->SQLExecuteScript("PRAGMA page_size = 1024; VACUUM; ATTACH " + SQLiteDatabase::QuoteIdentifier(attached) +
                         " AS o; UPDATE shelf SET item = 'pot' WHERE id = 3");
    db->Commit();
    EXPECT_FALSE(db->Error()) << settings << ": " << db->ErrorMessage();
    for (const auto& [pragma, value] : {std::pair{"PRAGMA main.cache_spill", off ? "0" : "20000"},
                                        std::pair{"PRAGMA synchronous", off ? "0" : "1"}}) {
      auto rs = db->SQLSelect(pragma);
      EXPECT_EQ(rs && !rs->EOF() ? rs->IdxField(1).StringValue() : "<none>", value) << settings << ": " << pragma;
    }
    db->Close();
  }

  // One run for an attached file stays with it; a file attached later under its name has the
  // connection's threshold.
  auto db = Connected(path);
  auto spill = [&] {
    auto rs = db->SQLSelect("PRAGMA o.cache_spill");
    return rs && !rs->EOF() ? rs->IdxField(1).StringValue() : "<" + db->ErrorMessage() + ">";
  };
  db->SQLExecuteScript("ATTACH " + SQLiteDatabase::QuoteIdentifier(attached) + " AS o; PRAGMA o.cache_spill = 30000; VACUUM o");
  EXPECT_FALSE(db->Error()) << db->ErrorMessage();
  EXPECT_EQ(spill(), "30000");
  db->SQLExecuteScript("DETACH o; ATTACH " + SQLiteDatabase::QuoteIdentifier(attached) + " AS o");
  EXPECT_NE(spill(), "30000");
  db->Close();
}

// A file of the connection's own beside a name its file no longer has, that cannot be moved out of
// the way (a name too long for a second one, here): it is listed where it stays, with the reason.
TEST(SQLiteDatabaseOwnFilesTest, AFileOfItsOwnThatCannotBeMovedOutOfTheWayIsListedWithTheReason) {
  TempFolder folder;
  const std::string path = folder / (std::string(235, 'f') + ".db");
  const std::string fresh = folder / "fresh.db";
  MakeFile(path, kShelf, true);
  MakeFile(fresh, kFresh, true);
  auto db = Connected(path);
  db->SQLExecute("UPDATE shelf SET item = 'mug' WHERE id = 2");
  db->Commit();
  ASSERT_EQ(std::rename(fresh.c_str(), path.c_str()), 0);
  db->Close();
  const auto& kept = db->KeptFiles();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].database, path);
  EXPECT_EQ(kept[0].kept, path + "-wal");
  EXPECT_EQ(kept[0].reason, std::strerror(ENAMETOOLONG));
  EXPECT_EQ(kept[1].kept, path + "-shm");
  EXPECT_EQ(kept[1].reason, std::strerror(ENAMETOOLONG));
  EXPECT_TRUE(std::filesystem::exists(path + "-wal"));
}
