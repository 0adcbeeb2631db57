// KillAtCall: ends the calling process on its next system call of a chosen number, before the call
// runs, as a kill in that instant would (the system answers the call with the process's death, by
// SIGSYS); for a forked child that stands for a program killed between two calls of one step. Tests
// only.
#pragma once

namespace KillAtCall {
// From now on the process dies on making the call (a number from <sys/syscall.h>). False, with
// nothing armed, where the system lets no process filter its own calls.
bool Arm(long number);
}  // namespace KillAtCall
