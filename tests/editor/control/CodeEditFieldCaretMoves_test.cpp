// The code editor's caret movement with real keys, as on a Linux desktop: arrows (Shift extends
// from the anchor, Alt or Ctrl by word, Ctrl+Up and Ctrl+Down to the text's ends), Home and End
// (Ctrl: the text's ends), Page Up and Page Down moving the caret a page; the remembered column of
// vertical moves, bracket partners found on the way, and the scanners the word moves use.
#include "EditorFixture.h"

#include <string>
#include <vector>

namespace {

class CaretMovesTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    Show();
  }
  void Load(const std::string& text, int32_t caret) {
    field.Text(text);
    field.CaretPos(caret);
  }
  // The selection as start..end, with the caret.
  std::string Sel() {
    return std::to_string(field.SelStart()) + ".." + std::to_string(field.SelStart() + field.SelLength()) + " @" +
           std::to_string(field.CaretPos());
  }
};

TEST_F(CaretMovesTest, ScannersSkipTheNeighbourAndStopAtTheClassEdge) {
  field.Text("foo bar");
  EXPECT_EQ(field.nextNonAlpha(0), 3);
  EXPECT_EQ(field.nextNonAlpha(3), 7);
  EXPECT_EQ(field.previousNonAlpha(7), 4);
  EXPECT_EQ(field.previousNonAlpha(4), 0);
  EXPECT_EQ(field.nextAlpha(6), 7);
  EXPECT_EQ(field.previousAlpha(1), 0);
  EXPECT_EQ(field.previousAlpha(0), 0);
  field.Text("ab");
  EXPECT_EQ(field.previousNonWhitespace(2), 1) << "the character right before is not tested";
  field.Text("a ");
  EXPECT_EQ(field.previousNonWhitespace(2), 1);
  field.Text("x\n   \n  y");
  EXPECT_EQ(field.nextNonWhitespace(1, 5), 5) << "a blank line: its end";
  EXPECT_EQ(field.nextNonWhitespace(5, 9), 8);
  EXPECT_EQ(field.nextNonWhitespace(-1, 1), 0) << "no leading blanks: its start";
  // The word at the caret keeps a dotted name together.
  field.Text("FROM main.tbl WHERE");
  EXPECT_EQ(field.previousCharInSet(10, ""), 5);
  EXPECT_EQ(field.nextCharInSet(10, ""), 13);
  EXPECT_TRUE(field.matchesRegex("\\w", "  a"));
  for (const char* c : {"\r", "\n", "\t", " "}) EXPECT_TRUE(field.IsWhitespace(c)) << int(c[0]);
  for (const char* c : {"_", "7", "x", "é"}) EXPECT_TRUE(field.IsAlpha(c)) << c;
  for (const char* c : {".", "(", "", "\r"}) EXPECT_FALSE(field.IsAlpha(c)) << c;
}

TEST_F(CaretMovesTest, ArrowsMoveByCharacterWordAndToTheTextsEnds) {
  struct Move {
    int key;
    Qt::KeyboardModifiers mods;
    int32_t from;
    int32_t to;
  };
  const char* text = "  foo bar\nxyz";
  const Move moves[] = {
      {Qt::Key_Left, {}, 0, 0},
      {Qt::Key_Right, {}, 13, 13},
      {Qt::Key_Right, {}, 4, 5},
      {Qt::Key_Right, Qt::AltModifier, 2, 5},
      {Qt::Key_Right, Qt::AltModifier, 5, 9},
      {Qt::Key_Left, Qt::AltModifier, 9, 6},
      {Qt::Key_Left, Qt::AltModifier, 6, 2},
      {Qt::Key_Left, Qt::ControlModifier, 9, 6},
      {Qt::Key_Left, Qt::ControlModifier, 6, 2},
      {Qt::Key_Right, Qt::ControlModifier, 2, 5},
      {Qt::Key_Right, Qt::ControlModifier | Qt::AltModifier, 5, 9},
      {Qt::Key_Left, Qt::ControlModifier, 12, 10},
      {Qt::Key_Up, Qt::ControlModifier, 12, 0},
      {Qt::Key_Down, Qt::ControlModifier, 4, 13},
      {Qt::Key_Up, {}, 3, 0},
      {Qt::Key_Down, {}, 11, 13},
  };
  for (const Move& m : moves) {
    Load(text, m.from);
    Press(m.key, m.mods);
    EXPECT_EQ(field.CaretPos(), m.to) << "key " << m.key << " from " << m.from;
    EXPECT_EQ(field.SelLength(), 0);
  }
}

TEST_F(CaretMovesTest, ShiftMovesTheEndAwayFromTheAnchor) {
  Load("abcdefghij\nabcdefghij\nabcdefghij", 5);
  for (int i = 0; i < 3; ++i) Press(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(Sel(), "5..8 @5");
  Press(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(Sel(), "5..16 @5") << "the end goes down at the anchor's column";
  Press(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(Sel(), "5..5 @5");
  Press(Qt::Key_Left, Qt::ShiftModifier);
  Press(Qt::Key_Left, Qt::ShiftModifier | Qt::AltModifier);
  EXPECT_EQ(Sel(), "0..5 @5");
  Press(Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(Sel(), "5..10 @5");
  Press(Qt::Key_Down, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(Sel(), "5..32 @5") << "Shift with Ctrl+Down selects to the end of the text";
  Press(Qt::Key_Up, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(Sel(), "0..5 @5");

  // At the start of the text Shift+Left takes the first character; a second one gives it back.
  Load("abc", 0);
  Press(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(Sel(), "0..1 @0");
  Press(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(Sel(), "0..0 @0");
}

TEST_F(CaretMovesTest, ArrowsWithoutShiftCollapseASelection) {
  for (auto [key, want] : {std::pair{int(Qt::Key_Left), 3}, {int(Qt::Key_Up), 3}, {int(Qt::Key_Right), 12},
                           {int(Qt::Key_Down), 12}}) {
    Load("one\ntwo\nthree", 0);
    field.changeSelection(3, 9, false);
    Press(key, Qt::AltModifier);
    EXPECT_EQ(Sel(), std::to_string(want) + ".." + std::to_string(want) + " @" + std::to_string(want)) << key;
  }
}

TEST_F(CaretMovesTest, VerticalMovesKeepTheRememberedColumnThroughShortLines) {
  Load("abcdefghij\nab\nabcdefghij\nabcdefghij", 6);
  Press(Qt::Key_Right);  // remembers the column of offset 7
  Press(Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(field.CaretPos(), 32) << "a page less one line: all four lines fit, so to the last line";
  Press(Qt::Key_Up);
  EXPECT_EQ(field.CaretPos(), 21);
  Press(Qt::Key_Up);
  EXPECT_EQ(field.CaretPos(), 13) << "the end of the short line";
  Press(Qt::Key_Down);
  EXPECT_EQ(field.CaretPos(), 21) << "back at the remembered column";
  Press(Qt::Key_Down);
  Press(Qt::Key_Down);
  EXPECT_EQ(field.CaretPos(), 35) << "Down on the last line goes to the end of the text";
  Press(Qt::Key_Up);
  EXPECT_EQ(field.CaretPos(), 21) << "the column is still the one of the last horizontal move";
}

TEST_F(CaretMovesTest, HomeAndEndGoToTheLinesEndsAndWithCtrlToTheTextsEnds) {
  struct Move {
    int key;
    Qt::KeyboardModifiers mods;
    int32_t from;
    const char* sel;
  };
  const char* text = "  foo bar\nxyz\nlast line";  // lines at 0, 10 and 14; the text ends at 23
  const Move moves[] = {
      {Qt::Key_Home, {}, 7, "0..0 @0"},
      {Qt::Key_Home, {}, 0, "0..0 @0"},
      {Qt::Key_End, {}, 3, "9..9 @9"},
      {Qt::Key_End, {}, 11, "13..13 @13"},
      {Qt::Key_Home, {}, 23, "14..14 @14"},
      {Qt::Key_Home, Qt::ShiftModifier, 7, "0..7 @7"},
      {Qt::Key_End, Qt::ShiftModifier, 3, "3..9 @3"},
      {Qt::Key_Home, Qt::ControlModifier, 12, "0..0 @0"},
      {Qt::Key_End, Qt::ControlModifier, 3, "23..23 @23"},
      {Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier, 12, "0..12 @12"},
      {Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier, 3, "3..23 @3"},
      {Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, 9, "6..9 @9"},
      {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, 2, "2..5 @2"},
  };
  for (const Move& m : moves) {
    Load(text, m.from);
    EXPECT_TRUE(Press(m.key, m.mods));
    EXPECT_EQ(Sel(), m.sel) << "key " << m.key << " with " << int(m.mods) << " from " << m.from;
  }
  // Shift+Home then Shift+End: the anchor stays, the other end goes to the line's end.
  Load(text, 7);
  Press(Qt::Key_Home, Qt::ShiftModifier);
  Press(Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(Sel(), "7..9 @7");
  // Without Shift a selection gives way: Home to the start of its first line, End to the end of
  // its last.
  Load(text, 0);
  field.changeSelection(3, 9, false);
  Press(Qt::Key_Home);
  EXPECT_EQ(Sel(), "0..0 @0");
  field.changeSelection(3, 9, false);
  Press(Qt::Key_End);
  EXPECT_EQ(Sel(), "13..13 @13");
  // The column End leaves is the one Down aims at.
  Load("abcdefghij\nabcdefghijkl", 2);
  Press(Qt::Key_End);
  Press(Qt::Key_Down);
  EXPECT_EQ(field.CaretPos(), 21);
}

TEST_F(CaretMovesTest, PageUpAndPageDownMoveTheCaretAPageAndTheViewWithIt) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "line " + std::to_string(i) + "\n";
  Load(text, 1);
  Press(Qt::Key_Right);  // line 0, column 2: the column vertical moves keep
  const int32_t rows = field.MaxVisibleLines();
  const int32_t page = rows - 1;
  ASSERT_GT(page, 3);
  auto lineStart = [&](int32_t line) { return field.lines()->getLine(line)->offset(); };
  Press(Qt::Key_PageDown);
  EXPECT_EQ(field.CaretLine(), page);
  EXPECT_EQ(field.CaretPos(), lineStart(page) + 2) << "at the same column";
  EXPECT_EQ(field.ScrollPosition(), page) << "the view turns with it: the caret keeps its row";
  Press(Qt::Key_PageDown);
  EXPECT_EQ(field.CaretLine(), 2 * page);
  EXPECT_EQ(field.ScrollPosition(), 2 * page);
  Press(Qt::Key_PageUp);
  EXPECT_EQ(field.CaretLine(), page);
  EXPECT_EQ(field.ScrollPosition(), page);
  EXPECT_EQ(field.SelLength(), 0);

  // Shift extends from the anchor, a page at a time, and back.
  Press(Qt::Key_PageDown, Qt::ShiftModifier);
  EXPECT_EQ(field.SelStart(), lineStart(page) + 2);
  EXPECT_EQ(field.SelStart() + field.SelLength(), lineStart(2 * page) + 2);
  EXPECT_EQ(field.CaretPos(), lineStart(page) + 2);
  Press(Qt::Key_PageUp, Qt::ShiftModifier);
  EXPECT_EQ(field.SelLength(), 0);

  // From the first page Page Up goes to the start of the text; from the last, Page Down to its end.
  Press(Qt::Key_PageUp);
  Press(Qt::Key_PageUp);
  EXPECT_EQ(Sel(), "0..0 @0");
  EXPECT_EQ(field.ScrollPosition(), 0);
  for (int i = 0; i < 100 / page + 2; ++i) Press(Qt::Key_PageDown);
  EXPECT_EQ(field.CaretPos(), field.TextLength());
  EXPECT_EQ(field.ScrollPosition(), field.LineCount() - rows) << "the last full page";
  EXPECT_LT(field.CaretLine(), field.ScrollPosition() + rows) << "the caret is on screen";

  // A caret scrolled out of view comes back into it; the view does not turn a page beyond it.
  Load(text, 4);
  field.ScrollPosition(50);
  Press(Qt::Key_PageDown);
  EXPECT_EQ(field.CaretLine(), page);
  EXPECT_LE(field.ScrollPosition(), page);
  EXPECT_GT(field.ScrollPosition() + rows, page);
}

TEST_F(CaretMovesTest, PagingOnlyScrollsAndLeavesTheCaretTheSelectionAndTheColumn) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "line " + std::to_string(i) + "\n";
  const int32_t anchor = 6 * 7 + 2;  // line 6, column 2
  Load(text, anchor);
  Press(Qt::Key_Right, Qt::ShiftModifier);
  Press(Qt::Key_Down, Qt::ShiftModifier);
  const std::string selection = Sel();
  const int32_t column = field.caretDesiredColumn();
  ASSERT_EQ(selection, "44..51 @44");
  const int32_t rows = field.MaxVisibleLines();
  const int32_t lastPage = field.LineCount() - rows;
  ASSERT_GT(lastPage, 2 * rows);
  struct Step {
    const char* what;
    void (TestField::*op)();
    int32_t scroll;
  } steps[] = {
      {"PageDown", &TestField::PageDown, rows},          {"PageDown", &TestField::PageDown, 2 * rows},
      {"PageUp", &TestField::PageUp, rows},              {"ScrollEnd", &TestField::ScrollEnd, lastPage},
      {"PageDown at the end", &TestField::PageDown, lastPage}, {"ScrollHome", &TestField::ScrollHome, 0},
      {"PageUp at the top", &TestField::PageUp, 0},      {"PageUp from row 3", nullptr, 0},
  };
  for (const Step& s : steps) {
    if (s.op) {
      (field.*s.op)();
    } else {
      field.ScrollPosition(3);
      field.PageUp();
    }
    EXPECT_EQ(field.ScrollPosition(), s.scroll) << s.what;
    EXPECT_EQ(Sel(), selection) << s.what;
    EXPECT_EQ(field.caretDesiredColumn(), column) << s.what;
  }
  // The next vertical move still aims at the remembered column.
  field.ScrollEnd();
  Press(Qt::Key_Down);
  EXPECT_EQ(Sel(), "51..51 @51") << "a selection collapses to its end";
  Press(Qt::Key_Down);
  EXPECT_EQ(field.CaretPos(), 8 * 7 + 2);
  EXPECT_LE(field.ScrollPosition(), 8) << "the caret comes back into view";
  EXPECT_GT(field.ScrollPosition() + rows, 8);
}

TEST_F(CaretMovesTest, PassingABracketFindsItsPartnerAcrossLines) {
  std::vector<std::string> matched;
  field.BlockCharsMatched = [&](const std::string& open, int32_t at, const std::string& close, int32_t to) {
    matched.push_back(open + std::to_string(at) + close + std::to_string(to));
  };
  // The pair inside the string nests like any other; [ and ] are ignored.
  Load("f(a, \"()\",\n  [b])\nx", 1);
  Press(Qt::Key_Right);
  EXPECT_EQ(matched, (std::vector<std::string>{"(1)16"})) << "the bracket about to be passed";
  field.CaretPos(17);
  Press(Qt::Key_Left);
  EXPECT_EQ(matched, (std::vector<std::string>{"(1)16", "(1)16"})) << "the closing bracket just passed";
  // A lone bracket in a string ends the match early: no skipping of strings.
  matched.clear();
  Load("(a \")\" b)", 0);
  Press(Qt::Key_Right);
  EXPECT_EQ(matched, (std::vector<std::string>{"(0)4"}));
}

}  // namespace
