// The save tests' record of the cases they could not run: named, and the test passing on the rest;
// where every case must run (ORVANE_REQUIRE_ALL_SAVE_CASES=1, as in CI), a case not run fails it.
#include "support/CasesNotRun.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets the variable for the test's length, and puts back what it was.
class RequiredCases {
public:
  explicit RequiredCases(const char* value) {
    if (const char* was = std::getenv(kName)) mWas = was;
    if (value)
      ::setenv(kName, value, 1);
    else
      ::unsetenv(kName);
  }
  ~RequiredCases() {
    if (mWas)
      ::setenv(kName, mWas->c_str(), 1);
    else
      ::unsetenv(kName);
  }

private:
  static constexpr const char* kName = "ORVANE_REQUIRE_ALL_SAVE_CASES";
  std::optional<std::string> mWas;
};

TEST(CasesNotRun, ACaseNotRunIsNamedAndFailsTheTestOnlyWhereEveryCaseMustRun) {
  for (const char* value : {static_cast<const char*>(nullptr), "0", ""}) {
    SCOPED_TRACE(value ? value : "unset");
    RequiredCases required(value);
    CasesNotRun notRun;
    notRun.Add("another user's file", "needs root to give files away");
    notRun.Add("a full disk", "no mounts can be made here");
    testing::internal::CaptureStdout();
    notRun.Report(5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[ NOT RUN  ] 2 of 5 cases cannot run here:\n  another user's file (needs root to give files away)\n"
              "  a full disk (no mounts can be made here)\n");
  }

  RequiredCases required("1");
  EXPECT_NONFATAL_FAILURE(
      {
        CasesNotRun notRun;
        notRun.Add("another user's file", "needs root to give files away");
        notRun.Report(5);
      },
      "1 of 5 cases did not run, and ORVANE_REQUIRE_ALL_SAVE_CASES=1 asks for every one:\n  another user's file "
      "(needs root to give files away)");
  EXPECT_NONFATAL_FAILURE(CasesNotRun::Only("the marks a write leaves", "no extended attributes"),
                          "1 of 1 cases did not run");
  CasesNotRun none;
  none.Report(5);  // every case ran: nothing to say
}

}  // namespace
