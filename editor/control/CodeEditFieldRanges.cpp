// CodeEditField: the owner's highlighted character ranges. Adding or clearing only records the
// lines to repaint; the owner's next redraw shows them.
#include "editor/control/CodeEditField.h"

#include "editor/control/CharSelectionManager.h"
#include "editor/model/LineManager.h"
#include "framework/Thread.h"

// A negative offset starts at 0 and a length of 0 or less is refused: such a range would cover
// nothing or run before the text.
void CodeEditField::HighlightCharacterRange(int32_t offset, int32_t length, Color color, bool rounded) {
  if (offset < 0) {
    length += offset;
    offset = 0;
  }
  const int32_t total = TextLength();
  if (offset >= total || length <= 0) return;
  if (offset + length >= total) length = total - offset;
  auto table = lines();
  auto range = std::make_shared<CharSelection>();
  range->offset(offset);
  range->length(length);
  range->StartLine = table->getLineNumberForOffset(offset, 0);
  range->EndLine = table->getLineNumberForOffset(offset + length, 0);
  range->SelectionColor = color;
  range->Rounded = rounded;
  range->LosesFocus = false;
  auto stored = HighlightedRanges()->AddSelection(range);
  if (!stored) return;
  for (int32_t line = stored->StartLine; line <= stored->EndLine; ++line) {
    InvalidateLine(line);
    Thread::YieldPoint();
  }
}

void CodeEditField::ClearHighlightedCharacterRanges() {
  auto ranges = HighlightedRanges();
  if (ranges->SelectionCount() == 0) return;
  ranges->Clear();
  InvalidateAllLines();
}
