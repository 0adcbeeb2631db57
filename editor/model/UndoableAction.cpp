/*
 * Implements the delete and replace undo records. Each locks its weak editor handle, does nothing
 * once the editor is gone, makes the edit through the host, then places the caret. Lengths to
 * remove are counted in characters of the stored UTF-8 text, so they match editor positions.
 */
#include "editor/model/UndoableAction.h"

#include "editor/model/CodeEditorHost.h"
#include "editor/model/TextUnits.h"

#include <algorithm>

namespace {
void PlaceCaret(CodeEditorHost& editor, int32_t position) {
  // Clamps to 0..TextLength: a saved caret of 12 in a text now 10 characters long lands at 10.
  editor.SelStart(std::min(editor.TextLength(), std::max(0, position)));
}
int32_t CharCount(const std::string& text) { return static_cast<int32_t>(TextUnits::CountChars(text)); }
}  // namespace

UndoableEdit::UndoableEdit(CodeEditorHost& editor, int32_t offset, int32_t oldCaretPos, int32_t eventID)
    : offset(offset), oldCaretPos(oldCaretPos), Reference(editor.WeakHandle()) {
  EventID(eventID);
}

UndoableDelete::UndoableDelete(CodeEditorHost& editor, int32_t offset, std::string text, int32_t oldCaretPos,
                               int32_t eventID)
    : UndoableEdit(editor, offset, oldCaretPos, eventID), text(std::move(text)) {}

void UndoableDelete::Undo() {
  auto editor = owner();
  if (!editor) return;
  editor->Insert(offset, text);
  PlaceCaret(*editor, oldCaretPos);
}

void UndoableDelete::Redo() {
  auto editor = owner();
  if (!editor) return;
  editor->Remove(offset, CharCount(text), true);
  // The caret stays where the removal left it, clamped again.
  PlaceCaret(*editor, editor->CaretPos());
}

UndoableReplace::UndoableReplace(CodeEditorHost& editor, int32_t offset, std::string originalText, std::string text,
                                 int32_t oldCaretPos, int32_t eventID)
    : UndoableEdit(editor, offset, oldCaretPos, eventID), originalText(std::move(originalText)), text(std::move(text)) {}

void UndoableReplace::Undo() {
  auto editor = owner();
  if (!editor) return;
  // Removes the inserted text's character count at offset and puts the original back. For an
  // insertion the original is empty, so this only removes; "hé" (3 bytes) removes 2 characters.
  editor->Replace(offset, CharCount(text), originalText, -1);
  PlaceCaret(*editor, oldCaretPos);
}

void UndoableReplace::Redo() {
  auto editor = owner();
  if (!editor) return;
  // The reverse: the original's character count is replaced by the new text.
  editor->Replace(offset, CharCount(originalText), text, -1);
  PlaceCaret(*editor, editor->CaretPos());
}
