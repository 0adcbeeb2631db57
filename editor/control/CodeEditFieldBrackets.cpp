// CodeEditField: bracket matching and block framing. A bracket's partner of the same kind is found
// by walking the buffer itself, counting nesting (no copy of the text, no reversed copy; brackets in
// strings and comments count like any other), and is marked for one draw: an oval around it, or a
// coloured cell. The code block around a line is framed while the pointer is on the fold strip.
#include "editor/control/CodeEditField.h"

#include "editor/model/GapBuffer.h"
#include "editor/model/LineManager.h"
#include "editor/model/TextLine.h"
#include "editor/model/TextUnits.h"
#include "framework/Beep.h"
#include "framework/Graphics.h"
#include "framework/Numbers.h"

#include <algorithm>
#include <string_view>

namespace {

// Finds the partner of a round, square or curly bracket by walking the gap buffer's two spans in
// place while counting nesting depth, then marks it for the next draw, either as a point for
// PaintHighlightedBlock's oval or as a one-character coloured range. HighlightClosingBlock and
// HighlightOpeningBlock report each match through BlockCharsMatched, opening bracket first.
// CreateMouseOverBlockHighlight asks the line table for a block's start and end lines, stores
// their frame in MouseOverBlock and redraws.
constexpr std::u32string_view kOpen = U"([{";
constexpr std::u32string_view kClose = U")]}";

// The single character of a one-character text; 0 otherwise.
char32_t Single(const std::string& text) {
  const std::u32string units = TextUnits::ToUnits(text);
  return units.size() == 1 ? units[0] : 0;
}

}  // namespace

// The pattern is built once and cached in blockCharsPattern, with each of the six brackets escaped
// inside one character class.
bool CodeEditField::IsBlockChar(const std::string& character) {
  if (blockCharsPattern.empty()) {
    std::string pairs;
    for (size_t n = 0; n < kOpen.size(); ++n) {
      pairs += '\\';
      pairs += static_cast<char>(kOpen[n]);
      pairs += '\\';
      pairs += static_cast<char>(kClose[n]);
    }
    blockCharsPattern = "[" + pairs + "]";
  }
  return matchesRegex(blockCharsPattern, character);
}

// Takes an opening bracket at offset and looks forward for its closing partner. For "(a(b)c)" at
// offset 0, the inner "(" at 2 raises depth to 1, the ")" at 4 brings it back to 0, and the ")" at
// 6 is returned.
int32_t CodeEditField::NextBlockChar(const std::string& character, int32_t offset, std::string& found) {
  found.clear();
  const char32_t bracket = Single(character);
  const size_t n = bracket ? kOpen.find(bracket) : std::u32string_view::npos;
  // A closing bracket, any other character or a longer text answers -1 with found left empty.
  if (n == std::u32string_view::npos) return -1;
  const char32_t partner = kClose[n];
  found = std::string(1, static_cast<char>(partner));
  auto buffer = TextStorage();
  const int32_t from = offset + 1;
  // An opening bracket in the last position has nothing after it to search.
  if (from < 0 || from >= buffer->Length()) return -1;
  const auto [head, tail] = buffer->Spans(from, buffer->Length() - from);
  int32_t depth = 0, position = from;
  // position keeps counting from the head span into the tail span, so a returned value is always
  // an offset in the whole text.
  for (const UnitSpan& part : {head, tail}) {
    const int32_t found = part.Visit([&](auto units) {
      for (char32_t u : units) {
        if (u == partner) {
          if (depth == 0) return position;
          --depth;
        } else if (u == bracket) {
          ++depth;
        }
        ++position;
      }
      return -1;
    });
    if (found >= 0) return found;
  }
  return -1;
}

// Mirrors NextBlockChar: takes a closing bracket and scans backward from offset-1, tail span
// first, each span read from its end.
int32_t CodeEditField::PreviousBlockChar(const std::string& character, int32_t offset, std::string& found) {
  found.clear();
  const char32_t bracket = Single(character);
  const size_t n = bracket ? kClose.find(bracket) : std::u32string_view::npos;
  if (n == std::u32string_view::npos) return -1;
  const char32_t partner = kOpen[n];
  found = std::string(1, static_cast<char>(partner));
  auto buffer = TextStorage();
  // Offsets past the text are clamped to its length, and an offset of 0 or less leaves nothing to
  // scan.
  const int32_t before = std::min(offset, buffer->Length());
  if (before <= 0) return -1;
  const auto [head, tail] = buffer->Spans(0, before);
  int32_t depth = 0, position = before;
  for (const UnitSpan& part : {tail, head}) {
    const int32_t found = part.Visit([&](auto units) {
      for (auto it = units.rbegin(); it != units.rend(); ++it) {
        // position is decremented before the test, so it is the offset of the unit being examined.
        --position;
        if (*it == partner) {
          if (depth == 0) return position;
          --depth;
        } else if (*it == bracket) {
          ++depth;
        }
      }
      return -1;
    });
    if (found >= 0) return found;
  }
  return -1;
}

// Reverses by code unit rather than by byte, so multibyte UTF-8 characters come back whole.
std::string CodeEditField::Reverse(const std::string& text) {
  std::u32string units = TextUnits::ToUnits(text);
  std::reverse(units.begin(), units.end());
  return TextUnits::ToUtf8(units);
}

void CodeEditField::HighlightClosingBlock(const std::string& character, int32_t offset) {
  std::string partner;
  const int32_t p = NextBlockChar(character, offset, partner);
  // If no partner is found, the method returns without a beep or an event.
  if (p < 0) return;
  MarkPartner(p);
  RaiseEvent(BlockCharsMatched, character, offset, partner, p);
}

void CodeEditField::HighlightOpeningBlock(const std::string& character, int32_t offset) {
  std::string partner;
  const int32_t p = PreviousBlockChar(character, offset, partner);
  // An unmatched closing bracket beeps.
  if (p < 0) {
    Beep();
    return;
  }
  MarkPartner(p);
  RaiseEvent(BlockCharsMatched, partner, p, character, offset);
}

// The partner shows for one draw: circled (mode 0) or as a coloured cell.
void CodeEditField::MarkPartner(int32_t offset) {
  // In mode 0 only the partner's coordinates are stored, and nothing is invalidated here.
  if (HighlightMatchingBracketsMode == 0) {
    XYAtCharPos(offset, blockBeginPosX, blockBeginPosY);
    return;
  }
  const int32_t line = LineNumAtCharPos(offset);
  MatchingBlockHighlight = std::make_shared<CharSelection>(offset, 1, line, line, BracketHighlightColor);
  InvalidateLine(line);
}

void CodeEditField::PaintHighlightedBlock(Graphics& g) {
  if (!HighlightMatchingBrackets) return;
  g.PenWidth(2);
  g.PenHeight(2);
  g.ForeColor(Color::FromRGB(0x4444FF));
  // Centres a square, TextHeight+4 on each side, on the stored point by moving left half the width
  // of "(". The pen is set back to 1 afterwards for later drawing.
  const int left = Numbers::RealToInt32((blockBeginPosX - 2) - g.StringWidth("(") / 2);
  const int top = blockBeginPosY - g.TextHeight() - 1;
  const int size = g.TextHeight() + 4;
  g.DrawOval(left, top, size, size);
  g.PenWidth(1);
  g.PenHeight(1);
}

int32_t CodeEditField::OpeningBlockLineForLine(int32_t index) {
  auto table = lines();
  int32_t b = table->previousBlockStartLine(index, true);
  // The line's own number is used only when the table finds no earlier block start and the line
  // itself opens a block. Otherwise the table's value comes back unchanged.
  if (b <= 0) {
    if (auto line = table->getLine(index); line && line->isBlockStart) b = index;
  }
  return b;
}

void CodeEditField::CreateMouseOverBlockHighlight(int32_t index) {
  auto table = lines();
  auto line = table->getLine(index);
  if (!line) return;
  const int32_t s = line->isBlockStart ? index : OpeningBlockLineForLine(index);
  auto first = table->getLine(s);
  if (s < 0 || !first) return;
  int32_t x = 0, y1 = 0, y2 = 0;
  XYAtCharPos(first->offset(), s, x, y1);
  const int32_t e = table->nextBlockEndLine(s, false);
  auto last = table->getLine(e);
  if (e < 0 || !last) return;
  XYAtCharPos(last->offset(), e, x, y2);
  // For example, with H=15, y1=30 and y2=75, the frame has top 13 and height 64, reaching a little
  // above the first line and below the last.
  const int32_t H = TextHeight();
  const int32_t newY = y1 - H - 2;
  const int32_t newH = (y2 - y1) + H + 4;
  // An unchanged frame returns early, so mouse moves within the same block don't trigger a redraw
  // each time.
  if (MouseOverBlock && MouseOverBlock->y == newY && MouseOverBlock->h == newH) return;
  MouseOverBlockFrame frame;
  frame.startLine = s;
  frame.x = mLeftMarginOffset - 3;
  frame.y = newY;
  frame.w = Width() - LineNumOffset() - mLeftMarginOffset;
  frame.h = newH;
  MouseOverBlock = frame;
  Redraw(false);
}
