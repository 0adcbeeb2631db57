// CodeEditField: between character offsets and pixels. Control x = gutter + left margin - horizontal
// scroll + text x; each shown line is one row of TextHeight pixels, rows counting only visible
// lines while folding is on. Text is measured on the control's one scratch picture.
#include "editor/control/CodeEditField.h"

#include "editor/model/GapBuffer.h"
#include "editor/model/LineManager.h"
#include "framework/Graphics.h"
#include "framework/Numbers.h"
#include "framework/Picture.h"

#include <algorithm>

int32_t CodeEditField::LineNumAtCharPos(int32_t offset) { return lines()->getLineNumberForOffset(offset, 0); }

float CodeEditField::XposForOffset(TextLine& line, int32_t offset) {
  const int32_t n = offset - line.offset();
  if (n <= 0) return 0;
  // Measured whole once, the line's runs keep their widths: positions asked for run by run (every
  // coloured range of a long line) then add up kept widths instead of measuring from the start.
  MeasureLine(line);
  return line.TextWidth(*TextStorage(), tmpPicture()->Graphics(), mDisplayInvisibleCharacters, n);
}

void CodeEditField::XYAtCharPos(int32_t offset, int32_t lineIndex, int32_t& x, int32_t& y) {
  auto table = lines();
  int32_t row = mEnablelinefoldings ? table->getNumberOfVisibleLinesUpToLine(lineIndex) : lineIndex;
  row -= mscrollPosition;
  auto line = table->getLine(lineIndex);
  if (!line) return;
  x = Numbers::RealToInt32(mLeftMarginOffset + LineNumOffset() - mScrollPositionX + XposForOffset(*line, offset));
  const int32_t H = TextHeight();
  y = row * H + H;
}

void CodeEditField::XYAtCharPos(int32_t offset, int32_t& x, int32_t& y) {
  XYAtCharPos(offset, LineNumAtCharPos(offset), x, y);
}

// The character boundary nearest x: a character is passed once x reaches its middle. Widths grow
// with the count of characters, so the first boundary at or past x is found by halving within the
// run under x.
int32_t CodeEditField::offsetForXPos(TextLine& line, int32_t x) {
  x = std::max(x, 0);
  const GapBuffer& buffer = *TextStorage();
  Graphics& g = tmpPicture()->Graphics();
  auto width = [&](int32_t n) {
    return n <= 0 ? 0 : Numbers::RealToInt32(line.TextWidth(buffer, g, mDisplayInvisibleCharacters, n));
  };
  MeasureLine(line);
  auto segment = line.LocalSegmentForXPos(x);
  const int32_t from = segment ? segment->offset() : 0;
  int32_t result;
  if (segment && segment->Type == TextSegment::KindPlaceholder) {
    if (Dragging) {
      const int32_t start = width(segment->offset());
      result = x < start + segment->width / 2 ? segment->offset() : segment->EndOffset();
    } else {
      result = segment->offset() + Numbers::RealToInt32(segment->length() / 2.0);
    }
  } else {
    // The boundary lies within the run under x: each width measured costs a walk over the runs
    // before it, so the search stays inside that run.
    const int32_t last = segment ? std::min(segment->EndOffset(), line.length()) : line.length();
    int32_t lo = from, hi = last + 1;  // hi: no boundary reaches x
    while (lo < hi) {
      const int32_t mid = lo + (hi - lo) / 2;
      if (width(mid) >= x)
        hi = mid;
      else
        lo = mid + 1;
    }
    if (lo > last) {
      result = last;
    } else {
      const int32_t i = lo;
      const double C = width(i);
      Graphics& measure = tmpPicture()->Graphics();
      if (segment) {
        measure.Bold(segment->bold);
        measure.Italic(segment->italic);
        measure.Underline(segment->underline);
      }
      const std::string shown = line.CharToDisplayAt(buffer, i == 0 ? 0 : i - 1, mDisplayInvisibleCharacters);
      const int32_t W = Numbers::RealToInt32(measure.StringWidth(shown));
      result = x < C - W / 2.0 ? std::max(i - 1, 0) : i;
    }
  }
  return line.offset() + std::min(result, line.length() - line.delimiterLength);
}

// The run under a pixel is found from the widths the runs cache when they are painted; a line
// edited or highlighted anew since its last paint lacks the widths of the runs that changed.
// Painting it far left of the scratch picture measures just those, drawing nothing.
void CodeEditField::MeasureLine(TextLine& line) {
  Graphics& g = tmpPicture()->Graphics();
  if (line.AllRunsMeasured(g, mDisplayInvisibleCharacters)) return;
  line.Paint(*TextStorage(), g, -1e9, -1e6, mTextColor, mDisplayInvisibleCharacters, -1, 0, true);
}

void CodeEditField::ViewToCharPos(int32_t offset) { ViewToCharPos(LineNumAtCharPos(offset), offset); }

// Scrolls so the position shows: a line above the top row becomes the top row, one below the rows
// last drawn becomes the second-to-last row; a position left of the text area or at or past the
// right edge lands RightScrollMargin pixels inside the right edge.
void CodeEditField::ViewToCharPos(int32_t line, int32_t offset) {
  auto table = lines();
  auto rowOf = [&](int32_t index) {
    return mEnablelinefoldings ? table->getNumberOfVisibleLinesUpToLine(index) : index;
  };
  const int32_t firstLine = mEnablelinefoldings ? table->getNumberOfLinesNeededToView(mscrollPosition) : mscrollPosition;
  // Before the first draw, or in a control one row high, there is no second-to-last row to aim
  // at: count the rows that fit (at least two), so the line lands on screen, not below it.
  int32_t rows = linesOnScreen;
  if (rows < 2) rows = std::max(2, MaxVisibleLines());
  int32_t top = mscrollPosition;
  if (line < firstLine) {
    top = rowOf(line);
  } else if (line > firstLine + rows - 2) {
    top = rowOf(line - rows + 2);
  }
  const int32_t gutter = LineNumOffset();
  int32_t x = gutter, y = 0;
  XYAtCharPos(offset, line, x, y);
  int32_t left = mScrollPositionX;
  if (x < gutter || x >= Width()) {
    // A text area narrower than the margin would push the position out of view again.
    const int32_t area = Width() - gutter;
    const int32_t margin = RightScrollMargin < area ? RightScrollMargin : area / 2;
    left = mScrollPositionX + x - (Width() - margin);
  }
  changeScrollValues(left, top);
}
