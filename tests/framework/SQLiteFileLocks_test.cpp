// The engine's locks among the program's own connections: two connections on one file (or one of
// them attaching the other's file) share the locks as before, a read never waits on the other's
// change and a write is refused while it waits; a connection that closes leaves the other's locks
// held, as does a forked child that ends; once the last connection closes, nothing of the file stays
// open in the process and no lock stays held. Another program is a process of its own.
#include "framework/FolderItem.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "support/ChildRun.h"
#include "support/OtherProgram.h"
#include "support/ProcessLocks.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

std::shared_ptr<SQLiteDatabase> Connection(const std::string& path) {
  auto db = std::make_shared<SQLiteDatabase>();
  db->DatabaseFile(FolderItem::Create(path));
  EXPECT_TRUE(db->CreateDatabaseFile()) << db->ErrorMessage();
  db->AutoCommit(false);
  return db;
}

std::string Scalar(SQLiteDatabase& db, const std::string& sql) {
  auto rs = db.SQLSelect(sql);
  return rs && !rs->EOF() ? rs->IdxField(1).StringValue() : "<" + db.ErrorMessage() + ">";
}

// How many descriptors of the process are open on the file at the path.
int DescriptorsOn(const std::string& path) {
  struct stat file {};
  if (::stat(path.c_str(), &file) != 0) return 0;
  int open = 0;
  DIR* folder = ::opendir("/proc/self/fd");
  while (const dirent* entry = folder ? ::readdir(folder) : nullptr) {
    struct stat st {};
    if (entry->d_name[0] != '.' && ::fstat(std::atoi(entry->d_name), &st) == 0 && st.st_dev == file.st_dev &&
        st.st_ino == file.st_ino)
      ++open;
  }
  if (folder) ::closedir(folder);
  return open;
}

}  // namespace

TEST(SQLiteFileLocksTest, TheProgramsConnectionsShareTheLocksAndTheLastToCloseLetsThemGo) {
  struct Case {
    const char* name;
    bool attached;  // the second connection reaches the file as an attached one
    std::function<void(std::shared_ptr<SQLiteDatabase>& first)> between;
  };
  const Case cases[] = {
      {"the other connection closes", false, [](std::shared_ptr<SQLiteDatabase>& first) { first->Close(); }},
      {"the other connection, which attached the file, closes", true,
       [](std::shared_ptr<SQLiteDatabase>& first) { first->Close(); }},
      {"a forked child ends", false,
       [](std::shared_ptr<SQLiteDatabase>&) {
         // It inherits every descriptor of the process, and closes them all as it ends.
         EXPECT_EQ(ChildRun::Run([] { return true; }, [] { return std::string("ended"); }), "ended");
       }},
  };
  for (const char* mode : {"DELETE", "WAL"})
    for (const Case& c : cases) {
      const std::string name = std::string(c.name) + ", " + mode;
      SCOPED_TRACE(name);
      TempFolder folder;
      const std::string path = folder / "shared.db";
      {
        auto maker = Connection(path);
        maker->AutoCommit(true);
        maker->SQLExecuteScript(std::string("PRAGMA journal_mode = ") + mode +
                                "; CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT); INSERT INTO t VALUES (1, 'one');");
        EXPECT_FALSE(maker->Error()) << maker->ErrorMessage();
      }
      auto first = Connection(c.attached ? folder / "own.db" : path);
      const std::string table = c.attached ? "f.t" : "t";
      if (c.attached) first->SQLExecute("ATTACH '" + path + "' AS f");
      auto second = Connection(path);

      // The first connection's change waits: the second reads, and is refused a write.
      first->SQLExecute("INSERT INTO " + table + " VALUES (2, 'first')");
      EXPECT_FALSE(first->Error()) << first->ErrorMessage();
      EXPECT_EQ(Scalar(*second, "SELECT count(*) FROM t"), "1");
      second->SQLExecute("INSERT INTO t VALUES (3, 'second')");
      EXPECT_EQ(second->ErrorCode(), SQLiteResult::Busy) << second->ErrorMessage();
      first->Commit();
      EXPECT_FALSE(first->Error()) << first->ErrorMessage();

      // Now the second's change waits, and the first lets go of the file.
      second->SQLExecute("INSERT INTO t VALUES (3, 'second')");
      EXPECT_FALSE(second->Error()) << second->ErrorMessage();
      c.between(first);
      EXPECT_FALSE(ProcessLocks::On(path).empty()) << "no lock held for the change that waits";
      EXPECT_NE(OtherProgram::Once(path, "INSERT INTO t VALUES (4, 'other')").find("database is locked"),
                std::string::npos);
      second->Commit();
      EXPECT_FALSE(second->Error()) << second->ErrorMessage();
      EXPECT_EQ(OtherProgram::Once(path, "SELECT group_concat(v) FROM t"), "one,first,second");

      first->Close();
      second->Close();
      EXPECT_EQ(ProcessLocks::On(path), std::vector<std::string>{});
      EXPECT_EQ(DescriptorsOn(path), 0);
      EXPECT_EQ(DescriptorsOn(path + "-shm"), 0);
    }
}

// A connection that only reads locks the file first, and holds its lock (rows still to be read)
// while another connection of the program writes: the writer's locks and the reader's are one, as
// another program sees them, and go with the last to close.
TEST(SQLiteFileLocksTest, AWriterJoinsTheLocksOfAConnectionThatOnlyReads) {
  for (const char* mode : {"DELETE", "WAL"}) {
    SCOPED_TRACE(mode);
    TempFolder folder;
    const std::string path = folder / "shared.db";
    {
      auto maker = Connection(path);
      maker->AutoCommit(true);
      maker->SQLExecuteScript(std::string("PRAGMA journal_mode = ") + mode +
                              "; CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT);"
                              " INSERT INTO t VALUES (1, 'one'), (2, 'two'), (3, 'three');");
      EXPECT_FALSE(maker->Error()) << maker->ErrorMessage();
    }
    auto reader = std::make_shared<SQLiteDatabase>();
    reader->DatabaseFile(FolderItem::Create(path));
    // A mode whose reader cannot begin ends alone; the next still runs.
    if (!reader->ConnectReadOnly()) {
      ADD_FAILURE() << reader->ErrorMessage();
      continue;
    }
    auto rows = reader->SQLSelect("SELECT v FROM t ORDER BY id");
    if (!rows || rows->EOF()) {
      ADD_FAILURE() << "no rows to read: " << reader->ErrorMessage();
      continue;
    }

    auto writer = Connection(path);
    writer->SQLExecute("INSERT INTO t VALUES (4, 'four')");
    EXPECT_FALSE(writer->Error()) << writer->ErrorMessage();
    EXPECT_FALSE(ProcessLocks::On(path).empty());
    EXPECT_NE(OtherProgram::Once(path, "INSERT INTO t VALUES (5, 'other')").find("database is locked"),
              std::string::npos);
    std::string read;
    for (; !rows->EOF(); rows->MoveNext()) read += rows->IdxField(1).StringValue() + ",";
    EXPECT_EQ(read, "one,two,three,");
    rows.reset();
    reader->Close();
    EXPECT_NE(OtherProgram::Once(path, "INSERT INTO t VALUES (5, 'other')").find("database is locked"),
              std::string::npos);
    writer->Commit();
    EXPECT_FALSE(writer->Error()) << writer->ErrorMessage();
    EXPECT_EQ(OtherProgram::Once(path, "SELECT group_concat(v) FROM t"), "one,two,three,four");
    EXPECT_EQ(OtherProgram::Once(path, "PRAGMA integrity_check"), "ok");
    writer->Close();
    EXPECT_EQ(ProcessLocks::On(path), std::vector<std::string>{});
    EXPECT_EQ(DescriptorsOn(path), 0);
  }
}
