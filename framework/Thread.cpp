#include "framework/Thread.h"

#include "framework/Unhandled.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <boost/context/fiber.hpp>
#include <boost/context/protected_fixedsize_stack.hpp>

#include <algorithm>
#include <chrono>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace bctx = boost::context;

namespace {

// Thrown at a yield point of a killed thread. Not a std::exception, so handlers for ordinary
// errors let it pass on its way to the fiber's entry.
struct ThreadKilled {};

constexpr std::size_t kStackBytes = 1024 * 1024;  // guard page below; pages are committed on use

using SteadyClock = std::chrono::steady_clock;

Thread* gCurrent = nullptr;
SteadyClock::time_point gSliceEnd;
int gSliceMs = 5;
std::vector<std::exception_ptr> gPendingErrors;  // raised in fibers, reported on the main context

class Scheduler {
public:
  void Add(Thread* thread) {
    if (std::find(mRunnable.begin(), mRunnable.end(), thread) == mRunnable.end()) mRunnable.push_back(thread);
    if (!mTimer && QCoreApplication::instance()) {
      mTimer = new QTimer(QCoreApplication::instance());
      mTimer->setInterval(0);
      QObject::connect(mTimer, &QTimer::timeout, [] { Unhandled::RunGuarded([] { Thread::RunNextSlice(); }); });
    }
    if (mTimer && !mTimer->isActive()) mTimer->start();
  }
  void Remove(Thread* thread) {
    auto it = std::find(mRunnable.begin(), mRunnable.end(), thread);
    if (it == mRunnable.end()) return;
    const auto index = static_cast<std::size_t>(it - mRunnable.begin());
    mRunnable.erase(it);
    if (index < mNext) --mNext;
    if (mRunnable.empty() && mTimer) mTimer->stop();
  }
  Thread* Next() {
    if (mRunnable.empty()) return nullptr;
    if (mNext >= mRunnable.size()) mNext = 0;
    return mRunnable[mNext++];
  }

private:
  std::vector<Thread*> mRunnable;
  std::size_t mNext = 0;
  QPointer<QTimer> mTimer;
};

Scheduler& TheScheduler() {
  static Scheduler scheduler;
  return scheduler;
}

void ReportPendingErrors() {
  while (!gPendingErrors.empty()) {
    auto error = gPendingErrors.front();
    gPendingErrors.erase(gPendingErrors.begin());
    Unhandled::Report(error);
  }
}

// The address sanitizer cannot see a stack switch through fcontext; each switch is announced to it
// (nothing happens in ordinary builds).
void StartSwitch([[maybe_unused]] void** fakeStack, [[maybe_unused]] const void* bottom,
                 [[maybe_unused]] std::size_t size) {
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_start_switch_fiber(fakeStack, bottom, size);
#endif
}

void FinishSwitch([[maybe_unused]] void* fakeStack, [[maybe_unused]] const void** bottom,
                  [[maybe_unused]] std::size_t* size) {
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_finish_switch_fiber(fakeStack, bottom, size);
#endif
}

// The sanitizer marks each frame's guard bytes in its shadow of the stack, and a fiber's last
// frames are never returned from. Unmapping the stack leaves the marks, so memory mapped at the
// same place later (SQLite's log index) would read as a dead frame: a released stack is cleared.
void ClearStackMarks([[maybe_unused]] const void* bottom, [[maybe_unused]] std::size_t size) {
#if defined(__SANITIZE_ADDRESS__)
  ASAN_UNPOISON_MEMORY_REGION(bottom, size);
#endif
}

}  // namespace

struct ThreadFiber {
  bctx::fiber Fiber;  // the suspended fiber, while started and not finished
  bctx::fiber Sink;   // the context to switch back to, while the fiber runs
  bool Started = false;
  bool Finished = false;
  std::exception_ptr Error;
  // Stack bounds of the fiber and of the main context, for the sanitizer's switch notes.
  const void* StackBottom = nullptr;
  std::size_t StackSize = 0;
  const void* MainBottom = nullptr;
  std::size_t MainSize = 0;

  // Switches into the fiber until it yields or ends.
  void Resume(Thread* thread) {
    Thread* previous = gCurrent;
    gCurrent = thread;
    void* fakeStack = nullptr;
    StartSwitch(&fakeStack, StackBottom, StackSize);
    Fiber = std::move(Fiber).resume();
    FinishSwitch(fakeStack, nullptr, nullptr);
    gCurrent = previous;
  }

  // Switches back to the main context until the fiber is resumed.
  void Suspend() {
    void* fakeStack = nullptr;
    StartSwitch(&fakeStack, MainBottom, MainSize);
    Sink = std::move(Sink).resume();
    FinishSwitch(fakeStack, &MainBottom, &MainSize);
  }
};

namespace {

// The fiber's stack allocator, noting where the stack lies and leaving no sanitizer marks on it.
struct NotedStack {
  bctx::protected_fixedsize_stack Inner{kStackBytes};
  ThreadFiber* Owner;

  bctx::stack_context allocate() {
    bctx::stack_context context = Inner.allocate();
    Owner->StackBottom = static_cast<char*>(context.sp) - context.size;
    Owner->StackSize = context.size;
    return context;
  }
  void deallocate(bctx::stack_context& context) noexcept {
    ClearStackMarks(static_cast<char*>(context.sp) - context.size, context.size);
    Inner.deallocate(context);
  }
};

}  // namespace

Thread::Thread() : mFiber(std::make_unique<ThreadFiber>()) {}

Thread::~Thread() {
  if (mRunnable && gCurrent != this) Kill();
  TheScheduler().Remove(this);
}

void Thread::Run() {
  if (mRunnable) return;
  mRunnable = true;
  mKillRequested = false;
  TheScheduler().Add(this);
}

int Thread::State() const { return mRunnable ? Running : NotRunning; }

void Thread::Kill() {
  if (!mRunnable) return;
  mKillRequested = true;
  if (gCurrent == this) throw ThreadKilled{};
  // Let the fiber unwind from the yield where it waits; it runs nothing else.
  if (mFiber->Started && !mFiber->Finished) mFiber->Resume(this);
  Finish();
}

void Thread::RunSlice() {
  ThreadFiber& f = *mFiber;
  if (!f.Started) {
    f.Fiber = bctx::fiber(std::allocator_arg, NotedStack{bctx::protected_fixedsize_stack(kStackBytes), &f},
                          [this](bctx::fiber&& sink) {
                            ThreadFiber& self = *mFiber;
                            FinishSwitch(nullptr, &self.MainBottom, &self.MainSize);
                            self.Sink = std::move(sink);
                            try {
                              Event_Run();
                            } catch (const ThreadKilled&) {
                            } catch (const bctx::detail::forced_unwind&) {
                              throw;
                            } catch (...) {
                              self.Error = std::current_exception();
                            }
                            self.Finished = true;
                            StartSwitch(nullptr, self.MainBottom, self.MainSize);
                            return std::move(self.Sink);
                          });
    f.Started = true;
  }
  f.Resume(this);
  if (f.Finished) Finish();
}

void Thread::Finish() {
  mRunnable = false;
  mKillRequested = false;
  TheScheduler().Remove(this);
  if (mFiber->Error) gPendingErrors.push_back(mFiber->Error);
  mFiber = std::make_unique<ThreadFiber>();
  if (!gCurrent) ReportPendingErrors();
}

void Thread::YieldPoint() {
  Thread* thread = gCurrent;
  if (!thread) return;
  if (thread->mKillRequested) {
    // A yield reached by a destructor while the kill unwinds the stack must not throw again.
    if (std::uncaught_exceptions() == 0) throw ThreadKilled{};
    return;
  }
  if (SteadyClock::now() < gSliceEnd) return;
  thread->mFiber->Suspend();
  if (thread->mKillRequested) throw ThreadKilled{};
}

bool Thread::InFiber() { return gCurrent != nullptr; }

bool Thread::RunNextSlice() {
  if (gCurrent) return false;
  Thread* thread = TheScheduler().Next();
  if (!thread) return false;
  // The thread's owner may let go of it while it runs; keep it alive for the slice.
  std::shared_ptr<Object> keep = thread->weak_from_this().lock();
  gSliceEnd = SteadyClock::now() + std::chrono::milliseconds(gSliceMs);
  try {
    thread->RunSlice();
  } catch (...) {
    gPendingErrors.push_back(std::current_exception());
  }
  ReportPendingErrors();
  return true;
}

void Thread::SetSliceMilliseconds(int ms) { gSliceMs = std::max(0, ms); }
