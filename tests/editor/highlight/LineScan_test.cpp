// The search both match loops of a scan share finds, shortcuts and all, exactly the matches the
// engine finds, whether it reads a text of its own whole, a line whole, or a line in stretches.
#include "editor/highlight/HighlightContext.h"
#include "editor/highlight/LineScan.h"
#include "editor/highlight/PatternAlternation.h"
#include "editor/model/LineRuns.h"
#include "framework/Utf8.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::shared_ptr<HighlightContext> Entry(const std::string& pattern, bool placeholder = false) {
  auto c = std::make_shared<HighlightContext>(false, false);
  c->EntryRegEx(pattern);
  c->isPlaceholder = placeholder;
  return c;
}

// An alternation as contexts make them: blanks first, a quote and a hash of one byte each, a word,
// keywords, a bracket closed anywhere after it, and a placeholder.
struct Alternation {
  std::vector<std::shared_ptr<HighlightContext>> contexts{
      HighlightContext::Whitespace(), Entry("'"), Entry("#"), Entry("xy+"), Entry("\\b(?:sel|select)\\b"),
      Entry("\\[[^\\]]*\\]"), Entry("<#(\\w+)#>", true)};
  PatternAlternation alternation;
  RegEx scanner, plain;
  AlternationSearch search;
  Alternation() {
    for (const auto& c : contexts) alternation.Add(c->contextRegEx());
    scanner.SearchPattern(alternation.Pattern());
    plain.SearchPattern(alternation.Pattern());
    search.Prepare(scanner, contexts, alternation);
  }
};

}  // namespace

// A piece of a line longer than a search's first stretch: `characters` letters of one to four
// bytes, combining marks among them, none of them a bracket, quote or blank.
std::string LongFill(std::mt19937& random, int characters) {
  static const char* const letters[] = {"x", "\u00E9", "\u4E2D", "\U0001F600", "e\u0301", "-", "*"};
  std::string out;
  for (int i = 0; i < characters; ++i) out += letters[random() % std::size(letters)];
  return out;
}

// Seeded random lines of the pieces below and long ones: brackets closed 300 to 3,000 characters on,
// or never, and long runs of letters of every width.
std::string RandomLine(std::mt19937& random) {
  static const std::string pieces[] = {" ", "\t", "\r\n", "\r", "'", "#", "xyy", "x", "y", "sel", "select", "selected",
                                       "[", "]", "<#p#>", "<#", "#>", "\u00FC", "ab", "[a b]", "\u4E2D", "\U0001F600"};
  std::string text;
  for (int n = 1 + static_cast<int>(random() % 30); n > 0; --n) {
    switch (random() % 12) {
      case 0: text += "[" + LongFill(random, 300 + static_cast<int>(random() % 2700)) + (random() % 4 ? "]" : ""); break;
      case 1: text += LongFill(random, 100 + static_cast<int>(random() % 600)); break;
      default: text += pieces[random() % std::size(pieces)]; break;
    }
  }
  return text;
}

TEST(AlternationSearch, FindsWhatTheEngineFindsOnSeededRandomTexts) {
  Alternation a;
  std::mt19937 random(50);
  for (int round = 0; round < 600; ++round) {
    const std::string text = RandomLine(random);
    // 0: a text of its own; 1: a line read whole; 2: a line read in stretches up to a cut, which
    // may fall inside a character.
    const int mode = round % 3;
    const size_t cut = mode == 2 ? random() % (text.size() + 1) : text.size();
    const std::string_view seen = std::string_view(text).substr(0, cut);
    RunCollector runs;
    LineScan scan(seen, runs);
    if (mode == 2) scan.Looking(cut == text.size());
    AlternationSearch::Walk walk;
    AlternationSearch::Match match;
    size_t from = 0;
    int64_t lastEmptyAt = -1;
    for (int steps = 0; steps < 400; ++steps) {
      const bool found = a.search.Next(scan, a.scanner, seen, mode != 0, from, walk, match);
      if (scan.ranOut) break;  // the rest is for a longer stretch to tell
      const bool engine = a.plain.FindIn(text, static_cast<int64_t>(from), static_cast<int64_t>(from) == lastEmptyAt);
      const std::string where = "round " + std::to_string(round) + " from " + std::to_string(from) + " of " +
                                std::to_string(text.size()) + " bytes cut at " + std::to_string(cut) + " (mode " +
                                std::to_string(mode) + ")";
      if (!found) {
        // Past a cut the engine may find more; before it, nothing.
        EXPECT_TRUE(!engine || a.plain.FoundStart(0) >= static_cast<int64_t>(cut)) << where;
        break;
      }
      EXPECT_TRUE(engine) << where;
      if (!engine) break;
      EXPECT_EQ(match.begin, static_cast<size_t>(a.plain.FoundStart(0))) << where;
      EXPECT_EQ(match.end, static_cast<size_t>(a.plain.FoundEnd(0))) << where;
      EXPECT_EQ(match.alternative, AlternativeOf(a.plain, a.alternation.WrappingGroups(), 0)) << where;
      if (match.alternative < 0) break;
      lastEmptyAt = match.begin == match.end ? static_cast<int64_t>(match.end) : -1;
      from = match.end;
    }
  }
}

// A block's search for its end in a long line, read in stretches (the whole line or a part of it
// cut anywhere), finds what one search of the whole line finds, or says it needs more of the line.
TEST(LineScan, AnEndSearchInStretchesFindsWhatTheEngineFinds) {
  const char* const ends[] = {"\\]", "\\G(?:[^']++|'')*+'", "\\*/", "(?<=x\\x{E9})\\]|\\z", "\\]\\s*(?!\\x{4E2D})",
                              "\\G[^\\[\\]' ]*+"};
  std::mt19937 random(56);
  int decided = 0, searches = 0;
  for (const char* end : ends) {
    RegEx scanner, plain;
    scanner.SearchPattern(end);
    plain.SearchPattern(end);
    for (int round = 0; round < 150; ++round) {
      const std::string text = RandomLine(random) + (random() % 2 ? "'*/" : "");
      const bool wholeLine = random() % 2;
      const size_t cut = wholeLine ? text.size() : random() % (text.size() + 1);
      size_t from = Utf8::ByteOffset(text, static_cast<int>(random() % (Utf8::CharCount(text) + 1)));
      while (from > cut) from = Utf8::PreviousStart(text, from);
      const std::string_view seen = std::string_view(text).substr(0, cut);
      RunCollector runs;
      LineScan scan(seen, runs);
      scan.Looking(wholeLine);
      const bool found = scan.Search(scanner, from, false);
      const bool engine = plain.FindIn(text, static_cast<int64_t>(from));
      const std::string where = std::string(end) + ", round " + std::to_string(round) + " from " + std::to_string(from) +
                                " of " + std::to_string(text.size()) + " bytes, cut at " + std::to_string(cut);
      ++searches;
      if (scan.ranOut) {
        EXPECT_FALSE(wholeLine) << where;
        continue;
      }
      ++decided;
      const bool expected = engine && (wholeLine || plain.FoundStart(0) < static_cast<int64_t>(cut));
      EXPECT_EQ(found, expected) << where;
      if (!found || !expected) continue;
      EXPECT_EQ(scanner.FoundStart(0), plain.FoundStart(0)) << where;
      EXPECT_EQ(scanner.FoundEnd(0), plain.FoundEnd(0)) << where;
      EXPECT_GE(scan.seen, static_cast<size_t>(plain.FoundEnd(0))) << where;
    }
  }
  EXPECT_GT(decided * 2, searches);
}
