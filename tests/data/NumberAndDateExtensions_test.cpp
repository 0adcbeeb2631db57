// IntegerExtensions.Increase and DateExtensions: 32-bit wrapping, and seconds since 1970 in local time.
#include "data/DateExtensions.h"
#include "data/IntegerExtensions.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Adds with 32-bit wrapping: INT32_MAX + 1 gives INT32_MIN, and 5 + -7 gives -2.
TEST(IntegerExtensionsTest, IncreaseWrapsAsThirtyTwoBitAddition) {
  int32_t n = std::numeric_limits<int32_t>::max();
  IntegerExtensions::Increase(n, 1);
  EXPECT_EQ(n, std::numeric_limits<int32_t>::min());
  int32_t m = 5;
  IntegerExtensions::Increase(m, -7);
  EXPECT_EQ(m, -2);
}

TEST(DateExtensionsTest, ConvertTo1970CountsLocalSecondsFromTheEpoch) {
  // Local midnight, 1 January 1970, is 0; a day later is 86400; one second plus a quarter is 1.25.
  EXPECT_DOUBLE_EQ(DateExtensions::ConvertTo1970(Date(1970, 1, 1, 0, 0, 0)), 0);
  EXPECT_DOUBLE_EQ(DateExtensions::ConvertTo1970(Date(1970, 1, 2, 0, 0, 0)), 86400);
  Date withFraction(1970, 1, 1, 0, 0, 1);
  withFraction.SetTotalSeconds(withFraction.TotalSeconds() + 0.25);
  EXPECT_DOUBLE_EQ(DateExtensions::ConvertTo1970(withFraction), 1.25);
}

TEST(DateExtensionsTest, NowIsANewDateOfTheCurrentMoment) {
  auto before = Date().TotalSeconds();
  auto now = DateExtensions::Now();
  ASSERT_TRUE(now);
  // Each call gives a new Date object, and both are within 2 seconds of a Date made just before.
  EXPECT_NE(now, DateExtensions::Now());
  EXPECT_NEAR(now->TotalSeconds(), before, 2);
}

}  // namespace
