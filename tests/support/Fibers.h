// Test helpers for the framework's cooperative threads: a thread whose body is a function, and a
// slice length held while a guard lives (0: every slice ends at the fiber's next yield, so a test
// can step a fiber yield by yield and act between two of them).
#pragma once

#include "framework/Thread.h"

#include <functional>
#include <utility>

class FnThread : public Thread {
public:
  explicit FnThread(std::function<void()> body) : mBody(std::move(body)) {}
  ~FnThread() override { Kill(); }

protected:
  void Event_Run() override { mBody(); }

private:
  std::function<void()> mBody;
};

class SliceGuard {
public:
  explicit SliceGuard(int ms) { Thread::SetSliceMilliseconds(ms); }
  ~SliceGuard() { Thread::SetSliceMilliseconds(5); }
  SliceGuard(const SliceGuard&) = delete;
  SliceGuard& operator=(const SliceGuard&) = delete;
};
