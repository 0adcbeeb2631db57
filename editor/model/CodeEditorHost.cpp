#include "editor/model/CodeEditorHost.h"

#include "editor/model/LineManager.h"
#include "editor/model/UndoManager.h"

std::string CodeEditorHost::TextToInsert(const std::string& text) {
  if (text != "\r" && text != "\x03") return text;
  if (auto undo = UndoMgr(); undo && undo->isUndoing()) return text;
  return lines()->lineEnding;
}
