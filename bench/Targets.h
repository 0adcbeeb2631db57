// Targets: the bounds a benchmark states, each judged where its figure is printed, and the exit
// status of the run: a benchmark that misses a target, or cannot measure the figure one is judged
// on (a child that failed, a run that stopped), names it at its end and exits 1. Benchmarks only.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

class Targets {
public:
  // Notes the outcome of one target; answers `met`, for the verdict printed beside its figure.
  bool Judge(const std::string& target, bool met) {
    ++mJudged;
    if (!met) mMissed.push_back(target);
    return met;
  }
  // The figure a target is judged on could not be had: the target counts as missed.
  void Unmeasured(const std::string& target) { Judge(target + " (not measured)", false); }
  // The same, with the target printed as "target <target>: not measured" where its figure would be.
  void UnmeasuredPrinted(const std::string& target) {
    std::printf("target %s: not measured\n", target.c_str());
    Unmeasured(target);
  }
  // "target <target>: <figure> <unit>, met" (or MISSED), judged on figure < bound, and noted.
  bool Under(const std::string& target, double figure, double bound, const char* unit) {
    const bool met = Judge(target, figure < bound);
    std::printf("target %s: %.3f %s, %s\n", target.c_str(), figure, unit, met ? "met" : "MISSED");
    return met;
  }

  // Prints which targets were missed, or that all were met, and answers the exit status.
  int ExitStatus() const {
    if (mMissed.empty()) {
      std::printf("\n%d target%s judged, all met\n", mJudged, mJudged == 1 ? "" : "s");
      return 0;
    }
    std::printf("\n%zu of %d target%s MISSED:\n", mMissed.size(), mJudged, mJudged == 1 ? "" : "s");
    for (const std::string& target : mMissed) std::printf("  %s\n", target.c_str());
    return 1;
  }

private:
  int mJudged = 0;
  std::vector<std::string> mMissed;
};
