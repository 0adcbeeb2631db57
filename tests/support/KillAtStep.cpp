/*
 * Installs a hook that sends SIGKILL to its own process at the chosen step; every other step is
 * answered 0 and runs.
 */
#include "support/KillAtStep.h"

#include "framework/AtomicWriteHook.h"

#include <csignal>
#include <unistd.h>

namespace KillAtStep {

bool Arm([[maybe_unused]] AtomicWrite::Step step) {
#ifdef ORVANE_TEST_HOOKS
  AtomicWriteHook::FailStep = [step](AtomicWrite::Step reached) {
    if (reached == step) ::kill(::getpid(), SIGKILL);
    return 0;
  };
  return true;
#else
  return false;
#endif
}

}  // namespace KillAtStep
