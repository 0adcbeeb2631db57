/*
 * Checks Date under a fixed Central European zone. TotalSeconds counts local seconds from 1
 * January 1904, and components out of range roll over. SQL date text is written and strictly
 * parsed, and the current date follows a clock tests can set.
 */
#include "framework/Clock.h"
#include "framework/Date.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace {
// Central European time with its summer time, written out so no time-zone database is needed.
class CentralEuropeanTime : public ::testing::Test {
protected:
  // Saves TZ, noting whether it was set at all, then sets a POSIX rule with summer time from the
  // last Sunday in March to the last Sunday in October. tzset makes the C library reread it.
  void SetUp() override {
    const char* old = std::getenv("TZ");
    mOld = old ? old : "";
    mHadOld = old != nullptr;
    ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    ::tzset();
  }
  // Unsets the test clock and restores TZ exactly as found, unset if it was unset.
  void TearDown() override {
    Clock::SetTestUnixNow(std::nullopt);
    if (mHadOld) ::setenv("TZ", mOld.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }

private:
  std::string mOld;
  bool mHadOld = false;
};
}  // namespace

TEST_F(CentralEuropeanTime, TotalSecondsCountLocalTimeFrom1904) {
  EXPECT_EQ(Date(1904, 1, 1).TotalSeconds(), 0);
  // One day plus one second: 86400 + 1.
  EXPECT_EQ(Date(1904, 1, 2, 0, 0, 1).TotalSeconds(), 86401);
  EXPECT_EQ(Date(1970, 1, 2).TotalSeconds() - Date(1970, 1, 1).TotalSeconds(), 86400);
  // Summer time does not bend local seconds: a local day is always 86400.
  EXPECT_EQ(Date(2024, 3, 31).TotalSeconds() + 86400, Date(2024, 4, 1).TotalSeconds());
}

TEST_F(CentralEuropeanTime, ComponentsAndSqlText) {
  Date d(2024, 2, 29, 23, 59, 58);
  EXPECT_EQ(d.SQLDateTime(), "2024-02-29 23:59:58");
  EXPECT_EQ(d.SQLDate(), "2024-02-29");
  EXPECT_EQ(d.DayOfWeek(), 5);  // a Thursday
  EXPECT_EQ(Date(2024, 13, 1).SQLDate(), "2025-01-01");  // components normalise
  // Day 0 of March is the last day of February, the 29th in the leap year 2024.
  EXPECT_EQ(Date(2024, 3, 0).SQLDate(), "2024-02-29");

  Date parsed;
  EXPECT_TRUE(parsed.SetSQLDateTime("2023-12-31 08:09:10"));
  EXPECT_EQ(parsed.Year(), 2023);
  EXPECT_EQ(parsed.Second(), 10);
  EXPECT_TRUE(parsed.SetSQLDateTime("2023-12-31"));
  EXPECT_EQ(parsed.Hour(), 0);
  // Rejected: an empty string, a word, month 13, hour 25 and a time without seconds.
  for (const char* bad : {"", "yesterday", "2023-13-01", "2023-12-31 25:00:00", "2023-12-31 08:09"})
    EXPECT_FALSE(parsed.SetSQLDateTime(bad)) << bad;
}

TEST_F(CentralEuropeanTime, NowIsLocalTimeOfTheSettableClock) {
  Clock::SetTestUnixNow(0);
  // Unix time 0 falls in winter time, one hour ahead of UTC.
  EXPECT_EQ(Date().SQLDateTime(), "1970-01-01 01:00:00");
  EXPECT_EQ(Date::Now()->GMTOffset(), 1);
  EXPECT_EQ(Date().UnixSeconds(), 0);

  Clock::SetTestUnixNow(1719835200.5);  // 2024-07-01 12:00:00.5 UTC
  EXPECT_EQ(Date().SQLDateTime(), "2024-07-01 14:00:00");
  EXPECT_EQ(Date().GMTOffset(), 2);
  EXPECT_EQ(Date::FromUnixSeconds(1719835200)->SQLDateTime(), "2024-07-01 14:00:00");
  // 14:00 local in July is 12:00 UTC, two hours back.
  EXPECT_EQ(Date(2024, 7, 1, 14, 0, 0).UnixSeconds(), 1719835200);
  EXPECT_EQ(Date(2024, 1, 1, 12, 0, 0).UnixSeconds(), 1704106800);  // winter: one hour
}
