// The framework's cooperative Thread: a fiber (Boost.Context) on the main thread, run in slices of
// a few milliseconds while the Qt event loop is idle. Used by the editor's background highlighter.
// A fiber switches only at YieldPoint, never draws and never runs a nested event loop.
#pragma once

#include "framework/Object.h"

#include <exception>
#include <memory>

struct ThreadFiber;

class Thread : public Object {
public:
  static constexpr int Running = 0;     // started, including waiting at a yield
  static constexpr int NotRunning = 4;  // never started, finished or killed

  Thread();
  ~Thread() override;
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Starts the thread; its first slice comes from the event loop, never from inside this call.
  // Does nothing while it runs. A thread that ended can be started again.
  void Run();
  // From another context: stops the thread for good at the yield where it waits (its stack is
  // unwound). From the thread itself: stops it at once. No code of the thread runs afterwards.
  void Kill();
  int State() const;
  int Priority() const { return mPriority; }
  void Priority(int value) { mPriority = value; }

  // The place where a thread lets others run: from a fiber whose slice is used up it switches back
  // to the event loop; anywhere else (ordinary main-thread code) it does nothing.
  static void YieldPoint();
  // True while code runs on a fiber rather than the main context.
  static bool InFiber();
  // Runs one slice of the next runnable thread now; false when none was runnable (or when called
  // from a fiber). The event loop calls this; so may code that must finish pending work.
  static bool RunNextSlice();
  // Length of a slice; 0 switches at every yield point.
  static void SetSliceMilliseconds(int ms);

protected:
  // The thread's body. An exception that leaves it reaches the unhandled-exception path on the
  // main context. A subclass kills the thread in its own destructor, so that the body unwinds
  // while the subclass's members still exist.
  virtual void Event_Run() {}

private:
  friend struct ThreadFiber;
  void RunSlice();
  void Finish();

  std::unique_ptr<ThreadFiber> mFiber;
  int mPriority = 5;
  bool mRunnable = false;      // Run was called and the body has not ended
  bool mKillRequested = false;
};
