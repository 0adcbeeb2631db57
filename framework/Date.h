// The framework's Date: a moment in local time, counted as TotalSeconds since 1904-01-01 00:00:00
// local time; components are derived from it. A reference type (held by shared_ptr in Variants).
#pragma once

#include "framework/Object.h"

#include <memory>
#include <string>

class Date : public Object {
public:
  Date();  // now
  Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
  static std::shared_ptr<Date> Now() { return std::make_shared<Date>(); }

  double TotalSeconds() const { return mTotalSeconds; }
  void SetTotalSeconds(double seconds) { mTotalSeconds = seconds; }

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int DayOfWeek() const;  // 1 = Sunday

  // Offset of local time from GMT in hours, at this moment.
  double GMTOffset() const;

  std::string SQLDate() const;      // "YYYY-MM-DD"
  std::string SQLDateTime() const;  // "YYYY-MM-DD HH:MM:SS"
  // Accepts "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS"; false on anything else.
  bool SetSQLDateTime(const std::string& text);

  // Unix seconds (UTC) of this moment and back, through the local offset.
  double UnixSeconds() const;
  static std::shared_ptr<Date> FromUnixSeconds(double unixSeconds);

  bool operator==(const Date& o) const { return mTotalSeconds == o.mTotalSeconds; }

  // Local-time seconds since 1904 for a civil date (components may overflow; they normalise).
  static double LocalSeconds(int year, int month, int day, int hour, int minute, double second);

private:
  void Components(int& y, int& m, int& d, int& hh, int& mm, int& ss) const;
  double mTotalSeconds = 0;
};
