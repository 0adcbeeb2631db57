/*
 * Plugs into AtomicWrite's test hook while an object lives. Each step AtomicWrite reaches goes to
 * Reached, which counts it and answers an errno to fail it with, or 0 to let it run. Fail arms one
 * step kind and occurrence, and Disarm sets nth to 0 so nothing fails. The fired flags record
 * whether the failure only ever hit inside QuietFailure places. Without ORVANE_TEST_HOOKS nothing
 * is hooked and Hooked answers false.
 */
#include "support/FileFaults.h"

#include "framework/AtomicWriteHook.h"
#include "framework/QuietFailure.h"

#include <cerrno>

#ifdef ORVANE_TEST_HOOKS
FileFaults::FileFaults() {
  // The hook captures this, so the destructor clears it before the object goes.
  AtomicWriteHook::FailStep = [this](Step step) { return Reached(step); };
}
FileFaults::~FileFaults() { AtomicWriteHook::FailStep = nullptr; }
bool FileFaults::Hooked() { return true; }
#else
FileFaults::FileFaults() = default;
FileFaults::~FileFaults() = default;
bool FileFaults::Hooked() { return false; }
#endif

namespace {

// A step that AtomicWrite adds without a name here fails the build, and so does one that kSteps
// does not count.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"
constexpr const char* StepName(int kind) {
  using Step = FileFaults::Step;
  switch (Step(kind)) {
    case Step::Create: return "making the temporary file";
    case Step::Write: return "write";
    case Step::Sync: return "sync";
    case Step::Rename: return "rename";
    case Step::Overwrite: return "writing in place";
  }
  return nullptr;
}
#pragma GCC diagnostic pop
// The last index has a name and kSteps itself has none, so kSteps equals the number of steps.
static_assert(StepName(FileFaults::kSteps - 1) && !StepName(FileFaults::kSteps), "kSteps counts AtomicWrite's steps");

}  // namespace

int FileFaults::Reached(Step step) {
  // Steps are counted even while disarmed, so the fault-free run yields its counts.
  const int seen = ++mCounts[size_t(step)];
  // Disarmed (nth 0), nothing fails, persistent or not.
  if (step != mStep || mNth < 1 || seen < mNth || (seen > mNth && !mPersistent)) return 0;
  // With nth 2: if not persistent, call 1 passes, call 2 fails and call 3 passes; if persistent,
  // calls 2 and 3 both fail.
  mFired = true;
  if (const char* reason = QuietFailure::Reason()) {
    // Only the first quiet reason is kept; a single loud firing makes FiredQuietly empty.
    if (mQuietReason.empty()) mQuietReason = reason;
  } else {
    mFiredLoudly = true;
  }
  return mError;
}

void FileFaults::Fail(Step step, int nth, int error, bool persistent) {
  mCounts.fill(0);
  mStep = step;
  mNth = nth;
  mError = error;
  mPersistent = persistent;
  mFired = false;
  mFiredLoudly = false;
  mQuietReason.clear();
}

std::vector<FaultSource::Failure> FileFaults::EveryFailure() const {
  std::vector<Failure> failures;
  // Each failure takes the default, not persistent.
  for (int kind = 0; kind < kSteps; ++kind) failures.push_back({kind, ENOSPC});
  return failures;
}

const char* FileFaults::Name(Step step) { return StepName(int(step)); }
