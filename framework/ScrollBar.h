// ScrollBar: a scroll bar over QScrollBar; vertical when it is taller than wide. The value is
// always clamped into Minimum..Maximum (also when the range shrinks under it), and every real
// change, the program's own included, raises ValueChanged once; setting the current value again
// raises nothing.
#pragma once

#include <functional>

#include "framework/Control.h"

class ScrollBar : public Control {
public:
  explicit ScrollBar(ControlHost host);

  int Minimum() const;
  void Minimum(int value);
  int Maximum() const;
  void Maximum(int value);
  int Value() const;
  void Value(int value);
  int LineStep() const;
  void LineStep(int value);
  int PageStep() const;
  void PageStep(int value);

  std::function<void()> ValueChanged;

protected:
  virtual void OnValueChanged() { RaiseEvent(ValueChanged); }
  void OnResized() override;
};
