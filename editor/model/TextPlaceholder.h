// TextPlaceholder: a run of kind 4 standing for a field to fill in. It covers the whole matched text,
// but the painter shows only its label (textRange, line-relative) inside a box of its own colour.
// Its background colour is always 0; the box colour lives in placeholderBackgroundColor.
#pragma once

#include "editor/model/TextSegment.h"

class TextPlaceholder : public TextSegment {
public:
  // A box colour of 0 becomes RGB E9EFFA.
  TextPlaceholder(int32_t offset, int32_t length, int32_t labelOffset, int32_t labelLength, Color textColor,
                  Color boxColor, bool bold, bool italic, bool underline);

  // Both ends excluded: a placeholder of length 0 or 1 holds no position.
  bool inRange(int32_t position) const override;
  // A placeholder with its own label range.
  std::shared_ptr<TextSegment> Clone() const override;

  Color placeholderBackgroundColor;
  std::shared_ptr<DataRange> textRange;
};
