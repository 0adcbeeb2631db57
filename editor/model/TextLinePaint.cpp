// TextLine's drawing and measuring: each run is measured in the styles it is drawn in and keeps its
// width, so an unchanged line in an unchanged font is painted without a single measurement.
#include "editor/model/TextLine.h"

#include "editor/model/EditFieldGlobals.h"
#include "editor/model/GapBuffer.h"
#include "editor/model/RunStyle.h"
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

RunStyle StyleOf(const TextSegment& run) {
  RunStyle style;
  style.kind = run.Type;
  style.text = run.TextColor();
  style.background = run.BackgroundColor();
  style.bold = run.bold;
  style.italic = run.italic;
  style.underline = run.underline;
  return style;
}

}  // namespace

// One run as the painter sees it, whether packed in the line or a working copy while wrapping.
struct TextLine::RunView {
  int32_t offset = 0;
  int32_t length = 0;
  RunStyle style;
  const TextPlaceholder* placeholder = nullptr;
};

namespace {

// A placeholder's rounded box behind its label; d darkens it further when it is selected whole.
void DrawPlaceholderBox(Graphics& g, const TextPlaceholder* placeholder, double runWidth, double x, double y,
                        int32_t d) {
  if (!placeholder) return;
  const Color fill = placeholder->placeholderBackgroundColor;
  const int top = Px(y) - g.TextAscent();
  const int h = g.TextHeight();
  g.ForeColor(EditFieldGlobals::DarkerColor(fill, d));
  g.FillRoundRect(Px(x), top, Px(runWidth), h + 1, h, h);
  g.ForeColor(EditFieldGlobals::DarkerColor(EditFieldGlobals::DarkerColor(fill, 30), d));
  g.DrawRoundRect(Px(x), top, Px(runWidth), h + 1, h, h);
}

bool Visible(int32_t kind, double runWidth, bool showInvisibles, double x, double y, Graphics& g) {
  return (!IsBlank(kind) || showInvisibles) && x + runWidth >= 0 && x < g.Width() && y >= 0 &&
         y <= g.Height() + g.TextHeight();
}

}  // namespace

std::string TextLine::PlaceholderText(const GapBuffer& buffer, const RunView& run) const {
  const auto* placeholder = run.placeholder;
  std::string label = placeholder && placeholder->textRange
                          ? buffer.getText(offset() + placeholder->textRange->offset(), placeholder->textRange->length())
                          : buffer.getText(offset() + run.offset, run.length);
  return "  " + label + "  ";
}

std::string TextLine::MeasuredText(const GapBuffer& buffer, const RunView& run, bool showInvisibles) const {
  switch (run.style.kind) {
    case KindSpace: return " ";
    case KindTab: return TABCHAR();
    case KindLineEnd: return showInvisibles ? Pilcrow : "";
    case KindPlaceholder: return PlaceholderText(buffer, run);
    default: return buffer.getText(offset() + run.offset, run.length);
  }
}

std::string TextLine::StyleAndMeasure(const GapBuffer& buffer, Graphics& g, const RunView& run, double& runWidth,
                                      Color textColor, bool showInvisibles) const {
  g.ForeColor(IsBlank(run.style.kind) ? MarkColor() : highlighted ? run.style.text : textColor);
  std::string text = MeasuredText(buffer, run, showInvisibles);
  g.Bold(run.style.bold || bold);
  g.Underline(run.style.underline || underline);
  g.Italic(run.style.italic || italic);
  if (runWidth < 0) runWidth = g.StringWidth(text);
  return text;
}

void TextLine::Paint(const GapBuffer& buffer, Graphics& g, double x, double y, Color textColor, bool showInvisibles,
                     int32_t selectionStart, int32_t selectionLength, bool drawLeadingBlanks) {
  if (words.Empty() && length() > 0) ParseLine(buffer, textColor);
  width = 0;
  bool seenText = false;
  double cx = x;
  RunWidths& widths = WidthsFor(g);
  // Line ends measure differently with invisible characters shown.
  if (showInvisibles != showInvisible) ForgetWidths();
  size_t index = 0, placeholders = 0;
  for (const auto& packed : words) {
    RunView run{packed.offset, packed.length, RunStyles::Get(packed.style), nullptr};
    double& runWidth = widths.of[index++];
    if (run.style.kind == KindPlaceholder) run.placeholder = PlaceholderAt(placeholders++);
    if (IsBlank(run.style.kind)) {
      if (!drawLeadingBlanks && !seenText) continue;
    } else {
      seenText = true;
    }
    if (runWidth >= 0 && (cx + runWidth < 0 || cx >= g.Width())) {
      // Measured and out of sight: a long line is walked, not styled or drawn.
      if (run.placeholder) const_cast<TextPlaceholder*>(run.placeholder)->width = runWidth;
      width += runWidth;
      cx += runWidth;
      continue;
    }
    std::string text = StyleAndMeasure(buffer, g, run, runWidth, textColor, showInvisibles);
    if (run.placeholder) const_cast<TextPlaceholder*>(run.placeholder)->width = runWidth;
    if (Visible(run.style.kind, runWidth, showInvisibles, cx, y, g)) {
      if (run.style.kind == KindTab) text = TabArrow;
      if (run.style.kind == KindSpace) text = MiddleDot;
      if (run.style.kind == KindPlaceholder) {
        const Color labelColor = g.ForeColor();
        const int32_t start = offset() + run.offset;
        const bool inside = selectionStart <= start && start + run.length <= selectionStart + selectionLength;
        DrawPlaceholderBox(g, run.placeholder, runWidth, cx, y, inside ? 50 : 0);
        g.ForeColor(inside ? EditFieldGlobals::InvertColor(labelColor) : labelColor);
      }
      g.DrawString(text, Px(cx), Px(y));
    }
    width += runWidth;
    cx += runWidth;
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
  const uint32_t font = RunStyles::FontId(g.TextFont());
  const double size = g.TextSize();
  if (n < 0) {
    n = length();
    // The width of the last paint, unless the line changed since (below 0) or the font differs.
    if (lastFont != font || lastSize != size) width = -1;
    if (width >= 0 && TotalWidth() > 0) return static_cast<float>(TotalWidth());
  }
  lastFont = font;
  lastSize = size;
  if (words.Empty()) ParseLine(buffer, Color());
  if (words.Empty()) return static_cast<float>(g.StringWidth(buffer.getText(offset(), length())));
  // Widths measured in another font or size are forgotten, as painting would. Widths of another
  // resolution are left for the context that measured them: this count is measured afresh.
  const bool cached = mWidths != nullptr && mWidths->resolution == g.Resolution();
  if (cached) WidthsFor(g);
  float sum = 0;
  size_t index = 0, placeholders = 0;
  for (const auto& packed : words) {
    RunView run{packed.offset, packed.length, RunStyles::Get(packed.style), nullptr};
    if (run.style.kind == KindPlaceholder) run.placeholder = PlaceholderAt(placeholders++);
    const double runWidth = cached ? mWidths->of[index] : -1;
    ++index;
    int32_t count = run.length;
    if (run.style.kind == KindText && n < packed.EndOffset()) count = n - run.offset;
    if (runWidth < 0 || count < run.length) {
      const std::string text = run.style.kind == KindText ? buffer.getText(offset() + run.offset, count)
                                                          : MeasuredText(buffer, run, showInvisibles);
      g.Bold(run.style.bold);
      g.Italic(run.style.italic);
      g.Underline(run.style.underline);
      sum += static_cast<float>(g.StringWidth(text));
    } else {
      sum += static_cast<float>(runWidth);
    }
    if (packed.EndOffset() >= n) break;
  }
  return sum;
}

int32_t TextLine::TotalWidth() const { return Numbers::RealToInt32(width); }

int32_t TextLine::PrinterPaint(const GapBuffer& buffer, Graphics& g, double x, double y, int32_t wrapWidth,
                               Color textColor, bool showInvisibles, bool wrap) {
  const int left = Px(x);
  double cx = x, cy = y;
  int32_t rows = 1;
  if (words.Empty() && length() > 0) ParseLine(buffer, textColor);
  // Wrapping cuts copies of the runs, never the line's own; each copy keeps its measured width.
  Segments work;
  {
    RunWidths& widths = WidthsFor(g);
    if (showInvisibles != showInvisible) ForgetWidths();
    work = Words();
    for (size_t i = 0; i < work.size(); ++i) {
      if (work[i]->Type == KindPlaceholder) work[i] = work[i]->Clone();
      work[i]->width = widths.of[i];
    }
  }
  width = 0;
  for (size_t j = 0; j < work.size();) {
    TextSegment& segment = *work[j];
    RunView run{segment.offset(), segment.length(), StyleOf(segment),
                dynamic_cast<const TextPlaceholder*>(&segment)};
    std::string text = StyleAndMeasure(buffer, g, run, segment.width, textColor, showInvisibles);
    if (left + wrapWidth < cx + segment.width) {
      bool aloneOnRow = false;
      if (wrapWidth < segment.width) {
        // Cut the run where its width reaches a whole row, keeping at least one character so every
        // row makes progress however narrow it is.
        int32_t i = 1;
        while (i <= segment.length() &&
               g.StringWidth(buffer.getText(offset() + segment.offset(), i)) < static_cast<double>(wrapWidth)) {
          ++i;
        }
        const int32_t keep = std::max<int32_t>(i - 1, 1);
        if (keep < segment.length()) {
          auto rest = segment.SplitAtLength(keep);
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
    if (run.style.HasBackground() && run.style.kind != KindLineEnd) {
      const Color remembered = g.ForeColor();
      g.ForeColor(run.style.background);
      g.FillRect(Px(std::ceil(cx)), Px(cy) - g.TextAscent(), Px(std::ceil(segment.width)), g.TextHeight() + 1);
      g.ForeColor(remembered);
    }
    if (Visible(run.style.kind, segment.width, showInvisibles, cx, cy, g)) {
      if (run.style.kind == KindTab) text = TabArrow;
      if (run.style.kind == KindSpace) text = MiddleDot;
      if (run.style.kind == KindPlaceholder) {
        const Color labelColor = g.ForeColor();
        DrawPlaceholderBox(g, run.placeholder, segment.width, cx, cy, 0);
        g.ForeColor(labelColor);
      }
      g.DrawString(text, Px(cx), Px(cy));
    }
    width += segment.width;
    cx += segment.width;
    ++j;
  }
  showInvisible = showInvisibles;
  return rows;
}
