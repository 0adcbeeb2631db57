// Consistency checks of the program's own data structures (the text model's line table, the grids'
// row and column counts, the details page's pending row). They are compiled in only by the build
// option ORVANE_INVARIANTS, which the test command's build turns on, and they run only in a process
// that switched them on: every test program does, the program and the benchmarks never.
#pragma once

#include <string>

namespace Invariants {

// True when the checks are compiled in and this process switched them on.
bool Active();
void SetActive(bool on);

// Reports a broken invariant, naming it and the edit that broke it, and ends the process.
[[noreturn]] void Fail(const std::string& invariant, const std::string& edit, const std::string& detail);

}  // namespace Invariants

// Runs `call` after an edit when the checks are on; compiles to nothing otherwise.
#if defined(ORVANE_INVARIANTS) && ORVANE_INVARIANTS
#define ORVANE_CHECK_INVARIANTS(call)           \
  do {                                          \
    if (::Invariants::Active()) { call; }       \
  } while (0)
#else
#define ORVANE_CHECK_INVARIANTS(call) \
  do {                                \
  } while (0)
#endif
