// StartupWindow, STAND-IN: the least database chooser that lets the application shell run. It
// offers only "Open an Existing File..." and Cancel, shows the shared menu bar, and hides itself
// instead of closing while the program is not quitting. The real chooser replaces this file,
// keeping the class name and deriving from Window; the shell creates it once and shows and hides it.
#pragma once

#include "framework/Window.h"

#include <memory>

class Label;
class PushButton;

class StartupWindow : public Window {
public:
  StartupWindow();
  ~StartupWindow() override;

protected:
  bool OnCancelClose() override;

private:
  std::unique_ptr<Label> mPrompt;
  std::unique_ptr<PushButton> mOpenFileButton;
  std::unique_ptr<PushButton> mCancelButton;
};
