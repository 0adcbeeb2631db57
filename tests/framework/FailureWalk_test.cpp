// The failure walk itself: it fails a test whose action no longer reaches a point it counted, or
// never reaches a fault at all, or leaves a damaged file or a loss nobody was told of; a loss in a
// place marked to fail quietly passes. Read faults and the log's shared memory are walked too.
#include "framework/AtomicWrite.h"
#include "framework/FolderItem.h"
#include "framework/QuietFailure.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "support/FailureWalk.h"
#include "support/FileFaults.h"
#include "support/SqliteFaults.h"
#include "support/TempFolder.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

namespace {

// The failures the walk reported while body ran, each as its message.
std::vector<std::string> FailuresOf(const std::function<void()>& body) {
  ::testing::TestPartResultArray results;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    body();
  }
  std::vector<std::string> messages;
  for (int i = 0; i < results.size(); ++i) messages.push_back(results.GetTestPartResult(i).message());
  return messages;
}

bool AnyHolds(const std::vector<std::string>& messages, const std::string& text) {
  for (const auto& message : messages)
    if (message.find(text) != std::string::npos) return true;
  return false;
}

class FailureWalkTest : public ::testing::Test {
protected:
  std::string Rows() const {
    SQLiteDatabase db;
    db.DatabaseFile(FolderItem::Create(mPath));
    if (!db.Connect()) return "<" + db.ErrorMessage() + ">";
    auto rs = db.SQLSelect("SELECT count(*) FROM t");
    return rs && !rs->EOF() ? rs->IdxField(1).StringValue() : "<" + db.ErrorMessage() + ">";
  }
  // A file holding one row of t; in write-ahead-log mode when asked.
  void Fresh(bool withLog) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(mPath + suffix);
    SQLiteDatabase db;
    db.DatabaseFile(FolderItem::Create(mPath));
    ASSERT_TRUE(db.CreateDatabaseFile());
    if (withLog) db.SQLExecute("PRAGMA journal_mode = WAL");
    db.SQLExecute("CREATE TABLE t (x)");
    db.SQLExecute("INSERT INTO t VALUES (1)");
    ASSERT_FALSE(db.Error()) << db.ErrorMessage();
  }
  // The second row through a connection of its own, committed, or nothing and the error kept.
  void Insert() {
    SQLiteDatabase db;
    db.DatabaseFile(FolderItem::Create(mPath));
    mFailed = !db.Connect();
    if (!mFailed) db.SQLExecute("INSERT INTO t VALUES (2)");
    mFailed = mFailed || db.Error();
  }
  FailureWalk::Walk InsertWalk(bool withLog) {
    return {.prepare = [this, withLog] { Fresh(withLog); },
            .action = [this] { Insert(); },
            .promise = {.state = [this] { return Rows(); },
                        .told = [this] { return mFailed; },
                        .allowed = {{"2", false}, {"1", true}}}};
  }

  TempFolder mFolder;
  std::string mPath = mFolder / "kit.db";
  bool mFailed = false;
};

TEST_F(FailureWalkTest, ReadsAndTheLogsSharedMemoryFailTooAndTheEngineKeepsItsPromise) {
  struct Case {
    SqliteFaults::Call call;
    bool withLog;
  } cases[] = {
      {SqliteFaults::Call::Read, false},
      {SqliteFaults::Call::Read, true},
      {SqliteFaults::Call::ShmMap, true},
      {SqliteFaults::Call::ShmLock, true},
  };
  for (const Case& c : cases) {
    SqliteFaults faults;
    faults.OnlyFilesNamed("kit.db");
    FailureWalk::Walk walk = InsertWalk(c.withLog);
    for (const auto& failure : faults.EveryFailure())
      if (failure.kind == int(c.call)) walk.failures.push_back(failure);
    EXPECT_EQ(walk.failures.size(), 1u) << SqliteFaults::Name(c.call);
    if (walk.failures.empty()) continue;
    EXPECT_GT(FailureWalk::Run(faults, walk), 0) << SqliteFaults::Name(c.call);
  }
}

// A disk that stays full: the failure armed through the walk's interface holds for the nth step of
// its kind and, persistent, for every later one, until it is disarmed.
TEST_F(FailureWalkTest, APersistentFileFailureFailsEveryLaterStepOfItsKind) {
  ASSERT_TRUE(FileFaults::Hooked());
  const std::string target = mFolder / "kept.txt";
  for (const bool persistent : {false, true}) {
    FileFaults faults;
    FaultSource& source = faults;
    source.Fail({int(FileFaults::Step::Rename), ENOSPC, persistent}, 2);
    TempFolder::Write(target, "before");
    // Each write's answer, and what the file then holds.
    std::vector<std::string> written;
    for (int i = 0; i < 4; ++i) {
      const bool answer = AtomicWrite::TryWriteAll(target, std::to_string(i));
      written.push_back((answer ? "true " : "false ") + TempFolder::Read(target));
    }
    EXPECT_EQ(written, (persistent ? std::vector<std::string>{"true 0", "false 0", "false 0", "false 0"}
                                   : std::vector<std::string>{"true 0", "false 0", "true 2", "true 3"}))
        << "persistent: " << persistent;
    EXPECT_EQ(faults.Count(FileFaults::Step::Rename), 4);
    EXPECT_EQ(mFolder.EntryCount(), 1u) << "no temporary file left";
    source.Disarm();
    EXPECT_TRUE(AtomicWrite::TryWriteAll(target, "after")) << "disarmed, persistent: " << persistent;
    EXPECT_EQ(TempFolder::Read(target), "after");
  }
}

TEST_F(FailureWalkTest, APointCountedButNeverReachedAgainFailsTheWalk) {
  // The first run replaces two files, every later one only the first.
  bool first = true;
  FailureWalk::Walk walk{.prepare = [] {},
                         .action =
                             [&] {
                               AtomicWrite::TryWriteAll(mFolder / "a.txt", "a");
                               if (std::exchange(first, false)) AtomicWrite::TryWriteAll(mFolder / "b.txt", "b");
                             },
                         .failures = {{int(FileFaults::Step::Rename), ENOSPC}}};
  const auto failures = FailuresOf([&] { FailureWalk::Files(walk); });
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("rename 2 of 2: counted without a failure, never reached with one"), std::string::npos)
      << failures[0];
}

TEST_F(FailureWalkTest, AWalkWhoseActionReachesNoFaultFails) {
  FailureWalk::Walk walk{.prepare = [] {}, .action = [] {}};
  const auto failures = FailuresOf([&] { EXPECT_EQ(FailureWalk::Files(walk), 0); });
  EXPECT_TRUE(AnyHolds(failures, "no failure fired")) << failures.size();
}

TEST_F(FailureWalkTest, ADamagedFileFailsItsIntegrityCheckAtEveryPoint) {
  auto walk = InsertWalk(false);
  walk.action = [&] {
    Insert();
    // Scribbles over the table's page behind the engine's back.
    std::fstream file(mPath, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(4096 + 8);
    file << std::string(64, '\xff');
  };
  walk.promise = {};
  walk.failures = {{int(SqliteFaults::Call::Sync), 10}};
  const auto failures = FailuresOf([&] { FailureWalk::Sqlite("kit.db", walk); });
  EXPECT_TRUE(AnyHolds(failures, "without a failure: " + mPath + " fails its integrity check")) << failures.size();
  EXPECT_TRUE(AnyHolds(failures, "sync 1 of")) << failures.size();
}

TEST_F(FailureWalkTest, ALossNobodyIsToldOfFailsUnlessTheCodeMarksItQuiet) {
  const std::string target = mFolder / "record.txt";
  for (bool marked : {false, true}) {
    FailureWalk::Walk walk{
        .prepare = [&] { TempFolder::Write(target, "old"); },
        .action =
            [&] {
              // Swallows every failure, as a record that only helps may.
              std::optional<QuietFailure> quiet;
              if (marked) quiet.emplace("the record only helps");
              AtomicWrite::TryWriteAll(target, "new");
            },
        .promise = {.state = [&] { return TempFolder::Read(target); },
                    .told = [] { return false; },
                    .allowed = {{"new", false}, {"old", true}}}};
    const auto failures = FailuresOf([&] { EXPECT_GE(FailureWalk::Files(walk), 4); });
    if (marked) {
      EXPECT_TRUE(failures.empty()) << failures.front();
    } else {
      EXPECT_TRUE(AnyHolds(failures, "making the temporary file 1 of 1: \"old\", untold; the promise is \"new\", "
                                     "untold or \"old\", told"))
          << (failures.empty() ? "" : failures.front());
    }
  }
}

}  // namespace
