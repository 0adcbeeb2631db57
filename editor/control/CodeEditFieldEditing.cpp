// CodeEditField: the one path of every text change (Replace and Remove, each recorded for undo,
// then the buffer, the line table and highlighting), and the small operations around it.
#include "editor/control/CodeEditField.h"

#include "editor/highlight/LineHighlighter.h"
#include "editor/model/GapBuffer.h"
#include "editor/model/LineManager.h"
#include "editor/model/TextUnits.h"
#include "editor/model/UndoManager.h"
#include "editor/model/UndoableAction.h"
#include "framework/Beep.h"
#include "framework/Thread.h"

#include <algorithm>

void CodeEditField::Insert(int32_t offset, const std::string& text) { Replace(offset, 0, text, -1); }

void CodeEditField::Replace(int32_t offset, int32_t length, const std::string& text, int32_t eventID) {
  if (mReadOnly) {
    Beep();
    return;
  }
  const std::string inserted = TextToInsert(text);
  if (eventID < 0) eventID = mCurrentEventID;
  auto buffer = TextStorage();
  UndoMgr()->Push(std::make_shared<UndoableReplace>(*this, offset, buffer->getText(offset, length), inserted,
                                                    mCaretPos, eventID));
  buffer->replace(offset, length, inserted);
  lines()->replace(offset, length, inserted);
  Highlight();
  const auto count = static_cast<int32_t>(TextUnits::CountChars(inserted));
  changeSelection(offset + count, 0, false);
  if (UndoMgr()->isUndoing()) return;
  HandleTextChanged();
  RaiseEvent(TextInserted, offset, inserted);
  if (count == 1 && HighlightMatchingBrackets && IsBlockChar(inserted)) {
    if (inserted == ")" || inserted == "]" || inserted == "}")
      HighlightOpeningBlock(inserted, offset);
    else
      HighlightClosingBlock(inserted, offset);
  }
}

void CodeEditField::Remove(int32_t offset, int32_t length, bool moveCaretBack) {
  if (mReadOnly) {
    Beep();
    return;
  }
  if (length == 0) return;
  auto buffer = TextStorage();
  const std::string removed = buffer->getText(std::max(offset, 0), length);
  if (!buffer->remove(offset, length)) return;
  RaiseEvent(TextRemoved, offset, removed);
  UndoMgr()->Push(std::make_shared<UndoableDelete>(*this, offset, removed, mCaretPos, mCurrentEventID));
  lines()->remove(offset, length);
  Highlight();
  if (moveCaretBack) changeSelection(mSelStart - length, 0, false);
  HandleTextChanged();
}

void CodeEditField::Highlight() {
  auto thread = highlighter();
  if (thread->State() == Thread::NotRunning) thread->Run();
}

void CodeEditField::HandleTextChanged() {
  if (ClearHighlightedRangesOnTextChange) ClearHighlightedCharacterRanges();
  RaiseEvent(TextChanged);
}

void CodeEditField::updateDesiredColumn(int32_t offset) {
  if (lines()->Count() >= 1) desiredColumnCharPos = offset < 0 ? mCaretPos : offset;
}

bool CodeEditField::IsDirty() { return UndoMgr()->isDirty(); }

void CodeEditField::ResetUndo() {
  UndoMgr()->Reset();
  ClearDirtyLines();
}

void CodeEditField::ResetUndoDirtyFlag() { UndoMgr()->ResetDirtyFlag(); }

void CodeEditField::ClearDirtyLines() {
  lines()->clearDirtyLines();
  InvalidateAllLines();
  Redraw(false);
}
