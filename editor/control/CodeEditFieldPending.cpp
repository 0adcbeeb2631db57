// CodeEditField: operations declared with the class but not built yet — keyboard and mouse input,
// drag and drop, edit commands, undo and redo, indentation, caret moves, scanners, bracket and
// block matching, folding commands, bookmarks and line icons. Each answers its neutral value
// (nothing done, false, -1, nil or empty); the framework events only reach the owner.
#include "editor/control/CodeEditField.h"

#include "framework/Picture.h"

// The owner's KeyDown handler alone decides the answer; the key is not passed to HandleKeyDown, so
// nothing is typed here.
bool CodeEditField::OnKeyDown(const std::string& key) { return RaiseBoolEvent(KeyDown, key); }
// The owner's handler decides whether the press is taken; no caret or selection is set.
bool CodeEditField::OnMouseDown(int x, int y) { return RaiseBoolEvent(MouseDown, x, y); }
// Drags start no selection, gutter drag or text drag.
void CodeEditField::OnMouseDrag(int, int) {}
void CodeEditField::OnMouseMove(int x, int y) { RaiseEvent(MouseMove, x, y); }
void CodeEditField::OnMouseUp(int x, int y) { RaiseEvent(MouseUp, x, y); }
// Every wheel event answers false, and the control's own scroll position does not move.
bool CodeEditField::OnMouseWheel(int, int, int, int) { return false; }
// Native events go to Canvas's handling unchanged.
bool CodeEditField::NativeEvent(QEvent* event) { return Canvas::NativeEvent(event); }
// Only the owner's handler builds the contextual menu; the base item and the click point are
// passed on as given.
bool CodeEditField::EventConstructContextualMenu(MenuItem& base, int x, int y) {
  return RaiseBoolEvent(ConstructContextualMenu, base, x, y);
}
// Every dragged item is refused on entry and over the control, and a drop changes nothing.
bool CodeEditField::EventDragEnter(DragItem&, int) { return false; }
bool CodeEditField::EventDragOver(int, int, DragItem&, int) { return false; }
void CodeEditField::EventDropObject(DragItem&, int) {}
// Enabling menu items is left entirely to the owner.
void CodeEditField::EventEnableMenuItems() { RaiseEvent(EnableMenuItems); }
bool CodeEditField::checkDoubleClick(int, int) { return false; }

// Each edit-menu action answers false and touches neither the text nor the clipboard.
bool CodeEditField::EditClearAction() { return false; }
bool CodeEditField::EditCopyAction() { return false; }
bool CodeEditField::EditCutAction() { return false; }
bool CodeEditField::EditPasteAction() { return false; }
bool CodeEditField::EditSelectAllAction() { return false; }

void CodeEditField::AppendText(const std::string&) {}
// Both answer false whatever the undo manager holds, so no undo or redo is ever offered.
bool CodeEditField::CanRedo() { return false; }
bool CodeEditField::CanUndo() { return false; }
void CodeEditField::Copy() {}
void CodeEditField::Paste() {}
void CodeEditField::Redo() {}
void CodeEditField::Undo() {}
// Highlighting still starts through Highlight, which Text and SyntaxDefinition call.
void CodeEditField::ReHighlight() {}
void CodeEditField::ReindentText() {}
void CodeEditField::ReindentText(int32_t, int32_t) {}
void CodeEditField::SelectAll() {}
void CodeEditField::SelectLine(int32_t, bool) {}
void CodeEditField::SelectNextPlaceholder() {}
void CodeEditField::CreateMouseOverBlockHighlight(int32_t) {}

// Nothing is stored, so after AddBookmark, BookmarkList is still empty and LineHasBookmark still
// false.
void CodeEditField::AddBookmark(int32_t) {}
std::vector<int32_t> CodeEditField::BookmarkList() { return {}; }
void CodeEditField::ClearBookmark(int32_t) {}
void CodeEditField::ClearBookmarks() {}
void CodeEditField::ClearLineIcons() {}
bool CodeEditField::LineHasBookmark(int32_t) { return false; }
// The icon getter answers null for every line, and the setter drops the picture it is given.
std::shared_ptr<Picture> CodeEditField::LineIcon(int32_t) { return nullptr; }
void CodeEditField::LineIcon(int32_t, std::shared_ptr<Picture>) {}
// The folding commands leave the line table as it is; EnableLineFoldings and SyntaxDefinition
// unfold through lines()->unfoldAll() directly.
void CodeEditField::FoldAllLines() {}
void CodeEditField::FoldBlockAtCaretPos() {}
void CodeEditField::ToggleLineFold(int32_t) {}
void CodeEditField::UnfoldAllLines() {}

// Answers false and types nothing, so keys that receiveMessage forwards from the suggestion
// window, including the key typed after a chosen word, have no effect.
bool CodeEditField::HandleKeyDown(const std::string&) { return false; }
bool CodeEditField::HandleKeyDownOriginal(const std::string&) { return false; }
// Caret, page and scroll moves, deletion and drags change nothing; in this code only
// changeSelection and changeScrollValues move the caret, selection and scroll position.
void CodeEditField::DeleteChars(bool) {}
void CodeEditField::moveCaretDown() {}
void CodeEditField::moveCaretLeft() {}
void CodeEditField::moveCaretRight() {}
void CodeEditField::moveCaretUp() {}
void CodeEditField::PageDown() {}
void CodeEditField::PageUp() {}
void CodeEditField::ScrollEnd() {}
void CodeEditField::ScrollHome() {}
void CodeEditField::handleDoubleClick() {}
void CodeEditField::HandleDragOnGutter(int, int) {}
void CodeEditField::HandleHorizontalMouseDrag(int, int) {}
void CodeEditField::HandleVerticalMouseDrag(int, int) {}
void CodeEditField::HandleTextDrag(int, int) {}
// No drag image is made; the answer is null.
std::shared_ptr<Picture> CodeEditField::SelectedTextDragImage() { return nullptr; }
// The indentation helpers answer 0 lines or an empty indent.
int32_t CodeEditField::IndentBlockEndLine(int32_t, bool) { return 0; }
int32_t CodeEditField::IndentNewLine(int32_t, const std::shared_ptr<TextLine>&, bool) { return 0; }
std::string CodeEditField::indentStr(int32_t) { return ""; }
int32_t CodeEditField::ReindentLine(int32_t) { return 0; }
bool CodeEditField::IsAlpha(const std::string&) { return false; }
bool CodeEditField::IsWhitespace(const std::string&) { return false; }
bool CodeEditField::matchesRegex(const std::string&, const std::string&) { return false; }
int32_t CodeEditField::nextAlpha(int32_t) { return -1; }
int32_t CodeEditField::nextCharInSet(int32_t, const std::string&) { return -1; }
int32_t CodeEditField::nextNonAlpha(int32_t) { return -1; }
int32_t CodeEditField::nextNonWhitespace(int32_t, int32_t) { return -1; }
int32_t CodeEditField::previousAlpha(int32_t) { return -1; }
int32_t CodeEditField::previousCharInSet(int32_t, const std::string&) { return -1; }
int32_t CodeEditField::previousNonAlpha(int32_t) { return -1; }
int32_t CodeEditField::previousNonWhitespace(int32_t) { return -1; }

// Block matching finds nothing: the searches answer -1, and IsBlockChar answers false for every
// character.
void CodeEditField::HighlightClosingBlock(const std::string&, int32_t) {}
void CodeEditField::HighlightOpeningBlock(const std::string&, int32_t) {}
bool CodeEditField::IsBlockChar(const std::string&) { return false; }
int32_t CodeEditField::NextBlockChar(const std::string&, int32_t, std::string&) { return -1; }
int32_t CodeEditField::PreviousBlockChar(const std::string&, int32_t, std::string&) { return -1; }
int32_t CodeEditField::OpeningBlockLineForLine(int32_t) { return -1; }
void CodeEditField::PaintHighlightedBlock(Graphics&) {}
// Answers its argument as given.
std::string CodeEditField::Reverse(const std::string& text) { return text; }
