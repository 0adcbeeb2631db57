/*
 * Tests HighlightDefinition, which joins its top-level contexts into one search pattern with
 * numbered wrapping groups, scans a line into runs and returns the context left open at its end.
 * Highlight wraps def.highlight and turns the segments into RunTexts strings. Feeding the returned
 * open context into the next line's call is how a block carries across lines. SmallDefinition
 * gives most tests the same comment, string, number and keyword contexts. Other tests cover block
 * markers, keyword lists, case sensitivity, the match limit, rejected patterns and document
 * symbols found by ScanSymbols.
 */
#include "RunText.h"

#include "editor/highlight/HighlightDefinition.h"
#include "framework/Dictionary.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using Segments = HighlightDefinition::Segments;
using Placeholders = HighlightDefinition::Placeholders;

const Color kRed = Color::FromRGB(0xFF0000), kGreen = Color::FromRGB(0x00AA00), kBlue = Color::FromRGB(0x0000FF);

// Keywords are bold unless asked otherwise, which is why keyword runs end in " b".
std::shared_ptr<HighlightContext> Keywords(std::initializer_list<const char*> words, Color color, bool bold = true) {
  auto c = std::make_shared<HighlightContext>(false, true);
  c->Name("Keywords");
  for (const char* w : words) c->addKeyword(w);
  c->HighlightColor(color);
  c->Bold(bold);
  return c;
}

std::shared_ptr<HighlightContext> Block(const std::string& start, const std::string& end, Color color) {
  auto c = std::make_shared<HighlightContext>(false, true);
  c->Name("Block");
  c->StartRegEx(start);
  c->EndRegEx(end);
  c->HighlightColor(color);
  return c;
}

std::shared_ptr<HighlightContext> EntryContext(const std::string& name, const std::string& pattern, Color color) {
  auto c = std::make_shared<HighlightContext>(false, true);
  c->Name(name);
  c->EntryRegEx(pattern);
  c->HighlightColor(color);
  return c;
}

std::shared_ptr<SymbolsDefinition> Symbol(const std::string& type, const std::string& pattern) {
  auto s = std::make_shared<SymbolsDefinition>();
  s->Type(type);
  s->EntryRegex(pattern);
  return s;
}

// One line's runs as texts, the context left open after it, and the placeholders found in it.
struct Scan {
  std::vector<std::string> runs;
  std::shared_ptr<HighlightContext> open;
  Placeholders placeholders;
};

// Passing the open context of the line before resumes a block that line left unclosed.
Scan Highlight(HighlightDefinition& def, const std::string& text, std::shared_ptr<HighlightContext> open = nullptr) {
  Scan scan;
  Segments segments;
  scan.open = def.highlight(text, segments, scan.placeholders, open);
  scan.runs = RunTexts(segments);
  return scan;
}

// The small SQL-like definition most tests share: comments, strings, numbers, keywords.
std::shared_ptr<HighlightDefinition> SmallDefinition() {
  // Plain text takes 0x111111. The contexts are alternatives of one search, tried in the order
  // they are added wherever two could match at the same place.
  auto def = std::make_shared<HighlightDefinition>();
  def->DefaultColor(Color::FromRGB(0x111111));
  def->addContext(Block("/\\*", "\\*/", kGreen));
  def->addContext(EntryContext("Comment", "--[^\\r\\n]*", kGreen));
  def->addContext(EntryContext("String", "'[^']*'", kRed));
  def->addContext(EntryContext("Number", "\\b[0-9]+\\b", kBlue));
  def->addContext(Keywords({"select", "from", "where"}, Color::FromRGB(0x0000CC)));
  return def;
}

}  // namespace

// With no contexts, only whitespace is cut out. In "a b\r" the letters are kind 0, the space kind
// 1 and the CR kind 3, all black, and nothing is left open.
TEST(HighlightDefinition, NewDefinitionStylesOnlyWhitespace) {
  HighlightDefinition def;
  auto scan = Highlight(def, "a b\r");
  EXPECT_EQ(scan.runs, (std::vector<std::string>{"0+1 k0 #000000", "1+1 k1 #000000", "2+1 k0 #000000",
                                                 "3+1 k3 #000000"}));
  EXPECT_FALSE(scan.open);
  EXPECT_EQ(Highlight(def, "abc").runs, (std::vector<std::string>{"0+3 k0 #000000"}));
  EXPECT_TRUE(Highlight(def, "").runs.empty());
}

// Group 1 wraps the whitespace, which holds group 2. A is wrapped in 3 and holds 4 and 5, so B is
// wrapped in 6. The contexts are kept in the order they were added.
TEST(HighlightDefinition, JoinsContextPatternsAndNumbersTheirWrappingGroups) {
  HighlightDefinition def;
  auto a = EntryContext("A", "(x)(y)", kRed);
  auto b = EntryContext("B", "z", kBlue);
  def.addContext(a);
  def.addContext(b);
  EXPECT_EQ(def.SearchPattern(), "(" + kWhitespacePattern + ")|((x)(y))|(z)");
  EXPECT_EQ(def.SubExpressionIndex(), (std::vector<int>{1, 3, 6}));
  EXPECT_EQ(def.Contexts(), (std::vector<std::shared_ptr<HighlightContext>>{a, b}));
}

// Offsets count characters, so the 8-byte "'héllo'" is 7+7. Upper-case keywords match because the
// default ignores case. The comma takes the default 0x111111, and the comment is split around its
// space.
TEST(HighlightDefinition, HighlightsNonAsciiLinesIntoExactRuns) {
  auto def = SmallDefinition();
  auto scan = Highlight(*def, "SELECT 'héllo', 42 FROM tàble -- ünï\r");
  EXPECT_EQ(scan.runs, (std::vector<std::string>{
                           "0+6 k0 #0000CC b",   // SELECT
                           "6+1 k1 #000000",
                           "7+7 k0 #FF0000",     // 'héllo'
                           "14+1 k0 #111111",    // ,
                           "15+1 k1 #000000",
                           "16+2 k0 #0000FF",    // 42
                           "18+1 k1 #000000",
                           "19+4 k0 #0000CC b",  // FROM
                           "23+1 k1 #000000",
                           "24+5 k0 #111111",    // tàble
                           "29+1 k1 #000000",
                           "30+2 k0 #00AA00",    // --
                           "32+1 k1 #000000",
                           "33+3 k0 #00AA00",    // ünï
                           "36+1 k3 #000000",
                       }));
  EXPECT_FALSE(scan.open);
}

TEST(HighlightDefinition, CarriesABlockLeftOpenIntoTheNextLine) {
  auto def = SmallDefinition();
  auto first = Highlight(*def, "select /* ünï\r");
  ASSERT_TRUE(first.open);
  EXPECT_EQ(first.open->Name(), "Block");
  EXPECT_EQ(first.runs.back(), "13+1 k3 #000000");

  auto middle = Highlight(*def, "from where\r", first.open);
  EXPECT_EQ(middle.open, first.open);
  EXPECT_EQ(middle.runs[0], "0+4 k0 #00AA00");  // no keyword inside the comment

  auto last = Highlight(*def, "é */ from\r", middle.open);
  EXPECT_FALSE(last.open);
  EXPECT_EQ(last.runs, (std::vector<std::string>{"0+1 k0 #00AA00", "1+1 k1 #000000", "2+2 k0 #00AA00",
                                                 "4+1 k1 #000000", "5+4 k0 #0000CC b", "9+1 k3 #000000"}));
}

// The pattern's groups are 1 (\w+), 2 (\d+) and 3 (\w+). On "1:name" groups 2 and 3 take part, and
// the label comes from group 3. "<#1:name#>" starts at character 2 and is 10 long, and "name" is
// 6+4.
TEST(HighlightDefinition, PlaceholderIsOneObjectInBothListsLabelledByItsHighestGroup) {
  HighlightDefinition def;
  auto placeholder = std::make_shared<HighlightContext>(false, false);
  placeholder->EntryRegEx("<#(?:(\\w+)|(\\d+):(\\w+))#>");
  placeholder->isPlaceholder = true;
  placeholder->HighlightColor(kBlue);
  def.PlaceholderContextDef(placeholder);
  def.addContext(placeholder);
  Segments segments;
  Placeholders placeholders;
  def.highlight("é <#1:name#>", segments, placeholders, nullptr);
  ASSERT_EQ(placeholders.size(), 1u);
  EXPECT_EQ(segments.back().get(), placeholders[0].get());
  EXPECT_EQ(RunText(*placeholders[0]), "2+10 k4 #0000FF label 6+4");
}

// 0 is returned both when no marker matches and when the matched marker's amount is 0. "case"
// gives 0 although it was added with 2, because only the first start marker is used.
TEST(HighlightDefinition, MarkersUseOnlyTheFirstEntryAndReturnTheIndent) {
  HighlightDefinition def;
  EXPECT_EQ(def.isBlockStart("begin"), 0);
  EXPECT_FALSE(def.isBlockEnd("end"));
  EXPECT_FALSE(def.SupportsCodeBlocks());
  def.AddBlockStartMarker("\\bbegin\\b", -1);
  def.AddBlockStartMarker("\\bcase\\b", 2);
  def.AddBlockEndMarker("\\bend\\b");
  EXPECT_TRUE(def.SupportsCodeBlocks());
  EXPECT_EQ(def.isBlockStart("  BEGIN"), -1);  // default options ignore case
  EXPECT_EQ(def.isBlockStart("case"), 0);
  EXPECT_TRUE(def.isBlockEnd("END;"));
  def.AddBlockStartMarker("\\bbegin\\b", 0);  // the same pattern again replaces its amount
  EXPECT_EQ(def.isBlockStart("begin"), 0);
  // A bad end marker throws RegExException.
  EXPECT_THROW(def.AddBlockEndMarker("(("), RegExException);
}

// Keywords are collected from nested contexts and sorted regardless of case, so "Where" comes
// after "select"; duplicates are kept.
TEST(HighlightDefinition, KeywordsOfNestedContextsComeSortedWithDuplicates) {
  HighlightDefinition def;
  auto outer = Keywords({"Where", "select"}, kRed);
  auto inner = std::make_shared<HighlightContext>(false, true);
  inner->addKeyword("from");
  inner->addKeyword("select");
  outer->addSubContext(inner);
  def.addContext(outer);
  EXPECT_EQ(def.Keywords(), (std::vector<std::string>{"from", "select", "select", "Where"}));
}

// Case sensitivity changes only the combined search. Once it is on, "SELECT" falls to the default
// 0x111111 while "select" is still a keyword.
TEST(HighlightDefinition, CaseSensitivityChangesOnlyTheCombinedSearch) {
  auto def = SmallDefinition();
  EXPECT_EQ(Highlight(*def, "SELECT").runs, (std::vector<std::string>{"0+6 k0 #0000CC b"}));
  def->CaseSensitive(true);
  EXPECT_EQ(Highlight(*def, "SELECT").runs, (std::vector<std::string>{"0+6 k0 #111111"}));
  EXPECT_EQ(Highlight(*def, "select").runs, (std::vector<std::string>{"0+6 k0 #0000CC b"}));
}

// "\**" can match empty and the context with no pattern is "()", yet the scan still reaches the CR
// at 6. "**" is the red 1+2, and a symbol kind with no pattern finds nothing.
TEST(HighlightDefinition, EmptyMatchingPatternsDoNotHangTheScan) {
  HighlightDefinition def;
  def.addContext(EntryContext("Stars", "\\**", kRed));
  auto empty = std::make_shared<HighlightContext>(false, false);  // no pattern at all: "()"
  def.addContext(empty);
  def.addSymbol(std::make_shared<SymbolsDefinition>());  // a kind without a pattern
  auto scan = Highlight(def, "a**b c\r");
  EXPECT_EQ(scan.runs.back(), "6+1 k3 #000000");
  EXPECT_EQ(scan.runs[1], "1+2 k0 #FF0000");
  EXPECT_EQ(def.ScanSymbols("some text"), nullptr);
}

// A nested quantifier on 40 a's, " b", 40 c's and "? !" exceeds the match limit. That whole line
// becomes one plain run instead of hanging, and later lines are coloured normally.
TEST(HighlightDefinition, MatchLimitEndsOnlyThatLine) {
  HighlightDefinition def;
  def.addContext(EntryContext("Runaway", "(\\w+\\s?)+!", kRed));
  def.addContext(Keywords({"ok"}, kBlue));
  // The "!" the pattern needs is there, so the engine must search.
  const std::string pathological = std::string(40, 'a') + " b" + std::string(40, 'c') + "? !";
  const auto start = std::chrono::steady_clock::now();
  auto scan = Highlight(def, pathological);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(scan.runs.size(), 1u);  // the rest of the line stays plain
  EXPECT_EQ(Highlight(def, "ok!").runs.front(), "0+3 k0 #FF0000");
  EXPECT_EQ(Highlight(def, "ok").runs.front(), "0+2 k0 #0000FF b");
}

// An unclosed class, an end pattern that starts with "*", and an unfinished "(?<" are each
// rejected. A name used twice is rejected only once both patterns are joined, and the first
// context stays in use.
TEST(HighlightDefinition, RejectedPatternsNeverReachTheScan) {
  HighlightDefinition def;
  EXPECT_THROW(def.addContext(EntryContext("Bad", "[unclosed", kRed)), RegExException);
  EXPECT_THROW(def.addContext(Block("/\\*", "*/", kRed)), RegExException);
  EXPECT_THROW(def.addSymbol(Symbol("t", "(?<")), RegExException);
  // Two contexts that are fine alone but not together (one group name twice).
  def.addContext(EntryContext("One", "(?<n>a)", kRed));
  EXPECT_THROW(def.addContext(EntryContext("Two", "(?<n>b)", kRed)), RegExException);
  EXPECT_EQ(def.Contexts().size(), 1u);
  EXPECT_EQ(Highlight(def, "a").runs, (std::vector<std::string>{"0+1 k0 #FF0000"}));
}

// A context is found by the group that took part in the match, not by a group whose text is the
// match's: \K starts the match after the start of the group that wraps its pattern, and before an
// empty match every group that took no part reads as empty text too. A symbol kind the same.
TEST(HighlightDefinition, AContextIsFoundByTheGroupThatTookPartInTheMatch) {
  // "\K" makes the match start after "let ", so "let " is one plain 0+4 run and "value" is red
  // 4+5. The block whose start is the empty lookahead before "#" covers "#b;" as 2+3. The symbol
  // is typed "variable" at offset 4.
  HighlightDefinition def;
  def.addContext(EntryContext("Name", "let\\s+\\K\\w+", kRed));
  def.addContext(Block("(?=#)", ";", kBlue));
  def.addSymbol(Symbol("table", "(?<=\\bCREATE\\s)\\w+"));
  def.addSymbol(Symbol("variable", "let\\s+\\K\\w+"));
  EXPECT_EQ(Highlight(def, "let value = 1;").runs,
            (std::vector<std::string>{"0+4 k0 #000000", "4+5 k0 #FF0000", "9+1 k1 #000000", "10+1 k0 #000000",
                                      "11+1 k1 #000000", "12+2 k0 #000000"}));
  EXPECT_EQ(Highlight(def, "a #b; c").runs, (std::vector<std::string>{"0+1 k0 #000000", "1+1 k1 #000000",
                                                                       "2+3 k0 #0000FF", "5+1 k1 #000000",
                                                                       "6+1 k0 #000000"}));
  auto symbols = def.ScanSymbols("let value = 1;");
  ASSERT_TRUE(symbols);
  auto value = symbols->Value("value").As<DocumentSymbol>();
  ASSERT_TRUE(value);
  EXPECT_EQ(value->Type, "variable");
  EXPECT_EQ(value->Offset, 4);
}

// --- document symbols ------------------------------------------------------------------------

TEST(DocumentSymbols, NilWithoutKindsOrMatches) {
  // No kinds, or kinds that match nothing, both give null instead of an empty dictionary.
  HighlightDefinition none;
  EXPECT_EQ(none.ScanSymbols("CREATE TABLE t"), nullptr);
  HighlightDefinition def;
  def.addSymbol(Symbol("table", "(?<=TABLE )\\w+"));
  EXPECT_EQ(def.ScanSymbols("SELECT 1"), nullptr);
}

// SymbolIndex is {1, 3, 4} because the function kind holds a group of its own. In "é function go
// été :   # x", "go" starts at character 11. The label match starts at 13, on the two spaces
// before "été".
TEST(DocumentSymbols, EachMatchGetsItsOwnKindTrimmedNameAndCharacterOffset) {
  HighlightDefinition def;
  def.addSymbol(Symbol("function", "(?<=function )(\\w+)"));
  def.addSymbol(Symbol("label", "[ ]*[a-zé]+[ ]*(?=:)"));
  def.addSymbol(Symbol("blank", "[ ]{3}(?=#)"));
  EXPECT_EQ(def.SymbolIndex(), (std::vector<int>{1, 3, 4}));
  auto symbols = def.ScanSymbols("é function go  été :   # x");
  ASSERT_TRUE(symbols);
  EXPECT_EQ(symbols->Count(), 2);  // the blank match is not recorded
  auto go = symbols->Value("go").As<DocumentSymbol>();
  ASSERT_TRUE(go);
  EXPECT_EQ(go->Type, "function");
  EXPECT_EQ(go->Offset, 11);
  auto label = symbols->Value("été").As<DocumentSymbol>();
  ASSERT_TRUE(label);
  EXPECT_EQ(label->Type, "label");
  EXPECT_EQ(label->Offset, 13);  // where the match starts, before trimming
}

TEST(HighlightDefinition, AOneByteContextTakesItsByteWithoutASearchWhereNoContextBeforeItMayStart) {
  // The same contexts with their one-byte patterns written as classes, which every scan searches
  // for: both must cut every text alike, with a context that may start with the quote before the
  // string or not.
  auto make = [](bool asClasses, bool apostropheFirst) {
    auto def = std::make_shared<HighlightDefinition>();
    // The apostrophe context comes ahead of the string block, so it may claim the quote before the
    // string does.
    if (apostropheFirst) def->addContext(EntryContext("Apostrophe", "[x']y", kGreen));
    def->addContext(Block(asClasses ? "[']" : "'", "'", kRed));
    def->addContext(EntryContext("Hash", asClasses ? "[#]" : "#", kBlue));
    def->addContext(Keywords({"select"}, Color::FromRGB(0x0000CC)));
    return def;
  };
  const std::string texts[] = {
      "select 'a b' # 'y' x'y 'unclosed", "''", "'", "#'#'", "\u00E9'\u00FC' select#", "'y", "\t'y'\r",
  };
  for (bool apostropheFirst : {false, true}) {
    auto read = make(false, apostropheFirst), searched = make(true, apostropheFirst);
    for (const std::string& text : texts) {
      // Both the runs and whether a context is left open must agree; "'unclosed" and "'" leave the
      // string block open.
      const auto fast = Highlight(*read, text), slow = Highlight(*searched, text);
      EXPECT_EQ(fast.runs, slow.runs) << text << (apostropheFirst ? " (apostrophe first)" : "");
      EXPECT_EQ(fast.open != nullptr, slow.open != nullptr) << text;
    }
  }
  // Where the context before the string matches, it takes the quote.
  EXPECT_EQ(Highlight(*make(false, true), "'y").runs.front(), "0+2 k0 #00AA00");
}
