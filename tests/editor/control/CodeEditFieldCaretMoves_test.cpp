// The code editor's caret movement with real arrow and paging keys (Shift extends from the anchor,
// Alt by word, Ctrl to line and text ends), the remembered column of vertical moves, bracket
// partners found on the way, and the character-class scanners the word moves use.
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

TEST_F(CaretMovesTest, ArrowsMoveByCharacterWordAndLineEnd) {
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
      {Qt::Key_Left, Qt::ControlModifier, 7, 0},
      {Qt::Key_Right, Qt::ControlModifier, 3, 9},
      {Qt::Key_Right, Qt::ControlModifier | Qt::AltModifier, 3, 9},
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

TEST_F(CaretMovesTest, PagingScrollsWithoutMovingTheCaret) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "line " + std::to_string(i) + "\n";
  Load(text, 3);
  const int32_t page = field.MaxVisibleLines();
  ASSERT_GT(page, 3);
  Press(Qt::Key_PageDown);
  EXPECT_EQ(field.ScrollPosition(), page);
  Press(Qt::Key_PageDown);
  EXPECT_EQ(field.ScrollPosition(), 2 * page);
  Press(Qt::Key_PageUp);
  EXPECT_EQ(field.ScrollPosition(), page);
  Press(Qt::Key_End);
  EXPECT_EQ(field.ScrollPosition(), field.LineCount() - page) << "End shows the last full page";
  Press(Qt::Key_PageDown);
  EXPECT_EQ(field.ScrollPosition(), field.LineCount() - page);
  Press(Qt::Key_Home);
  EXPECT_EQ(field.ScrollPosition(), 0);
  Press(Qt::Key_PageUp);
  EXPECT_EQ(field.ScrollPosition(), 0);
  EXPECT_EQ(Sel(), "3..3 @3");
  // A caret moved below the view brings the view along.
  field.CaretPos(4);
  for (int i = 0; i < page + 3; ++i) Press(Qt::Key_Down);
  EXPECT_GE(field.ScrollPosition(), 3);
  EXPECT_LT(field.CaretLine(), field.ScrollPosition() + page);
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
