/*
 * Builds, copies and splits the styled runs of a line; a placeholder is a segment of its own kind
 * with a label range and a box colour. Clone copies every field through CopyFieldsTo.
 * SplitAtLength starts from Clone, so a split placeholder keeps its label and box colour, and both
 * halves drop their measured width.
 */
#include "editor/model/TextSegment.h"

#include "editor/model/TextPlaceholder.h"

// hasBackgroundColor is set once here: a colour whose RGB is 0 counts as no background.
TextSegment::TextSegment(int32_t offset, int32_t length, int32_t kind, Color textColor, Color backgroundColor,
                         bool bold, bool italic, bool underline)
    : DataRange(offset, length),
      width(-1),
      Type(kind),
      bold(bold),
      italic(italic),
      underline(underline),
      backgroundColor(backgroundColor),
      textColor(textColor),
      hasBackgroundColor(backgroundColor.ToRGB() != 0) {}

void TextSegment::CopyFieldsTo(TextSegment& copy) const {
  copy.backgroundColor = backgroundColor;
  copy.bold = bold;
  copy.hasBackgroundColor = hasBackgroundColor;
  copy.italic = italic;
  copy.lastFont = lastFont;
  copy.lastSize = lastSize;
  copy.textColor = textColor;
  copy.Type = Type;
  copy.underline = underline;
  copy.width = width;
  copy.offset(offset());
  copy.length(length());
}

std::shared_ptr<TextSegment> TextSegment::Clone() const {
  auto copy = std::make_shared<TextSegment>();
  CopyFieldsTo(*copy);
  return copy;
}

// The head keeps n characters and the tail takes the rest; for example, offset 10, length 8 and n
// 3 give 10 to 13 and 13 to 18.
std::shared_ptr<TextSegment> TextSegment::SplitAtLength(int32_t n) {
  std::shared_ptr<TextSegment> tail = Clone();
  tail->offset(offset() + n);
  tail->length(length() - n);
  tail->width = -1;
  length(n);
  width = -1;
  return tail;
}

TextPlaceholder::TextPlaceholder(int32_t offset, int32_t length, int32_t labelOffset, int32_t labelLength,
                                 Color textColor, Color boxColor, bool bold, bool italic, bool underline)
    : TextSegment(offset, length, KindPlaceholder, textColor, Color(), bold, italic, underline),
      placeholderBackgroundColor(boxColor.ToRGB() == 0 ? RGB(0xE9, 0xEF, 0xFA) : boxColor),
      textRange(std::make_shared<DataRange>(labelOffset, labelLength)) {}

bool TextPlaceholder::inRange(int32_t position) const {
  return offset() < position && position < EndOffset();
}

// The copy gets its own DataRange for the label, and its box colour is set again from the original
// after construction.
std::shared_ptr<TextSegment> TextPlaceholder::Clone() const {
  auto copy = std::make_shared<TextPlaceholder>(offset(), length(), textRange->offset(), textRange->length(),
                                                textColor, backgroundColor, bold, italic, underline);
  copy->lastFont = lastFont;
  copy->lastSize = lastSize;
  copy->Type = Type;
  copy->width = width;
  copy->placeholderBackgroundColor = placeholderBackgroundColor;
  return copy;
}
