/*
 * Tests for Timer run against the real Qt event loop, since firing happens only while events are
 * processed. Spin pumps that loop until a condition holds or a time limit passes. The tests check
 * that a single shot turns itself off, a repeating timer can be stopped from its own action, Reset
 * restarts the whole period, and a throwing action reaches the Unhandled handler.
 */
#include "framework/Timer.h"
#include "framework/Unhandled.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

namespace {

// Returns early once done holds; the default never holds, so Spin then waits the full ms.
void Spin(int ms, const std::function<bool()>& done = [] { return false; }) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace

TEST(Timer, ASingleShotFiresOnceAndSwitchesOff) {
  Timer t;
  int fired = 0;
  t.Action = [&] { ++fired; };
  t.Period(10);
  t.Mode(Timer::ModeSingle);
  Spin(5000, [&] { return fired > 0; });
  EXPECT_EQ(fired, 1);
  // After firing, single mode switches itself to off.
  EXPECT_EQ(t.Mode(), Timer::ModeOff);
  Spin(60);
  EXPECT_EQ(fired, 1);
}

TEST(Timer, ARepeatingTimerFiresUntilSwitchedOff) {
  Timer t;
  int fired = 0;
  t.Period(5);
  t.Action = [&] {
    if (++fired == 3) t.Mode(Timer::ModeOff);
  };
  t.Mode(Timer::ModeMultiple);
  Spin(5000, [&] { return fired >= 3; });
  // The extra wait shows no fourth firing after the action switched the timer off.
  Spin(50);
  EXPECT_EQ(fired, 3);
  EXPECT_EQ(t.Mode(), Timer::ModeOff);
}

TEST(Timer, ResetStartsTheCountAgain) {
  Timer t;
  int fired = 0;
  t.Action = [&] { ++fired; };
  t.Period(80);
  t.Mode(Timer::ModeSingle);
  // No events are processed while sleeping, so the timer is due (or nearly) when Reset comes.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  QElapsedTimer sinceReset;
  sinceReset.start();
  // With an 80 ms period and 60 ms already slept, a timer that kept its old count would fire about
  // 20 ms after Reset; the test demands at least 70.
  t.Reset();
  Spin(5000, [&] { return fired > 0; });
  EXPECT_EQ(fired, 1);
  EXPECT_GE(sinceReset.elapsed(), 70) << "a reset timer waits a whole period again";
}

TEST(Timer, AnExceptionFromTheActionGoesToTheUnhandledPath) {
  std::exception_ptr caught;
  Unhandled::SetHandler([&](std::exception_ptr e) { caught = e; });
  Timer t;
  t.Action = [] { throw std::runtime_error("tick failed"); };
  t.Period(1);
  t.Mode(Timer::ModeSingle);
  Spin(5000, [&] { return caught != nullptr; });
  // The handler is cleared so later tests do not write to this test's local variable.
  Unhandled::SetHandler(nullptr);
  ASSERT_TRUE(caught);
  EXPECT_THROW(std::rethrow_exception(caught), std::runtime_error);
}
