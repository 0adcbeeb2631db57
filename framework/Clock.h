// Ticks (1/60 s) and Microseconds from a monotonic clock, and wall-clock now; tests can set the clock.
#pragma once

#include <cstdint>
#include <optional>

namespace Clock {

// Seconds since the Unix epoch (UTC).
double UnixNow();
// Monotonic microseconds since the program started.
double MonotonicMicroseconds();

// Tests: pin the monotonic clock (in microseconds) and the wall clock; nullopt releases them.
void SetTestMicroseconds(std::optional<double> micros);
void SetTestUnixNow(std::optional<double> seconds);

}  // namespace Clock

// The framework's globals.
int64_t Ticks();
double Microseconds();
