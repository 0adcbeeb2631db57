#include "framework/Thread.h"
#include "framework/Unhandled.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// A thread whose body is a function, so each test states its own body.
class FnThread : public Thread {
public:
  explicit FnThread(std::function<void()> body) : mBody(std::move(body)) {}
  ~FnThread() override { Kill(); }

protected:
  void Event_Run() override { mBody(); }

private:
  std::function<void()> mBody;
};

// Spins the real event loop until the condition holds (or a few seconds pass).
bool PumpUntil(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

struct SliceGuard {
  explicit SliceGuard(int ms) { Thread::SetSliceMilliseconds(ms); }
  ~SliceGuard() { Thread::SetSliceMilliseconds(5); }
};

struct Flag {
  bool* set;
  ~Flag() { *set = true; }
};

}  // namespace

TEST(Thread, RunsOnlyFromTheIdleEventLoopAndEnds) {
  std::vector<int> steps;
  auto t = std::make_shared<FnThread>([&] {
    EXPECT_TRUE(Thread::InFiber());
    for (int i = 0; i < 3; ++i) {
      steps.push_back(i);
      Thread::YieldPoint();
    }
  });
  EXPECT_EQ(t->State(), Thread::NotRunning);
  EXPECT_EQ(t->Priority(), 5);
  t->Run();
  EXPECT_EQ(t->State(), Thread::Running);
  EXPECT_TRUE(steps.empty());  // nothing runs inside Run
  Thread::YieldPoint();       // main-thread yield: no switch
  EXPECT_TRUE(steps.empty());
  EXPECT_FALSE(Thread::InFiber());

  ASSERT_TRUE(PumpUntil([&] { return t->State() == Thread::NotRunning; }));
  EXPECT_EQ(steps, (std::vector<int>{0, 1, 2}));

  // A thread that ended can run again.
  t->Run();
  ASSERT_TRUE(PumpUntil([&] { return t->State() == Thread::NotRunning; }));
  EXPECT_EQ(steps.size(), 6u);
}

TEST(Thread, SlicesEndAtYieldPointsAndThreadsTakeTurns) {
  SliceGuard slices(0);
  std::vector<char> order;
  auto a = std::make_shared<FnThread>([&] {
    for (int i = 0; i < 3; ++i) { order.push_back('a'); Thread::YieldPoint(); }
  });
  auto b = std::make_shared<FnThread>([&] {
    for (int i = 0; i < 3; ++i) { order.push_back('b'); Thread::YieldPoint(); }
  });
  a->Run();
  b->Run();
  while (Thread::RunNextSlice()) {}
  EXPECT_EQ(std::string(order.begin(), order.end()), "ababab");
  EXPECT_EQ(a->State(), Thread::NotRunning);
  EXPECT_EQ(b->State(), Thread::NotRunning);
}

TEST(Thread, KillFromOutsideUnwindsAtTheWaitingYieldAndRunsNothingMore) {
  SliceGuard slices(0);
  bool unwound = false;
  int after = 0;
  auto t = std::make_shared<FnThread>([&] {
    Flag flag{&unwound};
    for (;;) {
      Thread::YieldPoint();
      ++after;
    }
  });
  t->Run();
  Thread::RunNextSlice();
  Thread::RunNextSlice();
  EXPECT_EQ(after, 1);
  t->Kill();
  EXPECT_TRUE(unwound);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(t->State(), Thread::NotRunning);
  EXPECT_FALSE(Thread::RunNextSlice());

  // A thread killed before its first slice never runs its body.
  int ran = 0;
  auto never = std::make_shared<FnThread>([&] { ++ran; });
  never->Run();
  never->Kill();
  while (Thread::RunNextSlice()) {}
  EXPECT_EQ(ran, 0);
}

TEST(Thread, KillFromInsideStopsAtOnce) {
  int after = 0;
  std::shared_ptr<FnThread> t;
  t = std::make_shared<FnThread>([&] {
    t->Kill();
    ++after;
  });
  t->Run();
  while (Thread::RunNextSlice()) {}
  EXPECT_EQ(after, 0);
  EXPECT_EQ(t->State(), Thread::NotRunning);
}

TEST(Thread, ErrorsInsideAFiberReachTheUnhandledPathOnTheMainContext) {
  std::string message;
  bool reportedInFiber = true;
  Unhandled::SetHandler([&](std::exception_ptr e) {
    reportedInFiber = Thread::InFiber();
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      message = ex.what();
    }
  });
  // Ordinary handlers inside the body do not swallow a kill; they do see ordinary errors.
  auto t = std::make_shared<FnThread>([] { throw std::runtime_error("boom"); });
  t->Run();
  ASSERT_TRUE(PumpUntil([&] { return t->State() == Thread::NotRunning; }));
  Unhandled::SetHandler(nullptr);
  EXPECT_EQ(message, "boom");
  EXPECT_FALSE(reportedInFiber);
}

TEST(Thread, KillPassesThroughHandlersForOrdinaryErrors) {
  SliceGuard slices(0);
  int caught = 0;
  auto t = std::make_shared<FnThread>([&] {
    for (;;) {
      try {
        Thread::YieldPoint();
      } catch (const std::exception&) {
        ++caught;
      }
    }
  });
  t->Run();
  Thread::RunNextSlice();
  t->Kill();
  EXPECT_EQ(caught, 0);
  EXPECT_EQ(t->State(), Thread::NotRunning);
}

TEST(Thread, DestroyingASuspendedThreadUnwindsIt) {
  SliceGuard slices(0);
  bool unwound = false;
  {
    auto t = std::make_shared<FnThread>([&] {
      Flag flag{&unwound};
      for (;;) Thread::YieldPoint();
    });
    t->Run();
    Thread::RunNextSlice();
    EXPECT_FALSE(unwound);
  }
  EXPECT_TRUE(unwound);
  EXPECT_FALSE(Thread::RunNextSlice());
}

TEST(Thread, ADestructorThatYieldsWhileAKillUnwindsDoesNotThrowAgain) {
  SliceGuard slices(0);
  bool unwound = false;
  struct YieldsWhenGone {
    bool* done;
    ~YieldsWhenGone() {
      Thread::YieldPoint();
      *done = true;
    }
  };
  auto t = std::make_shared<FnThread>([&] {
    YieldsWhenGone guard{&unwound};
    for (;;) Thread::YieldPoint();
  });
  t->Run();
  Thread::RunNextSlice();
  t->Kill();
  EXPECT_TRUE(unwound);
  EXPECT_EQ(t->State(), Thread::NotRunning);
}
