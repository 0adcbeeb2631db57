// CharSelection: a coloured character range of the code editor (selection, search hit, a run's
// background), with absolute character offsets and the lines it spans. The editor paints these;
// TextLine.AppendHighlightedWords makes them from background-coloured runs.
#pragma once

#include "editor/model/DataRange.h"
#include "framework/Color.h"

class CharSelection : public DataRange {
public:
  // An empty range at 0 on line 0, black, keeping its colour without the focus.
  CharSelection() : LosesFocus(false) {}
  CharSelection(int32_t offset, int32_t length, int32_t startLine, int32_t endLine, Color selectionColor)
      : DataRange(offset, length), StartLine(startLine), EndLine(endLine), SelectionColor(selectionColor) {}

  int32_t StartLine = 0;
  int32_t EndLine = 0;
  Color SelectionColor;
  bool LosesFocus = true;
  bool Rounded = false;

  // Both the start and the end line count.
  bool IsLineIndexInRange(int32_t line) const { return StartLine <= line && line <= EndLine; }
  // How this range lies against the other, first match wins: 7 the same range; 3 begins inside it
  // and both end together; 6 both begin together and this ends first; 1 the other begins inside this
  // and reaches or passes its end; 4 begins inside the other and ends after it; 2 lies inside the
  // other; 5 the other lies inside this; 0 apart (touching counts as apart).
  int32_t OverlapsSelection(const CharSelection& other) const {
    const int32_t end = EndOffset(), otherEnd = other.EndOffset();
    if (offset() == other.offset() && length() == other.length()) return 7;
    if (other.inRange(offset()) && end == otherEnd) return 3;
    if (offset() == other.offset() && other.inRange(end)) return 6;
    if (inRange(other.offset()) && !inRange(otherEnd)) return 1;
    if (other.inRange(offset()) && !other.inRange(end)) return 4;
    if (other.inRange(offset()) && other.inRange(end)) return 2;
    if (inRange(other.offset()) && inRange(otherEnd)) return 5;
    return 0;
  }
};
