// CodeEditField: the mouse. A click places the caret, Shift extends the selection from the caret,
// a gutter click selects a line or toggles a fold; a drag extends the selection (whole lines from
// the gutter) and scrolls while the pointer is outside; a double click selects the run of one class
// of characters under the pointer; the wheel scrolls. A press inside the selection arms a text drag
// (CodeEditFieldDragDrop.cpp). Each handler gives the owner its event first and draws once.
#include "editor/control/CodeEditField.h"

#include "editor/model/GapBuffer.h"
#include "editor/model/LineManager.h"
#include "editor/model/TextLine.h"
#include "framework/Beep.h"
#include "framework/Clock.h"
#include "framework/FlagScope.h"
#include "framework/Keyboard.h"
#include "framework/System.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A drag starts this far (or farther) from the press, on either axis.
constexpr int kDragThreshold = 4;
// Two mouse-ups at most this far apart make a double click.
constexpr int kDoubleClickSlop = 4;
// Vertical auto-scroll steps at most once per this many ticks.
constexpr int64_t kScrollTicks = 5;

}  // namespace

bool CodeEditField::OnMouseDown(int x, int y) {
  mCurrentEventID = 0;
  Dragging = false;
  if (!hasFocus) SetFocus();
  DragTextOnDrag = false;
  if (RaiseBoolEvent(MouseDown, x, y)) return true;
  if (IsContextualClick()) return false;
  {
    FlagScope holding(mIgnorerepaint, FlagScope::Then::Clear);
    auto table = lines();
    const int32_t pos = CharPosAtXY(x, y);
    if (Keyboard::ShiftKey()) {
      changeSelection(std::min(pos, mCaretPos), std::abs(pos - mCaretPos), false);
    } else if (x < LineNumOffset()) {
      selectedLine = table->getLineNumberForOffset(pos, 0);
      if (mEnablelinefoldings && x >= LineNumOffset() - FoldingOffset()) {
        ToggleLineFold(selectedLine);
        CreateMouseOverBlockHighlight(selectedLine);
      } else {
        SelectLine(selectedLine, false);
        RaiseEvent(GutterClicked, selectedLine, x, y);
      }
    } else if (mSelLength >= 1 && mSelStart <= pos && pos <= mSelStart + mSelLength) {
      DragTextOnDrag = true;
    } else {
      selectedLine = -1;
      changeSelection(pos, 0, false);
    }
    updateDesiredColumn(-1);
    lastMouseDownX = x;
    lastMouseDownY = y;
  }
  Redraw(false);
  return true;
}

void CodeEditField::OnMouseDrag(int x, int y) {
  if (std::abs(lastMouseDownX - x) < kDragThreshold && std::abs(lastMouseDownY - y) < kDragThreshold) return;
  Dragging = true;
  if (DragTextOnDrag) {
    HandleTextDrag(x, y);
    return;
  }
  {
    FlagScope holding(mIgnorerepaint, FlagScope::Then::Clear);
    HandleDragOnGutter(x, y);
    HandleVerticalMouseDrag(x, y);
    HandleHorizontalMouseDrag(x, y);
  }
  Redraw(false);
}

void CodeEditField::OnMouseMove(int x, int y) {
  RaiseEvent(MouseMove, x, y);
  auto clearFrame = [&] {
    if (!MouseOverBlock) return;
    MouseOverBlock.reset();
    Redraw(false);
  };
  if (x > LineNumOffset()) {
    if (cursorIsIbeam) return;
    SetMouseCursor(MouseCursor::IBeam);
    cursorIsIbeam = true;
    clearFrame();
    return;
  }
  SetMouseCursor(MouseCursor::StandardPointer);
  cursorIsIbeam = false;
  if (mEnablelinefoldings && HighlightBlocksOnMouseOverGutter && x >= LineNumOffset() - FoldingOffset())
    CreateMouseOverBlockHighlight(lines()->getLineNumberForOffset(CharPosAtXY(x, y), 0));
  else
    clearFrame();
}

void CodeEditField::OnMouseUp(int x, int y) {
  Dragging = false;
  const bool armed = DragTextOnDrag;
  DragTextOnDrag = false;
  // Over the gutter, or ending a double click, the release raises nothing.
  if (x <= LineNumOffset() || checkDoubleClick(x, y)) return;
  RaiseEvent(MouseUp, x, y);
  if (!armed) return;
  // A press inside the selection that never became a drag places the caret after all.
  if (!DragTextSelection) changeSelection(CharPosAtXY(x, y), 0, false);
  if (DragSource == this) DragSource = nullptr;
  DragTextSelection = nullptr;
  InvalidateAllLines();
  Redraw(false);
}

bool CodeEditField::checkDoubleClick(int x, int y) {
  const auto now = static_cast<int32_t>(Ticks());
  const bool isDouble = now - lastClickTicks <= System::DoubleClickTicks() &&
                        std::abs(x - lastMouseUpX) <= kDoubleClickSlop && std::abs(y - lastMouseUpY) <= kDoubleClickSlop;
  lastClickTicks = now;
  lastMouseUpX = x;
  lastMouseUpY = y;
  if (isDouble) handleDoubleClick();
  return isDouble;
}

bool CodeEditField::OnMouseWheel(int, int, int dx, int dy) {
  MouseOverBlock.reset();
  changeScrollValues(mScrollPositionX + 5 * dx, mscrollPosition + dy);
  return false;
}

// The character under the pointer of the last mouse-up decides the class; its run is taken from
// that character's own neighbours, so a click on a word's first or last letter selects that word.
void CodeEditField::handleDoubleClick() {
  auto table = lines();
  auto buffer = TextStorage();
  int32_t b = CharPosAtXY(lastMouseUpX, lastMouseUpY);
  auto line = table->getLine(table->getLineNumberForOffset(std::max(b, 0), 0));
  if (!line || b < 0) return;
  const int32_t lineStart = line->offset();
  const int32_t lineEnd = lineStart + line->length() - line->delimiterLength;
  int32_t bx = 0, by = 0;
  XYAtCharPos(b, bx, by);
  int32_t u = (b > lineStart && lastMouseUpX < bx) ? b - 1 : b;
  // Past the end of the text of a line the last character counts; an empty line selects nothing.
  if (u >= lineEnd) u = lineEnd - 1;
  if (u < lineStart) {
    changeSelection(lineStart, 0, true);
    Redraw(false);
    return;
  }
  int32_t start = u, length = 1;
  const std::string c = buffer->getCharAt(u);
  std::shared_ptr<TextPlaceholder> placeholder;
  for (const auto& P : line->PlaceholderList())
    if (lineStart + P->offset() <= u && u < lineStart + P->EndOffset()) placeholder = P;
  if (placeholder) {
    // One step inside it: the selection model takes the placeholder whole, as double-clicked.
    start = lineStart + placeholder->offset() + 1;
    length = 0;
  } else if (IsBlockChar(c)) {
    std::string partner;
    if (c == "(" || c == "[" || c == "{") {
      const int32_t P = NextBlockChar(c, u, partner);
      if (P >= 0) {
        start = u + 1;
        length = P - u - 1;
      }
    } else {
      const int32_t P = PreviousBlockChar(c, u, partner);
      if (P >= 0) {
        start = P + 1;
        length = u - (P + 1);
      }
    }
  } else if (IsWhitespace(c)) {
    start = previousNonWhitespace(u + 1);
    length = nextNonWhitespace(u, -1) - start;
  } else if (IsAlpha(c)) {
    start = previousNonAlpha(u + 1);
    length = nextNonAlpha(u) - start;
  } else {
    start = previousAlpha(u + 1);
    length = nextAlpha(u) - start;
  }
  changeSelection(start, length, true);
  Redraw(false);
}

void CodeEditField::HandleDragOnGutter(int x, int y) {
  const int32_t pos = CharPosAtXY(x, y);
  auto table = lines();
  if (selectedLine >= 0 && x < LineNumOffset()) {
    const int32_t at = table->getLineNumberForOffset(pos, 0);
    auto first = table->getLine(std::min(selectedLine, at));
    auto last = table->getLine(std::max(selectedLine, at));
    if (first && last) {
      const int32_t end = last->offset() + last->length() - last->delimiterLength;
      changeSelection(first->offset(), end - first->offset(), false);
      return;
    }
  }
  changeSelection(std::min(pos, mCaretPos), std::abs(pos - mCaretPos), false);
}

void CodeEditField::HandleVerticalMouseDrag(int, int y) {
  if (y >= 0 && y <= Height()) return;
  const int32_t H = TextHeight();
  const int32_t rows = y < 0 ? y / H : (y - Height()) / H;
  const int64_t now = Ticks();
  if (lastDragTicks + kScrollTicks < now) {
    changeScrollValues(mScrollPositionX, mscrollPosition + rows);
    lastDragTicks = static_cast<int32_t>(now);
  }
}

void CodeEditField::HandleHorizontalMouseDrag(int x, int) {
  const int32_t gutter = LineNumOffset();
  if (x < gutter)
    changeScrollValues(mScrollPositionX + x - gutter, mscrollPosition);
  else if (x > Width())
    changeScrollValues(mScrollPositionX + x - Width(), mscrollPosition);
}

void CodeEditField::SelectLine(int32_t index, bool redraw) {
  auto table = lines();
  if (index < 0 || index >= table->Count()) {
    Beep();
    return;
  }
  auto line = table->getLine(index);
  if (!line->visible) table->revealLine(index);
  changeSelection(line->offset(), line->length() - line->delimiterLength, false);
  if (redraw) Redraw(false);
}

void CodeEditField::SelectAll() { changeSelection(0, TextStorage()->Length(), false); }
