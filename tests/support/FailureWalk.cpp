#include "support/FailureWalk.h"

#include <sqlite3.h>

namespace FailureWalk {

std::vector<SqliteFailure> EverySqliteFailure() {
  using Call = SqliteFaults::Call;
  return {
      {Call::Open, SQLITE_CANTOPEN},         {Call::Write, SQLITE_FULL},
      {Call::Sync, SQLITE_IOERR_FSYNC},      {Call::Lock, SQLITE_BUSY},
      {Call::Truncate, SQLITE_IOERR_TRUNCATE}, {Call::Delete, SQLITE_IOERR_DELETE},
      {Call::Write, SQLITE_FULL, true},
  };
}

int Sqlite(const std::vector<SqliteFailure>& failures, const std::string& files, const Step& prepare,
           const Step& action, const Check& check) {
  // One shim for the whole walk, so that the connections prepare opens go through it too.
  SqliteFaults faults;
  faults.OnlyFilesNamed(files);
  int walked = 0;
  for (const SqliteFailure& failure : failures) {
    prepare();
    faults.ResetCounts();
    action();
    const int calls = faults.Count(failure.call);
    for (int nth = 1; nth <= calls; ++nth) {
      prepare();
      faults.Fail(failure.call, nth, failure.resultCode, failure.persistent);
      action();
      faults.Disarm();
      const std::string point = std::string(SqliteFaults::Name(failure.call)) + " " + std::to_string(nth) + " of " +
                                std::to_string(calls) + (failure.persistent ? " and every later one" : "") +
                                (faults.Fired() ? "" : " (never reached)");
      check(point);
      ++walked;
    }
  }
  return walked;
}

int Sqlite(const std::string& files, const Step& prepare, const Step& action, const Check& check) {
  return Sqlite(EverySqliteFailure(), files, prepare, action, check);
}

int Files(const Step& prepare, const Step& action, const Check& check) {
  using FileStep = FileFaults::Step;
  FileFaults faults;
  int walked = 0;
  for (FileStep step : {FileStep::Create, FileStep::Write, FileStep::Sync, FileStep::Rename}) {
    prepare();
    faults.ResetCounts();
    action();
    const int calls = faults.Count(step);
    for (int nth = 1; nth <= calls; ++nth) {
      prepare();
      faults.Fail(step, nth);
      action();
      faults.Disarm();
      check(std::string(FileFaults::Name(step)) + " " + std::to_string(nth) + " of " + std::to_string(calls) +
            (faults.Fired() ? "" : " (never reached)"));
      ++walked;
    }
  }
  return walked;
}

}  // namespace FailureWalk
