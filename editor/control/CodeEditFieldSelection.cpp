// CodeEditField: the selection model. Every change of the selection or the caret goes through
// changeSelection, which normalises and clamps the range, steps over folded lines, keeps the caret
// out of a two-character line end, snaps to placeholders, stores, scrolls the caret into view and
// reports the change. Also the hit tests from a point or a line number to an offset.
#include "editor/control/CodeEditField.h"

#include "editor/model/GapBuffer.h"
#include "editor/model/LineManager.h"
#include "editor/model/UndoManager.h"

#include <algorithm>
#include <cmath>

void CodeEditField::changeSelection(int32_t start, int32_t length, bool doubleClick) {
  if (start == mSelStart && length == mSelLength) return;
  const int32_t oldStart = mSelStart, oldLength = mSelLength;
  if (length < 0) {
    start += length;
    length = -length;
  }
  const int32_t total = TextLength();
  if (start < 0)
    start = 0;
  else if (start > total)
    start = total;
  if (start + length > total) length = total - start;

  auto table = lines();
  int32_t L = table->getLineNumberForOffset(start, 0);
  auto Q = table->getLine(L);
  if (mEnablelinefoldings) StepOverFoldedLines(start, length, L, Q, oldStart, oldLength);

  if (Q && start > Q->offset() + Q->length() - Q->delimiterLength) {
    start = start > oldStart ? Q->offset() + Q->length() : Q->offset() + Q->length() - Q->delimiterLength;
    L = table->getLineNumberForOffset(start, 0);
    Q = table->getLine(L);
  }
  auto placeholder = SnapToPlaceholder(start, length, Q, oldStart, oldLength);

  // Stepping and snapping may leave a negative length or an end past the text (a stepped start
  // beyond the old end, a placeholder near the end): never store such a selection.
  length = std::max(length, 0);
  const int32_t clampedStart = std::clamp(start, 0, total);
  length = std::min(length, total - clampedStart);
  if (clampedStart != start) {
    start = clampedStart;
    L = table->getLineNumberForOffset(start, 0);
    Q = table->getLine(L);
  }

  mSelStart = start;
  mSelLength = length;

  if (length == 0 || mCaretPos < start || start + length < mCaretPos) {
    if (L != mCaretline) {
      InvalidateLine(mCaretline);
      mCaretline = table->getLineNumberForOffset(start, 0);
      // The gutter band follows the caret to its new line.
      InvalidateLine(mCaretline);
    }
    mCaretPos = start;
    ViewToCharPos(mCaretline, mCaretPos);
  }
  enableBlinker(length == 0);

  if (!UndoMgr()->isUndoing()) {
    const int32_t column = Q ? start - Q->offset() : 0;
    RaiseEvent(SelChanged, L + 1, column, length);
    if (placeholder && Q && placeholder->textRange) {
      const std::string label =
          TextStorage()->getText(Q->offset() + placeholder->textRange->offset(), placeholder->textRange->length());
      RaiseEvent(PlaceholderSelected, label, L, Q, placeholder, doubleClick);
    }
  }

  if (length <= 0 && EnableAutocomplete) {
    trailingSuggestion.clear();
    if (Q && mCaretPos == Q->offset() + Q->length() - Q->delimiterLength) AutocompleteEOL();
    InvalidateLine(mCaretline);
  }
}

// Keeps the caret off lines hidden in a folded block: a start that moves onto one lands on the next
// (or previous) visible line at the remembered column; otherwise an end that moves onto one does.
bool CodeEditField::StepOverFoldedLines(int32_t& start, int32_t& length, int32_t& L, std::shared_ptr<TextLine>& Q,
                                        int32_t oldStart, int32_t oldLength) {
  auto table = lines();
  bool stepped = false;
  if (start != oldStart && L != mCaretline) {
    auto R = table->getLine(L);
    int32_t target = -1;
    if (R && !R->visible) {
      stepped = start > oldStart || start < oldStart;
      target = start > oldStart ? table->nextVisibleLine(L) : table->previousVisibleLine(L);
    }
    if (stepped) {
      if (auto landing = table->getLine(target)) {
        start = offsetForXPos(*landing, caretDesiredColumn());
        L = target;
        Q = landing;
        if (length > 0) length = oldStart + oldLength - start;
      }
    }
  }
  if (!stepped && length > 0 && length != oldLength) {
    const int32_t E = table->getLineNumberForOffset(start + length, 0);
    auto W = table->getLine(E);
    if (W && !W->visible) {
      stepped = true;
      const int32_t target = length > oldLength ? table->nextVisibleLine(E) : table->previousVisibleLine(E);
      if (auto landing = table->getLine(target)) length = offsetForXPos(*landing, caretDesiredColumn()) - start;
    }
  }
  return stepped;
}

// A placeholder is one unit: a caret moving into one selects it whole, a selection moving over one
// takes it whole. Answers the placeholder selected whole, if any.
std::shared_ptr<TextPlaceholder> CodeEditField::SnapToPlaceholder(int32_t& start, int32_t& length,
                                                                  const std::shared_ptr<TextLine>& Q,
                                                                  int32_t oldStart, int32_t oldLength) {
  std::shared_ptr<TextPlaceholder> selected;
  if (start != oldStart) {
    auto P = Q ? Q->PlaceholderForOffset(start) : nullptr;
    if (!P) return nullptr;
    const int32_t pStart = Q->offset() + P->offset();
    if (length == 0) {
      start = pStart;
      length = P->length();
      selected = P;
    } else if (start > oldStart) {
      start = pStart + P->length();
      length = length - P->length() + 1;
    } else {
      start = pStart;
      length = length + P->length() - 1;
    }
  } else if (length != oldLength) {
    auto table = lines();
    auto line = table->getLine(table->getLineNumberForOffset(start + length, 0));
    auto P = line ? line->PlaceholderForOffset(start + length) : nullptr;
    if (!P) return nullptr;
    if (length < oldLength)
      length = std::max(length - P->length() + 1, 0);
    else
      length = length + P->length() - 1;
  }
  return selected;
}

int32_t CodeEditField::CharPosAtXY(int x, int y) {
  auto table = lines();
  const int32_t H = TextHeight();
  const double r = std::floor((y + static_cast<double>(mscrollPosition) * H) / H);
  const int32_t row = static_cast<int32_t>(std::min<double>(table->Count() - 1, std::max(0.0, r)));
  const int32_t index = mEnablelinefoldings ? table->getNumberOfLinesNeededToView(row) : row;
  auto line = table->getLine(index);
  if (!line) return -1;
  return offsetForXPos(*line, x - mLeftMarginOffset - LineNumOffset() + mScrollPositionX);
}

int32_t CodeEditField::CharPosAtLineNum(int32_t line) {
  auto found = lines()->getLine(line);
  return found ? found->offset() : -1;
}
