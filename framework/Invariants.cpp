// The process-wide switch of the consistency checks and their failure report.
#include "framework/Invariants.h"

#include <cstdio>
#include <cstdlib>

namespace {
// Starts false, so a process runs no checks until it calls SetActive(true).
bool gActive = false;
}  // namespace

namespace Invariants {

// Built without ORVANE_INVARIANTS, this answers false whatever SetActive stored, so switching the
// checks on then does nothing.
bool Active() {
#if defined(ORVANE_INVARIANTS) && ORVANE_INVARIANTS
  return gActive;
#else
  return false;
#endif
}

void SetActive(bool on) { gActive = on; }

void Fail(const std::string& invariant, const std::string& edit, const std::string& detail) {
  std::fprintf(stderr, "invariant broken: %s, after %s: %s\n", invariant.c_str(), edit.c_str(), detail.c_str());
  // Flushed before abort, which ends the process without the normal exit that would flush streams.
  std::fflush(stderr);
  std::abort();
}

void Refuse(const std::string& obligation, const std::string& edit, const std::string& detail) {
  std::fprintf(stderr, "precondition broken: %s, at %s: %s\n", obligation.c_str(), edit.c_str(), detail.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace Invariants
