// Drawing the code editor, checked in pixels of the control painted offscreen: highlighted SQL,
// the gutter, the selection, folded blocks, the caret, the right margin and partial refresh.
#include "EditorFixture.h"

#include "editor/model/EditFieldGlobals.h"
#include "framework/Graphics.h"
#include "framework/Picture.h"

#include <cstdlib>

namespace {

const char* kSql =
    "-- customers\n"
    "SELECT name, total FROM customer\n"
    "WHERE total > 10;\n"
    "CREATE TRIGGER t AFTER INSERT ON customer BEGIN\n"
    "  UPDATE customer SET total = 0;\n"
    "  DELETE FROM log;\n"
    "END;\n"
    "SELECT 1;\n";

class DrawingTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    field.SetBounds(0, 0, 640, 200);
    other.SetBounds(0, 250, 100, 40);
    field.DisplayLineNumbers(true);
    field.GutterBackgroundColor(Color::FromRGB(0xEEEEEE));
    field.LineNumbersColor(Color::FromRGB(0x808080));
    field.BackColor(Color::FromRGB(0xFFFFFF));
    field.TextColor(Color::FromRGB(0x000000));
    field.TextSelectionColor(Color::FromRGB(0x99CCFF));
    field.CaretColor(Color::FromRGB(0xFF00FF));
    field.SyntaxDefinition(SqlDefinition());
    field.Text(kSql);
    Show();
    Highlight();
  }
  // Saves what the control shows when ORVANE_EDITOR_SHOTS names a folder (for looking at it).
  void Keep(const QImage& image, const char* name) {
    if (const char* folder = std::getenv("ORVANE_EDITOR_SHOTS")) image.save(QString(folder) + "/" + name + ".png");
  }
  CodeEditField other{window};
  // Whether some pixel has a red channel below the limit (text drawn on a light ground).
  static bool HasDarker(const QImage& image, int x, int y, int w, int h, int limit) {
    for (int j = std::max(y, 0); j < std::min(y + h, image.height()); ++j)
      for (int i = std::max(x, 0); i < std::min(x + w, image.width()); ++i)
        if (qRed(image.pixel(i, j)) < limit) return true;
    return false;
  }
  int RowTop(int32_t line) { return line * field.TextHeight() - field.ScrollPosition() * field.TextHeight(); }
  int X(int32_t offset) {
    int32_t x = 0, y = 0;
    field.XYAtCharPos(offset, x, y);
    return x;
  }
};

}  // namespace

TEST_F(DrawingTest, KeywordsLineNumbersAndSelectionShowInTheirColours) {
  ASSERT_TRUE(SqlDefinition());
  field.changeSelection(20, 4, false);  // "name" on line 1
  field.Redraw(false);
  QImage image = Shot();
  Keep(image, "sql");
  const int H = field.TextHeight();
  // "SELECT" in the keyword colour of the definition.
  EXPECT_TRUE(Has(image, X(13), RowTop(1), X(19) - X(13), H, 0x0000CC));
  // Plain text is not keyword blue.
  EXPECT_FALSE(Has(image, X(37), RowTop(1), X(45) - X(37), H, 0x0000CC));
  // Line numbers in the gutter, on its background, with the separation line's column at its edge.
  const int gutter = field.GutterWidth();
  EXPECT_GT(gutter, 10);
  EXPECT_TRUE(HasDarker(image, 0, RowTop(2), gutter, H, 0xB0));
  EXPECT_EQ(image.pixel(1, RowTop(2) + 1), Rgb(0xEEEEEE));
  // The caret line's band is darker by 20.
  EXPECT_EQ(image.pixel(1, RowTop(1) + 1), Rgb(0xDADADA));
  // The selection colour under the selected word, not beside it.
  EXPECT_EQ(image.pixel(X(20) + 1, RowTop(1)), Rgb(0x99CCFF));
  EXPECT_EQ(image.pixel(X(24) - 1, RowTop(1)), Rgb(0x99CCFF));
  EXPECT_EQ(image.pixel(X(24) + 2, RowTop(1)), Rgb(0xFFFFFF));
}

TEST_F(DrawingTest, WithoutTheFocusTheSelectionTakesTheDarkenedBackground) {
  other.SetFocus();
  UiEvents::Process();
  ASSERT_FALSE(field.HasFocus());
  field.changeSelection(20, 4, false);
  QImage image = Shot();
  EXPECT_EQ(image.pixel(X(20) + 1, RowTop(1)), Rgb(0xE1E1E1));
  field.SetFocus();
  UiEvents::Process();
  ASSERT_TRUE(field.HasFocus());
  image = Shot();
  EXPECT_EQ(image.pixel(X(20) + 1, RowTop(1)), Rgb(0x99CCFF));
}

TEST_F(DrawingTest, TheCaretIsDrawnAtItsColumnWhileFocused) {
  field.SetFocus();
  UiEvents::Process();
  field.changeSelection(16, 0, false);
  int32_t x = 0, y = 0;
  field.XYAtCharPos(16, x, y);
  QImage image = Shot();  // the first draw after a move shows the caret, two pixels wide
  Keep(image, "caret");
  for (int row : {y - 2, y - field.TextHeight() + 2}) {
    EXPECT_EQ(image.pixel(x - 1, row), Rgb(0xFF00FF));
    EXPECT_EQ(image.pixel(x, row), Rgb(0xFF00FF));
  }
  EXPECT_NE(image.pixel(x + 1, y - 2), Rgb(0xFF00FF));
  image = Shot();  // every draw flips the blink phase
  EXPECT_NE(image.pixel(x - 1, y - 2), Rgb(0xFF00FF));
  field.ThickInsertionPoint(false);
  field.changeSelection(17, 0, false);
  field.XYAtCharPos(17, x, y);
  image = Shot();
  EXPECT_EQ(image.pixel(x - 1, y - 2), Rgb(0xFF00FF));
  EXPECT_NE(image.pixel(x, y - 2), Rgb(0xFF00FF));
}

TEST_F(DrawingTest, WithASelectionOrWithoutTheFocusNoCaretIsDrawn) {
  field.SetFocus();
  UiEvents::Process();
  field.changeSelection(16, 3, false);
  int32_t x = 0, y = 0;
  field.XYAtCharPos(16, x, y);
  EXPECT_FALSE(Has(Shot(), x - 1, 0, 2, 200, 0xFF00FF));
  other.SetFocus();
  UiEvents::Process();
  field.changeSelection(16, 0, false);
  EXPECT_FALSE(Has(Shot(), x - 1, 0, 2, 200, 0xFF00FF));
}

TEST_F(DrawingTest, FoldingABlockHidesItsLinesAndDrawsTheTrail) {
  field.EnableLineFoldings(true);
  Highlight();
  auto table = field.lines();
  ASSERT_TRUE(table->getLine(3)->isBlockStart);
  ASSERT_EQ(table->toggleLineFolding(3), 3);
  field.InvalidateAllLines();
  field.Redraw(false);
  QImage image = Shot();
  Keep(image, "folded");
  const int H = field.TextHeight();
  // Row 4 now shows line 7 ("SELECT 1;"): keyword blue there, and line number 8 in the gutter.
  EXPECT_TRUE(Has(image, X(table->getLine(7)->offset()) , 4 * H, 60, H, 0x0000CC));
  // The block's closing "END;" follows the trail on the folded line, in keyword colour.
  const int afterText = field.GutterWidth() + table->getLine(3)->TotalWidth();
  EXPECT_TRUE(Has(image, afterText + 10, 3 * H, 120, H, 0x0000CC));
  EXPECT_TRUE(HasDarker(image, 0, 4 * H, field.GutterWidth() - field.FoldingOffset(), H, 0xB0)) << "number 8";
  EXPECT_EQ(field.LineCount(), 9);
  EXPECT_GE(field.LinesOnScreen(), 9) << "hidden lines count as walked";
}

TEST_F(DrawingTest, TheGutterMarksModifiedAndBookmarkedLinesAndTheRightMarginShows) {
  field.EnableLineFoldings(true);
  field.DisplayDirtyLines(true);
  field.DisplayRightMarginMarker(true);
  field.RightMarginAtPixel(300);
  field.Insert(field.CharPosAtLineNum(2), "  ");
  field.BookmarkTable().insert(1);
  Highlight();
  field.HighlightCharacterRange(field.CharPosAtLineNum(1) + 7, 4, Color::FromRGB(0xFFE080), true);
  ASSERT_EQ(field.lines()->toggleLineFolding(3), 3);
  field.InvalidateAllLines();
  QImage image = Shot();
  Keep(image, "gutter");
  const int H = field.TextHeight(), W = field.GutterWidth();
  EXPECT_EQ(image.pixel(W - 3, 2 * H + 1), Rgb(0xFF9999)) << "the modified line's mark";
  EXPECT_NE(image.pixel(W - 3, 1 * H + 1), Rgb(0xFF9999));
  EXPECT_TRUE(HasDarker(image, 0, H, 8, H, 0xB0)) << "the bookmark at the gutter's left edge";
  EXPECT_TRUE(Has(image, field.GutterWidth(), H, 200, H, 0xFFE080)) << "the highlighted range";
  const QRgb margin = image.pixel(W + 300, 8 * H);
  EXPECT_EQ(qRed(margin), 255);
  EXPECT_NEAR(qGreen(margin), 170, 2) << "red, mostly see-through";
}
