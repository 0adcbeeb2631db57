/*
 * Sets a Graphics up with the editor's font, size and plain style, then hands it to a new printer
 * together with the editor's buffer, line table, text colour and invisible-character setting.
 * DrawBlock paints one line at a time through the line's PrinterPaint, which answers the rows it
 * used. Beside each line it draws the number and a separator in a gutter column, and it moves the
 * baseline down by rows times the text height. It stops at the rectangle's bottom or the page's
 * height and answers the last line drawn, so the caller can pass the next index to the following
 * page.
 */
#include "editor/control/CodeEditFieldPrinter.h"

#include "editor/control/CodeEditField.h"
#include "editor/model/DataRange.h"
#include "editor/model/GapBuffer.h"
#include "editor/model/LineManager.h"
#include "framework/Graphics.h"
#include "framework/Numbers.h"
#include "framework/Thread.h"

#include <algorithm>
#include <string>

namespace {

const Color kNumberColor = Color::FromRGB(0x888888);
const Color kSeparatorColor = Color::FromRGB(0xCCCCCC);

}  // namespace

std::shared_ptr<CodeEditFieldPrinter> CodeEditField::CodeEditFieldPrinterFor(Graphics& g) {
  g.TextFont(TextFont());
  g.TextSize(TextSize());
  g.Bold(false);
  g.Italic(false);
  g.Underline(false);
  return std::make_shared<CodeEditFieldPrinter>(&g, TextStorage(), lines(), TextColor(), DisplayInvisibleCharacters());
}

CodeEditFieldPrinter::CodeEditFieldPrinter(Graphics* g, std::shared_ptr<GapBuffer> storage,
                                           std::shared_ptr<LineManager> lines, Color defaultColor,
                                           bool displayInvisible)
    : defaultColor(defaultColor),
      displayInvisible(displayInvisible),
      g(g),
      lines(std::move(lines)),
      TextStorage(std::move(storage)) {}

int32_t CodeEditFieldPrinter::DrawBlock(int32_t x, int32_t y, int32_t width, int32_t height,
                                        const std::shared_ptr<DataRange>& range, bool wrap, bool lineNumbers) {
  if (!g || !lines || !TextStorage) return -1;
  const int32_t first = range ? range->offset() : 0;
  const int32_t last = range ? range->offset() + range->length() : lines->Count() - 1;
  // The column is as wide as the span's last index, a point and a little room.
  const int32_t column = lineNumbers ? Numbers::RealToInt32(g->StringWidth(std::to_string(last) + ".") + 4) : 0;
  const int32_t left = x + column;
  const int32_t textWidth = width - column;
  // The measuring bottom is clamped to the Graphics height, so a rectangle taller than the page
  // still stops wrapped lines at the page edge.
  const int32_t bottom = std::min(y + height, g->Height());
  int32_t baseline = y + g->TextAscent();
  std::unique_ptr<Graphics> measure;
  bool drewAny = false;
  for (int32_t i = first; i <= last; ++i) {
    auto line = lines->getLine(i);
    if (!line) continue;
    const int32_t rowHeight = g->TextHeight();
    // The block's first line is always drawn, even when its rows overflow, so each call draws at
    // least one line.
    if (wrap && drewAny) {
      // Rows that would fall below the block are never drawn: the whole line waits for the next one.
      if (!measure) measure = g->MeasuringCopy();
      const int32_t rows = RowsOf(*line, *measure, left, baseline, textWidth, wrap);
      // Example: baseline 700, row height 14, 3 rows, bottom 720 gives 700 + 28 = 728 > 720, so
      // the line is not drawn and becomes the next block's first.
      if (baseline + (rows - 1) * rowHeight > bottom) return i - 1;
    }
    // At least one row is counted even when PrinterPaint answers 0, so the baseline always moves
    // down.
    const int32_t rows = std::max<int32_t>(
        1, line->PrinterPaint(*TextStorage, *g, left, baseline, textWidth, defaultColor, displayInvisible, wrap));
    drewAny = true;
    if (lineNumbers) {
      // The number is drawn plain, whatever style the line's paint left set.
      g->Bold(false);
      g->Italic(false);
      g->Underline(false);
      const std::string number = std::to_string(i + 1);
      g->ForeColor(kNumberColor);
      // The number is right-aligned: it ends a point's width plus 2 pixels left of the text,
      // because the point is measured but not drawn.
      g->DrawString(number, Numbers::RealToInt32(left - g->StringWidth(number + ".") - 2), baseline);
      g->ForeColor(kSeparatorColor);
      const int32_t top = baseline - g->TextAscent();
      // The separator sits 2 pixels left of the text and runs down all the rows of the line.
      g->DrawLine(left - 2, top, left - 2, top + rows * rowHeight);
    }
    baseline += rows * rowHeight;
    // The line just drawn counts as drawn even when its last row passed the bottom.
    if (baseline > y + height || baseline > g->Height()) return i;
    // Yields between lines so that other threads keep running during a long print.
    Thread::YieldPoint();
  }
  // Every line through last was drawn, or passed over if the table had no such line.
  return last;
}

int32_t CodeEditFieldPrinter::RowsOf(TextLine& line, Graphics& measure, int32_t left, int32_t baseline,
                                     int32_t textWidth, bool wrap) {
  return std::max<int32_t>(
      1, line.PrinterPaint(*TextStorage, measure, left, baseline, textWidth, defaultColor, displayInvisible, wrap));
}
