// CodeEditField: drawing the control. Rows that need it are painted into the back buffer (and
// their gutter rows into the gutter picture); the buffer is then copied to the screen and the
// transient marks (border, bracket oval, right margin, caret, the owner's overlay, block frame) are
// drawn over the copy, so they never soil the buffer. Each buffer row remembers the line it shows:
// when lines are put in or taken out above it, or the view scrolls, the row moves to its line's new
// place with its pixels (an owner's marks on a line move with it), and only rows whose line has
// nothing drawn are painted.
#include "editor/control/CodeEditField.h"

#include "editor/control/CharSelectionManager.h"
#include "editor/model/EditFieldGlobals.h"
#include "editor/model/GapBuffer.h"
#include "editor/model/LineManager.h"
#include "editor/model/ModifiedLineRange.h"
#include "framework/FlagScope.h"
#include "framework/Graphics.h"
#include "framework/Numbers.h"
#include "framework/Picture.h"

#include <algorithm>
#include <unordered_set>

namespace {

int Px(double v) { return Numbers::RealToInt32(v); }

}  // namespace

void CodeEditField::OnPaint(Graphics& g) { DrawContents(g); }

void CodeEditField::DrawContents(Graphics& G) {
  FlagScope drawing(mDrawing);
  if (!mBackBuffer || mBackBuffer->Width() != Width() || mBackBuffer->Height() != Height()) {
    mBackBuffer = std::make_shared<Picture>(std::max(1, Width()), std::max(Height(), 1), 32);
    CalculateMaxHorizontalSB();
    CalculateMaxVerticalSB();
    InvalidateAllLines();
  }
  Graphics& g = mBackBuffer->Graphics();
  if (mDisplayLineNumbers) PrepareGutter(g);

  auto table = lines();
  auto buffer = TextStorage();
  auto selection = std::make_shared<CharSelection>(-1, -1, -1, -1, mTextselectioncolor);
  if (mSelLength > 0) {
    selection->offset(mSelStart);
    selection->length(mSelLength);
    selection->StartLine = table->getLineNumberForOffset(mSelStart, 0);
    selection->EndLine = table->getLineNumberForOffset(mSelStart + mSelLength, 0);
  }

  g.TextSize(mTextSize);
  g.TextFont(mTextFont);
  G.TextSize(mTextSize);
  G.TextFont(mTextFont);
  // Every row is placed in the plain style, whatever the row painted before it left on g: a row's
  // place never depends on which rows this draw happens to paint.
  g.Bold(false);
  g.Italic(false);
  g.Underline(false);
  const int h = g.TextHeight(), ascent = g.TextAscent();
  const int32_t gutter = LineNumOffset();
  const int32_t H = TextHeight();
  const double x0 = gutter + mLeftMarginOffset - mScrollPositionX;

  int32_t first, last;
  if (mEnablelinefoldings) {
    first = table->getNumberOfLinesNeededToView(mscrollPosition);
    last = table->Count() - 1;
  } else {
    first = mscrollPosition;
    last = std::min(table->Count() - 1, mscrollPosition + MaxVisibleLines());
  }
  RowsToDraw(first, last, h);
  if (fullRefresh || mTextRows.Pitch() != H || mDrawnTextX != Px(x0)) mTextRows.Clear(H);
  mDrawnTextX = Px(x0);
  MoveRowsToTheirLines(g);

  auto ranges = HighlightedRanges();
  std::vector<std::shared_ptr<CharSelection>> coloured;
  const auto rows = static_cast<int32_t>(mRowLines.size());
  for (int32_t row = 0; row < rows; ++row) {
    const int32_t i = mRowLines[static_cast<size_t>(row)];
    auto line = table->getLine(i);
    const double bottom = h + static_cast<double>(row) * H;
    const bool needed = mTextRows.At(row).line != i || mInvalidlines.count(i) || selection->IsLineIndexInRange(i) ||
                        (previouslyDrawnSelection && previouslyDrawnSelection->IsLineIndexInRange(i));
    if (mDisplayLineNumbers) {
      GutterRow wanted = GutterRowFor(i, *line);
      if (needed || !(mGutterRows.At(row) == wanted)) {
        PaintGutterRow(wanted, bottom, h);
        mGutterRows.Set(row, wanted);
      }
    }
    if (!needed) continue;
    const double top = bottom - h;
    const double baseline = bottom - (h - ascent);

    Color background = mBackColor;
    if (!RaiseBoolEvent(UseBackgroundColorForLine, i, background)) background = mBackColor;
    g.ForeColor(background);
    g.FillRect(gutter, Px(top), g.Width() - gutter, H);

    coloured = ranges->SelectionsForLine(i);
    line->AppendHighlightedWords(coloured, i);
    coloured.push_back(selection);
    if (MatchingBlockHighlight) coloured.push_back(MatchingBlockHighlight);
    for (const auto& range : coloured) {
      if (range->IsLineIndexInRange(i)) PaintRange(g, *range, i, Px(top));
    }

    const int rowWidth = g.Width() - gutter - 1;
    RaiseEvent(PaintBelowLine, i, g, gutter, Px(top), rowWidth, H);
    line->Paint(*buffer, g, x0, baseline, mTextColor, mDisplayInvisibleCharacters, mSelStart, mSelLength, true);
    RaiseEvent(PaintAboveLine, i, g, gutter, Px(top), rowWidth, H);
    if (line->folded) PaintFoldedTrail(g, i, *line, x0, baseline);
    if (mSelLength == 0 && mCaretline == i && !trailingSuggestion.empty()) {
      g.ForeColor(Color::FromRGB(0xAAAAAA));
      g.DrawString(trailingSuggestion, AutocompleteSuggestionInsertionX, Px(baseline));
    }
    mTextRows.Set(row, TextRow{i});
  }
  // The rows below the last line are filled with the background at the end of the draw.
  mTextRows.Truncate(rows);
  if (mDisplayLineNumbers) ClearGutterRows(rows);
  FinishDraw(G, g, selection, first, static_cast<double>(rows) * H);
}

void CodeEditField::RowsToDraw(int32_t first, int32_t last, int rowHeight) {
  auto table = lines();
  const int32_t H = TextHeight();
  const int height = mBackBuffer->Height();
  mRowLines.clear();
  linesOnScreen = 0;
  double bottom = rowHeight;
  for (int32_t i = first; i <= last; ++i) {
    ++linesOnScreen;
    auto line = table->getLine(i);
    if (!line) continue;
    if (!line->visible) {
      // A folded block's lines take no row: step over the whole run of hidden lines at once,
      // counting them as walked.
      const int32_t next = table->nextVisibleLine(i);
      if (next <= i) {
        linesOnScreen += last - i;
        break;
      }
      const int32_t stop = std::min(next, last + 1);
      linesOnScreen += stop - i - 1;
      i = stop - 1;
      continue;
    }
    mRowLines.push_back(i);
    bottom += H;
    if (height < bottom - rowHeight) break;
  }
}

// A row whose line is now wanted in another row (lines put in or taken out above it, or a scroll)
// is moved there with its pixels instead of being painted again; so is its gutter row, whose marks
// are then compared with the line's.
void CodeEditField::MoveRowsToTheirLines(Graphics& g) {
  MoveRows(*mBackBuffer, mTextRows.Plan(mRowLines, g.Height()), mTextRows.Pitch());
  if (mDisplayLineNumbers && Gutter)
    MoveRows(*Gutter, mGutterRows.Plan(mRowLines, Gutter->Height()), mGutterRows.Pitch());
}

void CodeEditField::FollowRenumberedLines(int32_t first, int32_t next, int32_t added) {
  if (fullRefresh) return;
  // Rows showing folded blocks or coloured ranges (which keep their line numbers) are not followed.
  if ((mEnablelinefoldings && lines()->invisibleLines() > 0) || HighlightedRanges()->SelectionCount() > 0) {
    InvalidateAllLines();
    return;
  }
  // What is recorded for repainting names lines in the old numbering: the rows it names go now.
  // The caret's old line is one of them, for the owner may have marked it.
  for (int32_t row = 0; row < mTextRows.Count(); ++row) {
    const int32_t line = mTextRows.At(row).line;
    if (line < 0) continue;
    if (line == mCaretline || mInvalidlines.count(line) ||
        (previouslyDrawnSelection && previouslyDrawnSelection->IsLineIndexInRange(line)))
      mTextRows.Forget(row);
  }
  ForgetInvalidLines();
  previouslyDrawnSelection = nullptr;
  mTextRows.LinesRenumbered(first, next, added);
}

void CodeEditField::ForgetInvalidLines() {
  // Clearing a set keeps its buckets and wipes them all: once the highlighter has marked every line
  // of a long text, each draw would wipe a table of that size. A large table is let go instead.
  if (mInvalidlines.bucket_count() > 1024)
    std::unordered_set<int32_t>().swap(mInvalidlines);
  else
    mInvalidlines.clear();
}

void CodeEditField::FinishDraw(Graphics& G, Graphics& g, const std::shared_ptr<CharSelection>& selection,
                               int32_t first, double below) {
  auto visible = VisibleLineRange();
  if (visible->offset() != first) {
    visible->offset(first);
    visible->ResetIndex();
  }
  visible->length(linesOnScreen);

  if (below < g.Height()) {
    g.ForeColor(mBackColor);
    g.FillRect(0, Px(below), g.Width(), g.Height() - Px(below));
  }

  ForgetInvalidLines();
  fullRefresh = false;
  previouslyDrawnSelection = selection;
  if (MatchingBlockHighlight) {
    // Shown in exactly one draw; the next one repaints its line without it.
    InvalidateLine(MatchingBlockHighlight->StartLine);
    MatchingBlockHighlight = nullptr;
  }

  if (mDisplayLineNumbers && Gutter) g.DrawPicture(*Gutter, 0, 0);
  G.DrawPicture(*mBackBuffer, 0, 0, Width(), Height(), 0, 0, Width(), Height());
  // The border is drawn over the copy, like the marks below: rows that move keep no piece of it.
  if (mDrawFrame) {
    G.ForeColor(mFrameColor);
    G.DrawRect(0, 0, G.Width(), G.Height());
  }

  if (blockBeginPosX >= 0) {
    PaintHighlightedBlock(G);
    blockBeginPosX = blockBeginPosY = -1;
  }
  if (mDisplayrightmarginmarker && RightMarginAtPixel() > 0) {
    const int x = LineNumOffset() + mLeftMarginOffset + RightMarginAtPixel() - mScrollPositionX;
    G.DrawPicture(*RightMarginLineImage(), x, 0, 1, G.Height(), 0, 0, 1, 1);
  }
  PaintCaret(DragSource ? DragTextPos : mCaretPos, G);
  RaiseEvent(PaintOver, G);
  if (MouseOverBlock) PaintMouseOverBlock(G);
}

void CodeEditField::PaintRange(Graphics& g, const CharSelection& range, int32_t index, int top) {
  const int32_t gutter = LineNumOffset();
  const int32_t H = TextHeight();
  const int width = g.Width();
  g.ForeColor(hasFocus || !range.LosesFocus ? range.SelectionColor : EditFieldGlobals::DarkerColor(mBackColor, 30));
  auto xAt = [&](int32_t offset) {
    int32_t x = 0, y = 0;
    XYAtCharPos(offset, index, x, y);
    return x;
  };
  if (range.StartLine < index && index < range.EndLine) {
    g.FillRect(gutter, top, width, H);
  } else if (range.StartLine == index && range.EndLine != index) {
    // A rounded end that runs on to another line is pushed out of sight past the right edge.
    const int x = xAt(range.offset());
    if (range.Rounded)
      g.FillRoundRect(x, top, width - x + 10, H, 8, 8);
    else
      g.FillRect(x, top, width - x, H);
  } else if (range.EndLine == index && range.StartLine != index) {
    const int x = xAt(range.EndOffset());
    if (range.Rounded)
      g.FillRoundRect(gutter - 10, top, x - gutter + 10, H, 8, 8);
    else
      g.FillRect(gutter, top, x - gutter, H);
  } else {
    const int x1 = xAt(range.offset()), x2 = xAt(range.EndOffset());
    if (range.Rounded)
      g.FillRoundRect(x1, top, x2 - x1, H, 8, 8);
    else
      g.FillRect(x1, top, x2 - x1, H);
  }
}

// A folded block reads as its first line, the trail picture and the block's closing line in italics.
void CodeEditField::PaintFoldedTrail(Graphics& g, int32_t index, TextLine& line, double x0, double baseline) {
  auto table = lines();
  auto last = table->getLine(table->nextBlockEndLine(index, false));
  if (!last) return;
  auto trail = EditFieldGlobals::BlockFoldedTrailImage();
  const int trailWidth = trail ? trail->Width() : 0;
  last->italic = true;
  last->Paint(*TextStorage(), g, x0 + line.TotalWidth() + trailWidth + 6, baseline, mTextColor, false, mSelStart,
              mSelLength, false);
  last->italic = false;
  // Its runs were measured in italics: the line's own paint measures them again.
  for (const auto& run : last->Words()) run->width = -1;
}

// The text area dimmed everywhere but inside the block under the mouse, whose rim is darker.
void CodeEditField::PaintMouseOverBlock(Graphics& G) {
  const int32_t gutter = LineNumOffset();
  const int width = Width() - gutter;
  if (width <= 0 || Height() <= 0) return;
  auto frame = std::make_shared<Picture>(width, Height(), 32);
  frame->Graphics().ForeColor(Color());
  frame->Graphics().FillRect(0, 0, width, Height());
  Graphics& mask = frame->Mask()->Graphics();
  const MouseOverBlockFrame& b = *MouseOverBlock;
  mask.ForeColor(Color::FromRGB(0xAAAAAA));
  mask.FillRect(0, 0, width, Height());
  mask.ForeColor(Color::FromRGB(0xFFFFFF));
  mask.FillRoundRect(b.x + 1, b.y + 1, b.w - 2, b.h - 2, 10, 10);
  mask.ForeColor(Color::FromRGB(0x888888));
  mask.PenWidth(2);
  mask.PenHeight(2);
  mask.DrawRoundRect(b.x, b.y, b.w, b.h, 10, 10);
  G.DrawPicture(*frame, gutter, 0);
}
