// CodeEditField: caret movement. Each move takes the caret, or with Shift the end of the selection
// away from the caret (the anchor), by a step: the arrows by character or line, by word (Option or
// Command on Left and Right) or to the text's ends (Command on Up and Down); Home and End to the
// line's ends (Command: the text's), Page Up and Page Down by a page, as on a Linux desktop. PageUp,
// PageDown, ScrollHome and ScrollEnd only scroll. Nothing here changes text; every selection change
// goes through changeSelection and every scroll through changeScrollValues.
#include "editor/control/CodeEditField.h"

#include "editor/model/GapBuffer.h"
#include "editor/model/LineManager.h"
#include "editor/model/TextLine.h"
#include "framework/Keyboard.h"

#include <algorithm>
#include <cstdlib>

namespace {

int32_t LineStart(LineManager& table, int32_t index) {
  auto line = table.getLine(index);
  return line ? line->offset() : 0;
}

int32_t LineEnd(LineManager& table, int32_t index) {
  auto line = table.getLine(index);
  return line ? line->offset() + line->length() - line->delimiterLength : 0;
}

}  // namespace

// The bracket right of the caret has its partner marked (one draw).
void CodeEditField::MatchBracketAtCaret() {
  const std::string ch = TextStorage()->getCharAt(mCaretPos);
  if (!IsBlockChar(ch)) return;
  if (ch == ")" || ch == "]" || ch == "}")
    HighlightOpeningBlock(ch, mCaretPos);
  else
    HighlightClosingBlock(ch, mCaretPos);
}

// Ctrl with Left or Right moves by word, as Alt does.
void CodeEditField::moveCaretLeft() {
  const bool word = Keyboard::OptionKey() || Keyboard::OSKey();
  moveCaretLeftBy(word ? CaretStep::Word : CaretStep::One, Keyboard::ShiftKey());
}

void CodeEditField::moveCaretRight() {
  const bool word = Keyboard::OptionKey() || Keyboard::OSKey();
  moveCaretRightBy(word ? CaretStep::Word : CaretStep::One, Keyboard::ShiftKey());
}

// Line: to the start of the line (with a selection and no Shift, the line of its start).
void CodeEditField::moveCaretLeftBy(CaretStep step, bool extend) {
  auto& table = *lines();
  const int32_t S = mSelStart, L = mSelLength, E = S + L, C = mCaretPos;
  const bool lineStart = step == CaretStep::Line, word = step == CaretStep::Word;
  if (extend) {
    if (C < E) {  // the end moves
      if (lineStart) {
        const int32_t K = table.getLineNumberForOffset(E, 0);
        const int32_t s = LineStart(table, K);
        if (s < E) changeSelection(s, C - s, false);
        ViewToCharPos(K, mSelStart + mSelLength);
      } else if (word) {
        const int32_t p = previousNonAlpha(E);
        changeSelection(p, C - p, false);
        ViewToCharPos(p);
      } else {
        changeSelection(S, L - 1, false);
        ViewToCharPos(mSelStart + mSelLength);
      }
    } else {  // the start moves
      if (lineStart) {
        const int32_t K = table.getLineNumberForOffset(std::max(S, 0), 0);
        const int32_t s = LineStart(table, K);
        if (s < S) changeSelection(s, C - s, false);
        ViewToCharPos(K, mSelStart);
      } else if (word) {
        const int32_t p = previousNonAlpha(S);
        changeSelection(p, C - p, false);
        ViewToCharPos(mSelStart);
      } else {
        changeSelection(S - 1, L + 1, false);
        ViewToCharPos(mSelStart);
      }
    }
  } else if (L < 1 || lineStart) {
    int32_t d = 1;
    if (lineStart)
      d = S - LineStart(table, table.getLineNumberForOffset(S, 0));
    else if (word)
      d = S - previousNonAlpha(S);
    changeSelection(S - d, 0, false);
    ViewToCharPos(mCaretline, mCaretPos);
    MatchBracketAtCaret();  // the bracket just passed over
  } else {
    changeSelection(S, 0, false);
  }
  updateDesiredColumn(mCaretPos);
}

// Line: to the end of the line (with a selection and no Shift, the line of its end).
void CodeEditField::moveCaretRightBy(CaretStep step, bool extend) {
  auto& table = *lines();
  const int32_t S = mSelStart, L = mSelLength, E = S + L, C = mCaretPos;
  const bool lineEnd = step == CaretStep::Line, word = step == CaretStep::Word;
  if (extend) {
    if (S < C) {  // the start moves
      if (lineEnd) {
        const int32_t K = table.getLineNumberForOffset(S, 0);
        auto line = table.getLine(K);
        if (line && S < line->offset() + line->length()) {
          const int32_t end = LineEnd(table, K);
          changeSelection(end, C - end, false);
        }
        ViewToCharPos(K, mSelStart);
      } else if (word) {
        const int32_t p = nextNonAlpha(S);
        changeSelection(p, C - p, false);
        ViewToCharPos(p);
      } else {
        changeSelection(S + 1, L - 1, false);
        ViewToCharPos(mSelStart);
      }
    } else {  // the end moves
      if (lineEnd) {
        const int32_t K = table.getLineNumberForOffset(E, 0);
        auto line = table.getLine(K);
        if (line && E < line->offset() + line->length()) changeSelection(S, LineEnd(table, K) - S, false);
        ViewToCharPos(K, mSelStart + mSelLength);
      } else if (word) {
        const int32_t p = nextNonAlpha(E);
        changeSelection(p, C - p, false);
        ViewToCharPos(p);
      } else {
        changeSelection(S, L + 1, false);
        ViewToCharPos(mSelStart + mSelLength);
      }
    }
  } else if (L < 1 || lineEnd) {
    int32_t d = 1;
    if (lineEnd)
      d = LineEnd(table, table.getLineNumberForOffset(E, 0)) - E;
    else if (word)
      d = nextNonAlpha(E) - E;
    MatchBracketAtCaret();  // the bracket about to be passed over
    changeSelection(E + d, 0, false);
    ViewToCharPos(mCaretline, mCaretPos);
  } else {
    changeSelection(E, 0, false);
  }
  updateDesiredColumn(mCaretPos);
}

void CodeEditField::moveCaretUp() { moveCaretByArrow(true); }

void CodeEditField::moveCaretDown() { moveCaretByArrow(false); }

// Up and Down by line, a page less one line with Option, to the text's ends with Command (which
// wins); without Shift a selection only collapses to its start or end.
void CodeEditField::moveCaretByArrow(bool up) {
  const bool extend = Keyboard::ShiftKey();
  if (!extend && mSelLength > 0) {
    changeSelection(up ? mSelStart : mSelStart + mSelLength, 0, false);
    return;
  }
  const CaretStep step = Keyboard::OSKey()      ? CaretStep::Text
                         : Keyboard::OptionKey() ? CaretStep::Page
                                                 : CaretStep::One;
  moveCaretVertically(up, step, extend);
}

// The moving end aims at the remembered column; the desired column stays as it was.
void CodeEditField::moveCaretVertically(bool up, CaretStep step, bool extend) {
  auto& table = *lines();
  const int32_t S = mSelStart, L = mSelLength, E = S + L, C = mCaretPos;
  const int32_t count = table.Count();
  int32_t h = table.getLineNumberForOffset(S < C ? S : E, 0);
  int32_t t;
  if (step == CaretStep::Text) {
    h = up ? 0 : count - 1;
    t = up ? 0 : LineEnd(table, h);
  } else {
    const int32_t m = step == CaretStep::Page ? std::max(MaxVisibleLines() - 1, 1) : 1;
    h += up ? -m : m;
    if (up && h < 0) {
      h = 0;
      t = 0;
    } else if (!up && h >= count) {
      h = count - 1;
      t = LineEnd(table, h);
    } else {
      auto line = table.getLine(h);
      t = line ? offsetForXPos(*line, caretDesiredColumn()) : C;
    }
  }
  if (extend)
    changeSelection(std::min(C, t), std::abs(t - C), false);
  else
    changeSelection(t, 0, false);
  // With Shift the caret stays put: only this keeps the moving end in view.
  if (up && h < mscrollPosition) changeScrollValues(mScrollPositionX, h);
  if (!up && mscrollPosition + MaxVisibleLines() - 1 < h)
    changeScrollValues(mScrollPositionX, h - MaxVisibleLines() + 1);
}

// Page Up and Page Down: the moving end goes a page less one line (to the text's start or end from
// the first or last page), and the view turns the same page when that end was on screen, so it
// keeps its row.
void CodeEditField::moveCaretByPage(bool up, bool extend) {
  const int32_t S = mSelStart, E = S + mSelLength;
  const int32_t from = lines()->getLineNumberForOffset(S < mCaretPos ? S : E, 0);
  const int32_t top = mscrollPosition, rows = MaxVisibleLines();
  const bool onScreen = from >= top && from < top + rows;
  moveCaretVertically(up, CaretStep::Page, extend);
  const int32_t page = std::max(rows - 1, 1);
  if (onScreen) changeScrollValues(mScrollPositionX, up ? top - page : top + page);
}

void CodeEditField::PageUp() { ScrollPosition(std::max(mscrollPosition - MaxVisibleLines(), 0)); }

void CodeEditField::PageDown() { ScrollPosition(std::min(lines()->Count(), mscrollPosition + MaxVisibleLines())); }

void CodeEditField::ScrollHome() { ScrollPosition(0); }

// The scroll clamps the row to the last full page.
void CodeEditField::ScrollEnd() { ScrollPosition(lines()->Count()); }

void CodeEditField::ScrollForKey(int code) {
  switch (code) {
    case Keyboard::Home: ScrollHome(); break;
    case Keyboard::End: ScrollEnd(); break;
    case Keyboard::PageUp: PageUp(); break;
    case Keyboard::PageDown: PageDown(); break;
    default: break;
  }
}

// Home, End, Page Up and Page Down, each with Shift extending the selection.
void CodeEditField::moveCaretForKey(int code) {
  const bool extend = Keyboard::ShiftKey(), command = Keyboard::CommandKey();
  switch (code) {
    case Keyboard::Home:
      command ? moveCaretVertically(true, CaretStep::Text, extend) : moveCaretLeftBy(CaretStep::Line, extend);
      break;
    case Keyboard::End:
      command ? moveCaretVertically(false, CaretStep::Text, extend) : moveCaretRightBy(CaretStep::Line, extend);
      break;
    case Keyboard::PageUp: moveCaretByPage(true, extend); break;
    case Keyboard::PageDown: moveCaretByPage(false, extend); break;
    default: break;
  }
}
