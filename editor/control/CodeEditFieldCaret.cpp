// CodeEditField: recording what to repaint, drawing at once (never from a fiber, never inside a
// draw), the caret and its blinking.
#include "editor/control/CodeEditField.h"

#include "editor/control/CaretBlinker.h"
#include "editor/model/LineManager.h"
#include "framework/Graphics.h"
#include "framework/Thread.h"

void CodeEditField::Redraw(bool blink) {
  if (mIgnorerepaint) return;
  // A draw already under way has the control's graphics: the call is dropped, its invalidations
  // wait for the next draw. A fiber (the highlighter reporting) may not draw: it asks for a paint
  // from the event loop, so lines it coloured show without waiting for the next key or blink.
  if (mDrawing) return;
  if (Thread::InFiber()) {
    if (!blink) Refresh(false);
    return;
  }
  if (blink) {
    int32_t top = mscrollPosition;
    if (mEnablelinefoldings) top = lines()->getNumberOfLinesNeededToView(mscrollPosition);
    if (mCaretline < top || mCaretline > top + linesOnScreen) return;
  }
  RepaintNow();
}

void CodeEditField::InvalidateLine(int32_t line) {
  fullRefresh = fullRefresh || line < 0;
  // A line no row shows is painted whenever it comes into view: recording it would only grow the
  // set (the highlighter reports every line of a text it colours again).
  if (line >= 0 && !mTextRows.MayShow(line)) return;
  mInvalidlines.insert(line);
}

void CodeEditField::InvalidateAllLines() { InvalidateLine(-1); }

void CodeEditField::PaintCaret(int32_t offset, Graphics& g) {
  if (!hasFocus && !DragSource) return;
  if (mSelLength > 0 && !DragTextSelection) return;
  const bool shown = CaretState;
  CaretState = !CaretState;
  if (!shown) return;
  int32_t x = 0, y = 0;
  if (offset == mCaretPos) {
    XYAtCharPos(offset, mCaretline, x, y);
  } else {
    XYAtCharPos(offset, x, y);
  }
  if (x < 0 || y < 0) return;
  g.ForeColor(mCaretColor);
  if (mThickInsertionPoint) g.PenWidth(2);
  g.DrawLine(x - 1, y - 1, x - 1, y - TextHeight() + 1);
  g.PenWidth(1);
}

void CodeEditField::enableBlinker(bool on) {
  if (!caretBlinker) return;
  if (on && !mReadOnly) {
    caretBlinker->Mode(Timer::ModeMultiple);
    CaretState = true;
  } else {
    caretBlinker->Mode(Timer::ModeOff);
    CaretState = false;
  }
}
