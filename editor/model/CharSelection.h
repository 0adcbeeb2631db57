// CharSelection: a coloured character range of the code editor (selection, search hit, a run's
// background), with absolute character offsets and the lines it spans. The editor paints these;
// TextLine.AppendHighlightedWords makes them from background-coloured runs.
#pragma once

#include "editor/model/DataRange.h"
#include "framework/Color.h"

class CharSelection : public DataRange {
public:
  CharSelection(int32_t offset, int32_t length, int32_t startLine, int32_t endLine, Color selectionColor)
      : DataRange(offset, length), StartLine(startLine), EndLine(endLine), SelectionColor(selectionColor) {}

  int32_t StartLine = 0;
  int32_t EndLine = 0;
  Color SelectionColor;
  bool LosesFocus = true;
  bool Rounded = false;
};
