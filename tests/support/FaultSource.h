// FaultSource: what a failure walk drives. It counts the calls of each kind that reach the disk
// and fails a chosen one, as a full disk, a failing drive or another program's lock would. SQLite's
// calls (SqliteFaults) and the program's file replacements (FileFaults) are the two sources; the
// walk (FailureWalk) knows only this. Tests only.
#pragma once

#include <string>
#include <vector>

class FaultSource {
public:
  // One way a call of a kind fails: with this error (a result code or an errno); persistent: every
  // later call of the kind fails too, as a disk that stays full.
  struct Failure {
    int kind;
    int error;
    bool persistent = false;
  };

  virtual ~FaultSource() = default;

  // Every failure a walk over this source tries, in order.
  virtual std::vector<Failure> EveryFailure() const = 0;
  virtual std::string Name(int kind) const = 0;

  // Fails the nth call of the failure's kind from now on (1 is the next one); clears the counts.
  virtual void Fail(const Failure& failure, int nth) = 0;
  // No more failures; the counts and what fired go on.
  virtual void Disarm() = 0;
  virtual void ResetCounts() = 0;
  // Calls of the kind since the last Fail or ResetCounts.
  virtual int Count(int kind) const = 0;

  // Whether the failure armed last has happened.
  virtual bool Fired() const = 0;
  // When every time it happened fell in a place the program marks as failing quietly on purpose
  // (QuietFailure), that place's reason; otherwise empty.
  virtual std::string FiredQuietly() const = 0;

  // The SQLite database files the calls since the last Fail or ResetCounts tried to change (a
  // journal or log counts for its database); none for plain files.
  virtual std::vector<std::string> TouchedDatabases() const { return {}; }
};
