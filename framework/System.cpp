/*
 * Answers Gestalt from test overrides first and then from one built-in selector. Reads the
 * double-click interval from Qt's style hints.
 */
#include "framework/System.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <map>

namespace {

// Selector -> answer set by a test; an empty answer means the query fails.
std::map<std::string, std::optional<int32_t>>& TestAnswers() {
  static std::map<std::string, std::optional<int32_t>> answers;
  return answers;
}

}  // namespace

namespace System {

bool Gestalt(const std::string& selector, int32_t& result) {
  auto found = TestAnswers().find(selector);
  if (found != TestAnswers().end()) {
    // A test answer of nullopt makes the selector fail, even for "sysv".
    if (!found->second) return false;
    result = *found->second;
    return true;
  }
  if (selector == "sysv") {
    result = 0x1090;
    return true;
  }
  return false;
}

// Converts milliseconds to ticks with integer division, so 400 ms and 410 ms both give 24 ticks.
int32_t DoubleClickTicks() { return QGuiApplication::styleHints()->mouseDoubleClickInterval() * 60 / 1000; }

void SetGestaltForTests(const std::string& selector, std::optional<int32_t> value) {
  TestAnswers()[selector] = value;
}

void ClearGestaltForTests() { TestAnswers().clear(); }

}  // namespace System
