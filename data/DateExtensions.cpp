/*
 * Subtracts the TotalSeconds of the local-time 1970 epoch from the date's; Now answers a newly
 * made Date.
 */
#include "data/DateExtensions.h"

namespace DateExtensions {

double ConvertTo1970(const Date& date) { return date.TotalSeconds() - Date(1970, 1, 1, 0, 0, 0).TotalSeconds(); }

std::shared_ptr<Date> Now() { return std::make_shared<Date>(); }

}  // namespace DateExtensions
