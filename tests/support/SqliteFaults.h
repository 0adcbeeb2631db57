// SqliteFaults: a test-only SQLite VFS over the platform's own that counts the calls that reach a
// file's disk (open, write, sync, lock, truncate, delete) and fails a chosen one with a chosen
// result code, as a full disk, a failing drive or another program's lock would. While an object
// exists the shim is SQLite's default VFS, so every connection opened then goes through it; it
// stays registered (not default) afterwards for the connections still open. The program never
// registers it. Tests only; one object at a time, main thread only.
#pragma once

#include <string>

class SqliteFaults {
public:
  enum class Call { Open, Write, Sync, Lock, Truncate, Delete };

  SqliteFaults();
  ~SqliteFaults();
  SqliteFaults(const SqliteFaults&) = delete;
  SqliteFaults& operator=(const SqliteFaults&) = delete;

  // Only files whose path holds this text count and fail (a database and its journal share the
  // database's name); empty: every file.
  void OnlyFilesNamed(const std::string& text);
  // Fails the nth call of the kind from now on (1 is the next one) with resultCode (SQLITE_FULL,
  // SQLITE_IOERR_WRITE, SQLITE_BUSY, ...); persistent: also every later call of that kind.
  // Clears the counts.
  void Fail(Call call, int nth, int resultCode, bool persistent = false);
  // No more failures; the counts and Fired go on.
  void Disarm();
  // Calls of the kind counted since the last Fail or ResetCounts.
  int Count(Call call) const;
  void ResetCounts();
  // Whether the failure armed last has happened.
  bool Fired() const;

  static const char* Name(Call call);
};
