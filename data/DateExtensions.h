// DateExtensions: the current moment as a framework Date, and a Date as seconds since 1970-01-01
// 00:00:00 local time (the object store's time-stamp column). Local time throughout, never UTC.
#pragma once

#include "framework/Date.h"

#include <memory>

namespace DateExtensions {

// Seconds from 1970-01-01 00:00:00 in the machine's current local offset to date, fractions kept.
double ConvertTo1970(const Date& date);
std::shared_ptr<Date> Now();

}  // namespace DateExtensions
