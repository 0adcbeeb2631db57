/*
 * Chooses the text a typed Return becomes and rewrites line ends into the owner's chosen form,
 * falling back to the line table's form when no form was chosen.
 */
#include "editor/model/CodeEditorHost.h"

#include "editor/model/LineEnds.h"
#include "editor/model/LineManager.h"
#include "editor/model/UndoManager.h"
#include "framework/Keyboard.h"

std::string CodeEditorHost::TextToInsert(const std::string& text) {
  if (text != Keyboard::Text(Keyboard::Return) && text != Keyboard::Text(Keyboard::Enter)) return text;
  // While an undo or redo runs, the recorded text goes in unchanged.
  if (auto undo = UndoMgr(); undo && undo->isUndoing()) return text;
  return LineEnding();
}

std::string CodeEditorHost::LineEnding() { return mLineEnding.empty() ? lines()->lineEnding : mLineEnding; }

std::string CodeEditorHost::InLineEndForm(std::string_view text) const {
  // No chosen form, or no CR or LF in the text, returns a plain copy without scanning.
  if (mLineEnding.empty() || text.find_first_of("\r\n") == std::string_view::npos) return std::string(text);
  return LineEnds::InForm(text, mLineEnding);
}
