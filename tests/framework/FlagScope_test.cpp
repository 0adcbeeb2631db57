#include "framework/FlagScope.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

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

// A "while X" state that is a value (where a run's reports go) is held and given back the same
// way: nested holds unwind in order, and an exception leaving a scope gives the value back too.
TEST(FlagScope, AHeldValueIsGivenBackWhenItsScopeIsLeftByAnyWay) {
  struct Line {};
  Line window, page, standIn;
  Line* reportsTo = &window;
  {
    FlagScope::Holding<Line*> run(reportsTo, &page);
    EXPECT_EQ(reportsTo, &page);
    try {
      FlagScope::Holding<Line*> inner(reportsTo, &standIn);
      EXPECT_EQ(reportsTo, &standIn);
      throw std::runtime_error("left early");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(reportsTo, &page) << "the inner hold gives back the value it found";
  }
  EXPECT_EQ(reportsTo, &window);

  std::string text = "before";
  {
    FlagScope::Holding<std::string> held(text, "during");
    EXPECT_EQ(text, "during");
  }
  EXPECT_EQ(text, "before");
}
