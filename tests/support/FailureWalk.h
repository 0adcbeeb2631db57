// FailureWalk: runs one action of the program once per failure point: first without faults, to
// count the disk calls of each kind that it makes, then once for each of them with that call
// failing. Each run starts from a fresh state (prepare) and is judged by check, which is given the
// point's name ("sync 2 of 3") for its failure messages. For SQLite's calls (SqliteFaults) and for
// the program's file replacements (FileFaults). Tests only.
#pragma once

#include "support/FileFaults.h"
#include "support/SqliteFaults.h"

#include <functional>
#include <string>
#include <vector>

namespace FailureWalk {

using Step = std::function<void()>;
using Check = std::function<void(const std::string& point)>;

// One kind of SQLite call and the result code it fails with in the walk.
struct SqliteFailure {
  SqliteFaults::Call call;
  int resultCode;
  bool persistent = false;
};
// Every kind: open (cannot open), write (disk full), sync, lock (busy, as another program's),
// truncate and delete (I/O errors); and a disk that stays full from some write on.
std::vector<SqliteFailure> EverySqliteFailure();

// Walks every point of action for each failure; files: only files whose path holds this text.
// The shim is SQLite's default VFS for the whole walk, armed only while action runs.
// Answers the number of points walked, so a test can tell that its action reached the disk.
int Sqlite(const std::vector<SqliteFailure>& failures, const std::string& files, const Step& prepare,
           const Step& action, const Check& check);
int Sqlite(const std::string& files, const Step& prepare, const Step& action, const Check& check);

// The same for the steps of a file replacement, each failing with ENOSPC.
int Files(const Step& prepare, const Step& action, const Check& check);

}  // namespace FailureWalk
