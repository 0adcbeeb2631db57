/*
 * Runs a test action over a fault source. For each failure kind, one run without faults counts the
 * calls of that kind. Then one run per counted call makes that call fail. After every run, judge
 * checks the touched database files with integrity_check, then the promise, then the test's own
 * check. Run talks only to FaultSource, so Sqlite and Files differ only in the source they build
 * and hand over.
 */
#include "support/FailureWalk.h"

#include "framework/FolderItem.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "support/FileFaults.h"
#include "support/SqliteFaults.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace FailureWalk {

namespace {

// For example, Describe("saved", true) gives "saved" in quotes followed by ", told".
std::string Describe(const std::string& state, bool told) { return "\"" + state + "\"" + (told ? ", told" : ", untold"); }

std::string Allowed(const Promise& promise) {
  std::string all;
  // The allowed outcomes are joined with " or ", as in "a", told or "b", untold.
  for (const Outcome& outcome : promise.allowed) all += (all.empty() ? "" : " or ") + Describe(outcome.state, outcome.told);
  return all;
}

void ExpectKept(const Promise& promise, const std::string& point, const std::string& quietReason) {
  // A promise without a state function is not checked at all.
  if (!promise.state) return;
  // When told is unset, telling is not judged, and any outcome with a matching state passes.
  const bool judged = bool(promise.told);
  const bool told = judged && promise.told();
  const std::string state = promise.state();
  bool allowed = false, allowedIfTold = false;
  for (const Outcome& outcome : promise.allowed) {
    if (outcome.state != state) continue;
    // A matching state passes when telling is not judged or its told flag equals what happened.
    allowed = allowed || !judged || outcome.told == told;
    // This records that the state is allowed somewhere, but only together with telling.
    allowedIfTold = allowedIfTold || outcome.told;
  }
  if (allowed) return;
  // Nobody was told, in a state that needs telling: a loss, unless the code lets it pass there.
  if (judged && !told && allowedIfTold && !quietReason.empty()) return;
  ADD_FAILURE() << point << ": " << (judged ? Describe(state, told) : "\"" + state + "\"") << "; the promise is "
                << Allowed(promise);
}

void ExpectWhole(const std::vector<std::string>& files, const std::string& point) {
  for (const std::string& file : files) {
    const std::string rows = IntegrityOf(file);
    EXPECT_TRUE(rows.empty() || rows == "ok") << point << ": " << file << " fails its integrity check: " << rows;
  }
}

}  // namespace

std::string IntegrityOf(const std::string& path) {
  // A missing file gives an empty text, which ExpectWhole accepts as whole.
  if (!std::filesystem::exists(path)) return "";
  SQLiteDatabase db;
  db.DatabaseFile(FolderItem::Create(path));
  if (!db.Connect()) return "cannot open: " + db.ErrorMessage();
  std::string rows;
  if (auto rs = db.SQLSelect("PRAGMA integrity_check")) {
    // integrity_check answers one row per problem found; the rows are joined with "; ".
    for (; !rs->EOF(); rs->MoveNext()) rows += (rows.empty() ? "" : "; ") + rs->IdxField(1).StringValue();
  } else {
    rows = "cannot read: " + db.ErrorMessage();
  }
  db.Close();
  return rows;
}

int Run(FaultSource& source, const Walk& walk) {
  // When the walk names no failures, every failure the source lists is walked in the source's
  // order.
  const std::vector<FaultSource::Failure> failures = walk.failures.empty() ? source.EveryFailure() : walk.failures;
  auto judge = [&](const std::string& point, const std::vector<std::string>& touched, const std::string& quiet) {
    ExpectWhole(touched, point);
    ExpectKept(walk.promise, point, quiet);
    if (walk.check) walk.check(point);
  };
  int walked = 0, fired = 0;
  bool judgedWithoutFaults = false;
  for (const FaultSource::Failure& failure : failures) {
    walk.prepare();
    source.ResetCounts();
    walk.action();
    // The fault-free count sets the number of points for this kind: three calls give points 1 of
    // 3, 2 of 3 and 3 of 3.
    const int calls = source.Count(failure.kind);
    // Only the first kind's fault-free run is judged; later kinds' fault-free runs serve only to
    // recount.
    if (!judgedWithoutFaults) {
      judge("without a failure", source.TouchedDatabases(), "");
      judgedWithoutFaults = true;
    }
    for (int nth = 1; nth <= calls; ++nth) {
      // Prepare runs before every armed run, so each failure starts from the same state; Fail
      // clears the counts.
      walk.prepare();
      source.Fail(failure, nth);
      walk.action();
      // Disarming before judging keeps the checks' own calls, such as reading the state or
      // IntegrityOf, from failing.
      source.Disarm();
      const std::string point = source.Name(failure.kind) + " " + std::to_string(nth) + " of " + std::to_string(calls) +
                                (failure.persistent ? " and every later one" : "");
      // A call counted in the fault-free run but not reached when armed means the action took a
      // different path this time.
      if (source.Fired()) {
        ++fired;
      } else {
        ADD_FAILURE() << point << ": counted without a failure, never reached with one";
      }
      judge(point, source.TouchedDatabases(), source.FiredQuietly());
      ++walked;
    }
  }
  EXPECT_GT(fired, 0) << "no failure fired: the action never reached a call of the kinds walked";
  return walked;
}

int Sqlite(const std::string& files, const Walk& walk) {
  SqliteFaults faults;
  // Only SQLite calls on files whose path holds this text are counted and failed.
  faults.OnlyFilesNamed(files);
  return Run(faults, walk);
}

int Files(const Walk& walk) {
  // In a build without the hook, Reached is never called, so every count stays 0 and the EXPECT_GT
  // in Run fails as well.
  EXPECT_TRUE(FileFaults::Hooked()) << "this build cannot fail a file replacement: configure it with "
                                       "-DORVANE_TEST_HOOKS=ON, as scripts/test.sh does";
  FileFaults faults;
  return Run(faults, walk);
}

}  // namespace FailureWalk
