// The framework's Currency: a fixed-point number counted in 1/10000 units.
#pragma once

#include <cstdint>
#include <string>

struct Currency {
  int64_t Units = 0;  // value * 10000

  static Currency FromDouble(double value);  // rounds to the nearest 1/10000, clamps
  static Currency FromUnits(int64_t units) { return Currency{units}; }
  double ToDouble() const { return static_cast<double>(Units) / 10000.0; }
  // Plain C-locale decimal text with no trailing zeros: "12.5", "-0.0001", "3".
  std::string ToText() const;
  bool operator==(const Currency& o) const { return Units == o.Units; }
  bool operator<(const Currency& o) const { return Units < o.Units; }
};
