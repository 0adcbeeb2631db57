/*
 * Wraps a QTimer set to precise timing with an off, single or multiple mode. Each timeout runs
 * Tick, which calls Action through Event_Action, guarded against exceptions.
 */
#include "framework/Timer.h"

#include "framework/Unhandled.h"

#include <QTimer>
#include <algorithm>

Timer::Timer() : mTimer(std::make_unique<QTimer>()) {
  mTimer->setTimerType(Qt::PreciseTimer);
  mTimer->setInterval(mPeriod);
  QObject::connect(mTimer.get(), &QTimer::timeout, [this] { Tick(); });
}

Timer::~Timer() = default;

void Timer::Mode(int mode) {
  // Any value other than single or multiple is treated as off.
  if (mode != ModeSingle && mode != ModeMultiple) mode = ModeOff;
  mMode = mode;
  if (mode == ModeOff) {
    mTimer->stop();
    return;
  }
  mTimer->setSingleShot(mode == ModeSingle);
  // A timer that is already running keeps its current countdown; Reset restarts it.
  if (!mTimer->isActive()) mTimer->start();
}

void Timer::Period(int milliseconds) {
  // Negative periods become 0.
  mPeriod = std::max(milliseconds, 0);
  mTimer->setInterval(mPeriod);
}

void Timer::Reset() {
  if (mMode != ModeOff) mTimer->start();
}

void Timer::Event_Action() {
  if (Action) Action();
}

void Timer::Tick() {
  // Switching to off before the action runs lets Action start the timer again with Mode.
  if (mMode == ModeSingle) mMode = ModeOff;
  Unhandled::RunGuarded([this] { Event_Action(); });
}
