#include "framework/FlagScope.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(FlagScope, NestedScopesKeepTheFlagSetUntilTheOutermostEnds) {
  bool working = false;
  {
    FlagScope outer(working);
    {
      FlagScope inner(working);
      EXPECT_TRUE(working);
    }
    EXPECT_TRUE(working) << "the inner scope gives back the value it found";
  }
  EXPECT_FALSE(working);
}

// A flag whose every stretch of work ends by switching it off is cleared, even where a caller had
// set it before: nested or not, the end of a scope is the end of the hold.
TEST(FlagScope, AClearingScopeSwitchesTheFlagOffWhateverItWas) {
  for (const bool before : {false, true}) {
    bool holding = before;
    {
      FlagScope scope(holding, FlagScope::Then::Clear);
      EXPECT_TRUE(holding);
    }
    EXPECT_FALSE(holding) << "set before: " << before;
  }
}

TEST(FlagScope, AnExceptionLeavingTheScopeGivesTheFlagBack) {
  struct Case {
    bool before;
    FlagScope::Then then;
    bool after;
  };
  for (const Case c : {Case{false, FlagScope::Then::Restore, false}, Case{true, FlagScope::Then::Restore, true},
                       Case{true, FlagScope::Then::Clear, false}}) {
    bool flag = c.before;
    try {
      FlagScope scope(flag, c.then);
      throw std::runtime_error("left early");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(flag, c.after) << "before " << c.before;
  }
}
