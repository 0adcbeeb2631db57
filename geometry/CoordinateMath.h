// Integer arithmetic on polygon coordinates without overflow: differences are 64-bit and products
// of two differences 128-bit, so every result is exact whatever 32-bit coordinates come in.
// Used only by Polygon's .cpp files; reals become integers only through Numbers::RealToInt32.
#pragma once

#include <cstdint>
#include <limits>

namespace CoordinateMath {

using Wide = __int128;

inline Wide Product(int64_t a, int64_t b) {
  return static_cast<Wide>(a) * static_cast<Wide>(b);
}

inline double Real(Wide value) {
  return static_cast<double>(value);
}

// Integer sums that leave the coordinate range stop at its ends, as reals converted to integers do.
inline int32_t Clamp(int64_t value) {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

}  // namespace CoordinateMath
