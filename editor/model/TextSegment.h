// TextSegment: one styled run of one line (kind, colours, styles, cached drawn width). Made by the
// line's plain cut and by the syntax scanner; painted and measured by its TextLine. Offsets count
// characters from the start of the line. A segment never measures itself: only its line does.
#pragma once

#include "editor/model/DataRange.h"
#include "framework/Color.h"

#include <memory>
#include <string>

class TextSegment : public DataRange {
public:
  // Kind codes.
  enum Kind { KindText = 0, KindSpace = 1, KindTab = 2, KindLineEnd = 3, KindPlaceholder = 4 };

  // The empty segment: the full constructor's values, so its width is unmeasured (-1).
  TextSegment() : TextSegment(0, 0, KindText, Color(), Color(), false, false, false) {}
  // A plain character range: every other field keeps its zero value (width 0, not -1).
  TextSegment(int32_t offset, int32_t length) : DataRange(offset, length) {}
  TextSegment(int32_t offset, int32_t length, int32_t kind, Color textColor, Color backgroundColor, bool bold,
              bool italic, bool underline);

  // A copy of every field but ID, always a plain TextSegment (also for a line).
  virtual std::shared_ptr<TextSegment> Clone() const;
  // Keeps the first n characters here and returns the rest; both need measuring again.
  virtual std::shared_ptr<TextSegment> SplitAtLength(int32_t n);

  Color TextColor() const { return textColor; }
  Color BackgroundColor() const { return backgroundColor; }
  // Colour 0 (black) stands for no background.
  bool HasBackgroundColor() const { return hasBackgroundColor; }

  // Largest first, so a line (which is a segment) wastes no room on padding.
  std::string ID;
  double width = 0;  // negative: not measured yet
  int32_t Type = KindText;
  bool bold = false;
  bool italic = false;
  bool underline = false;

protected:
  void CopyFieldsTo(TextSegment& copy) const;

  double lastSize = 0;    // kept exactly, so a fractional size never defeats the cache
  uint32_t lastFont = 0;  // RunStyles::FontId of the font last measured in
  Color backgroundColor;
  Color textColor;
  bool hasBackgroundColor = false;

  friend class TextLine;  // the painter reads and updates the caches of its runs
};
