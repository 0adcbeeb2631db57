// The one path for exceptions that nothing caught: every place where the framework calls into
// program code (events, timers, cooperative threads) runs it through RunGuarded. The application
// installs the handler that shows "Orvane has encountered an internal error and will now quit."
// and exits non-zero; until then the default handler prints to stderr and exits.
#pragma once

#include <exception>
#include <functional>

namespace Unhandled {

using Handler = std::function<void(std::exception_ptr)>;
void SetHandler(Handler handler);
// Never returns normally when the handler ends the program (the installed handlers do).
void Report(std::exception_ptr error);

template <class F>
void RunGuarded(F&& f) noexcept {
  try {
    f();
  } catch (...) {
    Report(std::current_exception());
  }
}

template <class R, class F>
R RunGuardedOr(R fallback, F&& f) noexcept {
  try {
    return f();
  } catch (...) {
    Report(std::current_exception());
  }
  return fallback;
}

}  // namespace Unhandled
