// FailureWalk: runs one action of the program once per failure point of a fault source (SQLite's
// calls through SqliteFaults, the program's file replacements through FileFaults): first without
// faults, to count the calls of each kind, then once for each of them with that call failing.
// After every point it checks, in this order, that each database file the action tried to change
// passes integrity_check, that the test's promise holds, and then the test's own checks. A walk
// fails when a point it counted is never reached, or when no fault fires at all. Tests only.
#pragma once

#include "support/FaultSource.h"

#include <functional>
#include <string>
#include <vector>

namespace FailureWalk {

using Step = std::function<void()>;
using Check = std::function<void(const std::string& point)>;

// One state a promise allows after a point, and whether the user has been told of a failure in it.
struct Outcome {
  std::string state;
  bool told;
};

// What an action promises at every point, stated once per walk: the state it changes, read back
// from outside, is one of the allowed ones, whole. A state the action's work is missing from is
// allowed only with telling: where nobody is told, it passes only when the failure fell in a place
// the program marks as failing quietly on purpose (QuietFailure).
struct Promise {
  std::function<std::string()> state = {};
  // Whether the user (or the caller) was told of a failure; unset: telling is not judged.
  std::function<bool()> told = {};
  std::vector<Outcome> allowed = {};
};

struct Walk {
  Step prepare = {};  // a fresh start before every run
  Step action = {};
  Promise promise = {};
  Check check = {};  // the test's further checks at each point; may be unset
  // Only these failures; empty: every failure the source knows.
  std::vector<FaultSource::Failure> failures = {};
};

// Walks every point of walk.action over source. Answers the number of points walked.
int Run(FaultSource& source, const Walk& walk);

// The same over SQLite's calls on the files whose path holds files; the shim is SQLite's default
// VFS for the whole walk, so the connections prepare opens go through it too.
int Sqlite(const std::string& files, const Walk& walk);
// The same over the steps of the program's file replacements.
int Files(const Walk& walk);

// The rows of integrity_check on the database at path, read through a connection of its own: "ok"
// for a whole file; an empty text when there is no such file.
std::string IntegrityOf(const std::string& path);

}  // namespace FailureWalk
