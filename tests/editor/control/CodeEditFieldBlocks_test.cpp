// The code editor's bracket and block matching (partners counted by nesting, marked for one draw as
// an oval or a coloured cell), the block frame over the fold strip, folding commands, bookmarks and
// line icons; and a look at all of them drawn together after some editing.
#include "EditorFixture.h"

#include "framework/Beep.h"
#include "framework/Graphics.h"
#include "framework/Picture.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Each test starts from a shown 480 by 220 field with line numbers and fixed colours, so the pixel
// checks below can look for the exact colours they set.
class BlocksTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    field.SetBounds(0, 0, 480, 220);
    field.DisplayLineNumbers(true);
    field.BackColor(Color::FromRGB(0xFFFFFF));
    field.TextColor(Color::FromRGB(0x000000));
    field.GutterBackgroundColor(Color::FromRGB(0xEEEEEE));
    field.TextSelectionColor(Color::FromRGB(0x99CCFF));
    Show();
  }
  // The syntax definition is set before the text, so the text that follows is highlighted with it.
  // With sql false a null definition is set.
  void Load(const std::string& text, bool sql = true) {
    field.SyntaxDefinition(sql ? SqlDefinition() : nullptr);
    field.Text(text);
    Highlight();
  }
  // Only the horizontal pixel position of the character at offset is kept; the y that XYAtCharPos
  // fills is dropped.
  int X(int32_t offset) {
    int32_t x = 0, y = 0;
    field.XYAtCharPos(offset, x, y);
    return x;
  }
  int RowTop(int32_t line) { return (line - field.ScrollPosition()) * field.TextHeight(); }
  // Saves the image only when ORVANE_EDITOR_SHOTS is set; otherwise it does nothing.
  void Keep(const QImage& image, const char* name) {
    if (const char* folder = std::getenv("ORVANE_EDITOR_SHOTS")) image.save(QString(folder) + "/" + name + ".png");
  }
  std::vector<std::string> matched;
  // Each match is recorded as opening bracket, its offset, closing bracket, its offset; for
  // example, "(0)6" is ( at 0 paired with ) at 6.
  void RecordMatches() {
    field.BlockCharsMatched = [&](const std::string& open, int32_t at, const std::string& close, int32_t to) {
      matched.push_back(open + std::to_string(at) + close + std::to_string(to));
    };
  }
};

TEST_F(BlocksTest, PartnersAreFoundByNestingOfTheSameKindOnly) {
  Load("(a(b)c) ( [ ) ]", false);
  struct Case {
    const char* bracket;
    int32_t offset;
    int32_t want;
    const char* partner;
  };
  // In "(a(b)c) ( [ ) ]" the ( at 8 reaches the ) at 12 though the [ at 10 is still open, because
  // only brackets of the same kind change the nesting depth. "x" is no bracket, so it gives -1 and
  // an empty partner.
  const Case forward[] = {{"(", 0, 6, ")"}, {"(", 2, 4, ")"}, {"(", 8, 12, ")"}, {"[", 10, 14, "]"}, {"x", 1, -1, ""}};
  for (const Case& c : forward) {
    std::string partner = "?";
    EXPECT_EQ(field.NextBlockChar(c.bracket, c.offset, partner), c.want) << c.offset;
    EXPECT_EQ(partner, c.partner);
  }
  // The same pairs searched from the closing side; the ] at 14 skips the ) at 12 for the same
  // reason.
  const Case backward[] = {{")", 6, 0, "("}, {")", 4, 2, "("}, {")", 12, 8, "("}, {"]", 14, 10, "["}};
  for (const Case& c : backward) {
    std::string partner;
    EXPECT_EQ(field.PreviousBlockChar(c.bracket, c.offset, partner), c.want) << c.offset;
    EXPECT_EQ(partner, c.partner);
  }
  std::string partner;
  Load("a)(", false);
  EXPECT_EQ(field.NextBlockChar("(", 2, partner), -1) << "the last character: nothing after it";
  EXPECT_EQ(partner, ")") << "the partner is told even when not found";
  Load(")", false);
  EXPECT_EQ(field.PreviousBlockChar(")", 0, partner), -1);
  EXPECT_FALSE(field.IsBlockChar(""));
  // A string counts as a block char when any bracket appears in it, not only when it is one.
  EXPECT_TRUE(field.IsBlockChar("x{y"));
  EXPECT_EQ(field.Reverse("abc"), "cba");
  // Reverse works by character, not byte, so the two-byte é stays whole.
  EXPECT_EQ(field.Reverse("é("), "(é");
  EXPECT_EQ(field.Reverse(""), "");
}

TEST_F(BlocksTest, TypingABracketMarksItsPartnerAndTellsTheOwnerOpeningFirst) {
  Load("(x\n  y", false);
  RecordMatches();
  field.CaretPos(6);
  Type(")");
  // The ) typed at 6 pairs with the ( at 0 across the line break. The owner is told opening
  // bracket first, although the closing one was typed.
  EXPECT_EQ(matched, std::vector<std::string>{"(0)6"});
  const auto beeps = BeepCount();
  // The ( at 0 is already matched by the ) at 6, so this second ) has no opening partner.
  Type(")");
  EXPECT_EQ(BeepCount(), beeps + 1) << "no opening partner: a beep";
  Type("(");
  EXPECT_EQ(BeepCount(), beeps + 1) << "no closing partner: silence";
  EXPECT_EQ(matched.size(), 1u);
  field.SelText("()");
  EXPECT_EQ(matched.size(), 1u) << "two characters inserted look for no partner";
}

// An edit draws nothing by itself, so the mark it leaves shows in the next draw (the snapshot).
TEST_F(BlocksTest, TheMatchedBracketIsCircledOrColouredForOneDraw) {
  Load("(a,\n  b", false);
  field.Insert(7, ")");
  const int H = field.TextHeight();
  // The box starts 2 pixels above row 0 and is 6 pixels taller than a row, because the oval
  // reaches past the partner's cell. The second Shot() is a fresh draw, in which the one-draw mark
  // is gone.
  EXPECT_TRUE(Has(Shot(), 0, RowTop(0) - 2, X(1) + 10, H + 6, 0x4444FF)) << "an oval around the partner";
  EXPECT_FALSE(Has(Shot(), 0, RowTop(0) - 2, X(1) + 10, H + 6, 0x4444FF)) << "gone at the next draw";

  // Mode 1 fills the partner's cell with BracketHighlightColor instead of drawing an oval, so the
  // box is exactly that cell, X(0) to X(1).
  field.HighlightMatchingBracketsMode = 1;
  field.BracketHighlightColor = Color::FromRGB(0xFFFF00);
  Load("[a,\n  b", false);
  field.Insert(7, "]");
  EXPECT_TRUE(Has(Shot(), X(0), RowTop(0), X(1) - X(0), H, 0xFFFF00)) << "the partner's cell";
  EXPECT_FALSE(Has(Shot(), X(0), RowTop(0), X(1) - X(0), H, 0xFFFF00));
  field.HighlightMatchingBrackets = false;
  field.HighlightMatchingBracketsMode = 0;
  Load("(a,\n  b", false);
  field.Insert(7, ")");
  EXPECT_FALSE(Has(Shot(), 0, RowTop(0) - 2, X(1) + 10, H + 6, 0x4444FF)) << "bracket highlighting off";
}

TEST_F(BlocksTest, TheBlockUnderTheFoldStripIsFramedAndFollowsTheCaret) {
  field.EnableLineFoldings(true);
  field.HighlightBlocksOnMouseOverGutter = true;
  Load("SELECT 1;\nCREATE TRIGGER t AFTER INSERT ON a BEGIN\n  SELECT 2;\nEND;\nSELECT CASE x\n WHEN 1 THEN 2\nEND;");
  EXPECT_EQ(field.OpeningBlockLineForLine(2), 1);
  EXPECT_EQ(field.OpeningBlockLineForLine(1), 1) << "a block start with no enclosing block: itself";
  EXPECT_EQ(field.OpeningBlockLineForLine(0), -1);
  const int H = field.TextHeight();
  // Two pixels left of the text start, inside the fold strip, where hovering frames a block.
  const int strip = field.LineNumOffset() - 2;
  UiEvents::Move(field, strip, 2 * H + H / 2);
  ASSERT_TRUE(field.MouseOverBlock);
  EXPECT_EQ(field.MouseOverBlock->startLine, 1);
  EXPECT_EQ(field.MouseOverBlock->y, H - 2);
  EXPECT_EQ(field.MouseOverBlock->h, 3 * H + 4);
  EXPECT_EQ(field.MouseOverBlock->w, field.Width() - field.LineNumOffset() - field.LeftMarginOffset());
  UiEvents::Move(field, strip, H / 2);  // outside every block: the frame stays
  EXPECT_EQ(field.MouseOverBlock->startLine, 1);
  // A key moves the frame to the caret's block.
  field.CaretPos(field.lines()->getLine(5)->offset());
  Press(Qt::Key_Right);
  EXPECT_EQ(field.MouseOverBlock->startLine, 4);
  UiEvents::Move(field, 200, H / 2);
  EXPECT_FALSE(field.MouseOverBlock) << "over the text the frame goes";
}

TEST_F(BlocksTest, FoldingCommandsHideBlocksAndMoveAHiddenCaret) {
  const std::string text = "SELECT 1;\nCREATE TRIGGER t AFTER INSERT ON a BEGIN\n  SELECT 2;\n  SELECT 3;\nEND;\nSELECT 4;";
  Load(text);
  auto table = field.lines();
  const int32_t inside = table->getLine(2)->offset() + 2;
  field.CaretPos(inside);
  // Folding is not yet enabled, so both commands leave the lines and the caret untouched.
  field.FoldBlockAtCaretPos();
  field.ToggleLineFold(1);
  EXPECT_FALSE(table->getLine(1)->folded) << "folding off: nothing happens";
  EXPECT_EQ(field.CaretPos(), inside);

  field.EnableLineFoldings(true);
  field.ToggleLineFold(0);
  EXPECT_EQ(field.CaretPos(), inside) << "a line outside every block only repaints";
  field.ToggleLineFold(4);  // the block's last line toggles the block it closes
  EXPECT_TRUE(table->getLine(1)->folded);
  EXPECT_EQ(field.CaretPos(), table->getLine(1)->offset());
  field.FoldBlockAtCaretPos();
  EXPECT_FALSE(table->getLine(1)->folded);
  field.CaretPos(inside);
  field.FoldAllLines();
  EXPECT_TRUE(table->getLine(1)->folded);
  EXPECT_EQ(field.CaretPos(), inside) << "fold all leaves the caret where it is";
  field.UnfoldAllLines();
  EXPECT_TRUE(table->getLine(3)->visible);
  // Selecting a hidden line unfolds it.
  field.FoldAllLines();
  field.SelectLine(3, true);
  EXPECT_TRUE(table->getLine(3)->visible);
  // The selected text is the line without its line break.
  EXPECT_EQ(field.SelText(), "  SELECT 3;");
  const auto beeps = BeepCount();
  field.SelectLine(-1, false);
  EXPECT_EQ(BeepCount(), beeps + 1);
}

TEST_F(BlocksTest, BookmarksStayOnTheirIndexWhileIconsMoveWithTheirLine) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += "line " + std::to_string(i) + "\n";
  Load(text, false);
  // Adding 3 twice keeps one entry, and the list comes back sorted whatever the order of adding.
  for (int32_t line : {12, 3, 7, 3}) field.AddBookmark(line);
  EXPECT_EQ(field.BookmarkList(), (std::vector<int32_t>{3, 7, 12}));
  field.ClearBookmark(3);
  field.ClearBookmark(4);
  EXPECT_EQ(field.BookmarkList(), (std::vector<int32_t>{7, 12}));
  EXPECT_TRUE(field.LineHasBookmark(7));
  auto icon = std::make_shared<Picture>(8, 8);
  field.LineIcon(10, icon);
  field.AddBookmark(10);
  field.Insert(field.lines()->getLine(5)->offset(), "new line\n");
  EXPECT_TRUE(field.LineHasBookmark(10));
  EXPECT_EQ(field.LineIcon(11), icon);
  EXPECT_EQ(field.LineIcon(10), nullptr);
  EXPECT_EQ(field.LineIcon(-1), nullptr);
  // An icon set past the last line does not appear on the line at LineCount().
  field.LineIcon(500, icon);
  EXPECT_EQ(field.LineIcon(field.LineCount()), nullptr);
  field.ClearLineIcons();
  EXPECT_EQ(field.LineIcon(11), nullptr);
  field.ClearBookmarks();
  EXPECT_TRUE(field.BookmarkList().empty());
}

TEST_F(BlocksTest, AGutterClickTogglesABookmarkTheOwnerKeeps) {
  Load("one\ntwo\nthree", false);
  // The field does not toggle bookmarks on a gutter click by itself; the owner's handler adds or
  // clears one.
  field.GutterClicked = [&](int32_t line, int, int) {
    if (field.LineHasBookmark(line))
      field.ClearBookmark(line);
    else
      field.AddBookmark(line);
  };
  const int H = field.TextHeight();
  const QImage before = Shot();
  UiEvents::Click(field, 3, H + H / 2);
  EXPECT_EQ(field.BookmarkList(), std::vector<int32_t>{1});
  const QImage marked = Shot();
  bool changed = false;
  // Scans only row 1 of the gutter, left of the text, for any pixel that differs from the unmarked
  // picture.
  for (int y = H; y < 2 * H && !changed; ++y)
    for (int x = 0; x < field.LineNumOffset() - 1 && !changed; ++x) changed = marked.pixel(x, y) != before.pixel(x, y);
  EXPECT_TRUE(changed) << "the mark shows in the gutter";
  UiEvents::Process(50);
  UiEvents::Click(field, 3, H + H / 2);
  EXPECT_TRUE(field.BookmarkList().empty());
}

// Draws the control after some editing, with a selection, a circled bracket, a folded block, a
// framed block and bookmarks, for a look (ORVANE_EDITOR_SHOTS names the folder).
TEST_F(BlocksTest, EverythingTogetherAfterEditing) {
  field.EnableLineFoldings(true);
  field.DisplayDirtyLines(true);
  Load("-- orders\nSELECT id, (price * (1 + tax)) AS total\nFROM orders;\n"
       "CREATE TRIGGER t AFTER INSERT ON orders BEGIN\n  UPDATE stock SET n = n - 1;\n  DELETE FROM log;\nEND;\n"
       "SELECT CASE x\n  WHEN 1 THEN 'one'\nEND;\n");
  field.SetFocus();
  field.CaretPos(field.lines()->getLine(2)->offset() + 12);
  Type("\nWHERE total > 10;");
  field.AddBookmark(1);
  field.AddBookmark(7);
  Highlight();
  field.ToggleLineFold(4);
  field.HighlightBlocksOnMouseOverGutter = true;
  UiEvents::Move(field, field.LineNumOffset() - 2, 6 * field.TextHeight() + 3);  // the CASE block
  field.CaretPos(field.lines()->getLine(1)->offset() + 11);
  field.moveCaretRight();  // circles the partner of "(price", drawn with the snapshot
  field.changeSelection(field.lines()->getLine(9)->offset() + 2, 12, false);
  const QImage image = Shot();
  Keep(image, "blocks");
  // The oval, dimmed with everything outside the framed block.
  bool oval = false;
  // Looks for a strongly blue pixel in the first two rows, right of the gutter, rather than for
  // exact 0x4444FF, since the oval lies outside the framed block and is dimmed.
  for (int y = 0; y < 2 * field.TextHeight() && !oval; ++y)
    for (int x = field.LineNumOffset(); x < image.width() && !oval; ++x) {
      const QRgb p = image.pixel(x, y);
      oval = qBlue(p) > 120 && qRed(p) < 60 && qGreen(p) < 60;
    }
  EXPECT_TRUE(oval);
  // GetLine returns the line with its line break.
  EXPECT_EQ(field.GetLine(3), "WHERE total > 10;\n");
}

}  // namespace
