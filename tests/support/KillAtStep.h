// KillAtStep: ends the calling process with SIGKILL when one of its file replacements (AtomicWrite)
// reaches a chosen step, as a crash or a kill at that moment would; for a forked child that stands
// for a killed program. Needs AtomicWrite's test hook (ORVANE_TEST_HOOKS). Tests only.
#pragma once

#include "framework/AtomicWrite.h"

namespace KillAtStep {
// From now on the process dies on reaching the step. False, with nothing armed, in a build
// without the hook.
bool Arm(AtomicWrite::Step step);
}  // namespace KillAtStep
