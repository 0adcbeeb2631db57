// Number <-> text in the C locale only, whatever the user's locale, and the one rule for turning
// a real into an integer (truncate toward zero, NaN gives 0, out-of-range values clamp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Numbers {

std::string IntegerText(int64_t value);
// Shortest text that reads back to the same double ("0.1", "2", "1e+20", "inf", "nan").
std::string DoubleText(double value);
// Shortest text for a single-precision value.
std::string SingleText(float value);

int64_t RealToInt64(double value);
int32_t RealToInt32(double value);

// Parses a leading number as the framework's Val does: optional sign, digits, fraction, exponent,
// and "&h"/"&o"/"&b" prefixes; leading spaces skipped; stops at the first character that does not fit;
// 0 when nothing fits.
double Val(std::string_view text);
// Parses a whole text as an integer; false when it is not one (spaces around allowed).
bool ParseInt64(std::string_view text, int64_t& out);

}  // namespace Numbers
