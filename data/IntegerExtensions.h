// IntegerExtensions: counters kept as 32-bit integers (open database windows, SQL editor tabs).
// Increase wraps past the largest value as 32-bit addition does; it never traps.
#pragma once

#include <cstdint>

namespace IntegerExtensions {

inline void Increase(int32_t& target, int32_t amount) {
  target = static_cast<int32_t>(static_cast<uint32_t>(target) + static_cast<uint32_t>(amount));
}

}  // namespace IntegerExtensions
