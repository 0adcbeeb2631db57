// The alternation's group numbers when each pattern's groups are counted once, on its own.
#include "editor/highlight/PatternAlternation.h"

#include <gtest/gtest.h>

TEST(PatternGroups, EachPatternsGroupsAreCountedOnceAndClashesAreRefused) {
  PatternAlternation alternation;
  alternation.Add("(a)(b)");
  alternation.Add("c");
  alternation.Add("\\2x");  // compiles only beside the groups before it
  alternation.Add("(?<n>d)[(]\\)");
  EXPECT_EQ(alternation.WrappingGroups(), (std::vector<int>{1, 4, 5, 6}));
  EXPECT_EQ(alternation.GroupCount(), 7);
  EXPECT_EQ(alternation.GroupCount(), RegEx::CaptureCount(alternation.Pattern()));

  const std::string before = alternation.Pattern();
  EXPECT_THROW(alternation.Add("(?<n>e)"), RegExException);  // one name twice
  EXPECT_THROW(alternation.Add("(f"), RegExException);
  EXPECT_THROW(alternation.Add("\\9"), RegExException);
  EXPECT_EQ(alternation.Pattern(), before);
  EXPECT_EQ(alternation.WrappingGroups().size(), 4u);

  RegEx re;
  re.SearchPattern(alternation.Pattern());
  auto match = re.Search("zz d()");
  ASSERT_TRUE(match);
  EXPECT_EQ(alternation.AlternativeFor(*match, -2), 3);
}
