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

#include <algorithm>
#include <array>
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
  RunWidths& widths = WidthsFor(g);
  // Line ends measure differently with invisible characters shown.
  if (showInvisibles != showInvisible) ForgetWidths();
  showInvisible = showInvisibles;
  if (widths.byAdvances)
    AddUpMissing(buffer, g, showInvisibles);
  else
    MeasureMissing(buffer, g, textColor, showInvisibles);
  width = 0;
  bool seenText = false;
  double cx = x;
  // With every run measured, the runs left of the picture are stepped over a mark at a time and the
  // walk ends at its right edge: a long line costs what shows of it.
  const bool skipping = drawLeadingBlanks;
  double before = 0;
  const int32_t startMark = skipping ? MarkAtX(-x, before) : 0;
  cx += before;
  bool cutShort = false;
  for (auto it = words.FromMark(startMark); it != words.end(); ++it) {
    const auto& packed = *it;
    if (skipping && cx >= g.Width()) {
      cutShort = true;
      break;
    }
    RunView run{packed.offset, packed.length, RunStyles::Get(packed.style), nullptr};
    const auto index = static_cast<size_t>(it.Index());
    double& runWidth = widths.of[index];
    if (run.style.kind == KindPlaceholder) run.placeholder = PlaceholderOfRun(it.Index());
    if (IsBlank(run.style.kind)) {
      if (!drawLeadingBlanks && !seenText) continue;
    } else {
      seenText = true;
    }
    if (runWidth >= 0 && (cx + runWidth < 0 || cx >= g.Width())) {
      // Measured and out of sight: walked, not styled or drawn.
      width += runWidth;
      cx += runWidth;
      continue;
    }
    const bool measuring = runWidth < 0;
    std::string text = StyleAndMeasure(buffer, g, run, runWidth, textColor, showInvisibles);
    if (measuring) widths.Measured(index);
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
  if (skipping) {
    // The whole line's width, from the sums kept per mark and the runs after the last mark.
    const int32_t last = std::max(words.MarkCount() - 1, 0);
    double total = 0;
    if (WidthBeforeMark(last, total)) {
      for (size_t i = static_cast<size_t>(last) * LineRuns::kMarkEvery; i < widths.of.size(); ++i)
        total += widths.of[i];
      width = total;
    } else if (cutShort) {
      width = -1;
    } else {
      width += before;
    }
    cx = x + width;
  }
  // Placeholders left of the picture or right of it were not walked.
  PlaceholderWidthsFromRuns();
  if (folded) {
    // A missing marker picture draws nothing rather than failing the whole paint.
    if (auto marker = EditFieldGlobals::BlockFoldedTrailImage()) {
      g.DrawPicture(marker, Px(cx + 3),
                    Px((y - g.TextAscent()) + (g.TextHeight() - marker->Height()) / 2.0 + 1));
    }
  }
}

void TextLine::MeasureMissing(const GapBuffer& buffer, Graphics& g, Color textColor, bool showInvisibles) {
  RunWidths& widths = *mWidths;
  if (widths.unknown == 0) return;
  auto missing = std::find_if(widths.of.begin(), widths.of.end(), [](double w) { return w < 0; });
  if (missing == widths.of.end()) return;
  auto it = words.begin();
  while (missing != widths.of.end()) {
    const auto index = static_cast<int32_t>(missing - widths.of.begin());
    if (index < it.Index() || index - it.Index() > LineRuns::kMarkEvery) it = words.FromMark(index / LineRuns::kMarkEvery);
    while (it.Index() < index) ++it;
    RunView run{it->offset, it->length, RunStyles::Get(it->style), nullptr};
    if (run.style.kind == KindPlaceholder) run.placeholder = PlaceholderOfRun(index);
    StyleAndMeasure(buffer, g, run, *missing, textColor, showInvisibles);
    widths.Measured(static_cast<size_t>(index));
    missing = std::find_if(missing + 1, widths.of.end(), [](double w) { return w < 0; });
  }
}

void TextLine::AddUpMissing(const GapBuffer& buffer, Graphics& g, bool showInvisibles) {
  RunWidths& widths = *mWidths;
  if (widths.unknown == 0) return;
  // One table of advances per style the runs are drawn in.
  CharacterAdvances* tables[4] = {};
  auto advances = [&](bool isBold, bool isItalic) -> CharacterAdvances& {
    CharacterAdvances*& table = tables[(isBold ? 2 : 0) + (isItalic ? 1 : 0)];
    if (!table) {
      g.Bold(isBold);
      g.Italic(isItalic);
      table = &g.Advances();
    }
    return *table;
  };
  // The line's characters, read in place; walked only to the runs without a width.
  const auto [head, rest] = buffer.Spans(offset(), length());
  auto charactersOf = [&, head = head, rest = rest](CharacterAdvances& a, int32_t at, int32_t count) {
    const auto headSize = static_cast<int32_t>(head.size());
    double sum = 0;
    auto add = [&](const UnitSpan& part) { sum += part.Visit([&](auto units) { return a.Sum(units); }); };
    if (at < headSize) add(head.substr(static_cast<size_t>(at), static_cast<size_t>(std::min(count, headSize - at))));
    if (at + count > headSize) {
      const int32_t from = std::max(at - headSize, 0);
      add(rest.substr(static_cast<size_t>(from), static_cast<size_t>(at + count - headSize - from)));
    }
    return sum;
  };
  const auto firstMissing = std::find_if(widths.of.begin(), widths.of.end(), [](double w) { return w < 0; });
  if (firstMissing == widths.of.end()) return;
  const auto first = static_cast<int32_t>(firstMissing - widths.of.begin());
  // A long line's runs take a handful of styles: each is looked up once.
  struct Seen {
    uint32_t id;
    int32_t kind;
    CharacterAdvances* advances;
  };
  std::array<Seen, 8> seen{};
  size_t seenCount = 0;
  auto lookUp = [&](uint32_t id) -> const Seen& {
    for (size_t i = 0; i < seenCount; ++i)
      if (seen[i].id == id) return seen[i];
    const RunStyle& style = RunStyles::Get(id);
    Seen& slot = seen[seenCount < seen.size() ? seenCount++ : id % seen.size()];
    slot = {id, style.kind, &advances(style.bold || bold, style.italic || italic)};
    return slot;
  };
  auto it = words.FromMark(first / LineRuns::kMarkEvery);
  int32_t found = 0;
  for (; it != words.end() && found < widths.unknown; ++it) {
    const auto index = static_cast<size_t>(it.Index());
    if (widths.of[index] >= 0) continue;
    ++found;
    const Seen& style = lookUp(it->style);
    CharacterAdvances& a = *style.advances;
    double sum = 0;
    switch (style.kind) {
      case KindSpace: sum = a.Of(U' '); break;
      case KindTab: sum = mTabWidth > 0 ? mTabWidth * a.Of(U' ') : 0; break;
      case KindLineEnd: sum = showInvisibles ? a.Of(U'\u00B6') : 0; break;
      default: sum = charactersOf(a, it->offset, it->length); break;
    }
    widths.of[index] = sum;
  }
  // Every run now has a width: the sums after the first one added are summed again.
  widths.unknown = 0;
  widths.valid = std::min(widths.valid, first / LineRuns::kMarkEvery + 1);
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
  if (cached && WidthsFor(g).byAdvances) AddUpMissing(buffer, g, showInvisibles);
  float sum = 0;
  // The runs before the last mark that starts before n count whole: their summed width is kept.
  int32_t mark = cached ? words.MarkBefore(n - 1) : 0;
  double before = 0;
  if (!WidthBeforeMark(mark, before)) mark = 0, before = 0;
  sum = static_cast<float>(before);
  for (auto it = words.FromMark(mark); it != words.end(); ++it) {
    const auto& packed = *it;
    RunView run{packed.offset, packed.length, RunStyles::Get(packed.style), nullptr};
    if (run.style.kind == KindPlaceholder) run.placeholder = PlaceholderOfRun(it.Index());
    const double runWidth = cached ? mWidths->of[static_cast<size_t>(it.Index())] : -1;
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
