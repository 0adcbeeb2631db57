/*
 * Tests how a TextLine paints its runs onto a Picture and what it keeps from doing so. Pixels are
 * compared with strings drawn directly at the x where each run should land, the widths the line
 * reports are checked against Graphics measurements, and the static measure counter shows whether
 * kept run widths were reused; each test calls ResetCounts just before the paint it counts.
 * Further tests cover placeholder boxes under a selection, the folded-line trail marker swapped in
 * through EditFieldGlobals, the colour helpers, prefix widths, row wrapping in PrinterPaint, and
 * screen widths kept apart from a 1200 dpi page. The last group checks that one typed key forgets
 * only the width of the run it touches.
 */
#include "editor/highlight/HighlightDefinition.h"
#include "editor/model/EditFieldGlobals.h"
#include "editor/model/GapBuffer.h"
#include "editor/model/TextLine.h"
#include "framework/Graphics.h"
#include "framework/Picture.h"
#include "framework/SystemColors.h"

#include "support/RecordingPage.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Every paint uses this blue so that drawn pixels stand apart from the white of a fresh canvas.
const Color kInk = RGB(0, 0, 200);

// A buffer and one line over all of it.
struct OneLine {
  GapBuffer buffer;
  std::shared_ptr<TextLine> line;
  // delimiter is the count of trailing line-end characters inside the text, and the last
  // constructor argument is the tab width. A tab therefore takes the room of four spaces, which
  // the invisibles test measures as "    ".
  explicit OneLine(const std::string& text, int32_t delimiter = 0) {
    buffer.setText(text);
    line = std::make_shared<TextLine>(0, buffer.Length(), delimiter, 4);
  }
};

std::shared_ptr<Picture> Canvas(int w = 240, int h = 40) { return std::make_shared<Picture>(w, h); }

// Walks only a's dimensions and compares RGB values, so both pictures must be the same size.
bool SamePixels(Picture& a, Picture& b) {
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (a.Graphics().Pixel(x, y).ToRGB() != b.Graphics().Pixel(x, y).ToRGB()) return false;
    }
  }
  return true;
}

// Relies on a new Picture reading back as white (0xFFFFFF) wherever nothing was drawn.
bool Blank(Picture& p) {
  for (int y = 0; y < p.Height(); ++y) {
    for (int x = 0; x < p.Width(); ++x) {
      if (p.Graphics().Pixel(x, y).ToRGB() != 0xFFFFFF) return false;
    }
  }
  return true;
}

// Draws strings where the line should put them, for comparison.
void Expect(Picture& p, std::initializer_list<std::tuple<std::string, double, Color>> strings, int y) {
  Graphics& g = p.Graphics();
  for (const auto& [text, x, colour] : strings) {
    g.ForeColor(colour);
    // x is truncated to a whole pixel, so a pixel match holds only if the line also draws each run
    // at the truncated position.
    g.DrawString(text, static_cast<int>(x), y);
  }
}

// The colour of the invisible-character marks: the system highlight colour darkened by 50 per
// channel.
const Color Mark() { return EditFieldGlobals::DarkerColor(SystemColors::Highlight(), 50); }

// A definition holding only the <#...#> placeholder pattern and a default context. EXPECT_TRUE
// records a failed load without stopping, so the definition is returned either way.
std::shared_ptr<HighlightDefinition> PlaceholderDefinition() {
  auto d = std::make_shared<HighlightDefinition>();
  EXPECT_TRUE(d->loadFromXml(R"(<highlightDefinition version="1.2"><name>P</name>
      <placeholders highlightColor="#1F3A93">&lt;#([^#\r\n]+)#&gt;</placeholders>
      <contexts defaultColor="#000000" caseSensitive="no"></contexts></highlightDefinition>)"));
  return d;
}

}  // namespace

// The last Paint argument decides whether leading blanks take room. With true, "W" lands at 10 +
// 2*space; with false it lands at x 10 and the width drops to the letter alone. The "\r" line end
// draws nothing while invisibles are off.
TEST(TextLinePaint, LeadingBlanksTakeRoomButAreNotDrawn) {
  OneLine l("  W\r", 1);
  auto pic = Canvas(), expected = Canvas();
  Graphics& g = pic->Graphics();
  const double space = g.StringWidth(" ");
  const double letter = g.StringWidth("W");
  l.line->Paint(l.buffer, g, 10, 20, kInk, false, 0, 0, true);
  Expect(*expected, {{"W", 10 + 2 * space, kInk}}, 20);
  EXPECT_FALSE(Blank(*pic));
  EXPECT_TRUE(SamePixels(*pic, *expected));
  // TotalWidth is truncated to int32_t, so the expected sum is cast the same way.
  EXPECT_EQ(l.line->TotalWidth(), static_cast<int32_t>(2 * space + letter));

  auto skipped = Canvas(), expectedSkipped = Canvas();
  l.line->Paint(l.buffer, skipped->Graphics(), 10, 20, kInk, false, 0, 0, false);
  Expect(*expectedSkipped, {{"W", 10, kInk}}, 20);
  EXPECT_TRUE(SamePixels(*skipped, *expectedSkipped));
  EXPECT_EQ(l.line->TotalWidth(), static_cast<int32_t>(letter));
}

// With invisibles on, each blank is drawn as a mark in Mark() colour at the start of the room it
// takes. The tab's room is four spaces wide, and the line-end mark adds its own width to
// TotalWidth.
TEST(TextLinePaint, InvisiblesAreDrawnAsMarksInTheRoomOfWhatTheyStandFor) {
  OneLine l("a b\tc\r", 1);
  auto pic = Canvas(), expected = Canvas();
  Graphics& g = pic->Graphics();
  const double a = g.StringWidth("a"), sp = g.StringWidth(" "), b = g.StringWidth("b"), tab = g.StringWidth("    ");
  const double c = g.StringWidth("c");
  l.line->Paint(l.buffer, g, 0, 20, kInk, true, 0, 0, true);
  Expect(*expected,
         {{"a", 0, kInk},
          {"\u00B7", a, Mark()},
          {"b", a + sp, kInk},
          {"\u279D", a + sp + b, Mark()},
          {"c", a + sp + b + tab, kInk},
          {"\u00B6", a + sp + b + tab + c, Mark()}},
         20);
  EXPECT_TRUE(SamePixels(*pic, *expected));
  EXPECT_EQ(l.line->TotalWidth(), static_cast<int32_t>(a + sp + b + tab + c + g.StringWidth("\u00B6")));
}

// The first paint measures every run. A second paint with the same settings measures nothing,
// turning invisibles on measures each run once more, and so does a new text size, even a
// fractional one.
TEST(TextLinePaint, AnUnchangedLineIsPaintedWithoutMeasuring) {
  OneLine l("select a,\tb from t\n", 1);
  auto pic = Canvas();
  Graphics& g = pic->Graphics();
  l.line->Paint(l.buffer, g, 0, 20, kInk, false, 0, 0, true);
  // The run count after a paint is the number of measurements a full re-measure costs.
  const size_t runs = l.line->Words().size();
  Graphics::ResetCounts();
  l.line->Paint(l.buffer, g, 0, 20, kInk, false, 0, 0, true);
  EXPECT_EQ(Graphics::MeasureCount(), 0);
  l.line->Paint(l.buffer, g, 0, 20, kInk, true, 0, 0, true);
  EXPECT_EQ(Graphics::MeasureCount(), static_cast<int64_t>(runs));
  Graphics::ResetCounts();
  g.TextSize(10.5);  // a fractional size still hits the cache the second time
  l.line->Paint(l.buffer, g, 0, 20, kInk, true, 0, 0, true);
  EXPECT_EQ(Graphics::MeasureCount(), static_cast<int64_t>(runs));
  Graphics::ResetCounts();
  l.line->Paint(l.buffer, g, 0, 20, kInk, true, 0, 0, true);
  EXPECT_EQ(Graphics::MeasureCount(), 0);
}

// y = -5 puts the row above the canvas and 30 + TextHeight + 1 puts it below, so nothing is drawn.
// The runs are still measured, which is why the later visible paint measures nothing.
TEST(TextLinePaint, ALineOutsideTheContextDrawsNothingButKeepsItsWidths) {
  OneLine l("hidden words");
  auto pic = Canvas(200, 30);
  Graphics& g = pic->Graphics();
  l.line->Paint(l.buffer, g, 0, -5, kInk, false, 0, 0, true);
  l.line->Paint(l.buffer, g, 0, 30 + g.TextHeight() + 1, kInk, false, 0, 0, true);
  EXPECT_TRUE(Blank(*pic));
  EXPECT_EQ(l.line->TotalWidth(), static_cast<int32_t>(g.StringWidth("hidden") + g.StringWidth(" ") +
                                                       g.StringWidth("words")));
  Graphics::ResetCounts();
  l.line->Paint(l.buffer, g, 0, 20, kInk, false, 0, 0, true);
  EXPECT_EQ(Graphics::MeasureCount(), 0);
  EXPECT_FALSE(Blank(*pic));
}

// Selection (0, 8) covers the 8 characters of "<#name#>" exactly, so the placeholder counts as
// selected whole; (2, 20) starts inside it, so it is selected only in part.
TEST(TextLinePaint, APlaceholderSelectedWholeIsDarkenedAndItsLabelInverted) {
  auto definition = PlaceholderDefinition();
  OneLine l("<#name#> x");
  l.line->Highlight(definition.get(), l.buffer, nullptr, Color());
  ASSERT_TRUE(l.line->HasPlaceholders());
  // The fill colour the paint is expected to use for a placeholder box.
  const Color box = RGB(0xE9, 0xEF, 0xFA);
  auto paint = [&](int32_t selStart, int32_t selLength) {
    auto pic = Canvas();
    l.line->Paint(l.buffer, pic->Graphics(), 0, 20, kInk, false, selStart, selLength, true);
    return pic;
  };
  auto whole = paint(0, 8);
  auto part = paint(2, 20);
  Graphics& g = whole->Graphics();
  // Vertical middle of the text row: the baseline 20 minus the ascent gives the row's top, and
  // half the text height is added to that.
  const int mid = 20 - g.TextAscent() + g.TextHeight() / 2;
  // Inside the box (x 4), a whole selection darkens the fill by 50; at its left edge (x 0) the
  // darkening is 80 when the placeholder is selected whole and 30 when it is not.
  EXPECT_EQ(g.Pixel(4, mid).ToRGB(), EditFieldGlobals::DarkerColor(box, 50).ToRGB());
  EXPECT_EQ(g.Pixel(0, mid).ToRGB(), EditFieldGlobals::DarkerColor(box, 80).ToRGB());
  EXPECT_EQ(part->Graphics().Pixel(4, mid).ToRGB(), box.ToRGB());
  EXPECT_EQ(part->Graphics().Pixel(0, mid).ToRGB(), EditFieldGlobals::DarkerColor(box, 30).ToRGB());
  // The label colour #1F3A93 inverted is #E0C56C: only an inverted label is redder than the box.
  const int labelLeft = static_cast<int>(g.StringWidth("  ")), labelRight = labelLeft + 30;
  auto reddest = [&](Picture& p) {
    int best = 0;
    for (int y = 20 - g.TextAscent(); y < 20; ++y) {
      for (int x = labelLeft; x < labelRight; ++x) best = std::max<int>(best, p.Graphics().Pixel(x, y).Red);
    }
    return best;
  };
  // DarkerColor subtracts per channel, so the darkened box's red is 0xE9 - 50 = 183, below 200.
  // Red above 200 can only come from the inverted label's 0xE0 = 224.
  EXPECT_GT(reddest(*whole), 200);
  EXPECT_LT(reddest(*part), 240);
  // The box is wider than the label padded with two spaces on each side.
  EXPECT_GT(l.line->TotalWidth(), static_cast<int32_t>(g.StringWidth("  name  ")));
}

// A folded line gets a trail marker. The source picture's left half is the red image and its right
// half is the mask, so the marker drawn is 4 by 4.
TEST(TextLinePaint, AFoldedLineEndsWithTheMarker) {
  auto source = std::make_shared<Picture>(8, 4);
  source->Graphics().ForeColor(RGB(255, 0, 0));
  source->Graphics().FillRect(0, 0, 4, 4);
  source->Graphics().ForeColor(RGB(0, 0, 0));
  source->Graphics().FillRect(4, 0, 4, 4);  // the right half is the mask: all opaque
  EditFieldGlobals::SetTrailMarkerSourceForTests([source] { return source; });
  OneLine l("BEGIN");
  l.line->folded = true;
  auto pic = Canvas();
  Graphics& g = pic->Graphics();
  l.line->Paint(l.buffer, g, 0, 20, kInk, false, 0, 0, true);
  // The marker starts 3 pixels past the line's text and is centred in the row: top + (TextHeight -
  // 4) / 2 + 1.
  const int x = l.line->TotalWidth() + 3;
  const int y = static_cast<int>((20 - g.TextAscent()) + (g.TextHeight() - 4) / 2.0 + 1);
  // Both the marker's first pixel and x + 3, y + 3 are red; x + 4 is white, so only the left half
  // is drawn, and the pixel before the marker stays white.
  EXPECT_EQ(g.Pixel(x, y).ToRGB(), 0xFF0000u);
  EXPECT_EQ(g.Pixel(x + 3, y + 3).ToRGB(), 0xFF0000u);
  EXPECT_EQ(g.Pixel(x + 4, y).ToRGB(), 0xFFFFFFu);
  EXPECT_EQ(g.Pixel(x - 1, y).ToRGB(), 0xFFFFFFu);

  // Without the picture the line is painted all the same, with no marker.
  EditFieldGlobals::SetTrailMarkerSourceForTests([] { return std::shared_ptr<Picture>(); });
  auto bare = Canvas();
  l.line->Paint(l.buffer, bare->Graphics(), 0, 20, kInk, false, 0, 0, true);
  EXPECT_EQ(bare->Graphics().Pixel(x, y).ToRGB(), 0xFFFFFFu);
  EXPECT_FALSE(Blank(*bare));
  // Clears the override so the following tests read the marker from the bundle.
  EditFieldGlobals::SetTrailMarkerSourceForTests(nullptr);
}

// The bundled marker is 20 by 11. A second call returns the same shared pointer, so the image is
// loaded once and kept; a null source gives no picture.
TEST(TextLinePaint, TheBundleMarkerIsTheLeftHalfMaskedByTheRightHalf) {
  auto marker = EditFieldGlobals::BlockFoldedTrailImage();
  ASSERT_TRUE(marker);
  EXPECT_EQ(marker->Width(), 20);
  EXPECT_EQ(marker->Height(), 11);
  EXPECT_EQ(EditFieldGlobals::BlockFoldedTrailImage(), marker);
  EXPECT_EQ(EditFieldGlobals::loadMaskedPicture(nullptr), nullptr);
}

// DarkerColor subtracts the amount from each channel and clamps at 0 (30 - 50 becomes 0); an
// amount of 0 leaves the colour unchanged. InvertColor takes 255 minus each channel, so 100
// becomes 155.
TEST(TextLinePaint, ColoursDarkenAndInvertWithinRange) {
  EXPECT_EQ(EditFieldGlobals::DarkerColor(RGB(100, 30, 0), 50), RGB(50, 0, 0));
  EXPECT_EQ(EditFieldGlobals::DarkerColor(RGB(100, 30, 0), 0), RGB(100, 30, 0));
  EXPECT_EQ(EditFieldGlobals::InvertColor(RGB(0, 100, 255)), RGB(255, 155, 0));
}

// TextWidth(n) is the width of the first n characters, and -1 asks for the whole line.
TEST(TextLinePaint, TextWidthMeasuresAPrefixFromTheRuns) {
  auto definition = PlaceholderDefinition();
  OneLine l("abcd <#p#> ef");
  auto pic = Canvas();
  Graphics& g = pic->Graphics();
  EXPECT_EQ(l.line->TextWidth(l.buffer, g, false, 0), 0);
  // Before highlighting, a plain cut makes "abcd" one run, and n 2 cuts that run inside to give
  // the width of "ab".
  EXPECT_FLOAT_EQ(l.line->TextWidth(l.buffer, g, false, 2), static_cast<float>(g.StringWidth("ab")));  // plain cut first
  l.line->Highlight(definition.get(), l.buffer, nullptr, Color());
  const float head = static_cast<float>(g.StringWidth("abcd") + g.StringWidth(" "));
  // In "abcd <#p#> ef" the placeholder starts at 5. n = 6 reaches only its "<", yet the whole box
  // ("  p  ") is counted: a placeholder is never measured in part.
  EXPECT_FLOAT_EQ(l.line->TextWidth(l.buffer, g, false, 6), head + static_cast<float>(g.StringWidth("  p  ")));
  l.line->Paint(l.buffer, g, 0, 20, kInk, false, 0, 0, true);
  Graphics::ResetCounts();
  // After a paint, the whole-line width comes from the kept widths without a single measurement.
  EXPECT_EQ(l.line->TextWidth(l.buffer, g, false, -1), static_cast<float>(l.line->TotalWidth()));
  EXPECT_EQ(Graphics::MeasureCount(), 0);
  OneLine empty("");
  EXPECT_EQ(empty.line->TextWidth(empty.buffer, g, false, -1), 0);
}

// PrinterPaint returns the number of rows it used. A width of "alpha beta " leaves "gamma" for a
// second row. With the last argument false, the same line takes one row at that width.
TEST(TextLinePaint, PrinterPaintWrapsRunsOntoRows) {
  OneLine l("alpha beta gamma");
  auto pic = Canvas(400, 200);
  Graphics& g = pic->Graphics();
  const int whole = static_cast<int>(std::ceil(g.StringWidth("alpha beta gamma")));
  EXPECT_EQ(l.line->PrinterPaint(l.buffer, g, 0, 20, whole + 10, kInk, false, true), 1);
  const int two = static_cast<int>(std::ceil(g.StringWidth("alpha beta ")));
  EXPECT_EQ(l.line->PrinterPaint(l.buffer, g, 0, 20, two, kInk, false, true), 2);
  EXPECT_EQ(l.line->PrinterPaint(l.buffer, g, 0, 20, two, kInk, false, false), 1);
  // One run wider than a row is cut where it reaches the row's width and goes on below.
  OneLine longRun("abcdefghijklmnopqrstuvwxyz");
  const int third = static_cast<int>(std::ceil(g.StringWidth("abcdefghij")));
  // 26 letters at a row width of 10 letters need at least 3 rows; the cutting happens only while
  // printing, so the line's single run stays whole.
  EXPECT_GE(longRun.line->PrinterPaint(longRun.buffer, g, 0, 20, third, kInk, false, true), 3);
  EXPECT_EQ(longRun.line->Words().size(), 1u);  // the line's own run is never cut
}

// At a row width of 1 or 0 no character fits, yet each of the 10 characters of "wide words" still
// takes a row of its own, so printing ends after 10 rows instead of looping.
TEST(TextLinePaint, PrinterPaintFinishesWhenNotOneCharacterFitsARow) {
  OneLine l("wide words");
  auto pic = Canvas(400, 400);
  Graphics& g = pic->Graphics();
  EXPECT_EQ(l.line->PrinterPaint(l.buffer, g, 0, 20, 1, kInk, false, true), 10);
  EXPECT_EQ(l.line->PrinterPaint(l.buffer, g, 0, 20, 0, kInk, false, true), 10);
  EXPECT_EQ(l.line->PrinterPaint(l.buffer, g, 0, 20, 1, kInk, false, false), 1);
}

namespace {

// Prints the line on a fresh 1200 dpi page, wrapped at the width of its first words there.
std::vector<DrawnText> Print(OneLine& l, int* rows = nullptr) {
  // A 20000 by 20000 page at 1200 dpi, whose engine records every string drawn.
  RecordingPage page(20000, 20000, 1200);
  QPainter painter(&page);
  Graphics g(painter, 20000, 20000);
  g.TextSize(12);
  // Wrapping at the width of "SELECT name, " on this page forces the 31-character line onto two or
  // more rows.
  const int wrap = static_cast<int>(std::ceil(g.StringWidth("SELECT name, ")));
  const int used = l.line->PrinterPaint(l.buffer, g, 300, 400, wrap, kInk, false, true);
  if (rows) *rows = used;
  // The painter is ended before the recorded strings are read from the page engine.
  painter.end();
  return page.engine.texts;
}

}  // namespace

// Widths measured on screen are no use on a finer page: a line drawn on screen first prints where
// a line never drawn does, and is drawn on screen again as before.
TEST(TextLinePaint, PrintingAfterScreenPaintMeasuresInThePagesResolution) {
  // The line printed without ever being painted on screen gives the reference strings and row
  // count.
  const std::string text = "SELECT name, amount FROM ledger";
  OneLine fresh(text);
  int freshRows = 0;
  const auto expected = Print(fresh, &freshRows);
  ASSERT_GE(freshRows, 2);

  OneLine shown(text);
  auto screen = Canvas(400, 40);
  screen->Graphics().TextSize(12);
  shown.line->Paint(shown.buffer, screen->Graphics(), 0, 20, kInk, false, 0, 0, true);
  // The screen width is kept so that it can be compared after printing.
  const int32_t screenWidth = shown.line->TotalWidth();
  {
    // Measuring a prefix on the page uses the page's widths and leaves the screen's alone.
    RecordingPage page(20000, 20000, 1200);
    QPainter painter(&page);
    Graphics g(painter, 20000, 20000);
    g.TextSize(12);
    // 12 characters reach "SELECT name,", which is measured with the page's Graphics as three
    // runs.
    EXPECT_FLOAT_EQ(shown.line->TextWidth(shown.buffer, g, false, 12),
                    static_cast<float>(g.StringWidth("SELECT") + g.StringWidth(" ") + g.StringWidth("name,")));
    Graphics::ResetCounts();
    shown.line->Paint(shown.buffer, screen->Graphics(), 0, 20, kInk, false, 0, 0, true);
    // The screen paint that follows measures nothing, so measuring on the page replaced none of
    // the widths the line kept for the screen.
    EXPECT_EQ(Graphics::MeasureCount(), 0);
  }
  int rows = 0;
  EXPECT_EQ(Print(shown, &rows), expected);
  EXPECT_EQ(rows, freshRows);

  shown.line->Paint(shown.buffer, screen->Graphics(), 0, 20, kInk, false, 0, 0, true);
  EXPECT_EQ(shown.line->TotalWidth(), screenWidth);
}

namespace {

// The widths the runs know, in order (below 0: not measured).
std::vector<double> Widths(const TextLine& line) {
  // Each run's width in run order; -1 means the run has not been measured.
  std::vector<double> out;
  for (const auto& run : line.Words()) out.push_back(run->width);
  return out;
}

}  // namespace

// "alpha beta gamma delta" cuts into 7 runs: four words and three blanks. "beta" spans offsets 6
// to 9, so offset 8 falls inside it.
TEST(TextLineWidths, AKeyTypedInARunForgetsOnlyThatRunsWidthUntilHighlightingKeepsTheRest) {
  OneLine l("alpha beta gamma delta");
  auto picture = Canvas();
  l.line->Highlight(nullptr, l.buffer, nullptr, kInk);
  l.line->Paint(l.buffer, picture->Graphics(), 0, 20, kInk, false, -1, 0, true);
  const auto measured = Widths(*l.line);
  ASSERT_EQ(measured.size(), 7u);
  ASSERT_TRUE(l.line->AllRunsMeasured(picture->Graphics(), false));

  // "beta" becomes "bexta": its run grows and forgets its width, the runs after it move.
  l.buffer.insert(8, "x");
  // The caller passes the edit on in three steps: it changes the buffer, sets the new length, and
  // then calls TextEdited(offset, removed, inserted).
  l.line->length(l.line->length() + 1);
  l.line->TextEdited(8, 0, 1);
  auto edited = Widths(*l.line);
  EXPECT_FALSE(l.line->AllRunsMeasured(picture->Graphics(), false));
  EXPECT_LT(edited[2], 0);
  edited[2] = measured[2];
  EXPECT_EQ(edited, measured);
  // Only run 2 forgets its width. "gamma" moves from offset 11 to 12 with its width kept.
  EXPECT_EQ(l.line->Words()[4]->offset(), 12);

  // Highlighting again makes the same runs but the edited one: they keep their widths.
  l.line->Highlight(nullptr, l.buffer, nullptr, kInk);
  auto again = Widths(*l.line);
  EXPECT_LT(again[2], 0);
  again[2] = measured[2];
  EXPECT_EQ(again, measured);

  // Painting measures the one run, as a line painted afresh does.
  l.line->Paint(l.buffer, picture->Graphics(), 0, 20, kInk, false, -1, 0, true);
  OneLine fresh("alpha bexta gamma delta");
  auto freshPicture = Canvas();
  fresh.line->Highlight(nullptr, fresh.buffer, nullptr, kInk);
  fresh.line->Paint(fresh.buffer, freshPicture->Graphics(), 0, 20, kInk, false, -1, 0, true);
  EXPECT_EQ(Widths(*l.line), Widths(*fresh.line));
  EXPECT_EQ(l.line->TotalWidth(), fresh.line->TotalWidth());
}

// 300 copies of "ab  " make 1200 characters and 900 runs: "ab" and two single blanks each.
TEST(TextLineWidths, AKeyTypedWhereNoTextRunTouchesBecomesARunOfItsOwnAndTheOthersKeepTheirWidths) {
  // Words between two blanks: hundreds of runs, so the line keeps marks; a key typed between two
  // blanks, or after the last one, touches no text run.
  std::string text;
  // Insert points: 3 lies between the first pair of blanks; 4*150 + 3 + 1 = 604 is the same gap in
  // group 150, shifted by the first insertion; 4*300 + 2 = 1202 is the line's end after two
  // insertions.
  for (int i = 0; i < 300; ++i) text += "ab  ";
  OneLine l(text);
  auto picture = Canvas();
  l.line->Highlight(nullptr, l.buffer, nullptr, kInk);
  l.line->Paint(l.buffer, picture->Graphics(), 0, 20, kInk, false, -1, 0, true);
  ASSERT_TRUE(l.line->AllRunsMeasured(picture->Graphics(), false));
  // Between the blanks of the first word, of the 150th (one key typed before it), and at the end.
  for (int32_t at : {3, 4 * 150 + 3 + 1, 4 * 300 + 2}) {
    auto before = Widths(*l.line);
    const auto runs = l.line->Words();
    // The new run should take the place of the first run starting at or after the insert point.
    const auto index = std::find_if(runs.begin(), runs.end(), [&](const auto& r) { return r->offset() >= at; }) - runs.begin();
    l.buffer.insert(at, "x");
    l.line->length(l.line->length() + 1);
    l.line->TextEdited(at, 0, 1);
    // RunsProblem reports any inconsistency in the runs and the marks kept over them.
    EXPECT_EQ(l.line->RunsProblem(), "") << "at " << at;
    auto words = l.line->Words();
    EXPECT_EQ(words.size(), runs.size() + 1) << "at " << at;
    // Stops before indexing runs that do not line up with the old ones.
    if (words.size() != runs.size() + 1) continue;
    EXPECT_EQ(words[index]->offset(), at);
    EXPECT_EQ(words[index]->length(), 1);
    EXPECT_EQ(words[index]->Type, TextSegment::KindText);
    // The new one-character text run is unmeasured (-1), and every other run keeps the width it
    // had.
    before.insert(before.begin() + index, -1.0);
    EXPECT_EQ(Widths(*l.line), before) << "at " << at;
    l.line->Paint(l.buffer, picture->Graphics(), 0, 20, kInk, false, -1, 0, true);
  }
  OneLine fresh(l.buffer.getText(0, l.buffer.Length()));
  auto freshPicture = Canvas();
  fresh.line->Highlight(nullptr, fresh.buffer, nullptr, kInk);
  fresh.line->Paint(fresh.buffer, freshPicture->Graphics(), 0, 20, kInk, false, -1, 0, true);
  EXPECT_EQ(l.line->TotalWidth(), fresh.line->TotalWidth());
  // Prefix widths at several offsets, including the whole length, must match a line built afresh
  // from the edited text.
  for (int32_t n : {5, 700, 1201, l.line->length()})
    EXPECT_EQ(l.line->TextWidth(l.buffer, picture->Graphics(), false, n),
              fresh.line->TextWidth(fresh.buffer, freshPicture->Graphics(), false, n));
}
