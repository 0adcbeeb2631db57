// FlagScope: a "while X" flag (painting, restoring, applying widths, ...) set for the length of a
// scope. It gives the flag back the value it had, so nested scopes keep it set until the outermost
// ends, and it does so when the scope is left by an exception too. The classes that hold such a
// flag use only this to set it.
#pragma once

class FlagScope {
public:
  explicit FlagScope(bool& flag) : mFlag(flag), mBefore(flag) { mFlag = true; }
  ~FlagScope() { mFlag = mBefore; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

private:
  bool& mFlag;
  const bool mBefore;
};
