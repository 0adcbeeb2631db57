// CaretBlinker: the code editor's 500 ms repeating caret timer. Each tick asks its control for a
// blink redraw. It holds the control only weakly: once the control is gone a tick does nothing.
#pragma once

#include "framework/Timer.h"

#include <memory>

class CodeEditField;
class CodeEditorHost;

class CaretBlinker : public Timer {
public:
  explicit CaretBlinker(CodeEditField& owner);

protected:
  void Event_Action() override;

private:
  // Nil when the control is gone.
  CodeEditField* owner() const;

  std::weak_ptr<CodeEditorHost> Reference;
};
