// TextLine's drawing and measuring: each run is measured in the styles it is drawn in and keeps its
// width, so an unchanged line in an unchanged font is painted without a single measurement.
#include "editor/model/TextLine.h"

#include "editor/model/EditFieldGlobals.h"
#include "editor/model/GapBuffer.h"
#include "framework/Graphics.h"
#include "framework/Numbers.h"
#include "framework/Picture.h"
#include "framework/SystemColors.h"

#include <cmath>

namespace {

constexpr const char* Pilcrow = "\u00B6";
constexpr const char* MiddleDot = "\u00B7";
constexpr const char* TabArrow = "\u279D";

int Px(double v) { return Numbers::RealToInt32(v); }

Color MarkColor() { return EditFieldGlobals::DarkerColor(SystemColors::Highlight(), 50); }

bool IsBlank(int32_t kind) {
  return kind == TextSegment::KindSpace || kind == TextSegment::KindTab || kind == TextSegment::KindLineEnd;
}

// A placeholder's rounded box behind its label; d darkens it further when it is selected whole.
void DrawPlaceholderBox(Graphics& g, const TextSegment& run, double x, double y, int32_t d) {
  const auto* placeholder = dynamic_cast<const TextPlaceholder*>(&run);
  if (!placeholder) return;
  const Color fill = placeholder->placeholderBackgroundColor;
  const int top = Px(y) - g.TextAscent();
  const int h = g.TextHeight();
  g.ForeColor(EditFieldGlobals::DarkerColor(fill, d));
  g.FillRoundRect(Px(x), top, Px(run.width), h + 1, h, h);
  g.ForeColor(EditFieldGlobals::DarkerColor(EditFieldGlobals::DarkerColor(fill, 30), d));
  g.DrawRoundRect(Px(x), top, Px(run.width), h + 1, h, h);
}

bool Visible(const TextSegment& run, bool showInvisibles, double x, double y, Graphics& g) {
  return (!IsBlank(run.Type) || showInvisibles) && x + run.width >= 0 && x < g.Width() && y >= 0 &&
         y <= g.Height() + g.TextHeight();
}

}  // namespace

std::string TextLine::PlaceholderText(const GapBuffer& buffer, const TextSegment& run) const {
  const auto* placeholder = dynamic_cast<const TextPlaceholder*>(&run);
  std::string label = placeholder && placeholder->textRange
                          ? buffer.getText(offset() + placeholder->textRange->offset(), placeholder->textRange->length())
                          : buffer.getText(offset() + run.offset(), run.length());
  return "  " + label + "  ";
}

std::string TextLine::MeasuredText(const GapBuffer& buffer, const TextSegment& run, bool showInvisibles) const {
  switch (run.Type) {
    case KindSpace: return " ";
    case KindTab: return TABCHAR;
    case KindLineEnd: return showInvisibles ? Pilcrow : "";
    case KindPlaceholder: return PlaceholderText(buffer, run);
    default: return buffer.getText(offset() + run.offset(), run.length());
  }
}

std::string TextLine::StyleAndMeasure(const GapBuffer& buffer, Graphics& g, TextSegment& run, Color textColor,
                                      bool showInvisibles) const {
  g.ForeColor(IsBlank(run.Type) ? MarkColor() : highlighted ? run.textColor : textColor);
  std::string text = MeasuredText(buffer, run, showInvisibles);
  g.Bold(run.bold || bold);
  g.Underline(run.underline || underline);
  g.Italic(run.italic || italic);
  if (run.lastFont != g.TextFont() || run.lastSize != g.TextSize() || showInvisibles != showInvisible) run.width = -1;
  if (run.width < 0) run.width = g.StringWidth(text);
  return text;
}

void TextLine::Paint(const GapBuffer& buffer, Graphics& g, double x, double y, Color textColor, bool showInvisibles,
                     int32_t selectionStart, int32_t selectionLength, bool drawLeadingBlanks) {
  if (words.empty() && length() > 0) ParseLine(buffer, textColor);
  width = 0;
  bool seenText = false;
  double cx = x;
  const std::string font = g.TextFont();
  const double size = g.TextSize();
  for (const auto& runPtr : words) {
    TextSegment& run = *runPtr;
    if (IsBlank(run.Type)) {
      if (!drawLeadingBlanks && !seenText) continue;
    } else {
      seenText = true;
    }
    std::string text = StyleAndMeasure(buffer, g, run, textColor, showInvisibles);
    if (Visible(run, showInvisibles, cx, y, g)) {
      if (run.Type == KindTab) text = TabArrow;
      if (run.Type == KindSpace) text = MiddleDot;
      if (run.Type == KindPlaceholder) {
        const Color labelColor = g.ForeColor();
        const int32_t start = offset() + run.offset();
        const bool inside = selectionStart <= start && start + run.length() <= selectionStart + selectionLength;
        DrawPlaceholderBox(g, run, cx, y, inside ? 50 : 0);
        g.ForeColor(inside ? EditFieldGlobals::InvertColor(labelColor) : labelColor);
      }
      g.DrawString(text, Px(cx), Px(y));
    }
    width += run.width;
    run.lastFont = font;
    run.lastSize = size;
    cx += run.width;
  }
  if (folded) {
    // A missing marker picture draws nothing rather than failing the whole paint.
    if (auto marker = EditFieldGlobals::BlockFoldedTrailImage()) {
      g.DrawPicture(marker, Px(cx + 3),
                    Px((y - g.TextAscent()) + (g.TextHeight() - marker->Height()) / 2.0 + 1));
    }
  }
  showInvisible = showInvisibles;
}

float TextLine::TextWidth(const GapBuffer& buffer, Graphics& g, bool showInvisibles, int32_t n) {
  if (n == 0) return 0;
  const std::string font = g.TextFont();
  const double size = g.TextSize();
  if (n < 0) {
    n = length();
    if (lastFont != font || lastSize != size) width = 0;
    if (TotalWidth() > 0) return static_cast<float>(TotalWidth());
  }
  lastFont = font;
  lastSize = size;
  if (words.empty()) ParseLine(buffer, Color());
  if (words.empty()) return static_cast<float>(g.StringWidth(buffer.getText(offset(), length())));
  float sum = 0;
  for (const auto& runPtr : words) {
    TextSegment& run = *runPtr;
    int32_t count = run.length();
    std::string text;
    if (run.Type == KindText) {
      if (n < run.EndOffset()) count = n - run.offset();
      text = buffer.getText(offset() + run.offset(), count);
    } else {
      text = MeasuredText(buffer, run, showInvisibles);
    }
    if (run.lastFont != font || run.lastSize != size) run.width = -1;
    if (run.width < 0 || count < run.length()) {
      g.Bold(run.bold);
      g.Italic(run.italic);
      g.Underline(run.underline);
      sum += static_cast<float>(g.StringWidth(text));
    } else {
      sum += static_cast<float>(run.width);
    }
    run.lastFont = font;
    run.lastSize = size;
    if (run.EndOffset() >= n) break;
  }
  return sum;
}

int32_t TextLine::TotalWidth() const { return Numbers::RealToInt32(width); }

int32_t TextLine::PrinterPaint(const GapBuffer& buffer, Graphics& g, double x, double y, int32_t wrapWidth,
                               Color textColor, bool showInvisibles, bool wrap) {
  const int left = Px(x);
  double cx = x, cy = y;
  int32_t rows = 1;
  if (words.empty() && length() > 0) ParseLine(buffer, textColor);
  // Wrapping cuts copies of the runs, never the line's own.
  Segments work;
  work.reserve(words.size());
  for (const auto& run : words) work.push_back(run->Clone());
  width = 0;
  const std::string font = g.TextFont();
  const double size = g.TextSize();
  for (size_t j = 0; j < work.size();) {
    TextSegment& run = *work[j];
    std::string text = StyleAndMeasure(buffer, g, run, textColor, showInvisibles);
    if (left + wrapWidth < cx + run.width) {
      bool aloneOnRow = false;
      if (wrapWidth < run.width) {
        // Cut the run where its width reaches a whole row, keeping at least one character so every
        // row makes progress however narrow it is.
        int32_t i = 1;
        while (i <= run.length() &&
               g.StringWidth(buffer.getText(offset() + run.offset(), i)) < static_cast<double>(wrapWidth)) {
          ++i;
        }
        const int32_t keep = std::max<int32_t>(i - 1, 1);
        if (keep < run.length()) {
          auto rest = run.SplitAtLength(keep);
          if (wrap) work.insert(work.begin() + static_cast<ptrdiff_t>(j) + 1, rest);
          continue;
        }
        // One character wider than a row: at the row's start it is drawn there, overflowing.
        aloneOnRow = cx <= left;
      }
      if (!aloneOnRow) {
        if (!wrap) return rows;
        cy += g.TextHeight();
        cx = left;
        ++rows;
      }
    }
    if (run.HasBackgroundColor() && run.Type != KindLineEnd) {
      const Color remembered = g.ForeColor();
      g.ForeColor(run.backgroundColor);
      g.FillRect(Px(std::ceil(cx)), Px(cy) - g.TextAscent(), Px(std::ceil(run.width)), g.TextHeight() + 1);
      g.ForeColor(remembered);
    }
    if (Visible(run, showInvisibles, cx, cy, g)) {
      if (run.Type == KindTab) text = TabArrow;
      if (run.Type == KindSpace) text = MiddleDot;
      if (run.Type == KindPlaceholder) {
        const Color labelColor = g.ForeColor();
        DrawPlaceholderBox(g, run, cx, cy, 0);
        g.ForeColor(labelColor);
      }
      g.DrawString(text, Px(cx), Px(cy));
    }
    width += run.width;
    run.lastFont = font;
    run.lastSize = size;
    cx += run.width;
    ++j;
  }
  showInvisible = showInvisibles;
  return rows;
}
