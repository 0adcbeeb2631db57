// The search both match loops of a scan share finds, shortcuts and all, exactly the matches the
// engine finds, whether it reads a text of its own whole, a line whole, or a line in stretches.
#include "editor/highlight/HighlightContext.h"
#include "editor/highlight/LineScan.h"
#include "editor/highlight/PatternAlternation.h"
#include "editor/model/LineRuns.h"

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

TEST(AlternationSearch, FindsWhatTheEngineFindsOnSeededRandomTexts) {
  Alternation a;
  const std::string pieces[] = {" ", "\t", "\r\n", "\r", "'", "#", "xyy", "x", "y", "sel", "select", "selected",
                                "[", "]", "<#p#>", "<#", "#>", "\u00FC", "ab", "[a b]"};
  std::mt19937 random(50);
  for (int round = 0; round < 600; ++round) {
    std::string text;
    for (int n = 1 + static_cast<int>(random() % 30); n > 0; --n) text += pieces[random() % std::size(pieces)];
    // 0: a text of its own; 1: a line read whole; 2: a line read in stretches up to a cut.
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
    for (int steps = 0; steps < 200; ++steps) {
      const bool found = a.search.Next(scan, a.scanner, seen, mode != 0, from, walk, match);
      if (scan.ranOut) break;  // the rest is for a longer stretch to tell
      const bool engine = a.plain.FindIn(text, static_cast<int64_t>(from), static_cast<int64_t>(from) == lastEmptyAt);
      const std::string where = "\"" + text + "\" from " + std::to_string(from) + " (mode " + std::to_string(mode) + ")";
      if (!found) {
        // Past a cut the engine may find more; before it, nothing.
        EXPECT_TRUE(!engine || a.plain.FoundStart(0) >= static_cast<int64_t>(cut)) << where;
        break;
      }
      ASSERT_TRUE(engine) << where;
      EXPECT_EQ(match.begin, static_cast<size_t>(a.plain.FoundStart(0))) << where;
      EXPECT_EQ(match.end, static_cast<size_t>(a.plain.FoundEnd(0))) << where;
      EXPECT_EQ(match.alternative, AlternativeOf(a.plain, text, a.alternation.WrappingGroups(), 0)) << where;
      if (match.alternative < 0) break;
      lastEmptyAt = match.begin == match.end ? static_cast<int64_t>(match.end) : -1;
      from = match.end;
    }
  }
}
