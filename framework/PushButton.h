// PushButton: a standard push button over QPushButton, in the application's system font. The
// default button answers Return and the cancel button Escape, through its window, when the
// focused control does not take the key. Its Action event is the owner's.
#pragma once

#include <functional>
#include <string>

#include "framework/Control.h"

class PushButton : public Control {
public:
  explicit PushButton(ControlHost host, const std::string& caption = "");

  std::string Caption() const;
  void Caption(const std::string& value);
  bool Default() const { return mDefault; }
  void Default(bool value);
  bool Cancel() const { return mCancel; }
  void Cancel(bool value) { mCancel = value; }
  // Presses the button as a click would (nothing when it is disabled).
  void Push();

  std::function<void()> Action;

protected:
  virtual void OnAction() { RaiseEvent(Action); }

private:
  bool mDefault = false;
  bool mCancel = false;
};
