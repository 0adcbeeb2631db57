#include "editor/model/CodeEditorHost.h"

#include "editor/model/LineManager.h"
#include "editor/model/UndoManager.h"
#include "framework/Keyboard.h"

std::string CodeEditorHost::TextToInsert(const std::string& text) {
  if (text != Keyboard::Text(Keyboard::Return) && text != Keyboard::Text(Keyboard::Enter)) return text;
  if (auto undo = UndoMgr(); undo && undo->isUndoing()) return text;
  return lines()->lineEnding;
}
