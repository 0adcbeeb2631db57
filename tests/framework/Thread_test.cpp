#include "framework/Thread.h"
#include "framework/Unhandled.h"
#include "support/Fibers.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Spins the real event loop until the condition holds (or a few seconds pass).
bool PumpUntil(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

struct Flag {
  bool* set;
  ~Flag() { *set = true; }
};

#if defined(__SANITIZE_ADDRESS__)
// The bounds of the mapping that holds address, from the process's own map; {0, 0} when none does.
std::pair<uintptr_t, uintptr_t> MappingOf(const void* address) {
  const auto at = reinterpret_cast<uintptr_t>(address);
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    const size_t dash = line.find('-'), space = line.find(' ');
    if (dash == std::string::npos || space == std::string::npos) continue;
    const uintptr_t begin = std::stoull(line.substr(0, dash), nullptr, 16);
    const uintptr_t end = std::stoull(line.substr(dash + 1, space - dash - 1), nullptr, 16);
    if (begin <= at && at < end) return {begin, end};
  }
  return {0, 0};
}

// Whether a byte of [begin, end) is marked in the address sanitizer's shadow as a stack frame's
// guard (left, middle, right) or as a variable out of scope. Reads the shadow itself, so it is not
// instrumented.
__attribute__((no_sanitize_address)) bool HoldsFrameMarks(uintptr_t begin, uintptr_t end) {
  size_t scale = 0, offset = 0;
  __asan_get_shadow_mapping(&scale, &offset);
  for (uintptr_t at = begin; at < end; at += uintptr_t(1) << scale) {
    const uint8_t mark = *reinterpret_cast<const volatile uint8_t*>((at >> scale) + offset);
    if (mark == 0xf1 || mark == 0xf2 || mark == 0xf3 || mark == 0xf8) return true;
  }
  return false;
}
#endif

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

// The address sanitizer marks each frame's guard bytes in its shadow of the stack. A fiber's last
// frames are never returned from, and unmapping a stack does not clear their marks: memory mapped
// at the same place later (SQLite maps its log index) would read as a dead frame. A released stack
// leaves none, whether its thread ended or was killed. Its mapping may have merged with others;
// none of those holds a frame once the thread is gone.
TEST(Thread, AReleasedStackLeavesNoSanitizerMarksBehind) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "only the address sanitizer marks stacks";
#else
  SliceGuard slices(0);
  for (const bool killed : {false, true}) {
    std::pair<uintptr_t, uintptr_t> stack;
    auto t = std::make_shared<FnThread>([&] {
      volatile char local[64] = {};
      stack = MappingOf(const_cast<char*>(local));
      for (int i = 0; i < 3; ++i) Thread::YieldPoint();
    });
    t->Run();
    Thread::RunNextSlice();
    if (killed) t->Kill();
    EXPECT_TRUE(PumpUntil([&] { return t->State() == Thread::NotRunning; })) << "killed: " << killed;
    EXPECT_NE(stack.first, 0u) << "killed: " << killed;
    if (t->State() != Thread::NotRunning || stack.first == 0) continue;
    EXPECT_FALSE(HoldsFrameMarks(stack.first, stack.second))
        << "killed: " << killed << ", stack within " << std::hex << stack.first << "-" << stack.second;
  }
#endif
}
