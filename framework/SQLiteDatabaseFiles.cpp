// SQLiteDatabase: the files beside a database file that the connection makes. Changes wait for
// their commit in memory, so that no journal beside the name is ever one the engine plays back;
// and a file no longer at its name leaves nothing of its own there as it is closed or detached.
#include "framework/SQLiteDatabase.h"

#include "framework/RenameWithoutReplacing.h"
#include "framework/SQLiteOwnFiles.h"

#include <sqlite3.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace {

using SQLiteOwnFiles::Identity;

// Every so many of the engine's steps, a statement looks at the memory its connection's pages take.
constexpr int kStepsBetweenLooks = 1000;
// The engine counts that memory in an int: the limit stays well below what it can count.
constexpr int64_t kMostWaitingChangeLimit = int64_t(1) << 30;
// A write-ahead log shorter than its header and one frame's holds no page.
constexpr off_t kLogHeader = 32;
constexpr off_t kFrameHeader = 24;

// Whether the file still has a name somewhere (renamed, not deleted).
bool StillNamed(const Identity& file) {
  struct stat st {};
  const int fd = SQLiteOwnFiles::DescriptorOf(file);
  return fd >= 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0;
}

// Whether another process holds a lock on the file: every program with a log's shared memory
// mapped holds one. When it cannot be told, it is taken as so.
bool LockedElsewhere(const Identity& file) {
  const int fd = SQLiteOwnFiles::DescriptorOf(file);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return fd < 0 || ::fcntl(fd, F_GETLK, &lock) != 0 || lock.l_type != F_UNLCK;
}

// Renames the file at `from`, when it is `own`, to `to`, which must be free; false when `from` is
// not `own` or `to` is taken (errno EEXIST). Should another program's file take `from` between
// the look and the rename, it is put back.
bool MoveOwn(const std::string& from, const Identity& own, const std::string& to) {
  errno = 0;
  if (SQLiteOwnFiles::At(from) != own || !RenameWithoutReplacing(from, to)) return false;
  if (SQLiteOwnFiles::At(to) == own) return true;
  RenameWithoutReplacing(to, from);
  errno = 0;
  return false;
}

// Removes the file at the path when it is `own`: renamed out of the way first, so that only it goes.
void RemoveOwn(const std::string& path, const Identity& own) {
  const std::string gone = path + ".orvane-gone-" + std::to_string(::getpid());
  if (MoveOwn(path, own, gone)) ::unlink(gone.c_str());
}

std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

}  // namespace

int64_t SQLiteDatabase::DefaultWaitingChangeLimit() {
  const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return kMostWaitingChangeLimit;
  return std::min(int64_t(pages) * pageSize / 4, kMostWaitingChangeLimit);
}

void SQLiteDatabase::WaitingChangeLimit(int64_t bytes) {
  mWaitingChangeLimit = std::clamp<int64_t>(bytes, 0, kMostWaitingChangeLimit);
}

void SQLiteDatabase::HoldChangesUntilCommit() {
  mSpilling = true;  // as the engine begins
  SpillFor("");
  sqlite3_progress_handler(
      mHandle, kStepsBetweenLooks,
      [](void* self) {
        auto& db = *static_cast<SQLiteDatabase*>(self);
        int used = 0, highest = 0;
        if (db.mSpilling || sqlite3_txn_state(db.mHandle, nullptr) != SQLITE_TXN_WRITE ||
            sqlite3_db_status(db.mHandle, SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0) != SQLITE_OK ||
            used <= db.mWaitingChangeLimit)
          return 0;
        db.mChangeTooLarge = true;
        return 1;
      },
      this);
}

void SQLiteDatabase::SpillFor(const std::string& keyword) {
  // A statement that commits as it ends may spill, as a commit itself does: its journal is live
  // only while it runs. Changes that wait past their statement never spill.
  const bool spill =
      keyword == "VACUUM" || (mAutoCommit && !InTransaction() && keyword != "BEGIN" && keyword != "SAVEPOINT");
  if (spill == mSpilling) return;
  // The engine's authorizer sees this PRAGMA too; it is no statement of the caller's.
  const bool mayAlterSchema = std::exchange(mMayAlterSchema, false);
  if (sqlite3_exec(mHandle, spill ? "PRAGMA cache_spill = ON" : "PRAGMA cache_spill = OFF", nullptr, nullptr,
                   nullptr) == SQLITE_OK)
    mSpilling = spill;
  mMayAlterSchema = mayAlterSchema;
}

void SQLiteDatabase::KeepOwnFilesAside(const char* schema) {
  const SQLiteOwnFiles::Files* files = SQLiteOwnFiles::Of(mHandle, schema);
  int moved = 0;
  if (!files || sqlite3_file_control(mHandle, schema, SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || !moved) return;
  const std::string log = files->path + "-wal";
  if (files->log) {
    // A file renamed, not deleted, takes the pages committed to its log first, through the
    // connection, which writes to that file alone; unless another program has the log open: it
    // may be one that took the log for the file now at the name, and its pages are not this file's.
    if (files->shared && StillNamed(files->file) && !LockedElsewhere(*files->shared))
      sqlite3_wal_checkpoint_v2(mHandle, schema, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    struct stat st {};
    const Identity own = *files->log;
    if (::lstat(log.c_str(), &st) == 0 && st.st_size < kLogHeader + kFrameHeader) {
      RemoveOwn(log, own);
    } else {
      const std::string kept = log + ".orvane-kept-" + Today() + "-";
      for (int n = 1; n < 1000; ++n) {
        if (MoveOwn(log, own, kept + std::to_string(n))) {
          mKept.push_back({files->path, kept + std::to_string(n)});
          break;
        }
        if (errno != EEXIST) break;
      }
    }
  }
  // The log's index; whoever opens the file at the name next builds its own.
  if (files->shared) RemoveOwn(files->path + "-shm", *files->shared);
}
