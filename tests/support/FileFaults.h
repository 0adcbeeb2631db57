// FileFaults: counts the steps of the program's file replacements (AtomicWrite: making the
// temporary file, each write, the sync, the rename) and fails a chosen one with a chosen errno, as
// a full disk or a read-only folder would. Hooked in only while an object exists. Tests only.
#pragma once

#include "framework/AtomicWrite.h"

#include <array>
#include <cerrno>

class FileFaults {
public:
  using Step = AtomicWrite::Step;

  FileFaults() {
    AtomicWrite::FailStep = [this](Step step) {
      const int seen = ++mCounts[size_t(step)];
      if (step != mStep || seen != mNth) return 0;
      mFired = true;
      return mError;
    };
  }
  ~FileFaults() { AtomicWrite::FailStep = nullptr; }
  FileFaults(const FileFaults&) = delete;
  FileFaults& operator=(const FileFaults&) = delete;

  // Fails the nth step of the kind from now on (1 is the next one) with error; clears the counts.
  void Fail(Step step, int nth, int error = ENOSPC) {
    mCounts.fill(0);
    mStep = step;
    mNth = nth;
    mError = error;
    mFired = false;
  }
  // No more failures; the counts and Fired go on.
  void Disarm() { mNth = 0; }
  void ResetCounts() { mCounts.fill(0); }
  int Count(Step step) const { return mCounts[size_t(step)]; }
  bool Fired() const { return mFired; }

  static const char* Name(Step step) {
    static const char* const names[] = {"making the temporary file", "write", "sync", "rename"};
    return names[size_t(step)];
  }

private:
  std::array<int, 4> mCounts{};
  Step mStep = Step::Create;
  int mNth = 0;
  int mError = ENOSPC;
  bool mFired = false;
};
