/*
 * Report passes each exception to the one installed handler. With none installed, it prints a
 * fixed message and calls _Exit(1), which skips destructors and atexit handlers.
 */
#include "framework/Unhandled.h"

#include "framework/Exceptions.h"

#include <cstdio>
#include <cstdlib>

namespace {
Unhandled::Handler& CurrentHandler() {
  static Unhandled::Handler handler;
  return handler;
}
}  // namespace

namespace Unhandled {

void SetHandler(Handler handler) { CurrentHandler() = std::move(handler); }

void Report(std::exception_ptr error) {
  if (auto& h = CurrentHandler()) {
    h(error);
    return;
  }
  std::fputs("Orvane has encountered an internal error and will now quit.\n", stderr);
  std::_Exit(1);
}

}  // namespace Unhandled
