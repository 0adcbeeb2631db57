// A change waits for its commit in memory up to the connection's limit in bytes, for each of its
// files, whatever the file's page size (chosen for a new file, or changed by VACUUM) and for a file
// attached as for its own: below the limit nothing of the change reaches the file before the commit
// (another program, a process of its own, reads the file as it was, its journal not live); past it
// the engine writes the change ahead, holding no more than the limit. Real files in a temporary folder.
#include "framework/FolderItem.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "support/OtherProgram.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr unsigned char kLiveJournal[] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};

bool StartsLive(const std::string& journal) {
  const std::string bytes = TempFolder::Read(journal);
  return bytes.size() >= sizeof kLiveJournal && std::memcmp(bytes.data(), kLiveJournal, sizeof kLiveJournal) == 0;
}

// A file made by another program with the engine itself, closed.
void MakeFile(const std::string& path, const std::string& script) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  EXPECT_EQ(sqlite3_exec(db, script.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

std::string Value(SQLiteDatabase& db, const std::string& sql) {
  auto rs = db.SQLSelect(sql);
  return rs && !rs->EOF() ? rs->IdxField(1).StringValue() : "<" + db.ErrorMessage() + ">";
}

// The engine's memory high-water mark over the work, beyond what it held as the work began.
int64_t MemoryTaken(const std::function<void()>& work) {
  sqlite3_int64 before = 0, now = 0, highest = 0;
  sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &before, &highest, 1);
  work();
  sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &now, &highest, 0);
  return highest - before;
}

}  // namespace

TEST(SQLiteDatabaseSpillThresholdTest, AChangeWaitsInMemoryUpToTheLimitInBytesWhateverThePageSize) {
  constexpr int64_t kLimit = 8 << 20;
  // The engine's own cache of 2 MB, and what it needs besides.
  constexpr int64_t kMargin = 8 << 20;
  // Rows of 200 bytes into "w": 2 MB of them stay within the limit at every page size, 24 MB go past it.
  auto rows = [](const std::string& schema, int from, int count) {
    return "WITH RECURSIVE n(i) AS (SELECT " + std::to_string(from) + " UNION ALL SELECT i + 1 FROM n WHERE i < " +
           std::to_string(from + count - 1) + ") INSERT INTO " + schema + ".w SELECT i, printf('%.200c', 'w') FROM n";
  };
  enum class Way { NewFile, Vacuum };
  const struct {
    int pageSize;
    Way way;
    bool attached;
  } cases[] = {
      {512, Way::NewFile, false},  {4096, Way::NewFile, false},  {65536, Way::NewFile, false},
      {512, Way::Vacuum, false},   {4096, Way::Vacuum, false},   {65536, Way::Vacuum, false},
      {512, Way::NewFile, true},   {65536, Way::Vacuum, true},
  };
  TempFolder folder;
  int round = 0;
  for (const auto& c : cases) {
    const std::string name = std::to_string(c.pageSize) + "-byte pages" +
                             (c.way == Way::NewFile ? " chosen for a new file" : " set by VACUUM") +
                             (c.attached ? ", attached" : "");
    const std::string n = std::to_string(++round);
    const std::string mainPath = folder / ("m" + n + ".db");
    const std::string path = c.attached ? folder / ("a" + n + ".db") : mainPath;
    const std::string schema = c.attached ? "o" : "main";
    if (c.attached) MakeFile(mainPath, "CREATE TABLE m (a)");
    // A new file to attach is an empty one: ATTACH makes none where the main file was opened without making it.
    if (c.attached && c.way == Way::NewFile) TempFolder::Write(path, "");
    if (c.way == Way::Vacuum) MakeFile(path, "CREATE TABLE w (id INTEGER PRIMARY KEY, v TEXT); INSERT INTO w VALUES (0, 'w')");

    auto db = std::make_shared<SQLiteDatabase>();
    db->DatabaseFile(FolderItem::Create(mainPath));
    EXPECT_TRUE(c.attached || c.way == Way::Vacuum ? db->Connect() : db->CreateDatabaseFile()) << name;
    db->AutoCommit(false);
    db->WaitingChangeLimit(kLimit);
    if (c.attached) db->SQLExecute("ATTACH " + SQLiteDatabase::QuoteIdentifier(path) + " AS o");
    db->SQLExecuteScript("PRAGMA " + schema + ".page_size = " + std::to_string(c.pageSize) +
                         (c.way == Way::Vacuum ? "; VACUUM " + schema : ""));
    EXPECT_FALSE(db->Error()) << name << ": " << db->ErrorMessage();
    EXPECT_EQ(Value(*db, "PRAGMA " + schema + ".page_size"), std::to_string(c.pageSize)) << name;

    // Below the limit (a new file's first write among it): nothing reaches the file before the commit.
    const std::string bytes = TempFolder::Read(path);
    const std::string countBefore = c.way == Way::NewFile ? "<no such table: w>" : "1";
    if (c.way == Way::NewFile) db->SQLExecute("CREATE TABLE " + schema + ".w (id INTEGER PRIMARY KEY, v TEXT)");
    db->SQLExecute(rows(schema, 1, 10000));
    EXPECT_FALSE(db->Error()) << name << ": " << db->ErrorMessage();
    EXPECT_EQ(OtherProgram::Once(path, "SELECT count(*) FROM w"), countBefore) << name << ", before the commit";
    EXPECT_TRUE(TempFolder::Read(path) == bytes) << name << ": the change reached the file before the commit";
    EXPECT_FALSE(StartsLive(path + "-journal")) << name;
    db->Commit();
    EXPECT_FALSE(db->Error()) << name << ": " << db->ErrorMessage();

    // Past it: the engine holds no more than the limit.
    const int64_t taken = MemoryTaken([&] { db->SQLExecute(rows(schema, 10001, 120000)); });
    EXPECT_FALSE(db->Error()) << name << ": " << db->ErrorMessage();
    EXPECT_LT(taken, kLimit + kMargin) << name << ": the change took " << taken << " bytes of the engine's memory";
    db->Commit();
    EXPECT_FALSE(db->Error()) << name << ": " << db->ErrorMessage();
    db->Close();
    EXPECT_EQ(OtherProgram::Once(path, "SELECT count(*) FROM w; "),
              std::to_string(130000 + (c.way == Way::Vacuum ? 1 : 0)))
        << name;
    EXPECT_EQ(OtherProgram::Once(path, "PRAGMA integrity_check"), "ok") << name;
    EXPECT_EQ(OtherProgram::Once(path, "PRAGMA page_size"), std::to_string(c.pageSize)) << name;
  }
}

// The limit holds for a file attached as for the connection's own: a change of 3 MB, more than the
// engine's own cache, waits for the commit in memory.
TEST(SQLiteDatabaseSpillThresholdTest, AnAttachedFilesChangeWaitsInMemoryUpToTheLimitToo) {
  TempFolder folder;
  const std::string mainPath = folder / "main.db";
  const std::string attached = folder / "attached.db";
  MakeFile(mainPath, "CREATE TABLE m (a)");
  MakeFile(attached, "CREATE TABLE big (id INTEGER PRIMARY KEY, v TEXT);"
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000)"
                     " INSERT INTO big SELECT i, printf('%0100d', i) FROM n;");
  const std::string bytes = TempFolder::Read(attached);
  auto db = std::make_shared<SQLiteDatabase>();
  db->DatabaseFile(FolderItem::Create(mainPath));
  ASSERT_TRUE(db->Connect()) << db->ErrorMessage();
  db->AutoCommit(false);
  db->SQLExecute("ATTACH " + SQLiteDatabase::QuoteIdentifier(attached) + " AS o");
  db->SQLExecute("UPDATE o.big SET v = v || '!'");
  ASSERT_FALSE(db->Error()) << db->ErrorMessage();

  EXPECT_EQ(OtherProgram::Once(attached, "SELECT count(*) FROM big WHERE v LIKE '%!'"), "0");
  EXPECT_TRUE(TempFolder::Read(attached) == bytes) << "pages of the change reached the file before the commit";
  EXPECT_FALSE(StartsLive(attached + "-journal"));
  db->Commit();
  EXPECT_FALSE(db->Error()) << db->ErrorMessage();
  db->Close();
  EXPECT_EQ(OtherProgram::Once(attached, "SELECT count(*) FROM big WHERE v LIKE '%!'"), "30000");
  EXPECT_EQ(OtherProgram::Once(attached, "PRAGMA integrity_check"), "ok");
}
