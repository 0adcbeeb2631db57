#include "framework/RegEx.h"
#include "framework/Utf8.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>

namespace {
std::vector<std::string> AllMatches(RegEx& re, const std::string& target) {
  std::vector<std::string> found;
  for (auto m = re.Search(target); m; m = re.Search()) {
    found.push_back(m->MatchText());
    if (found.size() > 100) break;  // a hang shows as a long list, not a stuck test
  }
  return found;
}
}  // namespace

TEST(RegEx, SearchesFromTheStartFromAByteAndOnFromTheLastMatch) {
  RegEx re;
  re.SearchPattern("[0-9]+");
  auto m = re.Search("a1 22 333");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->MatchText(), "1");
  EXPECT_EQ(re.SearchStartPosition(), 2);
  m = re.Search();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->MatchText(), "22");
  EXPECT_EQ(m->SubExpressionStartB(0), 3);

  m = re.Search("a1 22 333", 4);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->MatchText(), "2");
  EXPECT_EQ(re.Search()->MatchText(), "333");
  EXPECT_FALSE(re.Search());

  // A new target starts from its first byte whatever the last position was.
  EXPECT_EQ(re.Search("7 8")->MatchText(), "7");
}

TEST(RegEx, SettingThePatternKeepsTheSearchPosition) {
  RegEx re;
  re.SearchPattern("b");
  re.Search("ab ab");
  EXPECT_EQ(re.SearchStartPosition(), 2);
  re.SearchPattern("a");
  EXPECT_EQ(re.SearchStartPosition(), 2);
  auto m = re.Search();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->SubExpressionStartB(0), 3);
  re.SearchStartPosition(0);
  EXPECT_EQ(re.Search()->SubExpressionStartB(0), 0);
}

TEST(RegEx, IgnoresCaseUnlessToldOtherwiseAndDotMatchesLineEndsOnlyWhenAsked) {
  RegEx re;
  re.SearchPattern("select");
  EXPECT_TRUE(re.Search("SELECT 1"));
  re.Options.CaseSensitive = true;
  EXPECT_FALSE(re.Search("SELECT 1"));

  RegEx dot;
  dot.SearchPattern("a.b");
  EXPECT_FALSE(dot.Search("a\nb"));
  dot.Options.DotMatchAll = true;
  EXPECT_TRUE(dot.Search("a\nb"));
}

TEST(RegEx, ReportsGroupsThatTookPartAndCountsUpToTheHighestOne) {
  RegEx re;
  re.SearchPattern("(a)|(b)(c)?|(d)");
  auto m = re.Search("xb");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->SubExpressionCount(), 3);  // group 2 is the highest that took part
  EXPECT_EQ(m->SubExpressionString(1), "");
  EXPECT_EQ(m->SubExpressionStartB(1), -1);
  EXPECT_EQ(m->SubExpressionString(2), "b");
  EXPECT_EQ(m->SubExpressionStartB(2), 1);
  EXPECT_EQ(m->SubExpressionString(9), "");

  m = re.Search("d");
  EXPECT_EQ(m->SubExpressionCount(), 5);
  EXPECT_EQ(m->SubExpressionString(4), "d");
}

TEST(RegEx, WordBoundariesAndCountsKnowNonAsciiLetters) {
  RegEx re;
  re.SearchPattern("\\bété\\b");
  auto m = re.Search("un étéx été");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->SubExpressionStartB(0), 10);
  EXPECT_EQ(re.CharsBefore(m->SubExpressionStartB(0)), 8);
  EXPECT_EQ(re.CharsBefore(re.SearchStartPosition()), 11);

  re.SearchPattern("\\w+");
  EXPECT_EQ(re.Search("日本語 x")->MatchText(), "日本語");
  re.SearchPattern("ÉTÉ");
  EXPECT_TRUE(re.Search("été"));  // case folding beyond ASCII
}

TEST(RegEx, EmptyMatchesMoveOnByOneCharacter) {
  RegEx re;
  re.SearchPattern("x*");
  EXPECT_EQ(AllMatches(re, "aé"), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(AllMatches(re, "axxb"), (std::vector<std::string>{"", "xx", "", ""}));
  re.SearchPattern("()");
  EXPECT_EQ(AllMatches(re, "").size(), 1u);
  re.SearchPattern("a|");
  EXPECT_EQ(AllMatches(re, "ba"), (std::vector<std::string>{"", "a", ""}));
}

TEST(RegEx, RejectedPatternRaisesWhenCompiledOrSearched) {
  RegEx re;
  re.SearchPattern("(unclosed");
  EXPECT_THROW(re.Compile(), RegExException);
  EXPECT_THROW(re.Search("x"), RegExException);
  EXPECT_THROW(RegEx::CaptureCount("[a-"), RegExException);
  // After a pattern that was searched with, a rejected one raises at every search: none searches
  // with the pattern before it.
  re.SearchPattern("x");
  EXPECT_TRUE(re.Search("x"));
  re.SearchPattern("(x");
  EXPECT_THROW(re.Compile(), RegExException);
  EXPECT_THROW(re.Search("x"), RegExException);
  EXPECT_THROW(re.FindIn("x", 0), RegExException);
}

TEST(RegEx, MatchLimitEndsTheSearchNotTheProgram) {
  RegEx re;
  re.SearchPattern("(\\w+\\s?)+$");
  const std::string target = std::string(40, 'a') + " b" + std::string(40, 'c') + "!";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(re.Search(target));
  EXPECT_TRUE(re.LimitHit());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

  re.SearchPattern("c");
  EXPECT_TRUE(re.Search(target));
  EXPECT_FALSE(re.LimitHit());
}

TEST(RegEx, InvalidUtf8InTheTargetIsSearchedNotRejected) {
  RegEx re;
  re.SearchPattern("b");
  auto m = re.Search(std::string("a\xff\xfe b"));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->SubExpressionStartB(0), 4);
}

TEST(RegEx, NoMatchStartsAtAByteOutsideTheStartBytes) {
  // Case ignored, "k" and "s" also match the Kelvin sign and the long s, whose first bytes must be
  // among the start bytes; a pattern that can match empty text or depends on where a search
  // starts gives none.
  const std::string text = "x = 'it''s', \xE2\x84\xAA" "elvin \xC5\xBFum; -- end\r\n\tSELECT k FROM s /* n */ 12.5 ?1";
  struct Case {
    const char* pattern;
    bool known;
  } cases[] = {
      {"([ ]|\\t|\\x0A|(?:\\x0D\\x0A?))|(')|(--[^\\r\\n]*)|(/\\*)|(\\b[0-9]+(?:\\.[0-9]*)?\\b)|(\\?[0-9]*)", true},
      {"\\b(?:KELVIN|SUM|SELECT|FROM)\\b", true},
      {"(?<=\\s)[ks]", true},
      {"'", true},
      {"--[^\\r\\n]*", true},
      {"x*", false},
      {"\\Gx|k", false},
  };
  for (const auto& c : cases) {
    RegEx re;
    re.SearchPattern(c.pattern);
    const auto bytes = re.StartBytes();
    EXPECT_EQ(bytes.has_value(), c.known) << c.pattern;
    if (!bytes) continue;
    for (size_t at = 0; at < text.size(); ++at) {
      if ((*bytes)[static_cast<unsigned char>(text[at])]) continue;
      // Searched from a byte no match starts with, the match lies further on.
      if (re.FindIn(text, static_cast<int64_t>(at))) {
        EXPECT_GT(re.FoundStart(0), static_cast<int64_t>(at)) << c.pattern;
      }
    }
  }
}

// A search in the first part of a longer text finds what a search of the whole text finds, or
// says it ran out: never a match the rest would change, never "none" where the rest holds one
// that starts in the part; a part may end inside a character. Most searches are decided by the
// part alone: running out is not the easy way through.
TEST(RegEx, ASearchInTheFirstPartOfATextFindsWhatTheWholeFindsOrRunsOut) {
  const char* patterns[] = {"\\[[^\\]\\r\\n]*\\]|`[^`]*`", "\\b(?:count|sum)(?=\\s*\\()", "[0-9]+(?:\\.[0-9]*)?\\b",
                            "\\b(?:SELECT|SEL)\\b", "--[^\\r\\n]*", "\\G(?:[^']++|'')*+'", "(?<=\\[)x", "ab|a",
                            "\\p{L}+", "\\X", "(?!.{0,3}\\x{4E2D})\\S", "\\x{E9}+|\\x{1F600}"};
  const std::string pieces[] = {"a", "b", " ", "[", "x", "]", "`", "'", "(", "1", "2.5", "count", ")", "sel", "SUM",
                                "--", "\n", "\u00E9", "\u4E2D", "\U0001F600", "e\u0301", "count(", "sum (",
                                "SELECT ", "[x]", "''", "ab"};
  std::mt19937 random(7);
  int decidedAll = 0, roundsAll = 0;
  for (const char* pattern : patterns) {
    RegEx part, whole;
    part.SearchPattern(pattern);
    whole.SearchPattern(pattern);
    const int rounds = 400;
    int decided = 0;
    for (int round = 0; round < rounds; ++round) {
      std::string text;
      for (int i = 0, n = 1 + static_cast<int>(random() % 40); i < n; ++i) text += pieces[random() % std::size(pieces)];
      // Searched from a character's start in the first third, cut at any byte of the second half
      // of what follows.
      const size_t from = Utf8::ByteOffset(text, static_cast<int>(random() % (Utf8::CharCount(text) / 3 + 1)));
      const size_t cut = from + (text.size() - from + 1) / 2 + random() % ((text.size() - from) / 2 + 1);
      const bool found = part.FindIn(std::string_view(text).substr(0, cut), static_cast<int64_t>(from), false, true);
      const bool wholeFound = whole.FindIn(text, static_cast<int64_t>(from));
      const std::string where = std::string(pattern) + " in \"" + text + "\" cut at " + std::to_string(cut) +
                                " from " + std::to_string(from);
      if (found) {
        EXPECT_FALSE(part.RanOut());
        EXPECT_TRUE(wholeFound) << where;
        EXPECT_EQ(part.FoundStart(0), whole.FoundStart(0)) << where;
        EXPECT_EQ(part.FoundEnd(0), whole.FoundEnd(0)) << where;
      } else if (!part.RanOut()) {
        EXPECT_TRUE(!wholeFound || whole.FoundStart(0) >= static_cast<int64_t>(cut)) << where;
      }
      decided += found || !part.RanOut();
    }
    // A pattern that needs what follows (a word's end, a close) is often left to more text.
    EXPECT_GT(decided, rounds / 4) << pattern;
    decidedAll += decided;
    roundsAll += rounds;
  }
  EXPECT_GT(decidedAll * 5, roundsAll * 3) << "of the rounds, decided by the part alone";
  // The cases a cut text decides: a close in the rest, a longer number, a bracket after blanks.
  RegEx re;
  re.SearchPattern("\\[[^\\]]*\\]");
  EXPECT_FALSE(re.FindIn("x [abc", 0, false, true));
  EXPECT_TRUE(re.RanOut());
  EXPECT_FALSE(re.FindIn("x [abc", 0));
  EXPECT_FALSE(re.RanOut());
  re.SearchPattern("[0-9]+");
  EXPECT_FALSE(re.FindIn("ab 12", 0, false, true));
  EXPECT_TRUE(re.RanOut());
  EXPECT_TRUE(re.FindIn("ab 12 ", 0, false, true));
  EXPECT_EQ(re.FoundEnd(0), 5);
}

// PCRE2's machine code for whole texts, called directly: what every search of a whole text must
// find, whatever the text's length and whatever was searched before.
class MachineCode {
public:
  MachineCode(const std::string& pattern, uint32_t options) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    mCode = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                          PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF | options, &error, &offset, nullptr);
    if (mCode && pcre2_jit_compile(mCode, PCRE2_JIT_COMPLETE) != 0) {
      pcre2_code_free(mCode);
      mCode = nullptr;
    }
    if (mCode) mData = pcre2_match_data_create_from_pattern(mCode, nullptr);
    mContext = pcre2_match_context_create(nullptr);
    mStack = pcre2_jit_stack_create(64 * 1024, 64 * 1024 * 1024, nullptr);
    pcre2_jit_stack_assign(mContext, nullptr, mStack);
  }
  ~MachineCode() {
    if (mData) pcre2_match_data_free(mData);
    if (mCode) pcre2_code_free(mCode);
    pcre2_jit_stack_free(mStack);
    pcre2_match_context_free(mContext);
  }
  MachineCode(const MachineCode&) = delete;
  MachineCode& operator=(const MachineCode&) = delete;
  explicit operator bool() const { return mCode != nullptr; }

  // The engine's answer (groups + 1, or an error code), searching the text from the byte.
  int Match(std::string_view text, size_t from, bool notEmptyAtStart) {
    return pcre2_jit_match(mCode, reinterpret_cast<PCRE2_SPTR>(text.data() ? text.data() : ""), text.size(), from,
                           notEmptyAtStart ? PCRE2_NOTEMPTY_ATSTART : 0, mData, mContext);
  }
  // Where the search the object made last differs from this engine's last answer ("" when nowhere).
  std::string Differs(const RegEx& re, bool found, int rc) const {
    if (found != (rc > 0)) return found ? "found, where the machine code finds nothing" : "nothing found (" +
                                              std::string(re.LimitHit() ? "a limit hit" : "no match") +
                                              "), where the machine code finds a match";
    if (!found) return {};
    if (re.FoundCount() != rc) return "groups up to " + std::to_string(re.FoundCount()) + ", not " + std::to_string(rc);
    const PCRE2_SIZE* groups = pcre2_get_ovector_pointer(mData);
    for (int g = 0; g < rc; ++g) {
      const int64_t start = groups[2 * g] == PCRE2_UNSET ? -1 : static_cast<int64_t>(groups[2 * g]);
      const int64_t end = groups[2 * g + 1] == PCRE2_UNSET ? -1 : static_cast<int64_t>(groups[2 * g + 1]);
      if (re.FoundStart(g) != start || re.FoundEnd(g) != end)
        return "group " + std::to_string(g) + " at " + std::to_string(re.FoundStart(g)) + "-" +
               std::to_string(re.FoundEnd(g)) + ", not " + std::to_string(start) + "-" + std::to_string(end);
    }
    return {};
  }

private:
  pcre2_code* mCode = nullptr;
  pcre2_match_data* mData = nullptr;
  pcre2_match_context* mContext = nullptr;
  pcre2_jit_stack* mStack = nullptr;
};

// Every search of a whole text finds what the engine's machine code for whole texts finds, groups
// and all, on seeded random texts, short ones and ones with more than 4,096 bytes after where the
// search starts, among them the searches the engine's interpreter answers differently (a
// lookbehind holding a lookbehind, a \b or a negative lookbehind).
TEST(RegEx, ASearchOfAWholeTextFindsWhatTheEnginesMachineCodeFinds) {
  const char* const patterns[] = {"ab|a", "a+", "\\w+\\b", "x(?!y)", "\\d+(?:\\.\\d*)?", "--[^\\r\\n]*",
                                  "'(?:[^']++|'')*+'?", "(a)(b)?", "\\X", "\\p{L}+$", "b*?c|b", "x*", "(?=a)|a\\z",
                                  "([ab])\\g{-1}", "\\bend\\b|\\be", "[^ ]+ ?", "(?<=a)b+|c", "(?<=(?<=a).)\\w+",
                                  "(?<=\\b.)\\w+", "(?<=(?<!x).)[bc]+", "\\w+(?=[^;]*;)|(?<=(?<=x).)\\w"};
  const std::string pieces[] = {"a", "b", "c", "x", "y", " ", "1", ".", "'", "-", "\r", "\n", "end", "\u00E9",
                                "\u4E2D", "e\u0301", ";"};
  std::mt19937 random(11);
  for (const char* pattern : patterns) {
    MachineCode machine(pattern, PCRE2_CASELESS);
    EXPECT_TRUE(machine) << pattern;
    if (!machine) continue;
    RegEx re;
    re.SearchPattern(pattern);
    for (int round = 0; round < 300; ++round) {
      std::string text;
      for (int n = static_cast<int>(random() % 12); n > 0; --n) text += pieces[random() % std::size(pieces)];
      // Later, now and then more than 4,096 bytes after where the search starts (the short texts
      // before are searched with a pattern no long text was searched with yet).
      const bool longText = round >= 150 && round % 5 == 0;
      if (longText) {
        const std::string before = text;
        while (text.size() < 4000 + random() % 300) text += pieces[random() % std::size(pieces)];
        text += before;
      }
      const int chars = Utf8::CharCount(text);
      const size_t from = Utf8::ByteOffset(text, static_cast<int>(random() % ((longText ? chars / 8 : chars) + 1)));
      const bool notEmpty = random() % 4 == 0;
      const bool found = re.FindIn(text, static_cast<int64_t>(from), notEmpty);
      const int rc = machine.Match(text, from, notEmpty);
      EXPECT_FALSE(re.RanOut()) << pattern;
      EXPECT_EQ(machine.Differs(re, found, rc), "")
          << pattern << " in \"" << text.substr(0, 200) << "\" (" << text.size() << " bytes) from " << from;
    }
  }
}

// The searches the interpreter answers wrongly, with 4,096 bytes or fewer left: one past its match
// limit (the machine code finds the number at once) and lookbehinds that hold a lookbehind, a \b
// or a negative lookbehind, which it cannot see past where the search starts. Each finds what the
// machine code finds, the first time the pattern is used, and again after a search of a long text
// with it (the searches of a whole text must not depend on what was searched before).
TEST(RegEx, SearchesTheInterpreterAnswersWronglyFindWhatTheMachineCodeFindsWhateverWasSearchedBefore) {
  struct Case {
    std::string what, pattern, text;
    size_t from;
  };
  std::vector<Case> cases;
  for (size_t length : {2000, 3000, 4000}) {
    std::string line = "q";
    while (line.size() < length) line += line.size() % 7 == 0 ? "," : "a";
    cases.push_back({"past the interpreter's match limit, " + std::to_string(length) + " bytes",
                     "q(?:.*,){3}=|\\b\\d+\\b", line + " 42 x", 0});
  }
  cases.push_back({"a lookbehind holding a lookbehind", "(?<=(?<=@).)\\w+", "@ bring", 2});
  cases.push_back({"the same after an alternative that reads to the end", "\\w+(?=[^;]*;)|(?<=(?<=@).)\\w+",
                   "@ bring", 2});
  cases.push_back({"a lookbehind holding \\b", "\\w+(?=[^;]*;)|(?<=\\b.)b+", "xybb", 2});
  cases.push_back({"a lookbehind holding a negative lookbehind", "(?<=(?<!x).)b+", "xybb", 2});
  // Each case's first search, then a text with more than 4,096 bytes left searched with each
  // pattern, then each case's search again.
  for (const char* when : {"the pattern's first search", "after a search of a long text"}) {
    for (const Case& c : cases) {
      MachineCode machine(c.pattern, PCRE2_CASELESS | PCRE2_DOTALL);
      EXPECT_TRUE(machine) << c.what;
      if (!machine) continue;
      const int rc = machine.Match(c.text, c.from, false);
      RegEx re;
      re.Options.DotMatchAll = true;
      re.SearchPattern(c.pattern);
      const bool found = re.FindIn(c.text, static_cast<int64_t>(c.from));
      EXPECT_EQ(machine.Differs(re, found, rc), "") << c.what << ", " << when;
    }
    for (const Case& c : cases) {
      RegEx re;
      re.Options.DotMatchAll = true;
      re.SearchPattern(c.pattern);
      re.FindIn("@ y " + std::string(6000, ';') + " 42", 0);
    }
  }
}

// A whole text is searched by machine code to its end: a string left open on a long line, with a
// doubled or escaped quote in it, takes more than the interpreter's depth and heap limits allow
// (with many groups in the pattern, sooner), and on the longest lines more than the machine code's
// usual stack. The search still finds what it finds on a short line: the open string up to the
// doubled quote's first half, or, where the escaped quote cannot close it, the number after it.
TEST(RegEx, AWholeLongTextIsSearchedToItsEndWhereTheInterpreterWouldGiveUp) {
  std::string groups;
  for (int i = 0; i < 80; ++i) groups += "(@)|";
  for (size_t length : {size_t(40000), size_t(150000), size_t(1500000)}) {
    for (const std::string& before : {std::string(), groups}) {
      std::string doubled = "x '", escaped = "x \"";
      while (doubled.size() < length) doubled += doubled.size() % 50 == 0 ? "''" : "b";
      escaped += std::string(length / 2, 'b') + "\\\"" + std::string(length / 2, 'b') + " 42";
      const std::string where = std::to_string(length) + " characters" + (before.empty() ? "" : ", 80 groups before");
      RegEx re;
      re.SearchPattern(before + "'(?:[^']|'')*'");
      EXPECT_TRUE(re.FindIn(doubled, 0)) << where << (re.LimitHit() ? ": a limit hit" : "");
      EXPECT_EQ(re.FoundStart(0), 2) << where;
      EXPECT_EQ(re.FoundEnd(0), static_cast<int64_t>(doubled.rfind("''") + 1)) << where;
      re.SearchPattern(before + "\"(?:[^\"\\\\]|\\\\.)*\"|\\d+");
      EXPECT_TRUE(re.FindIn(escaped, 0)) << where << (re.LimitHit() ? ": a limit hit" : "");
      EXPECT_EQ(re.FoundStart(0), static_cast<int64_t>(escaped.size() - 2)) << where;
    }
  }
}

TEST(RegEx, TellsHowFarAMatchMayLookBehind) {
  // At least as far as it looks: lookbehinds inside lookbehinds (of every kind the engine takes),
  // and a word boundary at the start of one, look further than any one of them. A pattern with one
  // lookbehind or none is bounded closely: at most a line end further than it looks.
  struct Case {
    const char* pattern;
    int behind;
    bool simple;
  } cases[] = {
      {"x", 0, true},
      {"\\bx", 1, true},
      {"(?<=ab)c", 2, true},
      {"(?<!abc)d|\\be", 3, true},
      {"(?<=\\bTABLE\\s)\\w+", 7, true},
      {"(?m)^x", 1, true},
      {"(*plb:abcd)x", 4, true},
      {"(?<=(?<=ab)c)d", 3, false},
      {"(?<=a(?<=bcdef))x", 6, false},
      {"(?<*(?<=@.{249}).{250})\\w+", 500, false},
      {"(*naplb:(?<=@.{9}).{10})\\w", 20, false},
      {"(*non_atomic_positive_lookbehind:(*nlb:@.{9}).{10})\\w", 20, false},
      {"(*positive_lookbehind:(*negative_lookbehind:(?<=@.{4}).{5}).{5})x", 15, false},
      {"(?<=(?&g).)(?(DEFINE)(?<g>a(?<=@.{6})))x", 8, false},
  };
  for (const auto& c : cases) {
    RegEx re;
    re.SearchPattern(c.pattern);
    EXPECT_GE(re.LookBehind(), c.behind) << c.pattern;
    if (c.simple) {
      EXPECT_LE(re.LookBehind(), c.behind + 2) << c.pattern;
    }
  }
}

// The bound holds against the engine: on seeded random patterns with lookbehinds of every kind,
// nested in one another, inside lookaheads and conditions, and reached through called groups, a
// search that sees only as much of the text before its start as the bound allows finds exactly
// what a search of the whole text finds.
TEST(RegEx, ASearchThatSeesOnlyTheBoundBeforeItsStartFindsWhatTheWholeTextGives) {
  const char* const openers[] = {"(?<=", "(?<!", "(?<*", "(*plb:", "(*nlb:", "(*naplb:", "(*positive_lookbehind:",
                                 "(*negative_lookbehind:", "(*non_atomic_positive_lookbehind:"};
  const char* const atoms[] = {"a", "b", "@", "\\x{E9}", "\\x{4E2D}", ".", "\\w", "\\W", "[a@]", "\\s", "\\p{L}"};
  const char* const zeroWidth[] = {"\\b", "\\B", "^", "(?m:^)", "\\A", ""};
  std::mt19937 random(56);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  // A piece of fixed length, possibly holding lookbehinds `depth` deep.
  std::function<std::string(int)> piece = [&](int depth) -> std::string {
    std::string out = zeroWidth[pick(std::size(zeroWidth))];
    for (int n = 1 + pick(3); n > 0; --n) {
      if (depth > 0 && pick(3) == 0) {
        out += std::string(openers[pick(std::size(openers))]) + piece(depth - 1) + ")";
      } else {
        out += atoms[pick(std::size(atoms))];
        if (pick(2)) out += "{" + std::to_string(1 + pick(12)) + "}";
      }
    }
    return out;
  };
  const std::string letters[] = {"a", "b", "@", "\u00E9", "\u4E2D", "\U0001F600", " ", "\n", "e\u0301", "ab"};
  int compiled = 0, searches = 0, found = 0;
  for (int round = 0; round < 400; ++round) {
    std::string pattern;
    switch (pick(5)) {
      case 0: pattern = piece(3) + "\\w*"; break;
      case 4: {
        // A chain of lookbehinds of one length: together they reach as far as all of them.
        const std::string step = std::string(atoms[pick(std::size(atoms))]) + "{" + std::to_string(1 + pick(9)) + "}";
        for (int n = 1 + pick(4); n > 0; --n) pattern = std::string(openers[pick(std::size(openers))]) + pattern + step + ")";
        pattern += "\\w";
        break;
      }
      case 1: pattern = "(?=" + piece(1) + piece(3) + ")" + piece(0); break;
      case 2: pattern = "(?(" + std::string(openers[pick(2)]) + piece(2) + "))a|" + piece(2) + ")" + piece(0); break;
      default:
        pattern = std::string(openers[pick(std::size(openers))]) + "(?&g)" + piece(1) + ")x|(?(DEFINE)(?<g>" + piece(3) + "))";
        break;
    }
    RegEx re, whole;
    try {
      re.SearchPattern(pattern);
      re.Compile();
    } catch (const RegExException&) {
      continue;  // not fixed in length, say
    }
    ++compiled;
    whole.SearchPattern(pattern);
    const int bound = re.LookBehind();
    EXPECT_GE(bound, 0) << pattern;
    if (bound < 0) continue;
    std::string text;
    for (int n = 40 + pick(160); n > 0; --n) text += letters[pick(std::size(letters))];
    for (int start = 0; start < 80; start += 1 + pick(4)) {
      const size_t startByte = Utf8::ByteOffset(text, start);
      if (startByte >= text.size()) break;
      const size_t cut = Utf8::ByteOffset(text, std::max(0, start - bound));
      const std::string_view part = std::string_view(text).substr(cut);
      const bool wholeFound = whole.FindIn(text, static_cast<int64_t>(startByte));
      const bool partFound = re.FindIn(part, static_cast<int64_t>(startByte - cut));
      ++searches;
      const std::string where = pattern + " from character " + std::to_string(start) + " of \"" + text + "\", bound " +
                                std::to_string(bound);
      EXPECT_EQ(partFound, wholeFound) << where;
      if (!wholeFound || !partFound) continue;
      ++found;
      EXPECT_EQ(re.FoundCount(), whole.FoundCount()) << where;
      if (re.FoundCount() != whole.FoundCount()) continue;
      for (int group = 0; group < whole.FoundCount(); ++group) {
        const int64_t s = re.FoundStart(group);
        EXPECT_EQ(s < 0 ? s : s + static_cast<int64_t>(cut), whole.FoundStart(group)) << where << ", group " << group;
      }
    }
  }
  // Most patterns are taken and most searches find something: the comparisons are not empty.
  EXPECT_GT(compiled, 200);
  EXPECT_GT(found, searches / 4);
}

TEST(RegEx, CaptureCountComesFromTheEngine) {
  struct Case { const char* pattern; int groups; } cases[] = {
      {"(a)(?:b)(c)", 2},     {"\\(x\\)", 0},          {"[(]", 0},
      {"[]()]", 0},           {"\\\\(x)", 1},          {"[\\]](x)", 1},
      {"\\[(\\w+)\\]", 1},    {"(?<name>a)(?P<n2>b)", 2}, {"(?'q'a)", 1},
      {"\\Q(\\E(b)", 1},      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(RegEx::CaptureCount(c.pattern), c.groups) << c.pattern;
}

TEST(RegEx, CompiledPatternsAreCachedNotRebuiltPerSearch) {
  RegEx re;
  const std::string a = "cache-test-a[0-9]", b = "cache-test-b[0-9]";
  re.SearchPattern(a);
  re.Search("x");
  const auto before = RegEx::CompileCount();
  for (int i = 0; i < 1000; ++i) {
    re.SearchPattern(i % 2 ? a : b);
    re.Search("cache-test-a1");
    RegEx other;  // a fresh object finds the pattern in the shared cache
    other.SearchPattern(a);
    other.Search("y");
  }
  EXPECT_EQ(RegEx::CompileCount() - before, 1);  // only b was new
}

// The counter steps over ASCII a word at a time: on seeded random texts of ASCII stretches, letters
// of two to four bytes and broken sequences, walked to random bytes in any order, it answers what
// counting from the start one character at a time answers.
TEST(Utf8Counter, CountsAsOneCharacterAtATimeFromTheStartWould) {
  const std::string pieces[] = {"abcdefgh", "x", " ", "\u00FC", "\u6771", "\U0001F600", "\xC3", "\x80\x80", "\xF0\x9F"};
  std::mt19937 random(9);
  for (int round = 0; round < 200; ++round) {
    std::string text;
    for (int n = static_cast<int>(random() % 40); n > 0; --n) text += pieces[random() % std::size(pieces)];
    Utf8Counter counter(text);
    for (int ask = 0; ask < 30; ++ask) {
      const int64_t byte = static_cast<int64_t>(random() % (text.size() + 2));
      int plain = 0;
      const auto* p = reinterpret_cast<const unsigned char*>(text.data());
      for (size_t at = 0; at < std::min<size_t>(text.size(), static_cast<size_t>(byte)); ++plain)
        at += Utf8::SequenceLength(p + at, p + text.size());
      EXPECT_EQ(counter.CharsBefore(byte), plain) << "byte " << byte << " of a text of " << text.size();
    }
  }
}

TEST(Utf8Counter, CountsForwardAndBackwardIncrementally) {
  const std::string text = "aé日x";  // bytes: 1, 2, 3, 1
  Utf8Counter counter(text);
  EXPECT_EQ(counter.CharsBefore(1), 1);
  EXPECT_EQ(counter.CharsBefore(3), 2);
  EXPECT_EQ(counter.CharsBefore(7), 4);
  EXPECT_EQ(counter.CharsBefore(0), 0);
  EXPECT_EQ(counter.CharsBefore(100), 4);
  EXPECT_EQ(counter.ByteOfChar(2), 3);
  EXPECT_EQ(counter.ByteOfChar(3), 6);
  EXPECT_EQ(counter.ByteOfChar(1), 1);
  EXPECT_EQ(counter.ByteOfChar(9), 7);
}
