/*
 * Tests HighlightContext on its own: how it builds its search pattern from keywords, patterns or a
 * start pattern, how sub-contexts get numbered wrapping groups, and how highlight cuts a text into
 * style runs. Entry and Block build leaf contexts and start/end blocks. Each scan calls highlight
 * with the text, the matched text, the character offset the runs start at, a byte start and a
 * caller RegEx, and collects Segments plus Placeholders. The runs are compared as RunTexts
 * strings, read as start+length, a kind number (1 space, 2 tab, 3 line end, 0 other, 4
 * placeholder), a colour and any background or style flags.
 */
#include "RunText.h"

#include "editor/highlight/HighlightContext.h"

#include <gtest/gtest.h>

namespace {

using Segments = HighlightContext::Segments;
using Placeholders = HighlightContext::Placeholders;

// Passes false for the second constructor argument unless asked otherwise, so the entry context
// gets no whitespace sub-context of its own.
std::shared_ptr<HighlightContext> Entry(const std::string& name, const std::string& pattern, Color color,
                                        bool withWhitespace = false) {
  auto c = std::make_shared<HighlightContext>(false, withWhitespace);
  c->Name(name);
  c->EntryRegEx(pattern);
  c->HighlightColor(color);
  return c;
}

// Passes true for the second constructor argument, so whitespace inside the block is cut into its
// own runs, as the k1 runs in the block test show.
std::shared_ptr<HighlightContext> Block(const std::string& name, const std::string& start, const std::string& end,
                                        Color color) {
  auto c = std::make_shared<HighlightContext>(false, true);
  c->Name(name);
  c->StartRegEx(start);
  c->EndRegEx(end);
  c->HighlightColor(color);
  return c;
}

const Color kRed = Color::FromRGB(0xFF0000), kGreen = Color::FromRGB(0x00AA00), kBlue = Color::FromRGB(0x0000FF);

}  // namespace

// --- patterns --------------------------------------------------------------------------------

TEST(HighlightContext, BuildsItsPatternFromKeywordsOrPatternsOnceAndForAll) {
  // The keywords are joined into one \b(...)\b alternation. The empty keyword is dropped, and the
  // added pattern is ignored because keywords are present.
  HighlightContext keywords(false, false);
  keywords.addKeyword("select");
  keywords.addKeyword("");
  keywords.addKeyword("from");
  keywords.addRegEx("[0-9]+");  // keywords win: never used
  EXPECT_EQ(keywords.contextRegEx(), "\\b(select|from)\\b");
  keywords.addKeyword("where");  // after the first request: not in the answer
  EXPECT_EQ(keywords.contextRegEx(), "\\b(select|from)\\b");

  HighlightContext patterns(false, false);
  patterns.addRegEx("[0-9]+");
  patterns.addRegEx("0x[0-9a-f]+");
  EXPECT_EQ(patterns.contextRegEx(), "([0-9]+|0x[0-9a-f]+)");

  // A start pattern takes the place of the keywords in the context's pattern.
  HighlightContext block(false, false);
  block.addKeyword("k");
  block.StartRegEx("/\\*");
  EXPECT_EQ(block.contextRegEx(), "/\\*");

  // Adding the same keyword twice keeps both copies in the list.
  HighlightContext twice(false, false);
  twice.addKeyword("a");
  twice.addKeyword("a");
  std::vector<std::string> listed;
  twice.ListKeywords(listed);
  EXPECT_EQ(listed, (std::vector<std::string>{"a", "a"}));
}

// The whitespace sub-context is wrapped in group 1 and counts two groups. Because of that, the
// first added sub-context is wrapped in group 3.
TEST(HighlightContext, WhitespaceSubContextIsGroupOneAndTheNextWrapsGroupThree) {
  HighlightContext c(false, true);
  const std::string wrapped = "(" + kWhitespacePattern + ")";
  EXPECT_EQ(c.contextRegEx(), wrapped);
  EXPECT_EQ(c.SubContextPattern(), wrapped);
  EXPECT_EQ(c.SubExpressionCount(), 2);
  EXPECT_EQ(c.SubExpressionIndex(), (std::vector<int>{1}));

  HighlightContext d(false, true);
  d.addSubContext(Entry("n", "[0-9]+", kRed));
  EXPECT_EQ(d.SubExpressionIndex(), (std::vector<int>{1, 3}));
  EXPECT_TRUE(d.Contexts().size() == 1 && d.Contexts()[0]->Name() == "n");
}

// For example, "(a)(?:b)(c)" is wrapped in group 3 and holds groups 4 and 5, so the next wrap is 6
// = 3 + 2 + 1. Escaped parentheses, parentheses inside a class and non-capturing groups are not
// counted, while a named group is.
TEST(HighlightContext, CountsTheGroupsOfEachSubContextAsTheEngineDoes) {
  // The group after the pattern's own groups is the next wrapping group: 3 + groups + 1.
  struct Case { const char* pattern; int groups; } cases[] = {
      {"(a)(?:b)(c)", 2}, {"\\(x\\)", 0},        {"[(]", 0},      {"[]()]", 0},
      {"\\\\(x)", 1},     {"[\\]](x)", 1},       {"\\[(\\w+)\\]", 1}, {"(?<name>a)", 1},
  };
  // A fresh parent for each case, so the index of the second sub-context depends only on that
  // case's pattern.
  for (const auto& c : cases) {
    HighlightContext parent(false, true);
    parent.addSubContext(Entry("p", c.pattern, kRed));
    parent.addSubContext(Entry("next", "z", kBlue));
    EXPECT_EQ(parent.SubExpressionIndex()[2], 3 + c.groups + 1) << c.pattern;
  }
}

// An unbalanced entry pattern, and an unbalanced end pattern in a block, both throw. The parent
// still holds only its whitespace wrap and has no sub-contexts.
TEST(HighlightContext, RejectedSubContextPatternRaisesAndChangesNothing) {
  HighlightContext parent(false, true);
  EXPECT_THROW(parent.addSubContext(Entry("bad", "(oops", kRed)), RegExException);
  auto badEnd = Block("c", "/\\*", "\\*(/", kRed);
  EXPECT_THROW(parent.addSubContext(badEnd), RegExException);
  EXPECT_EQ(parent.SubExpressionIndex(), (std::vector<int>{1}));
  EXPECT_TRUE(parent.Contexts().empty());
}

// Setting the default Color counts as having no background. Setting green marks the parent but not
// its digit sub-context, so in "1 2" only the space run carries bg#00AA00.
TEST(HighlightContext, BackgroundReachesOnlyTheWhitespaceSubContext) {
  HighlightContext c(false, true);
  auto other = Entry("n", "[0-9]+", kRed);
  c.addSubContext(other);
  c.BackgroundColor(Color());
  EXPECT_FALSE(c.HasBackgroundColor());
  c.BackgroundColor(kGreen);
  EXPECT_TRUE(c.HasBackgroundColor());
  EXPECT_FALSE(other->HasBackgroundColor());

  Segments runs;
  Placeholders placeholders;
  RegEx caller;
  c.highlight("1 2", "1 2", 0, 0, caller, runs, placeholders);
  EXPECT_EQ(RunTexts(runs), (std::vector<std::string>{"0+1 k0 #FF0000", "1+1 k1 #000000 bg#00AA00",
                                                      "2+1 k0 #FF0000"}));
}

// The second placeholder is ignored. The first is appended as the last sub-context of the outer
// context and of the inner one that was added before it.
TEST(HighlightContext, FirstPlaceholderIsFinalAndReachesEveryDescendant) {
  auto placeholder = Entry("Placeholders", "<#(\\w+)#>", kBlue);
  placeholder->isPlaceholder = true;
  auto other = Entry("Other", "@@", kRed);
  other->isPlaceholder = true;

  auto outer = std::make_shared<HighlightContext>(false, true);
  auto inner = std::make_shared<HighlightContext>(false, true);
  inner->EntryRegEx("x");
  outer->addSubContext(inner);
  outer->PlaceholderContextDef(placeholder);
  outer->PlaceholderContextDef(other);
  EXPECT_EQ(outer->PlaceholderContextDef(), placeholder);
  EXPECT_EQ(outer->Contexts().back(), placeholder);
  EXPECT_EQ(inner->Contexts().back(), placeholder);
  EXPECT_EQ(inner->PlaceholderContextDef(), placeholder);
}

// --- scanning --------------------------------------------------------------------------------

TEST(HighlightContext, LeafMakesOneRunByWhatItMatched) {
  // The kind follows the text matched: 1 for a single space, 2 for a tab, 3 for either line end, 0
  // for anything else. Bold appears only on kind 0 runs. An empty text gives no run, and the
  // return value stays false, so nothing is left open.
  auto leaf = Entry("w", " ", kRed);
  leaf->BackgroundColor(kGreen);
  leaf->Bold(true);
  struct Case { std::string text; std::vector<std::string> runs; } cases[] = {
      {" ", {"7+1 k1 #FF0000 bg#00AA00"}},
      {"\t", {"7+1 k2 #FF0000 bg#00AA00"}},
      {"\r\n", {"7+2 k3 #FF0000 bg#00AA00"}},
      {"\n", {"7+1 k3 #FF0000 bg#00AA00"}},
      {"  ", {"7+2 k0 #FF0000 bg#00AA00 b"}},
      {"żółw", {"7+4 k0 #FF0000 bg#00AA00 b"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    Segments runs;
    Placeholders placeholders;
    RegEx caller;
    EXPECT_FALSE(leaf->highlight(c.text, c.text, 7, 0, caller, runs, placeholders));
    EXPECT_EQ(RunTexts(runs), c.runs) << c.text;
  }
}

// In "ab 12" at offset 10, "ab" is 10+2 in the parent's blue, green and italic. The space is 12+1,
// black on green and not italic. "12" is 13+2 in the sub-context's red with no background.
TEST(HighlightContext, CutsItsTextBetweenSubContextsInItsOwnStyle) {
  auto c = std::make_shared<HighlightContext>(false, true);
  c->HighlightColor(kBlue);
  c->BackgroundColor(kGreen);
  c->Italic(true);
  c->addSubContext(Entry("n", "[0-9]+", kRed));
  Segments runs;
  Placeholders placeholders;
  RegEx caller;
  c->highlight("ab 12", "ab 12", 10, 0, caller, runs, placeholders);
  EXPECT_EQ(RunTexts(runs), (std::vector<std::string>{"10+2 k0 #0000FF bg#00AA00 i", "12+1 k1 #000000 bg#00AA00",
                                                      "13+2 k0 #FF0000"}));
  runs.clear();
  c->highlight("xyz", "xyz", 0, 0, caller, runs, placeholders);
  EXPECT_EQ(RunTexts(runs), (std::vector<std::string>{"0+3 k0 #0000FF bg#00AA00 i"}));
  runs.clear();
  c->highlight("", "", 0, 0, caller, runs, placeholders);
  EXPECT_TRUE(runs.empty());
}

TEST(HighlightContext, BlockRunsToItsEndOrStaysOpenToTheEndOfTheText) {
  auto comment = Block("c", "/\\*", "\\*/", kGreen);
  RegEx caller;
  caller.SearchPattern("anything");
  Segments runs;
  Placeholders placeholders;
  EXPECT_FALSE(comment->highlight("x = /* c */ y", "/*", 4, 4, caller, runs, placeholders));
  EXPECT_EQ(RunTexts(runs),
            (std::vector<std::string>{"4+2 k0 #00AA00", "6+1 k1 #000000", "7+1 k0 #00AA00", "8+1 k1 #000000",
                                      "9+2 k0 #00AA00"}));
  EXPECT_EQ(caller.SearchStartPosition(), 11);
  EXPECT_EQ(caller.SearchPattern(), "anything");

  runs.clear();
  EXPECT_TRUE(comment->highlight("x = /* c y", "/*", 4, 4, caller, runs, placeholders));
  EXPECT_EQ(runs.back()->EndOffset(), 10);
  EXPECT_EQ(caller.SearchStartPosition(), 10);

  // Resumed on the next line: the end is searched from the line's start.
  runs.clear();
  EXPECT_FALSE(comment->highlight("c */ y", "", 0, 0, caller, runs, placeholders));
  EXPECT_EQ(runs.back()->EndOffset(), 4);
  EXPECT_EQ(caller.SearchStartPosition(), 4);
}

// "é" takes two bytes but one character, so the digit's run starts at 2 and not at 3.
TEST(HighlightContext, PlacesRunsInCharactersNotBytes) {
  auto c = std::make_shared<HighlightContext>(false, true);
  c->addSubContext(Entry("n", "[0-9]+", kRed));
  Segments runs;
  Placeholders placeholders;
  RegEx caller;
  c->highlight("é 1", "é 1", 0, 0, caller, runs, placeholders);
  EXPECT_EQ(RunTexts(runs), (std::vector<std::string>{"0+1 k0 #000000", "1+1 k1 #000000", "2+1 k0 #FF0000"}));
}

TEST(HighlightContext, NestedBlockCutsAndEndsInTheTextItWasGiven) {
  // The outer block starts mid-line, after non-ASCII text; the comment nested in it must still be
  // cut from its own start and leave its parent's scan just after "*/".
  auto paren = Block("p", "\\(", "\\)", kBlue);
  auto comment = Block("c", "/\\*", "\\*/", kGreen);
  paren->addSubContext(comment);
  const std::string line = "żé (x /* c */ y) z";
  RegEx caller;
  caller.SearchPattern("\\(");
  auto m = caller.Search(line);
  ASSERT_TRUE(m);
  Segments runs;
  Placeholders placeholders;
  // The "(" sits at character 3 but at a later byte, after the two-byte "ż" and "é". The character
  // offset and the match's byte start are passed separately for that reason.
  EXPECT_FALSE(paren->highlight(caller.Target(), m->MatchText(), 3, m->SubExpressionStartB(0), caller, runs,
                                placeholders));
  EXPECT_EQ(RunTexts(runs), (std::vector<std::string>{
                                "3+2 k0 #0000FF",  // "(x"
                                "5+1 k1 #000000",
                                "6+2 k0 #00AA00",  // "/*"
                                "8+1 k1 #000000", "9+1 k0 #00AA00", "10+1 k1 #000000",
                                "11+2 k0 #00AA00",  // "*/"
                                "13+1 k1 #000000",
                                "14+2 k0 #0000FF",  // "y)"
                            }));
  // The caller's start is a byte position; turned into characters, it is 16, just past ")".
  EXPECT_EQ(caller.CharsBefore(caller.SearchStartPosition()), 16);
}

// With a placeholder context set, the space after "a" is a plain black kind 0 run instead of
// whitespace. The label 6+4 is "name", starting after "<#".
TEST(HighlightContext, WhitespaceInsideAContextWithPlaceholdersIsPlainText) {
  auto placeholder = Entry("Placeholders", "<#(\\w+)#>", kBlue);
  placeholder->isPlaceholder = true;
  auto c = std::make_shared<HighlightContext>(false, true);
  c->HighlightColor(kRed);
  c->PlaceholderContextDef(placeholder);
  Segments runs;
  Placeholders placeholders;
  RegEx caller;
  c->highlight("a <#name#>", "a <#name#>", 2, 0, caller, runs, placeholders);
  EXPECT_EQ(RunTexts(runs), (std::vector<std::string>{"2+1 k0 #FF0000", "3+1 k0 #000000",
                                                      "4+8 k4 #0000FF label 6+4"}));
  ASSERT_EQ(placeholders.size(), 1u);
  // The placeholder list holds the same object as the last run, not a copy.
  EXPECT_EQ(placeholders[0].get(), runs.back().get());
}

// "x*" matches empty at 0 and 1, which is why "a" and "b" become separate plain runs. After "xx",
// "c" is a single run.
TEST(HighlightContext, PatternThatCanMatchEmptyTextStillEnds) {
  auto c = std::make_shared<HighlightContext>(false, true);
  c->addSubContext(Entry("x", "x*", kRed));
  Segments runs;
  Placeholders placeholders;
  RegEx caller;
  c->highlight("abxxc", "abxxc", 0, 0, caller, runs, placeholders);
  // Each empty match splits the plain text, but the runs still cover it exactly once.
  EXPECT_EQ(RunTexts(runs), (std::vector<std::string>{"0+1 k0 #000000", "1+1 k0 #000000", "2+2 k0 #FF0000",
                                                      "4+1 k0 #000000"}));
}

TEST(HighlightContext, BlanksFoundWithoutTheEngineCutAsTheEngineWould) {
  // Where nothing the other sub-contexts need is left, the blanks are found by reading the text; the
  // same patterns behind an option that changes nothing are not read for required texts, so every
  // search runs: the two contexts must cut every text alike.
  auto make = [](const std::string& word, const std::string& label) {
    auto placeholder = Entry("Placeholders", label, kBlue);
    placeholder->isPlaceholder = true;
    auto c = std::make_shared<HighlightContext>(false, true);
    c->HighlightColor(kRed);
    c->addSubContext(Entry("w", word, kGreen));
    c->PlaceholderContextDef(placeholder);
    return c;
  };
  // The "(?-x)" prefix changes nothing in the match, but it keeps the patterns from being read for
  // required texts, so every search of this context runs.
  auto read = make("xy+", "<#(\\w+)#>");
  auto searched = make("(?-x)xy+", "(?-x)<#(\\w+)#>");
  const std::string texts[] = {
      "",
      "plain words only, with\ttabs and\r\nline ends\rand\nmore  ",
      "a <#name#> b and blanks after it   ",
      "blanks first, then xyy and blanks after",
      "xyy at the start  then blanks only",
      "\u017C \u00F3 xy \u0142 <#p#>\t\u00E9 ",
      "<#a#>",
      "x y xy x  y",
      "   ",
      "no blank at all",
  };
  for (const std::string& text : texts) {
    Segments fast, slow;
    Placeholders fastPlaceholders, slowPlaceholders;
    RegEx caller;
    // Only the searches of the read context are counted; the searched context is run only to
    // compare its runs.
    const int64_t before = RegEx::SearchCount();
    read->highlight(text, text, 3, 0, caller, fast, fastPlaceholders);
    const int64_t searches = RegEx::SearchCount() - before;
    searched->highlight(text, text, 3, 0, caller, slow, slowPlaceholders);
    EXPECT_EQ(RunTexts(fast), RunTexts(slow)) << text;
    EXPECT_EQ(fastPlaceholders.size(), slowPlaceholders.size()) << text;
    // A text that holds none of what the other sub-contexts need is cut without a search.
    if (text.find("xy") == std::string::npos && text.find("<#") == std::string::npos) {
      EXPECT_EQ(searches, 0) << text;
    }
  }
}
