// CodeEditField: the arrow keys and paging. Arrows move the caret, or with Shift move the end of
// the selection away from the caret (the anchor), by character, word (Option), line end or text
// end (Command); Page Up, Page Down, Home and End only scroll. Nothing here changes text; every
// selection change goes through changeSelection and every scroll through changeScrollValues.
#include "editor/control/CodeEditField.h"

#include "editor/model/GapBuffer.h"
#include "editor/model/LineManager.h"
#include "editor/model/TextLine.h"
#include "framework/Keyboard.h"

#include <algorithm>
#include <cstdlib>

namespace {

struct Modifiers {
  bool shift, command, option;  // Command wins over Option
};

Modifiers ReadModifiers() {
  const bool command = Keyboard::OSKey();
  return {Keyboard::ShiftKey(), command, Keyboard::OptionKey() && !command};
}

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

void CodeEditField::moveCaretLeft() {
  const Modifiers mods = ReadModifiers();
  auto& table = *lines();
  const int32_t S = mSelStart, L = mSelLength, E = S + L, C = mCaretPos;
  if (mods.shift) {
    if (C < E) {  // the end moves
      if (mods.command) {
        const int32_t K = table.getLineNumberForOffset(E, 0);
        const int32_t s = LineStart(table, K);
        if (s < E) changeSelection(s, C - s, false);
        ViewToCharPos(K, mSelStart + mSelLength);
      } else if (mods.option) {
        const int32_t p = previousNonAlpha(E);
        changeSelection(p, C - p, false);
        ViewToCharPos(p);
      } else {
        changeSelection(S, L - 1, false);
        ViewToCharPos(mSelStart + mSelLength);
      }
    } else {  // the start moves
      if (mods.command) {
        const int32_t K = table.getLineNumberForOffset(std::max(S, 0), 0);
        const int32_t s = LineStart(table, K);
        if (s < S) changeSelection(s, C - s, false);
        ViewToCharPos(K, mSelStart);
      } else if (mods.option) {
        const int32_t p = previousNonAlpha(S);
        changeSelection(p, C - p, false);
        ViewToCharPos(mSelStart);
      } else {
        changeSelection(S - 1, L + 1, false);
        ViewToCharPos(mSelStart);
      }
    }
  } else if (L < 1) {
    int32_t d = 1;
    if (mods.command)
      d = S - LineStart(table, table.getLineNumberForOffset(S, 0));
    else if (mods.option)
      d = S - previousNonAlpha(S);
    changeSelection(S - d, 0, false);
    ViewToCharPos(mCaretline, mCaretPos);
    MatchBracketAtCaret();  // the bracket just passed over
  } else {
    changeSelection(S, 0, false);
  }
  updateDesiredColumn(mCaretPos);
}

void CodeEditField::moveCaretRight() {
  const Modifiers mods = ReadModifiers();
  auto& table = *lines();
  const int32_t S = mSelStart, L = mSelLength, E = S + L, C = mCaretPos;
  if (mods.shift) {
    if (S < C) {  // the start moves
      if (mods.command) {
        const int32_t K = table.getLineNumberForOffset(S, 0);
        auto line = table.getLine(K);
        if (line && S < line->offset() + line->length()) {
          const int32_t end = LineEnd(table, K);
          changeSelection(end, C - end, false);
        }
        ViewToCharPos(K, mSelStart);
      } else if (mods.option) {
        const int32_t p = nextNonAlpha(S);
        changeSelection(p, C - p, false);
        ViewToCharPos(p);
      } else {
        changeSelection(S + 1, L - 1, false);
        ViewToCharPos(mSelStart);
      }
    } else {  // the end moves
      if (mods.command) {
        const int32_t K = table.getLineNumberForOffset(E, 0);
        auto line = table.getLine(K);
        if (line && E < line->offset() + line->length()) changeSelection(S, LineEnd(table, K) - S, false);
        ViewToCharPos(K, mSelStart + mSelLength);
      } else if (mods.option) {
        const int32_t p = nextNonAlpha(E);
        changeSelection(p, C - p, false);
        ViewToCharPos(p);
      } else {
        changeSelection(S, L + 1, false);
        ViewToCharPos(mSelStart + mSelLength);
      }
    }
  } else if (L < 1) {
    int32_t d = 1;
    if (mods.command)
      d = LineEnd(table, table.getLineNumberForOffset(S, 0)) - S;
    else if (mods.option)
      d = nextNonAlpha(S) - S;
    MatchBracketAtCaret();  // the bracket about to be passed over
    changeSelection(S + d, 0, false);
    ViewToCharPos(mCaretline, mCaretPos);
  } else {
    changeSelection(E, 0, false);
  }
  updateDesiredColumn(mCaretPos);
}

void CodeEditField::moveCaretUp() { moveCaretVertically(true); }

void CodeEditField::moveCaretDown() { moveCaretVertically(false); }

// Up and Down aim at the remembered column; Option moves by a page less one line, Command to the
// start or the end of the text. The desired column stays as it was.
void CodeEditField::moveCaretVertically(bool up) {
  const Modifiers mods = ReadModifiers();
  auto& table = *lines();
  const int32_t S = mSelStart, L = mSelLength, E = S + L, C = mCaretPos;
  if (!mods.shift && L > 0) {
    changeSelection(up ? S : E, 0, false);
    return;
  }
  const int32_t count = table.Count();
  int32_t h = table.getLineNumberForOffset(S < C ? S : E, 0);
  int32_t t;
  if (mods.command) {
    h = up ? 0 : count - 1;
    t = up ? 0 : LineEnd(table, h);
  } else {
    const int32_t m = mods.option ? MaxVisibleLines() - 1 : 1;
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
  if (mods.shift)
    changeSelection(std::min(C, t), std::abs(t - C), false);
  else
    changeSelection(t, 0, false);
  // With Shift the caret stays put: only this keeps the moving end in view.
  if (up && h < mscrollPosition) changeScrollValues(mScrollPositionX, h);
  if (!up && mscrollPosition + MaxVisibleLines() - 1 < h)
    changeScrollValues(mScrollPositionX, h - MaxVisibleLines() + 1);
}

void CodeEditField::PageUp() { ScrollPosition(std::max(mscrollPosition - MaxVisibleLines(), 0)); }

void CodeEditField::PageDown() { ScrollPosition(std::min(lines()->Count(), mscrollPosition + MaxVisibleLines())); }

void CodeEditField::ScrollHome() { ScrollPosition(0); }

void CodeEditField::ScrollEnd() { ScrollPosition(lines()->Count()); }
