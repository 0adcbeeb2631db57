// ProgressBar: a determinate progress bar over QProgressBar. The value is kept as set, even
// outside 0 to Maximum (a server may send more than it announced); the bar shows it clamped.
// Used by the update window's download.
#pragma once

#include "framework/Control.h"

class ProgressBar : public Control {
public:
  explicit ProgressBar(ControlHost host);

  int Maximum() const { return mMaximum; }
  void Maximum(int value);
  int Value() const { return mValue; }
  void Value(int value);

private:
  void Show();

  int mMaximum = 100;
  int mValue = 0;
};
