// FileFaults: counts the steps of the program's file replacements (AtomicWrite: making the
// temporary file, each write, the sync, the rename, writing in place) and fails a chosen one (or it and every later
// one of its kind) with a chosen errno, as a full disk or a read-only folder would. Hooked in only while an object exists, and only in a
// build with AtomicWrite's test hook (ORVANE_TEST_HOOKS); in any other a walk over it fails,
// saying so. Tests only.
#pragma once

#include "framework/AtomicWrite.h"
#include "support/FaultSource.h"

#include <array>

class FileFaults : public FaultSource {
public:
  using Step = AtomicWrite::Step;
  // How many kinds of step AtomicWrite has. The names in FileFaults.cpp are checked against it when
  // the kit is built, so a step added there without a name and a count here fails the build.
  static constexpr int kSteps = 5;

  FileFaults();
  ~FileFaults() override;
  FileFaults(const FileFaults&) = delete;
  FileFaults& operator=(const FileFaults&) = delete;

  // Whether this build can fail a file replacement at all.
  static bool Hooked();

  // Fails the nth step of the kind from now on (1 is the next one) with error; persistent: also
  // every later step of that kind, as a disk that stays full. Clears the counts.
  void Fail(Step step, int nth, int error, bool persistent = false);
  int Count(Step step) const { return Count(int(step)); }
  static const char* Name(Step step);

  // Each step failing with ENOSPC.
  std::vector<Failure> EveryFailure() const override;
  std::string Name(int kind) const override { return Name(Step(kind)); }
  void Fail(const Failure& failure, int nth) override {
    Fail(Step(failure.kind), nth, failure.error, failure.persistent);
  }
  void Disarm() override { mNth = 0; }
  void ResetCounts() override { mCounts.fill(0); }
  int Count(int kind) const override { return mCounts[size_t(kind)]; }
  bool Fired() const override { return mFired; }
  std::string FiredQuietly() const override { return mFired && !mFiredLoudly ? mQuietReason : std::string(); }

private:
  int Reached(Step step);

  std::array<int, kSteps> mCounts{};
  Step mStep = Step::Create;
  int mNth = 0;
  int mError = 0;
  bool mPersistent = false;
  bool mFired = false;
  bool mFiredLoudly = false;
  std::string mQuietReason;
};
