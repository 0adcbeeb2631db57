// Operating a sheet while the modal run that shows it waits: the window tests' one way to answer a
// sheet as the user would. Tests only; it never closes a sheet it did not find in front.
#pragma once

#include "framework/Window.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

// Runs body on the sheet of type S once the next modal run has shown it; a sheet the body leaves
// open is a failure and is closed so the run ends.
template <class S>
void WhenShown(std::function<void(S&)> body) {
  QTimer::singleShot(0, qApp, [body] {
    auto* sheet = dynamic_cast<S*>(Window::Front());
    if (!sheet) {
      ADD_FAILURE() << "the expected sheet is not in front";
      if (Window* front = Window::Front()) front->Close();
      return;
    }
    EXPECT_TRUE(QTest::qWaitForWindowActive(sheet->NativeWidget()));
    body(*sheet);
    if (!sheet->IsClosed()) {
      ADD_FAILURE() << "the sheet was left open";
      sheet->Close();
    }
  });
}
