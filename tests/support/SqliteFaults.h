// SqliteFaults: a test-only SQLite VFS over the platform's own that counts the calls that reach a
// file's disk (open, read, write, sync, lock, truncate, delete, and the write-ahead log's
// shared-memory map and locks) and fails a chosen one with a chosen result code, as a full disk, a
// failing drive or another program's lock would. While an object exists the shim is SQLite's
// default VFS, so every connection opened then goes through it; it stays registered (not default)
// afterwards for the connections still open. The program never registers it. Tests only; one
// object at a time, main thread only.
#pragma once

#include "support/FaultSource.h"

#include <functional>
#include <string>
#include <vector>

class SqliteFaults : public FaultSource {
public:
  enum class Call { Open, Read, Write, Sync, Lock, Truncate, Delete, ShmMap, ShmLock };
  // How many kinds of call there are. Each kind's name and failure in SqliteFaults.cpp are checked
  // against it when the kit is built, so a kind added without them, or uncounted, fails the build.
  static constexpr int kCalls = 9;

  SqliteFaults();
  ~SqliteFaults() override;
  SqliteFaults(const SqliteFaults&) = delete;
  SqliteFaults& operator=(const SqliteFaults&) = delete;

  // Only files whose path holds this text count and fail (a database and its journal share the
  // database's name); empty: every file.
  void OnlyFilesNamed(const std::string& text);
  // Fails the nth call of the kind from now on (1 is the next one) with resultCode (SQLITE_FULL,
  // SQLITE_IOERR_WRITE, SQLITE_BUSY, ...); persistent: also every later call of that kind.
  // Clears the counts.
  void Fail(Call call, int nth, int resultCode, bool persistent = false);
  int Count(Call call) const { return Count(int(call)); }
  // The process kills itself (SIGKILL) as it makes the nth counted call of any kind from now on (1
  // is the next one), before that call runs: a program killed between two disk calls. 0 disarms.
  // Clears the counts.
  void KillAt(int nth);
  // The counted calls of every kind.
  int TotalCount() const;
  // An observer of a connection's statements (SQLiteDatabase::ObserveStatements) that arms, once,
  // the failure of the nth write from the next COMMIT, END or RELEASE the connection starts on: a
  // commit failing on the disk however it was asked (the 2nd write is past a journal's header).
  std::function<void(const std::string& sql)> FailAtCommit(int nth, int resultCode);
  static const char* Name(Call call);

  // Every kind: open (cannot open), read and write (I/O errors; a write: disk full), sync, lock
  // (busy, as another program's), truncate and delete, the log's shared memory (cannot be mapped,
  // its lock held by another program); and a disk that stays full from some write on.
  std::vector<Failure> EveryFailure() const override;
  std::string Name(int kind) const override { return Name(Call(kind)); }
  void Fail(const Failure& failure, int nth) override { Fail(Call(failure.kind), nth, failure.error, failure.persistent); }
  void Disarm() override;
  void ResetCounts() override;
  int Count(int kind) const override;
  bool Fired() const override;
  std::string FiredQuietly() const override;
  std::vector<std::string> TouchedDatabases() const override;
};
