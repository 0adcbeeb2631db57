// Number-to-text functions of the framework: Str (plain or with a pattern), Format (a pattern) and
// Val. All of them write and read the C locale ("." decimal point, "," grouping) whatever the
// user's locale is; none may ever consult setlocale or std::locale.
//
// Pattern characters: "#" a digit if there is one, "0" a digit always, "." the decimal point, ","
// (in the integer part) digit grouping by thousands, "%" multiplies by 100 and shows "%", "+" the
// sign always, "-" a minus for negative numbers only, "e"/"E" followed by an optional sign and
// "0"s an exponent, "\" makes the next character literal, ";" separates the positive, negative
// and zero sections; anything else is copied. Without a sign character a negative number gets a
// leading "-". Digits beyond the pattern's decimals are rounded, halves away from zero; decimals
// under "#" are dropped when they are trailing zeros, and the point goes with them. At least one
// integer digit is always written: 0 under "#" gives "0", 0.5 under "#.#" gives "0.5".
#pragma once

#include "framework/Currency.h"
#include "framework/Numbers.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

std::string Format(double value, std::string_view pattern);

// Shortest text that reads back to the same number.
std::string Str(double value);
std::string Str(float value);
template <std::integral T>
  requires(!std::same_as<T, bool>)
std::string Str(T value) {
  return Numbers::IntegerText(static_cast<int64_t>(value));
}
std::string Str(Currency value);
std::string Str(double value, std::string_view pattern);
// The Currency's value as a double, formatted with the pattern.
std::string Str(Currency value, std::string_view pattern);

// The framework's Val (see Numbers::Val).
double Val(std::string_view text);
