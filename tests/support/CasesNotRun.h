// CasesNotRun: the cases of a table test that cannot run on this system (no root, a file system
// without a feature, a build without the test hooks), each with its reason. Report, at the end of
// the test, names them; the test is marked skipped only when none of its cases could run, so the
// cases that did run still count. Where every case must run (ORVANE_REQUIRE_ALL_SAVE_CASES=1, as
// CI sets it: it runs as root, where each can), a case not run fails the test instead. Tests only.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

class CasesNotRun {
public:
  void Add(const std::string& name, const std::string& why) { mCases.push_back(name + " (" + why + ")"); }
  bool Empty() const { return mCases.empty(); }

  // Names the cases not run; skips the test when they are all of its total cases, or fails it
  // where every case must run.
  void Report(size_t total) const {
    if (mCases.empty()) return;
    std::string list;
    for (const std::string& c : mCases) list += "\n  " + c;
    if (AllRequired()) {
      ADD_FAILURE() << mCases.size() << " of " << total << " cases did not run, and ORVANE_REQUIRE_ALL_SAVE_CASES=1 "
                    << "asks for every one:" << list;
      return;
    }
    if (mCases.size() >= total) GTEST_SKIP() << "no case can run here:" << list;
    std::cout << "[ NOT RUN  ] " << mCases.size() << " of " << total << " cases cannot run here:" << list << std::endl;
  }

  // For a test that is one case: names it as not run (skipped, or failed where every case must
  // run). The test returns after it.
  static void Only(const std::string& name, const std::string& why) {
    CasesNotRun notRun;
    notRun.Add(name, why);
    notRun.Report(1);
  }

  static bool AllRequired() {
    const char* required = std::getenv("ORVANE_REQUIRE_ALL_SAVE_CASES");
    return required && std::string_view(required) == "1";
  }

private:
  std::vector<std::string> mCases;
};
