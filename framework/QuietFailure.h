// Marks the few places where the program lets a failed disk call pass without telling the user, on
// purpose: a record that only helps (the recent-files list) is not worth a message. The tests'
// failure walks ask where a failure fell, to tell such a loss by design from a quiet fault. Marks
// only: it never changes what the marked code does.
#pragma once

class QuietFailure {
public:
  // Failures from here to the end of the scope may pass quietly, for the reason given.
  explicit QuietFailure(const char* reason) : mOuter(sReason) { sReason = reason; }
  ~QuietFailure() { sReason = mOuter; }
  QuietFailure(const QuietFailure&) = delete;
  QuietFailure& operator=(const QuietFailure&) = delete;

  // The innermost reason in force on this thread, or nullptr outside every marked place.
  static const char* Reason() { return sReason; }

private:
  const char* mOuter;
  static inline thread_local const char* sReason = nullptr;
};
