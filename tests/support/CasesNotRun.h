// CasesNotRun: the cases of a table test that cannot run on this system (no root, a file system
// without a feature, a build without the test hooks), each with its reason. Report, at the end of
// the test, names them; the test is marked skipped only when none of its cases could run, so the
// cases that did run still count. Tests only.
#pragma once

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

class CasesNotRun {
public:
  void Add(const std::string& name, const std::string& why) { mCases.push_back(name + " (" + why + ")"); }
  bool Empty() const { return mCases.empty(); }

  // Names the cases not run; skips the test when they are all of its total cases.
  void Report(size_t total) const {
    if (mCases.empty()) return;
    std::string list;
    for (const std::string& c : mCases) list += "\n  " + c;
    if (mCases.size() >= total) GTEST_SKIP() << "no case can run here:" << list;
    std::cout << "[ NOT RUN  ] " << mCases.size() << " of " << total << " cases cannot run here:" << list << std::endl;
  }

private:
  std::vector<std::string> mCases;
};
