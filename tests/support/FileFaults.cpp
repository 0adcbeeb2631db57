#include "support/FileFaults.h"

#include "framework/AtomicWriteHook.h"
#include "framework/QuietFailure.h"

#include <cerrno>

#ifdef ORVANE_TEST_HOOKS
FileFaults::FileFaults() {
  AtomicWriteHook::FailStep = [this](Step step) { return Reached(step); };
}
FileFaults::~FileFaults() { AtomicWriteHook::FailStep = nullptr; }
bool FileFaults::Hooked() { return true; }
#else
FileFaults::FileFaults() = default;
FileFaults::~FileFaults() = default;
bool FileFaults::Hooked() { return false; }
#endif

int FileFaults::Reached(Step step) {
  const int seen = ++mCounts[size_t(step)];
  if (step != mStep || seen != mNth) return 0;
  mFired = true;
  if (const char* reason = QuietFailure::Reason()) {
    if (mQuietReason.empty()) mQuietReason = reason;
  } else {
    mFiredLoudly = true;
  }
  return mError;
}

void FileFaults::Fail(Step step, int nth, int error) {
  mCounts.fill(0);
  mStep = step;
  mNth = nth;
  mError = error;
  mFired = false;
  mFiredLoudly = false;
  mQuietReason.clear();
}

std::vector<FaultSource::Failure> FileFaults::EveryFailure() const {
  std::vector<Failure> failures;
  for (Step step : {Step::Create, Step::Write, Step::Sync, Step::Rename}) failures.push_back({int(step), ENOSPC});
  return failures;
}

const char* FileFaults::Name(Step step) {
  static const char* const names[] = {"making the temporary file", "write", "sync", "rename"};
  return names[size_t(step)];
}
