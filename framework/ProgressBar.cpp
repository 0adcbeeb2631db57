/*
 * Stores the maximum and value as given and pushes both to the QProgressBar in Show, clamping the
 * shown value into 0 to Maximum.
 */
#include "framework/ProgressBar.h"

#include <QProgressBar>
#include <algorithm>

ProgressBar::ProgressBar(ControlHost host) : Control(host, new QProgressBar) {
  static_cast<QProgressBar*>(NativeWidget())->setTextVisible(false);
  Show();
}

void ProgressBar::Maximum(int value) {
  // A negative maximum becomes 0.
  mMaximum = std::max(0, value);
  Show();
}

void ProgressBar::Value(int value) {
  mValue = value;
  Show();
}

void ProgressBar::Show() {
  auto* bar = static_cast<QProgressBar*>(NativeWidget());
  bar->setRange(0, mMaximum);
  // A value of 150 with a maximum of 100 shows a full bar.
  bar->setValue(std::clamp(mValue, 0, mMaximum));
}
