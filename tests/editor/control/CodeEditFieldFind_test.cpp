// Find in the code editor: the search text is literal, case is ignored on request, offsets count
// characters, a find-next steps through the matches and wraps once with a beep, and a match in a
// folded block is unfolded and selected.
#include "EditorFixture.h"

#include "framework/Beep.h"

#include <string>

namespace {

// Load puts the caret at 0, so a search from the selection starts at the text's beginning.
class FindTest : public EditorTest {
protected:
  void Load(const std::string& text) {
    field.Text(text);
    field.SelStart(0);
  }
};

// As the tests use it, Find's second argument ignores case, the third wraps, and the last is the
// start offset, where -1 means just after the selection.
TEST_F(FindTest, TheSearchTextIsTakenLiterallyNeverAsAPattern) {
  struct Case {
    const char* text;
    const char* find;
    int32_t want;
  } cases[] = {
      {"axb a.b", "a.b", 4},
      {"C:/temp C:\\temp", "C:\\temp", 8},
      {"f(x) f\\(x\\)", "f\\(x\\)", 5},
      {"xx [a-z] ", "[a-z]", 3},
      {"aaa a{3}", "a{3}", 4},
      {"ab a+b", "a+b", 3},
      {"ab a*b", "a*b", 3},
      {"ab a?b", "a?b", 3},
      {"a b a|b", "a|b", 4},
      {"abc ^abc", "^abc", 4},
      {"abc abc$ ", "abc$", 4},
      {"a) (b", "(b", 3},
      {"x]", "]", 1},
      {"}{", "}", 0},
      {"no match here", "(", -1},
      {"", "x", -1},
      {"something", "", -1},
  };
  for (const Case& c : cases) {
    Load(c.text);
    EXPECT_EQ(field.Find(c.find, false, false, true, 0), c.want) << c.text << " / " << c.find;
    // A match also becomes the selection.
    if (c.want >= 0) {
      EXPECT_EQ(field.SelStart(), c.want) << c.find;
      EXPECT_EQ(field.SelText(), c.find) << c.find;
    }
  }
}

TEST_F(FindTest, CaseIsIgnoredOnlyWhenAskedAndOffsetsCountCharacters) {
  // Counting characters: "ÜBER" starts at 3, the emoji is at 15, "naïve" at 17, and "select" after
  // the line end at 23.
  Load("-- ÜBER straße 😀 naïve\nselect Naïve FROM t\n");
  EXPECT_EQ(field.Find("SELECT", true, false, true, 0), 23);
  // Reloaded so the next search starts from offset 0 again.
  Load("-- ÜBER straße 😀 naïve\nselect Naïve FROM t\n");
  EXPECT_EQ(field.Find("SELECT", false, false, true, 0), -1);
  EXPECT_EQ(field.Find("über", true, false, true, 0), 3);
  EXPECT_EQ(field.SelText(), "ÜBER");
  EXPECT_EQ(field.Find("über", false, false, true, 0), -1);
  // One emoji is one character, so the word after it starts at 17.
  EXPECT_EQ(field.Find("NAÏVE", true, false, true, 0), 17);
  EXPECT_EQ(field.SelLength(), 5);
  // Starting after the selection at 17..21 skips "naïve" and finds "Naïve" at 30.
  EXPECT_EQ(field.Find("NAÏVE", true, false, true, -1), 30);
  EXPECT_EQ(field.SelText(), "Naïve");
  EXPECT_EQ(field.Find("😀 n", false, false, true, 0), 15);
}

TEST_F(FindTest, FindNextStepsThroughTheMatchesAndWrapsOnceWithABeep) {
  Load("abc 1 abc 2 abc");
  // Each call starts after the last match: 0, 6, then 12.
  EXPECT_EQ(field.Find("abc", false, false, true, -1), 0);
  EXPECT_EQ(field.Find("abc", false, false, true, -1), 6);
  EXPECT_EQ(field.Find("abc", false, false, true, -1), 12);
  const int64_t beeps = BeepCount();
  EXPECT_EQ(field.Find("abc", false, false, true, -1), -1) << "no wrap asked";
  EXPECT_EQ(field.SelStart(), 12) << "nothing found changes nothing";
  EXPECT_EQ(BeepCount(), beeps);
  // Wrapping costs one beep and starts over at 0.
  EXPECT_EQ(field.Find("abc", false, true, true, -1), 0);
  EXPECT_EQ(BeepCount(), beeps + 1);

  // A start past the end finds nothing, or starts over after a beep.
  EXPECT_EQ(field.Find("2", false, false, true, 100), -1);
  EXPECT_EQ(field.Find("2", false, true, true, 100), 10);
  EXPECT_EQ(BeepCount(), beeps + 2);

  // Nothing anywhere: one beep, nothing selected.
  field.SelStart(3);
  // A search that wraps and still finds nothing beeps once and leaves the caret at 3 with nothing
  // selected.
  EXPECT_EQ(field.Find("zzz", false, true, true, -1), -1);
  EXPECT_EQ(BeepCount(), beeps + 3);
  EXPECT_EQ(field.SelStart(), 3);
  EXPECT_EQ(field.SelLength(), 0);
}

TEST_F(FindTest, FindNextStartsAfterTheSelection) {
  Load("0123456789abcdefghij abc");
  // "abcd" at 10..13 is selected; "3" lies before it, so it is found only by wrapping.
  field.changeSelection(10, 4, false);
  EXPECT_EQ(field.Find("3", false, false, true, -1), -1);
  field.changeSelection(10, 4, false);
  EXPECT_EQ(field.Find("3", false, true, true, -1), 3);
  field.changeSelection(10, 4, false);
  EXPECT_EQ(field.Find("abc", false, false, true, -1), 21) << "the selected abcd is not found again";
}

TEST_F(FindTest, AMatchInAFoldedBlockIsUnfoldedAndSelected) {
  field.SyntaxDefinition(SqlDefinition());
  field.EnableLineFoldings(true);
  const std::string text =
      "CREATE TRIGGER t AFTER INSERT ON a\n"
      "BEGIN\n"
      "  UPDATE hidden SET x = 1;\n"
      "END;\n"
      "SELECT 1;\n";
  Load(text);
  Highlight();
  auto table = field.lines();
  ASSERT_TRUE(table->getLine(1)->isBlockStart);
  ASSERT_GE(table->toggleLineFolding(1), 0);
  ASSERT_FALSE(table->getLine(2)->visible);
  const int32_t offset = static_cast<int32_t>(text.find("hidden"));
  EXPECT_EQ(field.Find("HIDDEN", true, false, true, 0), offset);
  EXPECT_TRUE(table->getLine(2)->visible);
  EXPECT_FALSE(table->getLine(1)->folded);
  EXPECT_EQ(field.SelStart(), offset);
  EXPECT_EQ(field.SelLength(), 6);
  // The match's line, 2, becomes the caret line.
  EXPECT_EQ(field.CaretLine(), 2);
}

}  // namespace
