// ActionBar's painting: a two-tone strip, 30-pixel cells with a raised or pressed look, glyphs
// drawn pixel by pixel, custom icons, the caption and the resize grip. Reads the bar's state only.
#include "controls/ActionBar.h"

#include "framework/Graphics.h"
#include "framework/SystemColors.h"

namespace {

// Strip, outline and pressed-cell colours shared by every draw helper below.
const Color kStripTop = Color::FromRGB(0xFBFBFB);
const Color kStripBottom = Color::FromRGB(0xE6E5E5);
const Color kOutline = Color::FromRGB(0xA5A4A5);
const Color kHighlight = Color::FromRGB(0xF2F3F2);
const Color kGlyph = Color::FromRGB(0x222222);
const Color kPressedTop = Color::FromRGB(0x969696);
const Color kPressedBottom = Color::FromRGB(0x888888);
const Color kPressedInner = Color::FromRGB(0x999999);
const Color kPressedEdge = Color::FromRGB(0x707070);

void Line(Graphics& g, Color c, int x1, int y1, int x2, int y2) {
  g.ForeColor(c);
  g.DrawLine(x1, y1, x2, y2);
}

void Fill(Graphics& g, Color c, int x, int y, int w, int h) {
  g.ForeColor(c);
  g.FillRect(x, y, w, h);
}

// The gear (10 x 10) and its pop-up arrow (5 x 3); '.' leaves the pixel alone.
const char* const kGear[] = {
    "....KK....", ".TRBLLBRT.", ".RFFFFFFR.", ".BMRBBRMB.", "FMRBEEBRMF",
    "FMRBEEBRMF", ".BMRBBRMB.", ".RFFFFFFR.", ".TRBLLBRT.", "....KK....",
};
const char* const kArrow[] = {"AKKKA", ".AKA.", "..A.."};

// Only T, B and E turn darker when pressed; the other letters keep one colour, and any letter not
// listed, including A, falls to the default.
Color GearColor(char letter, bool pressed) {
  switch (letter) {
    case 'K': return Color::FromRGB(0x323131);
    case 'L': return Color::FromRGB(0x393838);
    case 'F': return Color::FromRGB(0x3F3E3F);
    case 'M': return Color::FromRGB(0x494844);
    case 'R': return Color::FromRGB(0x545454);
    case 'T': return Color::FromRGB(pressed ? 0x606060 : 0x828284);
    case 'B': return Color::FromRGB(pressed ? 0x808080 : 0xB6B6B6);
    case 'E': return Color::FromRGB(pressed ? 0x888888 : 0xEEEEEE);
    default: return Color::FromRGB(0x828284);  // 'A'
  }
}

// Each row is read up to its terminating NUL, so rows may differ in length; the grid's top-left
// pixel lands at left, top.
void DrawGrid(Graphics& g, const char* const* rows, int rowCount, int left, int top, bool pressed) {
  for (int r = 0; r < rowCount; ++r)
    for (int c = 0; rows[r][c]; ++c)
      if (rows[r][c] != '.') g.Pixel(left + c, top + r, GearColor(rows[r][c], pressed));
}

}  // namespace

// Order matters: the strip goes down first so buttons paint over it, and the border comes last so
// the outline covers every cell edge.
void ActionBar::OnPaint(Graphics& g) {
  gDrawControlBar(g);
  if (mHasResizeThumb) gDrawResizeThumb(g);
  if (mHasAddButton) gDrawAddButton(g);
  if (mHasRemovebutton) gDrawRemoveButton(g);
  if (mHasActionMenu) gDrawActionButton(g);
  gDrawCustomButtons(g);
  gDrawBorder(g);
}

// Everything is measured from the bottom: a 10-row upper band and a 12-row lower band fill the
// last 22 rows, so a taller bar leaves its top rows unfilled.
void ActionBar::gDrawControlBar(Graphics& g) {
  int w = g.Width(), h = g.Height();
  Fill(g, kStripTop, 0, h - 22, w, 10);
  Fill(g, kStripBottom, 0, h - 12, w, 12);
}

void ActionBar::gDrawBorder(Graphics& g) {
  g.ForeColor(kOutline);
  g.DrawRect(0, 0, Width(), Height());
}

void ActionBar::gDrawResizeThumb(Graphics& g) {
  int w = g.Width(), h = g.Height();
  // Three dark grip lines, each paired with a highlight one pixel right and one pixel lower for an
  // etched look.
  for (int dx : {12, 9, 6}) Line(g, kGlyph, w - dx, h - 16, w - dx, h - 7);
  for (int dx : {11, 8, 5}) Line(g, kHighlight, w - dx, h - 15, w - dx, h - 6);
}

// A raised cell draws only its right-hand separator at x + 30; a pressed cell repaints the whole
// 30-pixel width in darker tones.
void ActionBar::gDrawCell(Graphics& g, int x, bool pressed, Cell cell) {
  int h = g.Height();
  bool addOrRemove = cell == Cell::Add || cell == Cell::Remove;
  if (!pressed) {
    Line(g, kHighlight, x + 29, h - 21, x + 29, h - 1);
    Line(g, kOutline, x + 30, h - 22, x + 30, h);
    if (!addOrRemove) Line(g, kHighlight, x + 31, h - 21, x + 31, h - 1);
    return;
  }
  Fill(g, kPressedTop, x, h - 22, 30, 10);
  Fill(g, kPressedBottom, x, h - 12, 30, 12);
  if (addOrRemove) Line(g, kPressedInner, x + 29, h - 21, x + 29, h - 1);
  // The add cell starts at x 0, where the border's left edge already closes it.
  if (cell != Cell::Add) Line(g, kPressedEdge, x, h - 22, x, h);
  Line(g, kPressedEdge, x + 30, h - 22, x + 30, h);
  // The pressed top edge sits one row above the 22-row strip.
  Line(g, kPressedEdge, x, h - 23, x + 30, h - 23);
}

void ActionBar::gDrawAddButton(Graphics& g) {
  int h = g.Height();
  // Pressed only while held and hovered, so dragging off redraws the button raised.
  bool pressed = mouseDownOnAddButton && mouseOverAddButton;
  gDrawCell(g, 0, pressed, Cell::Add);
  if (!pressed) {
    Line(g, kHighlight, 15, h - 6, 16, h - 6);
    Line(g, kHighlight, 11, h - 10, 14, h - 10);
    Line(g, kHighlight, 17, h - 10, 20, h - 10);
  }
  // Drawn whether pressed or not, so the separator keeps its highlight beside a pressed cell.
  Line(g, kHighlight, 31, h - 21, 31, h - 1);
  // A 2 x 10 bar crossing a 10 x 2 bar forms the plus sign; the remove button reuses the
  // horizontal bar as its minus sign.
  Fill(g, kGlyph, 15, h - 16, 2, 10);
  Fill(g, kGlyph, 11, h - 12, 10, 2);
}

void ActionBar::gDrawRemoveButton(Graphics& g) {
  int h = g.Height(), x = RemoveLeft();
  bool pressed = mouseDownOnRemoveButton && mouseOverRemoveButton;
  gDrawCell(g, x, pressed, Cell::Remove);
  if (!pressed) Line(g, kHighlight, x + 11, h - 10, x + 20, h - 10);
  Line(g, kHighlight, x + 31, h - 21, x + 31, h - 1);
  Fill(g, kGlyph, x + 11, h - 12, 10, 2);
}

void ActionBar::gDrawActionButton(Graphics& g) {
  int h = g.Height(), x = ActionLeft();
  // Uses the held flag alone, since the action button has no hover tracking.
  gDrawCell(g, x, mouseDownOnActionButton, Cell::Action);
  DrawGrid(g, kGear, 10, x + 8, h - 16, mouseDownOnActionButton);
  DrawGrid(g, kArrow, 3, x + 22, h - 12, mouseDownOnActionButton);
}

void ActionBar::gDrawCustomButtons(Graphics& g) {
  for (size_t i = 0; i < customButtons.size(); ++i) {
    int x = CustomLeft(int(i));
    // mouseOverCustomButton stays -1 unless a held button is still under the pointer, so at most
    // one custom cell looks pressed.
    gDrawCell(g, x, mouseOverCustomButton == int(i), Cell::Custom);
    // Icons are placed at a fixed y of 5, not measured from the bottom like the cells.
    if (auto icon = customButtons[i]->icon()) g.DrawPicture(*icon, x + 10, 5);
  }
  // Caption starts 10 pixels past the last slot: three standard buttons and one custom give 120,
  // so the text starts at x 130.
  int xEnd = 30 * (StandardButtonCount() + int(customButtons.size()));
  g.ForeColor(SystemColors::Text());
  g.DrawString(mtext, xEnd + 10, g.Height() - 6);
}
