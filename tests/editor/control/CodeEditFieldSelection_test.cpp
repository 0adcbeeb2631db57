// The code editor's selection model, position mapping and scrolling: the clamp table, placeholders,
// line ends and folded lines, offset <-> pixel round trips, and the scroll funnel with its bars.
#include "EditorFixture.h"

#include "framework/ScrollBar.h"

#include <string>
#include <vector>

namespace {

// One row of the clamp table: the selection set first, the one asked for next, and the start and
// length the editor must then hold.
struct SelectionCase {
  const char* what;
  const char* text;
  int32_t oldStart, oldLength;  // set first
  int32_t start, length;        // then asked for
  int32_t wantStart, wantLength;
};

// Each Load sets the SQL definition before the text and drains highlighting and the queue, so
// placeholders are known and no report from an earlier text is pending when a case starts.
class SelectionTest : public EditorTest {
protected:
  void Load(const std::string& text) {
    field.SyntaxDefinition(SqlDefinition());
    field.Text(text);
    Highlight();
    UiEvents::Process(120);  // the end-of-work report comes through the message queue
  }
};

}  // namespace

TEST_F(SelectionTest, ChangeSelectionNormalisesAndNeverStoresARangeOutsideTheText) {
  // Worked rows: "backwards" asks for 10 with length -4, the range 6..10, stored as 6,4; on the
  // 24-character text, 20 plus 10 is clipped to end at 24, giving 20,4; on "hello world\n", 2 with
  // -9 moves its start to 0 but keeps the length 9. The placeholder <#col#> spans 7..14, so a
  // caret at 8 or 13 selects 7,7.
  const SelectionCase cases[] = {
      {"backwards", "hello world\nsecond line\n", 0, 0, 10, -4, 6, 4},
      {"start before the text keeps the length", "hello world\nsecond line\n", 0, 0, -3, 5, 0, 5},
      {"start past the end", "hello world\nsecond line\n", 0, 0, 30, 0, 24, 0},
      {"end past the end", "hello world\nsecond line\n", 0, 0, 20, 10, 20, 4},
      {"all backwards past the start", "hello world\n", 0, 0, 2, -9, 0, 9},
      {"caret into CR LF going forward", "ab\r\ncd", 0, 0, 3, 0, 4, 0},
      {"caret into CR LF going back", "ab\r\ncd", 5, 0, 3, 0, 2, 0},
      {"caret one step into a placeholder selects it", "SELECT <#col#> x", 7, 0, 8, 0, 7, 7},
      {"caret into a placeholder from the right", "SELECT <#col#> x", 14, 0, 13, 0, 7, 7},
      {"a short selection moving into a placeholder", "SELECT <#col#> x", 5, 0, 8, 2, 14, 0},
      {"an end snapped past the end of the text", "SELECT <#col#>", 0, 0, 0, 9, 0, 14},
      {"an end pulled back never goes negative", "SELECT <#col#> x", 7, 6, 7, 3, 7, 0},
  };
  // Every case loads its text afresh, so no selection or caret is left over from the row before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Load(c.text);
    // The old selection gives the direction of the move: the two CR LF rows differ only in their
    // old start, 0 or 5, and land on opposite sides of the pair, 4 or 2.
    field.changeSelection(c.oldStart, c.oldLength, false);
    field.changeSelection(c.start, c.length, false);
    EXPECT_EQ(field.SelStart(), c.wantStart);
    EXPECT_EQ(field.SelLength(), c.wantLength);
    // These two bounds hold for every row, whatever the wanted values are.
    EXPECT_GE(field.SelLength(), 0);
    EXPECT_LE(field.SelStart() + field.SelLength(), field.TextLength());
  }
}

TEST_F(SelectionTest, EventsReportTheLineFromOneAndThePlaceholderLabelAfterIt) {
  Load("-- x\nSELECT <#column#> FROM t");
  std::vector<std::string> seen;
  field.SelChanged = [&](int32_t line, int32_t column, int32_t length) {
    seen.push_back("sel " + std::to_string(line) + ":" + std::to_string(column) + ":" + std::to_string(length));
  };
  field.PlaceholderSelected = [&](const std::string& label, int32_t line, const std::shared_ptr<TextLine>&,
                                  const std::shared_ptr<TextPlaceholder>&, bool doubleClick) {
    seen.push_back("ph " + label + ":" + std::to_string(line) + (doubleClick ? ":dbl" : ""));
  };
  field.changeSelection(12, 0, false);  // just before the placeholder
  field.changeSelection(13, 0, true);   // one step into it
  // The placeholder starts at offset 12, column 7 of the second line, and is 10 long. SelChanged
  // counts lines from one and comes first; PlaceholderSelected then gives the zero-based index 1,
  // and the true passed above shows as dbl.
  EXPECT_EQ(seen, (std::vector<std::string>{"sel 2:7:0", "sel 2:7:10", "ph column:1:dbl"}));
  seen.clear();
  // The same range set again fires neither event, and the caret stays at 12, the edge it came
  // from, not at the selection's far end.
  field.changeSelection(field.SelStart(), field.SelLength(), false);
  EXPECT_TRUE(seen.empty()) << "no change, no event";
  EXPECT_EQ(field.CaretPos(), 12) << "the caret keeps the end it came from";
}

TEST_F(SelectionTest, TheCaretStaysInsideANewSelectionAndFollowsItOtherwise) {
  Load(std::string(40, 'a'));
  struct {
    int32_t caret, wantCaret;
  } cases[] = {{15, 15}, {20, 20}, {9, 10}, {21, 10}};
  for (auto c : cases) {
    field.changeSelection(c.caret, 0, false);
    field.changeSelection(10, 10, false);
    EXPECT_EQ(field.CaretPos(), c.wantCaret) << c.caret;
  }
}

TEST_F(SelectionTest, WithFoldingTheCaretStepsOverHiddenLinesAndNeverStoresANegativeLength) {
  field.EnableLineFoldings(true);
  Load("SELECT 1;\nCREATE TRIGGER t AFTER INSERT ON c BEGIN\n  UPDATE c SET x = 1;\nEND;\nSELECT 2;\n");
  auto table = field.lines();
  ASSERT_EQ(table->toggleLineFolding(1), 1);
  const int32_t hidden = table->getLine(2)->offset(), after = table->getLine(4)->offset();
  field.changeSelection(0, 0, false);
  field.changeSelection(hidden + 2, 0, false);  // forward onto a hidden line
  EXPECT_EQ(field.CaretLine(), 4);
  EXPECT_EQ(field.SelStart(), after);
  // A selection whose start steps past its old end: the length the steps give is negative.
  field.changeSelection(2, 3, false);
  // The old end, 5, lies before the stepped start; the stored length is clamped to 0 rather than
  // kept negative.
  field.changeSelection(hidden + 1, 2, false);
  EXPECT_EQ(field.SelStart(), after);
  EXPECT_EQ(field.SelLength(), 0);
}

TEST_F(SelectionTest, OffsetsAndPixelsRoundTripOnTabsWideCharactersAndPlaceholders) {
  // A left margin and line numbers shift every x, so the round trip covers those offsets as well.
  field.LeftMarginOffset(4);
  field.DisplayLineNumbers(true);
  Load("x\n\tSELECT 'Zürich',\t'日本語 😀' -- é\n<#a#> AND <#long label#>;\n");
  Show();
  auto table = field.lines();
  for (int32_t index : {1, 2}) {
    auto line = table->getLine(index);
    int32_t previousX = -1;
    for (int32_t offset = line->offset(); offset < line->EndOffset() - line->delimiterLength; ++offset) {
      int32_t x = -1, y = -1;
      field.XYAtCharPos(offset, x, y);
      EXPECT_GE(x, previousX) << "offset " << offset;
      previousX = x;
      EXPECT_EQ(y, (index + 1) * field.TextHeight());
      auto placeholder = line->PlaceholderForOffset(offset);
      if (!placeholder) placeholder = line->PlaceholderForOffset(offset + 1);  // at its left edge
      if (!placeholder) placeholder = line->PlaceholderForOffset(offset - 1);  // at its right edge
      const int32_t hit = field.CharPosAtXY(x, y - 2);
      // An offset at or inside a placeholder may map back to another position, but it must fall
      // strictly inside that placeholder's span.
      if (placeholder && hit != offset) {
        EXPECT_GT(hit, line->offset() + placeholder->offset()) << "inside, so the whole one is selected";
        EXPECT_LT(hit, line->offset() + placeholder->EndOffset());
      } else {
        EXPECT_EQ(hit, offset) << "line " << index << " offset " << offset;
      }
    }
  }
  // Left of the text: the line's start; far right: before its line end.
  auto second = table->getLine(1);
  EXPECT_EQ(field.CharPosAtXY(0, 2 * field.TextHeight() - 1), second->offset());
  EXPECT_EQ(field.CharPosAtXY(5000, 2 * field.TextHeight() - 1), second->EndOffset() - 1);
  // The text ends with a line end, so the last line is empty and starts at TextLength.
  EXPECT_EQ(field.CharPosAtXY(5000, 5000), field.TextLength()) << "below the last line: the last line";
  EXPECT_EQ(field.CharPosAtLineNum(-1), -1);
  EXPECT_EQ(field.CharPosAtLineNum(field.LineCount()), -1);
}

TEST_F(SelectionTest, ALineOf200000CharactersMapsAndScrollsToItsEnd) {
  std::string text = "INSERT INTO t VALUES ";
  for (int i = 0; text.size() < 200000; ++i) text += "(" + std::to_string(i) + ", 'v'),";
  text.resize(200000);
  Load(text);
  Show();
  auto line = field.lines()->getLine(0);
  // The end of a line this long lies beyond a million pixels, and the mapping must still invert
  // exactly, here and at 123456.
  const float end = field.XposForOffset(*line, 200000);
  EXPECT_GT(end, 1000000.0f);
  EXPECT_EQ(field.offsetForXPos(*line, static_cast<int32_t>(end)), 200000);
  EXPECT_EQ(field.offsetForXPos(*line, static_cast<int32_t>(field.XposForOffset(*line, 123456))), 123456);
  field.changeSelection(200000, 0, false);
  int32_t x = -1, y = -1;
  field.XYAtCharPos(200000, x, y);
  EXPECT_GE(x, field.GutterWidth());
  // Setting the caret at the end scrolls sideways, so its x lands between the gutter and the right
  // edge.
  EXPECT_LT(x, field.Width()) << "the caret was scrolled into view";
}

TEST_F(SelectionTest, TheCaretLineIsScrolledIntoViewBeforeTheFirstPaintAndInNarrowControls) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "SELECT " + std::to_string(i) + ", " + std::string(60, 'x') + ";\n";
  Load(text);  // never shown: nothing has been drawn
  field.changeSelection(field.CharPosAtLineNum(50), 0, false);
  EXPECT_LE(field.ScrollPosition(), 50);
  EXPECT_GT(field.ScrollPosition() + field.MaxVisibleLines(), 50);

  field.SetBounds(0, 0, 100, field.TextHeight());  // one row, narrower than the scroll margin
  Show();
  const int32_t target = field.CharPosAtLineNum(80) + 50;
  field.changeSelection(target, 0, false);
  int32_t x = -1, y = -1;
  field.XYAtCharPos(target, x, y);
  EXPECT_EQ(field.ScrollPosition(), 80);
  EXPECT_GE(x, field.GutterWidth());
  EXPECT_LT(x, field.Width());
}

TEST_F(SelectionTest, ScrollValuesAreClampedAndBoundToTheOwnersBars) {
  ScrollBar vertical(window), horizontal(window);
  vertical.SetBounds(450, 0, 16, 200);
  horizontal.SetBounds(0, 210, 400, 16);
  // The bars are bound when the control opens, so Show must come after these handlers are set.
  field.Open = [&] { field.SetScrollbars(&horizontal, &vertical); };
  vertical.ValueChanged = [&] { field.ScrollPosition(vertical.Value()); };
  horizontal.ValueChanged = [&] { field.ScrollPositionX(horizontal.Value()); };
  std::string text;
  for (int i = 0; i < 60; ++i) text += "line " + std::to_string(i) + (i == 7 ? std::string(300, 'w') : "") + "\n";
  Load(text);
  Show();
  std::vector<std::string> events;
  field.HorizontalScrollValueChanged = [&] { events.push_back("h"); };
  field.VerticalScrollValueChanged = [&] { events.push_back("v"); };
  field.ScrollValuesChanged = [&] { events.push_back("both"); };

  const int32_t rows = field.MaxVisibleLines();
  EXPECT_EQ(vertical.Maximum(), field.LineCount() - rows);
  EXPECT_EQ(vertical.PageStep(), rows - 1);
  EXPECT_GT(horizontal.Maximum(), 0);
  EXPECT_EQ(horizontal.LineStep(), 8);

  // Requests far too large are clamped to each bar's maximum. The horizontal event fires first,
  // then the vertical one, then the combined one.
  field.changeScrollValues(100000, 100000);
  EXPECT_EQ(events, (std::vector<std::string>{"h", "v", "both"}));
  EXPECT_EQ(field.ScrollPosition(), field.LineCount() - rows);
  EXPECT_EQ(vertical.Value(), field.ScrollPosition());
  EXPECT_EQ(field.ScrollPositionX(), horizontal.Maximum());
  EXPECT_EQ(horizontal.Value(), field.ScrollPositionX());
  events.clear();
  field.changeScrollValues(field.ScrollPositionX(), field.ScrollPosition());
  EXPECT_TRUE(events.empty());
  field.changeScrollValues(-5, -5);
  EXPECT_EQ(field.ScrollPosition(), 0);
  EXPECT_EQ(field.ScrollPositionX(), 0);
  // -1 clamps to the 0 already held, yet, unlike the unchanged request above, it still raises the
  // events.
  field.changeScrollValues(0, -1);  // asked to move although already there: the events still come
  EXPECT_EQ(events.back(), "both");

  // Folding hides more lines than scroll out of view: the bar's range stops at 0, never below.
  field.EnableLineFoldings(true);
  field.Text("CREATE TRIGGER t AFTER INSERT ON c BEGIN\n" + text + "END;\n");
  Highlight();
  ASSERT_EQ(field.lines()->toggleLineFolding(0), 0);
  EXPECT_EQ(vertical.Maximum(), 0);
  EXPECT_EQ(vertical.Minimum(), 0);
}
