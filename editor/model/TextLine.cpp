/*
 * Implements one line of the editor's text: cutting its characters into styled runs, either by a
 * highlight definition or by a plain split at spaces, tabs and line ends, and keeping per-run
 * widths that are measured for one font, size and resolution. Colour replaces the runs, records
 * the context the line ends in, and sets restyled from a comparison of old and new runs. Widths
 * are carried over for runs that did not change. Runs that stand for placeholders are paired with
 * the line's placeholder objects in order. Readers turn runs into TextSegment objects on demand,
 * by index or by x position.
 */
#include "editor/model/TextLine.h"

#include "editor/highlight/HighlightDefinition.h"
#include "editor/model/CharSelection.h"
#include "editor/model/GapBuffer.h"
#include "editor/model/RunStyle.h"
#include "editor/model/TextUnits.h"
#include "framework/Dictionary.h"
#include "framework/Graphics.h"
#include "framework/Invariants.h"

#include <algorithm>

namespace {

// Runs match only when both lists have the same count and every pair matches in order; the count
// check first keeps the pairwise walk from running past the shorter list.
bool SameRuns(const LineRuns& a, const LineRuns& b) {
  if (a.Count() != b.Count()) return false;
  auto x = a.begin();
  for (const auto& run : b) {
    if (!x->SameAs(run)) return false;
    ++x;
  }
  return true;
}

}  // namespace

TextLine::TextLine(int32_t offset, int32_t length, int32_t delimiterLength, int32_t tabWidth)
    : TextSegment(offset, length), delimiterLength(delimiterLength) {
  // Setting the tab width discards measured widths, because tab runs take their width from it.
  TabWidth(tabWidth);
}

void TextLine::TabWidth(int32_t n) {
  mTabWidth = n;
  ForgetWidths();
}

void TextLine::ForgetWidths() {
  if (!mWidths) return;
  // A width of -1 marks a run as not yet measured; Recount updates the bookkeeping after the cache
  // is filled.
  std::fill(mWidths->of.begin(), mWidths->of.end(), -1.0);
  mWidths->Recount();
}

TextLine::RunWidths& TextLine::WidthsFor(const Graphics& g) {
  const uint32_t font = RunStyles::FontId(g.TextFont());
  const double size = g.TextSize();
  const int resolution = g.Resolution();
  const size_t count = static_cast<size_t>(words.Count());
  if (!mWidths) mWidths = std::make_unique<RunWidths>();
  // After the runs are re-cut, the cache is resized to one slot per run, all of them unmeasured.
  if (mWidths->of.size() != count) {
    mWidths->of.assign(count, -1.0);
    mWidths->Recount();
  }
  const bool byAdvances = ByAdvances();
  // A change of font, size, resolution or measuring mode makes every stored width stale, so all of
  // them are forgotten and the new settings are recorded.
  if (mWidths->font != font || mWidths->size != size || mWidths->resolution != resolution ||
      mWidths->byAdvances != byAdvances) {
    ForgetWidths();
    mWidths->font = font;
    mWidths->size = size;
    mWidths->resolution = resolution;
    mWidths->byAdvances = byAdvances;
  }
  return *mWidths;
}

const TextLine::Placeholders& TextLine::PlaceholderList() const {
  static const Placeholders none;
  // A line without placeholders shares one static empty list, so callers can iterate without a
  // null check.
  return placeholders ? *placeholders : none;
}

const TextPlaceholder* TextLine::PlaceholderAt(size_t n) const {
  return placeholders && n < placeholders->size() ? (*placeholders)[n].get() : nullptr;
}

void TextLine::PlaceholderWidthsFromRuns() {
  if (!HasPlaceholders() || !WidthsFit()) return;
  const auto& runs = words.PlaceholderRuns();
  // The n-th placeholder run gives its measured width to the n-th placeholder object; both are
  // walked in line order, and the walk stops at the shorter of the two.
  for (size_t n = 0; n < runs.size() && n < placeholders->size(); ++n)
    (*placeholders)[n]->width = mWidths->of[static_cast<size_t>(runs[n])];
}

void TextLine::ParseLine(const GapBuffer& buffer, Color textColor) {
  auto& made = TheLineScratch().runs;
  made.Clear();
  uint32_t styles[4];
  for (int32_t kind = KindText; kind <= KindLineEnd; ++kind) {
    RunStyle style;
    style.kind = kind;
    style.text = textColor;
    // The four plain styles share the text colour and differ only by kind; styles is indexed by
    // the kind itself.
    styles[kind] = RunStyles::Intern(style);
  }
  auto run = [&](int32_t at, int32_t count, int32_t kind) {
    if (count != 0) made.Add(at, count, styles[kind]);
  };
  // Named views, not a structured binding: the lambda below captures them.
  const auto spans = buffer.Spans(offset(), length());
  // A gap buffer can return the line's text in two pieces, one on each side of the gap; unit reads
  // index i across both as one sequence.
  const UnitSpan first = spans.first, second = spans.second;
  const int32_t n = static_cast<int32_t>(first.size() + second.size());
  auto unit = [&](int32_t i) { return i < static_cast<int32_t>(first.size()) ? first[i] : second[i - first.size()]; };
  // The cut matches space, tab, LF, and CR with an optional LF, in that order.
  int32_t p = 0;
  for (int32_t i = 0; i < n; ++i) {
    char32_t c = unit(i);
    int32_t kind, size = 1;
    if (c == U' ') {
      kind = KindSpace;
    } else if (c == U'\t') {
      kind = KindTab;
    } else if (c == U'\n') {
      kind = KindLineEnd;
    } else if (c == U'\r') {
      kind = KindLineEnd;
      // CR LF forms a single two-character line-end run; a lone CR is one character.
      if (i + 1 < n && unit(i + 1) == U'\n') size = 2;
    } else {
      continue;
    }
    run(p, i - p, KindText);
    run(i, size, kind);
    // For example, "a b\r\n" gives text (0,1), space (1,1), text (2,1) and line end (3,2). After
    // the CR at 3, i jumps to 4 and p to 5, which equals n, so no trailing text run is added.
    i += size - 1;
    p = i + 1;
  }
  if (p < n) run(p, n - p, KindText);
  words.Assign(made.runs);
  // The old widths belong to the old runs, so they are dropped.
  mWidths.reset();
}

std::shared_ptr<HighlightContext> TextLine::Highlight(HighlightDefinition* definition, const GapBuffer& buffer,
                                                      const std::shared_ptr<HighlightContext>& context,
                                                      Color textColor) {
  auto open = Colour(definition, buffer, context, textColor);
  // A fault in the runs shows here, under the colouring that made it, not at the next edit.
  ORVANE_CHECK_INVARIANTS({
    const std::string problem = RunsProblem();
    if (!problem.empty())
      Invariants::Fail("a line's runs and widths agree",
                       "highlighting the line at " + std::to_string(offset()) + " of " + std::to_string(length()) +
                           " characters",
                       problem);
  });
  return open;
}

std::shared_ptr<HighlightContext> TextLine::Colour(HighlightDefinition* definition, const GapBuffer& buffer,
                                                   const std::shared_ptr<HighlightContext>& context, Color textColor) {
  // A long line edited since is scanned again only near the edit.
  if (definition && length() > 0 && mRecolouring && Recolour(*definition, buffer, context)) return Context;
  // The runs found before keep their widths where the new ones are the same.
  LineRuns oldRuns = std::move(words);
  std::unique_ptr<RunWidths> oldWidths = std::move(mWidths);
  // The old state is kept so that restyled can report whether anything visible changed after the
  // reset below.
  const bool wasHighlighted = highlighted, wasEdited = editedSinceHighlight, hadPlaceholders = HasPlaceholders();
  const bool wasBlockStart = isBlockStart, wasBlockEnd = isBlockEnd;
  editedSinceHighlight = false;
  words.Clear();
  width = -1;
  placeholders.reset();
  LineSymbols = nullptr;
  highlighted = false;
  mRecolouring.reset();
  if (length() == 0) {
    // An empty line (the last, emptied by an edit) shows nothing but its background and is what a
    // new empty line is: no context open in it, no block mark left from the text it held.
    Context = nullptr;
    mIncoming = nullptr;
    isBlockStart = isBlockEnd = false;
    // The line counts as restyled if it was edited or held runs, placeholders or block marks
    // before being emptied.
    restyled = wasEdited || !oldRuns.Empty() || hadPlaceholders || wasBlockStart || wasBlockEnd;
    return nullptr;
  }
  if (definition) {
    Context = ColourWhole(*definition, buffer, context);
    highlighted = true;
    mIncoming = context;
    // Any difference in highlighting state, edits, placeholders, block marks or runs sets
    // restyled; only an unedited, identical recolouring leaves it false.
    restyled = !wasHighlighted || wasEdited || hadPlaceholders || placeholders || wasBlockStart != isBlockStart ||
               wasBlockEnd != isBlockEnd || !SameRuns(oldRuns, words);
    CarryWidths(oldRuns, std::move(oldWidths));
    return Context;
  }
  mIncoming = nullptr;
  // A plain cut marks no block: no fold mark is left from a definition the editor had before.
  isBlockStart = isBlockEnd = false;
  ParseLine(buffer, textColor);
  // A plain split is always reported as restyled.
  restyled = true;
  CarryWidths(oldRuns, std::move(oldWidths));
  return nullptr;
}

std::shared_ptr<TextPlaceholder> TextLine::NextPlaceholderFromOffset(int32_t position) const {
  for (const auto& placeholder : PlaceholderList()) {
    // Placeholder offsets are relative to the line, so the line's offset is added before comparing
    // with the absolute position; the first placeholder in list order that starts past it is
    // returned.
    if (offset() + placeholder->offset() > position) return placeholder;
  }
  return nullptr;
}

std::shared_ptr<TextPlaceholder> TextLine::PlaceholderForOffset(int32_t position) const {
  for (const auto& placeholder : PlaceholderList()) {
    // The absolute position is made relative to the line before testing each placeholder.
    if (placeholder->inRange(position - offset())) return placeholder;
  }
  return nullptr;
}

std::string TextLine::CharToDisplayAt(const GapBuffer& buffer, int32_t index, bool showInvisibles) const {
  char32_t c = buffer.UnitAt(offset() + index);
  switch (c) {
    case U' ': return " ";
    case U'\t': return TABCHAR();
    case U'\n':
    // Line ends show as a pilcrow only when invisibles are shown; otherwise they draw nothing.
    case U'\r': return showInvisibles ? "\u00B6" : "";
    default: return buffer.getCharAt(offset() + index);
  }
}

TextLine::Segments TextLine::Words() const {
  Segments out;
  out.reserve(static_cast<size_t>(words.Count()));
  size_t index = 0, placeholder = 0;
  for (const auto& run : words) {
    std::shared_ptr<TextSegment> segment;
    // Placeholder runs take the next placeholder object in line order; when none is left, a plain
    // segment is made instead.
    if (RunStyles::Get(run.style).kind == KindPlaceholder && PlaceholderAt(placeholder)) {
      segment = (*placeholders)[placeholder++];
    } else {
      segment = MakeSegment(run);
      // index counts every run, placeholder runs included, so it stays aligned with the width
      // cache.
      if (mWidths && index < mWidths->of.size()) segment->width = mWidths->of[index];
    }
    out.push_back(std::move(segment));
    ++index;
  }
  return out;
}

std::shared_ptr<TextSegment> TextLine::LocalSegmentForXPos(int32_t x) const {
  if (words.Empty()) return nullptr;
  auto segmentOf = [&](const LineRuns::Run& run, size_t at) -> std::shared_ptr<TextSegment> {
    if (RunStyles::Get(run.style).kind == KindPlaceholder) {
      const auto n = static_cast<size_t>(words.PlaceholdersBefore(static_cast<int32_t>(at)));
      if (PlaceholderAt(n)) return (*placeholders)[n];
    }
    auto segment = MakeSegment(run);
    segment->width = mWidths && at < mWidths->of.size() ? mWidths->of[at] : -1;
    return segment;
  };
  // The runs before the last mark left of x are stepped over by their summed width.
  double before = 0;
  // MarkAtX returns a mark at or left of x and, in before, the summed width of the runs before it,
  // so the walk does not need to start from the first run.
  const int32_t mark = MarkAtX(x, before);
  float sum = static_cast<float>(before);
  LineRuns::Run last;
  size_t lastIndex = 0;
  for (auto it = words.FromMark(mark); it != words.end(); ++it) {
    const auto& run = *it;
    const auto index = static_cast<size_t>(it.Index());
    const double runWidth = mWidths && index < mWidths->of.size() ? mWidths->of[index] : -1;
    const float next = sum + static_cast<float>(runWidth);
    // The bounds are inclusive. With runs 10 and 20 wide and x = 15, the first run spans 0 to 10
    // and misses, and the second spans 10 to 30 and is returned. An x of exactly 10 gives the
    // first run.
    if (sum <= x && x <= next) return segmentOf(run, index);
    sum = next;
    last = run;
    lastIndex = index;
  }
  // An x past the last run resolves to the last run visited.
  return segmentOf(last, lastIndex);
}

void TextLine::AppendHighlightedWords(std::vector<std::shared_ptr<CharSelection>>& ranges, int32_t lineIndex) const {
  // A quick check on the runs' background bits lets lines without backgrounds skip the style
  // lookups.
  if (!words.AnyBackground()) return;
  for (const auto& run : words) {
    const RunStyle& style = RunStyles::Get(run.style);
    if (!style.HasBackground()) continue;
    // Run offsets are relative to the line, so the line's offset is added. Each selection starts
    // and ends on this line and takes the run's background colour.
    ranges.push_back(std::make_shared<CharSelection>(offset() + run.offset, run.length, lineIndex, lineIndex,
                                                     style.background));
  }
}
