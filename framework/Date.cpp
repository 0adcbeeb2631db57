/*
 * Converts between a count of local wall-clock seconds since 1904 and calendar fields, doing day
 * arithmetic relative to 1970 and shifting by kEpoch1904 at each boundary. The constructors and
 * LocalSeconds go from fields to seconds. Components goes back the other way and feeds every field
 * getter and both SQL texts. UnixSeconds, FromUnixSeconds and GMTOffset move between local time
 * and UTC using the system zone's offset at the moment concerned.
 */
#include "framework/Date.h"

#include "framework/Clock.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

// Days from 1970-01-01 for a proleptic Gregorian date (Howard Hinnant's algorithm).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  // Years are counted from March, so the leap day ends the year; January and February count as
  // part of the year before.
  y -= m <= 2;
  // Floors the era of 400 years for negative years too: y = -1 gives era -1, not 0.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long yy = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = int(doy - (153 * mp + 2) / 5 + 1);
  m = int(mp < 10 ? mp + 3 : mp - 9);
  y = int(yy + (m <= 2));
}

const double kEpoch1904 = double(DaysFromCivil(1904, 1, 1)) * 86400.0;  // negative, in 1970 terms

// Local offset in seconds at a given UTC unix time.
long OffsetAtUtc(time_t t) {
  struct tm local {};
  localtime_r(&t, &local);
  return local.tm_gmtoff;
}

}  // namespace

Date::Date() {
  double nowUnix = Clock::UnixNow();
  // The current time is floored to whole seconds and shifted by the current local offset, so the
  // stored value is local wall-clock time.
  mTotalSeconds = std::floor(nowUnix) + double(OffsetAtUtc(time_t(nowUnix))) - kEpoch1904;
}

Date::Date(int year, int month, int day, int hour, int minute, int second)
    : mTotalSeconds(LocalSeconds(year, month, day, hour, minute, second)) {}

double Date::LocalSeconds(int year, int month, int day, int hour, int minute, double second) {
  // Months outside 1..12 roll into the year: month 14 gives y + 1 with m = 1 (February), and month
  // 0 gives m = -1, which becomes 11 with y - 1 (December of the year before).
  long long y = year + (month - 1) / 12;
  int m = (month - 1) % 12;
  if (m < 0) m += 12, --y;
  // Days past the month's end simply count on: day 32 of January lands on February 1.
  long long days = DaysFromCivil(y, unsigned(m + 1), 1) + (day - 1);
  return double(days) * 86400.0 + hour * 3600.0 + minute * 60.0 + second - kEpoch1904;
}

void Date::Components(int& y, int& m, int& d, int& hh, int& mm, int& ss) const {
  double s1970 = mTotalSeconds + kEpoch1904;
  long long whole = static_cast<long long>(std::floor(s1970));
  // Floors the division for times before 1970: whole = -1 gives days = -1 and rest = 86399, which
  // is 23:59:59 of the day before.
  long long days = whole >= 0 ? whole / 86400 : -((-whole + 86399) / 86400);
  long long rest = whole - days * 86400;
  CivilFromDays(days, y, m, d);
  hh = int(rest / 3600);
  mm = int((rest % 3600) / 60);
  ss = int(rest % 60);
}

int Date::Year() const { int y, m, d, hh, mm, ss; Components(y, m, d, hh, mm, ss); return y; }
int Date::Month() const { int y, m, d, hh, mm, ss; Components(y, m, d, hh, mm, ss); return m; }
int Date::Day() const { int y, m, d, hh, mm, ss; Components(y, m, d, hh, mm, ss); return d; }
int Date::Hour() const { int y, m, d, hh, mm, ss; Components(y, m, d, hh, mm, ss); return hh; }
int Date::Minute() const { int y, m, d, hh, mm, ss; Components(y, m, d, hh, mm, ss); return mm; }
int Date::Second() const { int y, m, d, hh, mm, ss; Components(y, m, d, hh, mm, ss); return ss; }

int Date::DayOfWeek() const {
  long long days = static_cast<long long>(std::floor((mTotalSeconds + kEpoch1904) / 86400.0));
  long long w = (days + 4) % 7;  // 1970-01-01 was a Thursday
  if (w < 0) w += 7;
  // Shifted into 1..7 with Sunday as 1, so day 0 (w = 4) returns 5.
  return int(w) + 1;
}

double Date::UnixSeconds() const {
  double localUnix = mTotalSeconds + kEpoch1904;
  // The offset is that of the moment itself; one correction step settles DST edges.
  long offset = OffsetAtUtc(time_t(localUnix));
  // The first guess reads the local value as if it were UTC; the second takes the offset at the
  // UTC time that guess gives.
  offset = OffsetAtUtc(time_t(localUnix - offset));
  return localUnix - double(offset);
}

std::shared_ptr<Date> Date::FromUnixSeconds(double unixSeconds) {
  auto d = std::make_shared<Date>();
  // Unlike the no-argument constructor, this keeps the fraction of a second.
  d->mTotalSeconds = unixSeconds + double(OffsetAtUtc(time_t(unixSeconds))) - kEpoch1904;
  return d;
}

double Date::GMTOffset() const { return double(OffsetAtUtc(time_t(UnixSeconds()))) / 3600.0; }

std::string Date::SQLDate() const {
  int y, m, d, hh, mm, ss;
  Components(y, m, d, hh, mm, ss);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
  return buf;
}

std::string Date::SQLDateTime() const {
  int y, m, d, hh, mm, ss;
  Components(y, m, d, hh, mm, ss);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, hh, mm, ss);
  return buf;
}

bool Date::SetSQLDateTime(const std::string& text) {
  int y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0;
  char tail = 0;
  // A partial time such as "HH:MM" stops at 5 conversions and is refused, and any character after
  // the seconds raises n to 7, which is refused too.
  int n = std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &m, &d, &hh, &mm, &ss, &tail);
  if (!(n == 3 || n == 6)) return false;
  // Only ranges are checked, not month lengths: 2021-02-31 passes and LocalSeconds rolls it to
  // March 3, and second 60 rolls into the next minute.
  if (m < 1 || m > 12 || d < 1 || d > 31 || hh > 23 || mm > 59 || ss > 60) return false;
  mTotalSeconds = LocalSeconds(y, m, d, hh, mm, ss);
  return true;
}
