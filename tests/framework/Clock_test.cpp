/*
 * Checks that Ticks counts whole sixtieths of a second of a clock that tests can set, and that the
 * real clock, once unset, never runs backwards.
 */
#include "framework/Clock.h"

#include <gtest/gtest.h>

TEST(Clock, TicksAreSixtiethsOfTheSettableMonotonicClock) {
  Clock::SetTestMicroseconds(1'000'000);
  EXPECT_EQ(Ticks(), 60);
  EXPECT_EQ(Microseconds(), 1e6);
  Clock::SetTestMicroseconds(2'508'000);
  EXPECT_EQ(Ticks(), 150);  // 150.48 ticks: whole ticks only

  Clock::SetTestMicroseconds(std::nullopt);
  double first = Microseconds();
  int64_t ticks = Ticks();
  double second = Microseconds();
  EXPECT_GE(second, first);
  EXPECT_GE(Ticks(), ticks);
  EXPECT_GT(Clock::UnixNow(), 1.6e9);
}
