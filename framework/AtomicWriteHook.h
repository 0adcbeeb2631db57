// The tests' way to make AtomicWrite's steps fail as a full disk or a read-only folder would. It
// exists only in a build configured with ORVANE_TEST_HOOKS (the test command's), where only
// AtomicWrite.cpp and the tests' support code see it; the program users run has no such hook.
#pragma once

#ifdef ORVANE_TEST_HOOKS
#include "framework/AtomicWrite.h"

#include <functional>

namespace AtomicWriteHook {
// Asked before each step; a non-zero errno it answers fails that step as the system would have.
// Unset unless a test sets it.
extern std::function<int(AtomicWrite::Step)> FailStep;
// Set, the file system is taken to make no unnamed files, as older kernels and some file systems
// do: each write makes its temporary file by name from the start. Unset unless a test sets it.
extern bool NoUnnamedFiles;
// Set, every file system is taken as one whose locks may not reach the other computers that write
// there (as a network file system's may not). Unset unless a test sets it.
extern bool LocksNotShared;
}  // namespace AtomicWriteHook
#endif
