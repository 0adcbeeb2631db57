// CodeEditField: scrolling. Every scroll goes through changeScrollValues, which clamps both
// positions, moves the owner's scroll bars and redraws only when no bar will bring the redraw back
// through the owner. Also the bars' ranges, the fold strip's width and the control's screen place.
#include "editor/control/CodeEditField.h"

#include "editor/control/CaretBlinker.h"
#include "editor/model/LineManager.h"
#include "framework/Numbers.h"
#include "framework/Picture.h"
#include "framework/ScrollBar.h"

#include <algorithm>

void CodeEditField::changeScrollValues(int32_t x, int32_t y) {
  if (caretBlinker) caretBlinker->Reset();
  bool redraw = false, changed = false;
  if (x != mScrollPositionX) {
    const double limit = lastLongestLinePixels - Width() + LineNumOffset() + RightScrollMargin;
    const int32_t u = Numbers::RealToInt32(std::max(std::min(static_cast<double>(x), limit), 0.0));
    if (u != mScrollPositionX) InvalidateAllLines();
    // Stored before the bar moves: the owner's answer to the bar finds nothing left to change.
    mScrollPositionX = u;
    if (horizontalSB)
      horizontalSB->Value(u);
    else
      redraw = true;
    RaiseEvent(HorizontalScrollValueChanged);
    changed = true;
  }
  if (y != mscrollPosition) {
    auto table = lines();
    const int32_t shown = table->Count() - (mEnablelinefoldings ? table->invisibleLines() : 0);
    const int32_t limit = shown - MaxVisibleLines();
    // Rows drawn before move to their lines' new places at the next draw (see the drawing file).
    const int32_t h = std::max(std::min(y, limit), 0);
    mscrollPosition = h;
    if (verticalSB)
      verticalSB->Value(h);
    else
      redraw = true;
    RaiseEvent(VerticalScrollValueChanged);
    changed = true;
  }
  if (changed) RaiseEvent(ScrollValuesChanged);
  if (redraw) Redraw(false);
}

void CodeEditField::CalculateMaxHorizontalSB() {
  if (!horizontalSB) return;
  const int32_t c = Numbers::RealToInt32(lastLongestLinePixels + LineNumOffset() + RightScrollMargin);
  const int32_t m = c - Width();
  if (m <= 0) {
    horizontalSB->Enabled(false);
    horizontalSB->Maximum(0);
    horizontalSB->PageStep(0);
  } else {
    horizontalSB->Enabled(true);
    horizontalSB->Maximum(m);
    horizontalSB->PageStep(Width());
  }
  horizontalSB->LineStep(8);
}

// With folding on the limit can come out negative (all lines are counted in MaxVisibleLines, the
// hidden ones too); a bar's range never goes below 0.
void CodeEditField::CalculateMaxVerticalSB() {
  if (!verticalSB) return;
  auto table = lines();
  const int32_t shown = table->Count() - (mEnablelinefoldings ? table->invisibleLines() : 0);
  const int32_t rows = MaxVisibleLines();
  verticalSB->Maximum(std::max(shown - rows, 0));
  verticalSB->PageStep(std::max(rows - 1, 0));
}

// A missing fold-start picture counts as 0 pixels wide.
int32_t CodeEditField::FoldingOffset() {
  if (!mEnablelinefoldings) return 0;
  auto marker = BlockStartImage();
  return (marker ? marker->Width() : 0) + 2;
}

// Where the desktop shows the control: its window's frame and menu bar are part of the answer.
void CodeEditField::getFieldXY(int32_t& x, int32_t& y) {
  int left = 0, top = 0;
  ScreenPosition(left, top);
  x = left;
  y = top;
}

void CodeEditField::SetScrollbars(ScrollBar* horizontal, ScrollBar* vertical) {
  horizontalSB = horizontal;
  verticalSB = vertical;
}
