// Consistency checks of the program's own data structures (the text model's line table, the grids'
// row and column counts, the details page's pending row) and of what callers owe the text model's
// mutators. They are compiled in only by the build option ORVANE_INVARIANTS, which the test
// command's build turns on, and they run only in a process that switched them on: every test
// program does (unless the variable ORVANE_RUN_INVARIANTS is 0), the program and benchmarks never.
#pragma once

#include <string>

namespace Invariants {

// True when the checks are compiled in and this process switched them on.
bool Active();
void SetActive(bool on);

// Reports a broken invariant, naming it and the edit that broke it, and ends the process.
[[noreturn]] void Fail(const std::string& invariant, const std::string& edit, const std::string& detail);
// Reports an obligation a caller broke, naming it and the edit it was called for, and ends the process.
[[noreturn]] void Refuse(const std::string& obligation, const std::string& edit, const std::string& detail);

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

// At the top of a mutator: what its caller owes it (a range of the text, an index of the table).
// When the checks run, a broken obligation stops the test at the call, naming it and the edit,
// instead of being mended quietly further on; `edit` is worked out only then.
#define ORVANE_REQUIRE(condition, obligation, edit) \
  ORVANE_CHECK_INVARIANTS(if (!(condition)) ::Invariants::Refuse(obligation, edit, "not " #condition))
