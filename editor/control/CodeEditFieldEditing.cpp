// CodeEditField: the one path of every text change (Replace and Remove, each recorded for undo,
// then the buffer, the line table and highlighting), undo and redo, paste, and the small
// operations around them (dirty state, highlighting starts, the desired column).
#include "editor/control/CodeEditField.h"

#include "editor/highlight/LineHighlighter.h"
#include "editor/model/GapBuffer.h"
#include "editor/model/LineEnds.h"
#include "editor/model/LineManager.h"
#include "editor/model/TextUnits.h"
#include "editor/model/UndoManager.h"
#include "editor/model/UndoableAction.h"
#include "framework/Beep.h"
#include "framework/Clipboard.h"
#include "framework/FlagScope.h"
#include "framework/Thread.h"

#include <algorithm>

void CodeEditField::Insert(int32_t offset, const std::string& text) { Replace(offset, 0, text, -1); }

void CodeEditField::AppendText(const std::string& text) { Insert(TextStorage()->Length(), text); }

void CodeEditField::Replace(int32_t offset, int32_t length, const std::string& text, int32_t eventID) {
  if (mReadOnly) {
    Beep();
    return;
  }
  // A typed Return or Enter becomes the line end; what an undo or redo puts back goes in as recorded.
  std::string inserted = TextToInsert(text);
  if (eventID < 0) eventID = mCurrentEventID;
  auto buffer = TextStorage();
  // In a text of a chosen line-end form, a line end put in beside one of another form must not pair
  // with it (a CR typed before an LF), or the line it makes would not be there.
  if (HasLineEndForm() && !UndoMgr()->isUndoing())
    inserted = LineEnds::KeptApart(std::move(inserted), buffer->UnitAt(offset - 1) == U'\r',
                                   buffer->UnitAt(offset + length) == U'\n');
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
  // The text-changed handling has cleared the coloured ranges already, so the partner's mark stays.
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
  UndoMgr()->Push(std::make_shared<UndoableDelete>(*this, offset, removed, mCaretPos, mCurrentEventID));
  lines()->remove(offset, length);
  // Raised once the line table matches the buffer, so a handler may read lines.
  RaiseEvent(TextRemoved, offset, removed);
  Highlight();
  // The caret goes where the removed text began (also for a redone deletion, whose caret may
  // stand anywhere when it runs).
  if (moveCaretBack) {
    changeSelection(offset, 0, false);
  } else {
    // A selection after the removed text moves with its text, one inside it shrinks: it never
    // points past the end of the text.
    auto shifted = [&](int32_t p) { return p <= offset ? p : std::max(offset, p - length); };
    const int32_t start = shifted(mSelStart), end = shifted(mSelStart + mSelLength);
    if (start != mSelStart || end != mSelStart + mSelLength) changeSelection(start, end - start, false);
  }
  HandleTextChanged();
}

void CodeEditField::Paste() {
  if (!Clipboard::TextAvailable()) return;
  SelText(Clipboard::Text());
  InvalidateAllLines();
  Redraw(false);
}

void CodeEditField::Undo() { RunUndoStep(false); }

void CodeEditField::Redo() { RunUndoStep(true); }

// One undo or redo step, drawn once at the end: the records are applied, then the selection and
// the change are reported once and the modified marks go when back at the saved state.
void CodeEditField::RunUndoStep(bool redo) {
  {
    FlagScope holding(mIgnorerepaint, FlagScope::Then::Clear);
    if (redo)
      UndoMgr()->Redo();
    else
      UndoMgr()->Undo();
    if (auto line = lines()->getLine(mCaretline))
      RaiseEvent(SelChanged, mCaretline + 1, mSelStart - line->offset(), mSelLength);
    HandleTextChanged();
    if (!UndoMgr()->isDirty()) ClearDirtyLines();
  }
  Redraw(false);
}

bool CodeEditField::CanUndo() { return UndoMgr()->CanUndo(); }

bool CodeEditField::CanRedo() { return UndoMgr()->CanRedo(); }

void CodeEditField::Highlight() {
  auto thread = highlighter();
  if (thread->State() == Thread::NotRunning) thread->Run();
}

void CodeEditField::ReHighlight() {
  lines()->MarkAllLinesAsChanged();
  Highlight();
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
