// FlagScope: a "while X" flag (painting, restoring, applying widths, ...) set for the length of a
// scope and given back when the scope is left, by an exception too. The classes that hold such a
// flag use only this to set it for a stretch of work; a "while X" state that is a value rather
// than a flag (the status line a run's reports go to) is held the same way by FlagScope::Holding.
//
// By default the flag gets back the value it had, so nested scopes keep it set until the outermost
// ends. `Then::Clear` clears it instead, whatever it was: for a flag that callers may set as well
// and that every stretch of work switches off when it ends (the code editor's IgnoreRepaint, its
// owner's property: each handler draws once at its end, even where the owner had held drawing).
// A flag set in one call and cleared in another (the code editor holds drawing from its
// construction until it opens) is no scope; it is set by hand, with a word on why.
#pragma once

#include <type_traits>
#include <utility>

class FlagScope {
public:
  enum class Then { Restore, Clear };

  explicit FlagScope(bool& flag, Then then = Then::Restore)
      : mFlag(flag), mAfter(then == Then::Restore && flag) {
    mFlag = true;
  }
  ~FlagScope() { mFlag = mAfter; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

  // The slot holds the value for the length of the scope and then gets back the one it had.
  template <typename T>
  class Holding {
  public:
    Holding(T& slot, std::type_identity_t<T> value) : mSlot(slot), mBefore(std::exchange(slot, std::move(value))) {}
    ~Holding() { mSlot = std::move(mBefore); }
    Holding(const Holding&) = delete;
    Holding& operator=(const Holding&) = delete;

  private:
    T& mSlot;
    T mBefore;
  };

private:
  bool& mFlag;
  const bool mAfter;
};
