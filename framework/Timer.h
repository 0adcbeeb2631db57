// The framework's Timer over a QTimer on the main thread: a mode (off, once, repeating), a period in
// milliseconds and an Action event. The action runs through the unhandled-exception path, so an
// exception from it never unwinds into Qt's event loop.
#pragma once

#include <functional>
#include <memory>

class QTimer;

class Timer {
public:
  enum { ModeOff = 0, ModeSingle = 1, ModeMultiple = 2 };

  Timer();
  virtual ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  int Mode() const { return mMode; }
  // Switching on starts a full period; setting the mode it already has does not restart the count.
  void Mode(int mode);
  int Period() const { return mPeriod; }
  // A running timer starts its count again with the new period.
  void Period(int milliseconds);
  // Starts the count of a running timer again.
  void Reset();

  // Raised on every tick; a single-shot timer is off again when its action runs.
  std::function<void()> Action;

protected:
  // Subclasses that handle their own ticks override this; the default raises Action.
  virtual void Event_Action();

private:
  void Tick();

  std::unique_ptr<QTimer> mTimer;
  int mMode = ModeOff;
  int mPeriod = 1000;
};
