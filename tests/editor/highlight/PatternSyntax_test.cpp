// The speed-ups read from a definition's patterns must never change a search: the literals a
// prefilter looks for, the prefilter itself against the engine, and keyword lists as tries.
#include "editor/highlight/LiteralPrefilter.h"
#include "editor/highlight/PatternSyntax.h"
#include "framework/RegEx.h"

#include <gtest/gtest.h>

#include <random>

namespace {

std::vector<std::string> Literals(const std::string& pattern, bool caseSensitive = false) {
  auto found = PatternSyntax::RequiredLiterals(pattern, caseSensitive);
  if (!found) return {"(none)"};
  auto texts = found->texts;
  std::sort(texts.begin(), texts.end());
  return texts;
}

// The symbol patterns of "SQL.xmldata", joined as the definition joins them.
const std::string kSymbols =
    "((?<=\\bCREATE\\sTABLE\\s|\\bCREATE\\sTEMP\\sTABLE\\s|\\bTABLE\\sIF\\sNOT\\sEXISTS\\s)(?!IF\\s)(?:[\\w$.]+|\"["
    "^\"\\r\\n]+\"))|((?<=\\bCREATE\\sVIEW\\s|\\bVIEW\\sIF\\sNOT\\sEXISTS\\s)(?:[\\w$.]+|\\[[^\\]\\r\\n]+\\]))|((?<="
    "\\bCREATE\\sINDEX\\s|\\bUNIQUE\\sINDEX\\s)[\\w$.]+)|((?<=\\bTEMPORARY\\sTRIGGER\\s|\\bCREATE\\sTRIGGER\\s)[\\w$.]+)";

struct Match {
  int64_t start = -1, end = -1;
  int groups = 0;
  bool operator==(const Match& o) const { return start == o.start && end == o.end && groups == o.groups; }
};

Match First(const std::string& pattern, const std::string& text, bool caseSensitive = false) {
  RegEx re;
  re.Options.CaseSensitive = caseSensitive;
  re.SearchPattern(pattern);
  if (!re.FindIn(text, 0)) return {};
  return {re.FoundStart(0), re.FoundEnd(0), re.FoundCount()};
}

}  // namespace

TEST(PatternSyntax, FindsTheLiteralsEveryMatchNeeds) {
  struct Case {
    std::string pattern;
    bool caseSensitive;
    std::vector<std::string> literals;
  } cases[] = {
      {"SELECT", false, {"select"}},
      {"SELECT", true, {"SELECT"}},
      {"a|bc", true, {"a", "bc"}},
      {"\\bEND\\b", false, {"end"}},
      {"colou?r", true, {"colo"}},  // the longest of "colo" and "r"
      {"[a]bc", true, {"abc"}},     // a class of one character is that character
      {"[^a]bc", true, {"bc"}},
      {"\\x41\\x{42}C\\.", true, {"ABC."}},
      {"(?:ab){2,}c", true, {"ab"}},
      {"\\Q*+\\E!", true, {"*+"}},  // one text of a sequence is enough: the longest
      {"<#([^#\\r\\n]+)#>", true, {"<#"}},
      {"\u00E9t\u00E9", true, {"\u00E9t\u00E9"}},
      {"x\u00E9y", false, {"x"}},  // case may change letters outside ASCII: only ASCII is a literal
      // Nothing every match needs, or not read at all.
      {"x*", true, {"(none)"}},
      {"(a|)", true, {"(none)"}},
      {"[ab]+", true, {"(none)"}},
      {"(?i)abc", true, {"(none)"}},
      {"(a)\\1", true, {"(none)"}},
      {"(?(1)a|b)", true, {"(none)"}},
      {"", true, {"(none)"}},
  };
  for (const auto& c : cases) {
    auto expected = c.literals;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Literals(c.pattern, c.caseSensitive), expected) << c.pattern;
  }
  EXPECT_EQ(Literals(kSymbols), (std::vector<std::string>{"create", "exists", "temporary", "trigger", "unique"}));
  EXPECT_TRUE(PatternSyntax::RequiredLiterals("(?<=\\bTABLE\\s)\\w+", false)->looksBehind);
  EXPECT_FALSE(PatternSyntax::RequiredLiterals("TABLE\\s\\w+", false)->looksBehind);
}

TEST(LiteralPrefilter, NeverRulesOutATextThePatternMatches) {
  const std::vector<std::pair<std::string, bool>> patterns = {
      {kSymbols, false},
      {"^(?!.*\\bEND\\b).*\\b(?:BEGIN\\b(?!\\s*(?:;|DEFERRED\\b))|CASE\\b)", false},
      {"^(?!.*\\b(?:BEGIN|CASE)\\b).*\\bEND\\b", false},
      {"(([ ]|\\t|\\x0A|(?:\\x0D\\x0A?)))|(<#([^#\\r\\n]+)#>)", false},
      {"Key|Sum", true},
      {"kelvin|SKIP", false},
  };
  const std::vector<std::string> words = {
      "CREATE", "create", "TABLE", "tab", "le", "TEMP", "TEMPORARY", "VIEW", "INDEX", "UNIQUE", "TRIGGER",
      "IF", "NOT", "EXI\u017FTS", "EXISTS", "BEGIN", "END", "CA\u017FE", "CASE", "\u212Aelvin", "\u017F\u212AIP",
      "Key", "Sum", "x", "\"q r\"", "[v]", "<#f#>", "<#", "#>", " ", " ", "\t", "\r", "\n", "\u00FC", ";"};
  std::mt19937 rng(3);
  std::uniform_int_distribution<size_t> pick(0, words.size() - 1);
  // A pattern the filter finds no literals in would let every text through, and prove nothing below.
  for (const auto& [pattern, caseSensitive] : patterns)
    EXPECT_TRUE(LiteralPrefilter(pattern, caseSensitive).Active()) << pattern;
  int matched = 0;
  for (int line = 0; line < 3000; ++line) {
    std::string text;
    for (int n = std::uniform_int_distribution<int>(0, 12)(rng); n > 0; --n) text += words[pick(rng)];
    for (const auto& [pattern, caseSensitive] : patterns) {
      const LiteralPrefilter filter(pattern, caseSensitive);
      RegEx re;
      re.Options.CaseSensitive = caseSensitive;
      re.SearchPattern(pattern);
      for (size_t from : {size_t(0), text.size() / 2}) {
        if (from > 0 && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80) continue;
        if (!re.FindIn(text, static_cast<int64_t>(from))) continue;
        ++matched;
        ASSERT_TRUE(filter.MayMatch(text, from)) << pattern << " on \"" << text << "\" from " << from;
      }
    }
  }
  EXPECT_GT(matched, 3000);  // the texts do match, often
  // And it does rule out what it should.
  const LiteralPrefilter symbols(kSymbols, false);
  EXPECT_FALSE(symbols.MayMatch("INSERT INTO t VALUES(1, 'it''s', NULL);"));
  EXPECT_TRUE(symbols.MayMatch("create table t (a);"));
  EXPECT_TRUE(LiteralPrefilter("Kelvin", false).MayMatch("\u212A" "elvin"));
  EXPECT_FALSE(LiteralPrefilter("Kelvin", true).MayMatch("\u212A" "elvin"));
  EXPECT_TRUE(LiteralPrefilter("x*", true).MayMatch(""));  // no literals: every text may match
}

TEST(PatternSyntax, KeywordListsBecomeTriesThatFindTheSameMatches) {
  const std::string keywords = "\\b(IN|INDEX|INDEXED|INNER|INSERT|INSTEAD|INTO|IS|ISNULL|KEY|SELECT|SET)\\b";
  const std::string functions = "\\b(?:substring|substr|sum|sin|sign|sqrt)(?=\\s*\\()";
  for (bool caseSensitive : {false, true}) {
    for (const std::string& pattern : {keywords, functions}) {
      const std::string trie = PatternSyntax::WithWordTries(pattern, caseSensitive);
      EXPECT_NE(trie, pattern);
      EXPECT_EQ(RegEx::CaptureCount(trie), RegEx::CaptureCount(pattern));
      for (const char* text : {"index", "INDEXED x", "indexe", "in", "inn", "Into(", "is null", "isnull", "\u212Aey",
                               "se", "selected", "set", "substr (", "substring(", "substrin(", "sum(", "\u017Fign(",
                               "x in y", "keys"}) {
        EXPECT_EQ(First(trie, text, caseSensitive), First(pattern, text, caseSensitive))
            << pattern << " on " << text << (caseSensitive ? " (case sensitive)" : "");
      }
    }
  }
  // A look-behind keeps its alternatives, and short lists stay as they are.
  const std::string behind = "(?<=\\b(?:aa|bb|cc|dd)\\s)x";
  EXPECT_EQ(PatternSyntax::WithWordTries(behind, false), behind);
  EXPECT_EQ(PatternSyntax::WithWordTries("(ab|ac|ad)", false), "(ab|ac|ad)");
  EXPECT_EQ(PatternSyntax::WithWordTries("(ab|ac|ad|b)", false), "(a(?:b|c|d)|b)");
}
