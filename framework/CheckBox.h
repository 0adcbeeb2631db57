// CheckBox: a check box over QCheckBox, with or without a caption. Action is raised for every
// change of Value, a click's or the program's own; setting the value it already has raises nothing.
#pragma once

#include <functional>
#include <string>

#include "framework/Control.h"

class CheckBox : public Control {
public:
  explicit CheckBox(ControlHost host, const std::string& caption = "");

  std::string Caption() const;
  void Caption(const std::string& value);
  bool Value() const;
  void Value(bool value);

  std::function<void()> Action;

protected:
  virtual void OnAction() { RaiseEvent(Action); }
};
