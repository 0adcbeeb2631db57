/*
 * Answers wall-clock seconds and monotonic microseconds counted from gStart, taken at static
 * initialisation, unless a test has pinned either value. Ticks scales those microseconds to
 * sixtieths of a second and truncates, so 1,000,000 µs gives 60 ticks.
 */
#include "framework/Clock.h"

#include <chrono>

namespace {
// Set only by the test setters; while one holds a value, its clock returns that value unchanged.
std::optional<double> gTestMicros;
std::optional<double> gTestUnix;
const auto gStart = std::chrono::steady_clock::now();
}  // namespace

namespace Clock {

double UnixNow() {
  if (gTestUnix) return *gTestUnix;
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

double MonotonicMicroseconds() {
  if (gTestMicros) return *gTestMicros;
  using namespace std::chrono;
  return duration<double, std::micro>(steady_clock::now() - gStart).count();
}

void SetTestMicroseconds(std::optional<double> micros) { gTestMicros = micros; }
void SetTestUnixNow(std::optional<double> seconds) { gTestUnix = seconds; }

}  // namespace Clock

int64_t Ticks() { return static_cast<int64_t>(Clock::MonotonicMicroseconds() * 60.0 / 1e6); }
double Microseconds() { return Clock::MonotonicMicroseconds(); }
