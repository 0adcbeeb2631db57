// SQLiteDatabase: the files beside a database file that the connection makes. A change waits for its
// commit in memory up to a threshold, so that no journal beside the name is one the engine plays
// back; past it the engine writes it into the file as it does on its own. A file no longer at its
// name leaves nothing of its own there as it is closed or detached.
#include "framework/SQLiteDatabase.h"

#include "framework/RenameWithoutReplacing.h"
#include "framework/SQLiteOwnFiles.h"

#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <utility>

namespace {

using SQLiteOwnFiles::Identity;

// What a change may hold in memory before the engine writes it into the file: large enough that an
// ordinary change never reaches it, small enough to leave the computer its memory.
constexpr int64_t kWaitingChangeLimit = int64_t(64) << 20;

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
// "" when it went, or was not there to go; else why it stays.
std::string RemoveOwn(const std::string& path, const Identity& own) {
  if (SQLiteOwnFiles::At(path) != own) return "";
  const std::string gone = path + ".orvane-gone-" + std::to_string(::getpid());
  if (!MoveOwn(path, own, gone)) return errno ? std::strerror(errno) : "";
  if (::unlink(gone.c_str()) == 0) return "";
  const std::string reason = std::strerror(errno);
  RenameWithoutReplacing(gone, path);
  return reason;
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

bool SQLiteDatabase::HoldsFileAt(const std::string& path) const {
  const SQLiteOwnFiles::Files* files = SQLiteOwnFiles::Of(mHandle, "main");
  struct stat st {};
  return files && ::stat(path.c_str(), &st) == 0 && Identity{st.st_dev, st.st_ino} == files->file;
}

int64_t SQLiteDatabase::DefaultWaitingChangeLimit() { return kWaitingChangeLimit; }

void SQLiteDatabase::WaitingChangeLimit(int64_t bytes) {
  mWaitingChangeLimit = std::clamp<int64_t>(bytes, 1024, int64_t(INT_MAX) * 1024);
  mSpillsTyped.clear();
  for (const auto& file : FileSchemas()) SpillPastLimit(file.first);
}

void SQLiteDatabase::SpillPastLimit(const char* schema) {
  // The engine's own threshold, in KiB of its cache: below it a change never reaches the file before
  // its commit, so its journal is never live; past it the engine spills as it does by default. The
  // engine counts it in pages of the file's page size as it is set, and its cache's size too (which
  // it only asks to spill past): the cache size is set again as it stands, and the threshold unless
  // the user ran one for the file.
  const bool ownSettings = std::exchange(mOwnSettings, true);
  auto value = [&](const std::string& pragma) {
    sqlite3_stmt* stmt = nullptr;
    std::optional<int64_t> read;
    if (sqlite3_prepare_v2(mHandle, pragma.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
      read = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return read;
  };
  const std::string file = "PRAGMA " + QuoteIdentifier(schema) + ".";
  std::string sql;
  if (const auto cacheSize = value(file + "cache_size")) sql = file + "cache_size = " + std::to_string(*cacheSize) + ";";
  if (std::none_of(mSpillsTyped.begin(), mSpillsTyped.end(),
                   [&](const std::string& typed) { return sqlite3_stricmp(typed.c_str(), schema) == 0; }))
    sql += file + "cache_spill = " + std::to_string(-(mWaitingChangeLimit / 1024)) +
           (value("PRAGMA cache_spill") == 0 ? "; PRAGMA cache_spill = OFF" : "");
  char* error = nullptr;
  sqlite3_exec(mHandle, sql.c_str(), nullptr, nullptr, &error);
  sqlite3_free(error);
  mOwnSettings = ownSettings;
}

void SQLiteDatabase::NoteSpillTyped(const char* schema, const char* value) {
  // As the engine reads it: a number sets the threshold (0 leaves it), a word only switches spilling.
  char* end = nullptr;
  const long long pages = std::strtoll(value, &end, 0);
  if (end == value || *end != '\0' || pages == 0) return;
  const std::string name = schema ? schema : "main";
  for (const std::string& typed : mSpillsTyped)
    if (sqlite3_stricmp(typed.c_str(), name.c_str()) == 0) return;
  mSpillsTyped.push_back(name);
}

void SQLiteDatabase::KeepOwnFilesAside(const char* schema) {
  const SQLiteOwnFiles::Files* files = SQLiteOwnFiles::Of(mHandle, schema);
  if (!files || !SQLiteOwnFiles::Moved(mHandle, schema)) return;
  // Another connection of the program still works with the file's log and index (it opened the file
  // by the same name): they stay for it, and the last one to let go sees to them. One that holds the
  // file by another name never had this log, and leaves it to this close.
  if (SQLiteOwnFiles::LogHeldByAnotherConnection(*files)) return;
  const std::string log = files->path + "-wal";
  if (files->log) {
    const Identity own = *files->log;
    // A file renamed, not deleted, takes the log's pages through the connection (which writes to that
    // file alone), as the engine would have before the rename; but only while the file is provably as
    // the connection left it and no other program has the log open: another program may have written
    // the file under its new name, or taken the log for the file now at the old name. Nor while another
    // connection of the program holds the file by another name: the engine shares its locks and the
    // log's index between the two, and the other may have written that index from a log of its own.
    bool taken = false;
    if (files->shared && !SQLiteOwnFiles::HeldByAnotherConnection(*files) && SQLiteOwnFiles::NameNow(files->file) &&
        !SQLiteOwnFiles::LockedElsewhere(*files->shared) && SQLiteOwnFiles::AsLeft(*files))
      taken = sqlite3_wal_checkpoint_v2(mHandle, schema, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK;
    if (taken || !SQLiteOwnFiles::LogHoldsPages(log)) {
      // Nothing in it that the file lacks: left there, it would still pair with the file at the name.
      if (const std::string reason = RemoveOwn(log, own); !reason.empty())
        mKept.push_back({files->path, log, reason});
    } else if (SQLiteOwnFiles::At(log) == own) {
      const std::string kept = log + ".orvane-kept-" + Today() + "-";
      std::string reason = "no free name for it";
      for (int n = 1; n < 1000; ++n) {
        if (MoveOwn(log, own, kept + std::to_string(n))) {
          reason.clear();
          mKept.push_back({files->path, kept + std::to_string(n), ""});
          break;
        }
        if (errno != EEXIST) {
          reason = errno ? std::strerror(errno) : "another file took its name";
          break;
        }
      }
      if (!reason.empty()) mKept.push_back({files->path, log, reason});
    }
  }
  // The log's index; whoever opens the file at the name next builds its own.
  if (files->shared)
    if (const std::string reason = RemoveOwn(files->path + "-shm", *files->shared); !reason.empty())
      mKept.push_back({files->path, files->path + "-shm", reason});
}
