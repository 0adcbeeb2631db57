// Test entry point: a QApplication on the offscreen platform with a pinned font, the consistency
// checks switched on, then GoogleTest.
#include <QApplication>
#include <QFont>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

#include "framework/Invariants.h"
#include "framework/Window.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Every test checks the data structures after each edit, unless ORVANE_RUN_INVARIANTS=0 says not to.
  const char* checks = std::getenv("ORVANE_RUN_INVARIANTS");
  Invariants::SetActive(!(checks && std::strcmp(checks, "0") == 0));
  QApplication app(argc, argv);
  QApplication::setFont(QFont("DejaVu Sans", 10));
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  // As the program's run ends: windows a test left open go while Qt is still there.
  Window::ReleaseRetained();
  return result;
}
