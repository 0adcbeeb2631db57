#include "framework/Currency.h"

#include "framework/Numbers.h"

#include <cmath>

Currency Currency::FromDouble(double value) {
  // Example: 1.23456 scales to 12345.6 and rounds to 12346 units before RealToInt64 bounds it.
  return Currency{Numbers::RealToInt64(std::nearbyint(value * 10000.0))};
}

std::string Currency::ToText() const {
  // Negated in unsigned arithmetic so even the most negative Units gives its magnitude.
  uint64_t magnitude = Units < 0 ? uint64_t(0) - uint64_t(Units) : uint64_t(Units);
  std::string text = Units < 0 ? "-" : "";
  text += std::to_string(magnitude / 10000);
  uint64_t fraction = magnitude % 10000;
  if (fraction) {
    std::string digits = std::to_string(fraction);
    // Example: Units -1 pads fraction 1 to "0001", giving "-0.0001"; 125000 gives 12 and "5000",
    // trimmed to "5".
    digits.insert(0, 4 - digits.size(), '0');
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    text += "." + digits;
  }
  return text;
}
