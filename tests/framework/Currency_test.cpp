/*
 * Checks Currency as a count of ten-thousandths in an int64. Doubles are rounded to the nearest
 * unit, text drops trailing zeros, values beyond the int64 range clamp to its limits, and NaN
 * becomes zero.
 */
#include "framework/Currency.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

TEST(Currency, CountsTenThousandthsAndWritesPlainText) {
  // 1.23456 rounds to 12346 units. 0.00004 is under half a unit and rounds to 0.
  struct Case { double value; int64_t units; const char* text; } cases[] = {
      {1.23456, 12346, "1.2346"}, {-12.5, -125000, "-12.5"}, {3, 30000, "3"}, {0.0001, 1, "0.0001"},
      {-0.0001, -1, "-0.0001"}, {0.00004, 0, "0"}, {922337203685477.5807, 9223372036854775807, "922337203685477.5807"},
  };
  for (const auto& c : cases) {
    Currency cur = Currency::FromDouble(c.value);
    EXPECT_EQ(cur.Units, c.units) << c.value;
    EXPECT_EQ(cur.ToText(), c.text) << c.value;
  }
  EXPECT_EQ(Currency::FromDouble(1e300).Units, std::numeric_limits<int64_t>::max());
  EXPECT_EQ(Currency::FromDouble(-1e300).Units, std::numeric_limits<int64_t>::min());
  // The minimum unit count still prints with its sign and all four decimals.
  EXPECT_EQ(Currency::FromUnits(std::numeric_limits<int64_t>::min()).ToText(), "-922337203685477.5808");
  EXPECT_EQ(Currency::FromDouble(0.0 / 0.0).Units, 0);
  EXPECT_DOUBLE_EQ(Currency::FromUnits(25000).ToDouble(), 2.5);
}
