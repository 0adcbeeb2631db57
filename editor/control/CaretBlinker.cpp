/*
 * A repeating 500 ms timer that redraws its editor control through a weak handle.
 */
#include "editor/control/CaretBlinker.h"

#include "editor/control/CodeEditField.h"

CaretBlinker::CaretBlinker(CodeEditField& owner) : Reference(owner.WeakHandle()) {
  Period(500);
  Mode(ModeMultiple);
}

CodeEditField* CaretBlinker::owner() const {
  auto host = Reference.lock();
  // An expired handle gives nil; otherwise the host is cast to the control.
  return host ? static_cast<CodeEditField*>(host.get()) : nullptr;
}

void CaretBlinker::Event_Action() {
  if (CodeEditField* field = owner()) field->Redraw(true);
}
