// CodeEditFieldPrinter: draws an editor's lines onto any Graphics (a printer page, a PDF page, an
// image), one block of lines into one rectangle per call, optionally numbered and with long lines
// wrapped, and answers the last line it drew so the caller can go on with the next page. It reads
// the editor's own buffer and line table at the time of each call and copies nothing; page setup
// and the page loop are the caller's. It never changes the text.
#pragma once

#include "framework/Color.h"

#include <cstdint>
#include <memory>

class DataRange;
class GapBuffer;
class Graphics;
class LineManager;
class TextLine;

class CodeEditFieldPrinter {
public:
  // g may be null (every DrawBlock then answers -1); otherwise it must outlive the printer.
  CodeEditFieldPrinter(Graphics* g, std::shared_ptr<GapBuffer> storage, std::shared_ptr<LineManager> lines,
                       Color defaultColor, bool displayInvisible);

  // Draws lines range.offset to range.offset + range.length, both included (every line without a
  // range), from the rectangle's top down, and answers the index of the last line drawn; -1
  // without a Graphics. A line whose wrapped rows would run below the rectangle is left for the
  // next block, unless it is the block's first line. Indices outside the table are passed over.
  int32_t DrawBlock(int32_t x, int32_t y, int32_t width, int32_t height, const std::shared_ptr<DataRange>& range,
                    bool wrap, bool lineNumbers);

protected:
  Color defaultColor;
  bool displayInvisible = false;
  Graphics* g = nullptr;
  std::shared_ptr<LineManager> lines;
  std::shared_ptr<GapBuffer> TextStorage;

private:
  // How many rows the line takes at that width (measured, not drawn).
  int32_t RowsOf(TextLine& line, Graphics& measure, int32_t left, int32_t baseline, int32_t textWidth, bool wrap);
};
