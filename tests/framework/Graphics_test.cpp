// Drawing primitives on pictures: exact pixel coverage, masks, text and measurement counts.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "framework/Exceptions.h"
#include "framework/Graphics.h"
#include "framework/Picture.h"

namespace {

// Colors compared against Pixel results; the framework starts a new picture white.
const Color kWhite(255, 255, 255);
const Color kBlack(0, 0, 0);
const Color kRed(255, 0, 0);

// The covered pixels of a picture as rows of '#' (not white) and '.' (white).
std::string Coverage(Picture& pic) {
  // Builds one text row per pixel row, scanning x inside y; any colour other than white counts as
  // covered.
  std::string out;
  Graphics& g = pic.Graphics();
  for (int y = 0; y < pic.Height(); ++y) {
    for (int x = 0; x < pic.Width(); ++x) out += g.Pixel(x, y) == kWhite ? '.' : '#';
    out += '\n';
  }
  return out;
}

}  // namespace

TEST(Graphics, NewPictureIsWhiteAndOwnsItsContext) {
  Picture pic(4, 3);
  EXPECT_EQ(pic.Width(), 4);
  EXPECT_EQ(pic.Height(), 3);
  // Graphics() hands back the same context object on every call.
  EXPECT_EQ(&pic.Graphics(), &pic.Graphics());
  EXPECT_EQ(pic.Graphics().Width(), 4);
  EXPECT_EQ(Coverage(pic), "....\n....\n....\n");
}

TEST(Graphics, RectOutlineStaysInsideItsBox) {
  Picture pic(6, 5);
  Graphics& g = pic.Graphics();
  g.ForeColor(kBlack);
  // The outline covers columns 1 to 4 and rows 1 to 3, so width 4 and height 3 include both edges.
  g.DrawRect(1, 1, 4, 3);
  EXPECT_EQ(Coverage(pic), "......\n.####.\n.#..#.\n.####.\n......\n");
}

TEST(Graphics, LinesCoverBothEndPoints) {
  struct Case {
    int x1, y1, x2, y2;
    const char* expected;
  } cases[] = {
      {0, 1, 3, 1, "....\n####\n....\n....\n"},
      {2, 3, 2, 0, "..#.\n..#.\n..#.\n..#.\n"},
      {0, 0, 3, 3, "#...\n.#..\n..#.\n...#\n"},
      {1, 1, 1, 1, "....\n.#..\n....\n....\n"},
  };
  for (const Case& c : cases) {
    Picture pic(4, 4);
    pic.Graphics().ForeColor(kBlack);
    // Both end points are drawn, including the single-point line from 1,1 to 1,1.
    pic.Graphics().DrawLine(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(Coverage(pic), c.expected) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
  }
}

TEST(Graphics, WidePenHangsRightAndBelow) {
  Picture pic(5, 4);
  Graphics& g = pic.Graphics();
  g.ForeColor(kBlack);
  g.PenWidth(2);
  // With a 2-pixel pen, this vertical line covers columns 1 and 2: the extra width falls to the
  // right of x, and rows stop at the end point 2.
  g.DrawLine(1, 0, 1, 2);
  EXPECT_EQ(Coverage(pic), ".##..\n.##..\n.##..\n.....\n");
}

TEST(Graphics, FillPolygonSkipsElementZero) {
  Picture pic(5, 5);
  Graphics& g = pic.Graphics();
  g.ForeColor(kBlack);
  // Element 0 (999) is skipped; the pairs from index 1 give corners (0,0), (5,0), (5,5) and (0,5),
  // filling all 25 pixels.
  g.FillPolygon({999, 0, 0, 5, 0, 5, 5, 0, 5});
  EXPECT_EQ(Coverage(pic), "#####\n#####\n#####\n#####\n#####\n");
  Picture empty(3, 3);
  // One point after the skipped element is no polygon, so nothing is drawn.
  empty.Graphics().FillPolygon({0, 1, 1});
  EXPECT_EQ(Coverage(empty), "...\n...\n...\n");
}

TEST(Graphics, FilledShapesStayInsideTheirBox) {
  Picture pic(12, 12);
  Graphics& g = pic.Graphics();
  g.ForeColor(kBlack);
  // Row 0 and column 11 lie outside the box 1..10, and the corner at (1,1) is cut off by the
  // 4-pixel rounding.
  g.FillRoundRect(1, 1, 10, 10, 4, 4);
  g.FillOval(3, 3, 6, 6);
  std::string cover = Coverage(pic);
  EXPECT_EQ(cover.substr(0, 13), "............\n");
  EXPECT_EQ(g.Pixel(6, 1), kBlack);
  EXPECT_EQ(g.Pixel(1, 1), kWhite);  // the rounded corner
  EXPECT_EQ(g.Pixel(11, 6), kWhite);
}

TEST(Graphics, MaskBlackIsOpaqueWhiteIsClearGreyBlends) {
  auto top = std::make_shared<Picture>(3, 1);
  top->Graphics().ForeColor(kRed);
  top->Graphics().FillRect(0, 0, 3, 1);
  // On the mask, black is opaque, white is clear and grey lets part of the base show through.
  Graphics& mg = top->Mask()->Graphics();
  mg.Pixel(1, 0, Color(255, 255, 255));
  mg.Pixel(2, 0, Color(0x88, 0x88, 0x88));
  EXPECT_EQ(top->Mask()->Graphics().Pixel(0, 0), kBlack);  // a new mask is opaque
  // Drawing into the picture leaves its mask alone.
  top->Graphics().ForeColor(kRed);
  top->Graphics().FillRect(0, 0, 3, 1);
  EXPECT_EQ(top->Mask()->Graphics().Pixel(1, 0), kWhite);

  Picture base(3, 1);
  // Pixel 0 shows red, pixel 1 shows the white base, and pixel 2 mixes red with white, so green
  // lands near 0x88 = 136.
  base.Graphics().DrawPicture(top, 0, 0);
  EXPECT_EQ(base.Graphics().Pixel(0, 0), kRed);
  EXPECT_EQ(base.Graphics().Pixel(1, 0), kWhite);
  Color blend = base.Graphics().Pixel(2, 0);
  EXPECT_EQ(blend.Red, 255);
  EXPECT_NEAR(blend.Green, 136, 2);
}

TEST(Graphics, DrawPictureStretchesASourceRectangle) {
  Picture src(4, 1);
  src.Graphics().ForeColor(kBlack);
  src.Graphics().FillRect(2, 0, 2, 1);
  Picture dst(4, 2);
  // Source rectangle (2,0,2,1), the black half, is stretched to fill the whole 4 by 2 destination.
  dst.Graphics().DrawPicture(src, 0, 0, 4, 2, 2, 0, 2, 1);
  EXPECT_EQ(Coverage(dst), "####\n####\n");
  std::shared_ptr<Picture> missing;
  // A null picture raises NilObjectException instead of drawing nothing.
  EXPECT_THROW(dst.Graphics().DrawPicture(missing, 0, 0), NilObjectException);
}

TEST(Graphics, TransparentPictureDropsWhitePixels) {
  Picture src(2, 1);
  src.Graphics().Pixel(0, 0, kBlack);
  // With Transparent set to 1, white source pixels are skipped, so the red below stays visible.
  src.Transparent(1);
  Picture dst(2, 1);
  dst.Graphics().ForeColor(kRed);
  dst.Graphics().FillRect(0, 0, 2, 1);
  dst.Graphics().DrawPicture(src, 0, 0);
  EXPECT_EQ(dst.Graphics().Pixel(0, 0), kBlack);
  EXPECT_EQ(dst.Graphics().Pixel(1, 0), kRed);
}

TEST(Graphics, OpenReadsBmpAndPngAndAnswersNilOtherwise) {
  QTemporaryDir dir;
  // Writes a BMP, a PNG whose second pixel has zero alpha, and a text file with a .png name.
  QImage bmp(3, 2, QImage::Format_RGB32);
  bmp.fill(qRgb(10, 20, 30));
  ASSERT_TRUE(bmp.save(dir.filePath("a.bmp"), "BMP"));
  QImage png(2, 1, QImage::Format_ARGB32);
  png.setPixel(0, 0, qRgba(0, 0, 255, 255));
  png.setPixel(1, 0, qRgba(0, 0, 255, 0));
  ASSERT_TRUE(png.save(dir.filePath("b.png"), "PNG"));
  QFile junk(dir.filePath("c.png"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a picture");
  junk.close();

  auto a = Picture::Open(dir.filePath("a.bmp").toStdString());
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Width(), 3);
  EXPECT_EQ(a->Graphics().Pixel(2, 1), Color(10, 20, 30));
  EXPECT_EQ(Picture::Open(dir.filePath("missing.bmp").toStdString()), nullptr);
  // Content that is not a picture answers null even under a picture extension.
  EXPECT_EQ(Picture::Open(dir.filePath("c.png").toStdString()), nullptr);

  auto b = Picture::Open(dir.filePath("b.png").toStdString());
  ASSERT_TRUE(b);
  Picture dst(2, 1);
  dst.Graphics().DrawPicture(b, 0, 0);
  EXPECT_EQ(dst.Graphics().Pixel(0, 0), Color(0, 0, 255));
  EXPECT_EQ(dst.Graphics().Pixel(1, 0), kWhite);
  // The transparency becomes the mask, and is not counted twice.
  EXPECT_EQ(b->Mask()->Graphics().Pixel(1, 0), kWhite);
  EXPECT_EQ(b->Mask()->Graphics().Pixel(0, 0), kBlack);
  // Drawing a second time gives the same result.
  Picture again(2, 1);
  again.Graphics().DrawPicture(b, 0, 0);
  EXPECT_EQ(again.Graphics().Pixel(0, 0), Color(0, 0, 255));
  EXPECT_EQ(again.Graphics().Pixel(1, 0), kWhite);
}

TEST(Graphics, FailedAllocationRaisesAndSixteenBitPicturesWork) {
  // The check answers whether an allocation may succeed: depth 32 is refused and raises, while 16
  // is allowed. It is cleared before the checks that follow so later pictures are not affected.
  Picture::SetAllocationCheckForTests([](int, int, int depth) { return depth == 16; });
  EXPECT_THROW(Picture(10, 10, 32), RuntimeException);
  Picture sixteen(10, 10, 16);
  Picture::SetAllocationCheckForTests(nullptr);
  EXPECT_EQ(sixteen.Depth(), 16);
  sixteen.Graphics().ForeColor(kBlack);
  sixteen.Graphics().FillRect(0, 0, 1, 1);
  EXPECT_EQ(sixteen.Graphics().Pixel(0, 0), kBlack);
  EXPECT_EQ(sixteen.Graphics().Pixel(1, 0), kWhite);
}

TEST(Graphics, TextIsDrawnOnItsBaselineAndMeasuresAreCounted) {
  Picture pic(200, 40);
  Graphics& g = pic.Graphics();
  g.TextFont("System");
  g.TextSize(12);
  // The counts are process-wide, so they are reset first; StringWidth adds to MeasureCount and
  // DrawString to DrawStringCount.
  Graphics::ResetCounts();
  double width = g.StringWidth("Hello");
  EXPECT_EQ(Graphics::MeasureCount(), 1);
  EXPECT_GT(width, 20);
  EXPECT_GT(g.StringWidth("Hello world"), width);
  EXPECT_GT(g.TextHeight(), g.TextAscent());
  g.ForeColor(kBlack);
  g.DrawString("HHH", 10, 20);
  EXPECT_EQ(Graphics::DrawStringCount(), 1);
  // Dark pixels (red below 128) mark the glyphs; their lowest row and leftmost column are tracked.
  int lowest = -1, leftmost = 1000;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x)
      if (g.Pixel(x, y).Red < 128) {
        lowest = std::max(lowest, y);
        leftmost = std::min(leftmost, x);
      }
  EXPECT_EQ(lowest, 19);  // capitals stand on the baseline
  EXPECT_GE(leftmost, 10);
  // Allows up to 2 pixels of side bearing before the first glyph.
  EXPECT_LE(leftmost, 12);
}

TEST(Graphics, WrappedTextTakesRowsAndCondensedTextStaysInItsWidth) {
  Picture pic(200, 100);
  Graphics& g = pic.Graphics();
  g.ForeColor(kBlack);
  int h = g.TextHeight();
  std::string text = "alpha beta gamma delta";
  // A width of 0 means no wrapping, so the text takes one TextHeight. Room for "gamma delta " plus
  // 2 pixels makes it take two rows.
  int oneRow = g.StringHeight(text, 0);
  int narrow = g.StringHeight(text, int(g.StringWidth("gamma delta ")) + 2);
  EXPECT_EQ(oneRow, h);
  EXPECT_EQ(narrow, 2 * h);
  // Condensed drawing into width 40 leaves every column past 40 white and stays on one row, so row
  // h + 2 is blank.
  g.DrawString(text, 0, g.TextAscent(), 40, true);
  for (int y = 0; y < 100; ++y)
    for (int x = 41; x < 200; ++x) ASSERT_EQ(g.Pixel(x, y), kWhite) << x << "," << y;
  for (int x = 0; x < 200; ++x) ASSERT_EQ(g.Pixel(x, h + 2), kWhite);
}

TEST(Graphics, SystemFontsAreTheApplicationFont) {
  Picture pic(10, 10);
  Graphics& g = pic.Graphics();
  g.TextFont("System");
  // "System" and the named font measure the same, "SmallSystem" measures narrower, and TextFont
  // answers the name set, not the font it maps to.
  double system = g.StringWidth("Orvane");
  g.TextFont("DejaVu Sans");
  EXPECT_DOUBLE_EQ(g.StringWidth("Orvane"), system);
  g.TextFont("SmallSystem");
  EXPECT_LT(g.StringWidth("Orvane"), system);
  EXPECT_EQ(g.TextFont(), "SmallSystem");
}

TEST(Graphics, AMeasuringCopyMeasuresInItsOriginalsResolution) {
  QTemporaryDir folder;
  QPdfWriter writer(folder.filePath("page.pdf"));
  writer.setResolution(300);
  QPainter painter(&writer);
  // A Graphics drawn through a painter on a 300 dpi PDF page.
  Graphics page(painter, writer.width(), writer.height());
  page.TextFont("System");
  page.TextSize(12);
  page.Bold(true);
  // The copy measures widths and heights in the page's resolution. At 300 dpi the same bold
  // 12-point text is more than twice as wide in pixels as on a screen picture.
  auto copy = page.MeasuringCopy();
  EXPECT_DOUBLE_EQ(copy->StringWidth("Orvane prints"), page.StringWidth("Orvane prints"));
  EXPECT_EQ(copy->TextHeight(), page.TextHeight());
  EXPECT_EQ(copy->Height(), page.Height());
  Picture screen(10, 10);
  screen.Graphics().TextSize(12);
  screen.Graphics().Bold(true);
  EXPECT_GT(copy->StringWidth("Orvane prints"), 2 * screen.Graphics().StringWidth("Orvane prints"));
}
