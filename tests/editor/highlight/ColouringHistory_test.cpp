// The colouring of a text must not depend on what the process coloured before. Each test colours
// its texts first in a child process forked before it colours anything with their definitions,
// then here after a long line (more than 4,096 bytes left after its first searches) was coloured
// with each definition; both times every line against PCRE2 called directly on the whole line.
// This file is a process of its own: nothing searched a text before its first test.
#include "DirectColouring.h"
#include "OutsideOracle.h"
#include "PatternDefinition.h"
#include "RandomDefinition.h"

#include "editor/highlight/HighlightDefinition.h"
#include "editor/model/GapBuffer.h"
#include "editor/model/LineManager.h"
#include "editor/model/TextLine.h"
#include "support/ChildRun.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The text's lines coloured from the top as the highlighter colours them (a long line again while
// it was coloured only part way); where they differ from PCRE2 called directly on each whole line
// ("" when nowhere).
std::string ColouredUnlikePcre2(HighlightDefinition& definition, const std::string& text) {
  auto buffer = std::make_shared<GapBuffer>();
  buffer->setText(text);
  LineManager lines(buffer, 4);
  lines.setText(buffer->Length());
  bool pending = true;
  for (int round = 0; pending && round < 100; ++round) {
    pending = false;
    std::shared_ptr<HighlightContext> open;
    for (int32_t i = 0; i < lines.Count(); ++i) {
      auto line = lines.getLine(i);
      open = line->Highlight(&definition, *buffer, open, Color());
      pending = pending || line->HighlightPending();
    }
  }
  if (pending) return "still pending after 100 rounds";
  return outside::LinesDiffer(lines, *buffer, definition);
}

// One text to colour with its definition, and a long line that colours with the definition too.
struct Colouring {
  std::string what;
  std::shared_ptr<HighlightDefinition> definition;
  std::string text, longLine;
};

// Where each colouring differs from PCRE2 ("" when nowhere): first in a child process forked before
// this one colours anything, then here, each text after its long line.
struct Differences {
  std::vector<std::string> fresh, afterALongLine;
};

Differences ColourBothWays(const std::vector<Colouring>& colourings) {
  constexpr char kApart = '\x1e';
  Differences out;
  const auto child = ChildRun::Run([] { return true; }, [&] {
    std::string report;
    for (const Colouring& c : colourings) report += ColouredUnlikePcre2(*c.definition, c.text) + kApart;
    return report;
  });
  std::string report = child.value_or("no child process");
  for (size_t from = 0; out.fresh.size() < colourings.size();) {
    const size_t to = report.find(kApart, from);
    out.fresh.push_back(to == std::string::npos ? "the child's report ends early: " + report.substr(from)
                                                 : report.substr(from, to - from));
    from = to == std::string::npos ? report.size() : to + 1;
  }
  for (const Colouring& c : colourings) {
    const std::string longLine = ColouredUnlikePcre2(*c.definition, c.longLine);
    out.afterALongLine.push_back(longLine.empty() ? ColouredUnlikePcre2(*c.definition, c.text)
                                                  : "the long line itself: " + longLine);
  }
  return out;
}

// The searches the engine's interpreter answers wrongly with 4,096 bytes or fewer left: a line past
// its match limit, where the machine code finds the number at once, and lookbehinds holding a
// lookbehind, a \b or a negative lookbehind, from a search that starts where the lookbehind is.
TEST(ColouringHistory, LinesTheInterpreterColoursWronglyColourAsPcre2DoesInAFreshProcessAndAfterALongLine) {
  struct Case {
    std::string what;
    std::vector<std::string> patterns;
    std::string text;
  };
  std::vector<Case> cases;
  for (size_t length : {2000, 3000, 4000}) {
    std::string line = "q";
    while (line.size() < length) line += line.size() % 7 == 0 ? "," : "a";
    cases.push_back({"a line of " + std::to_string(length) + " bytes past the interpreter's match limit",
                     {"q(?:.*,){3}=|\\b\\d+\\b"}, line + " 42 x"});
  }
  cases.push_back({"a lookbehind holding a lookbehind", {"\\w+(?=[^;]*;)", "(?<=(?<=@).)\\w+"}, "@ bring"});
  cases.push_back({"a lookbehind holding \\b", {"y", "\\w+(?=[^;]*;)", "(?<=\\b.)b+"}, "xybb"});
  cases.push_back({"a lookbehind holding a negative lookbehind", {"y", "\\w+(?=[^;]*;)", "(?<=(?<!x).)b+"}, "xybb"});
  std::string longLine = "1 @ y x; ";
  for (int i = 0; i < 2000; ++i) longLine += "\u4E2D";
  longLine += " ;";
  std::vector<Colouring> colourings;
  for (const Case& c : cases) colourings.push_back({c.what, DefinitionOf(c.patterns), c.text, longLine});
  for (const Colouring& c : colourings) ASSERT_TRUE(c.definition) << c.what;
  const Differences differences = ColourBothWays(colourings);
  for (size_t i = 0; i < colourings.size(); ++i) {
    EXPECT_EQ(differences.fresh[i], "") << colourings[i].what
                                        << ", in a process that coloured nothing with its definition before";
    EXPECT_EQ(differences.afterALongLine[i], "") << colourings[i].what << ", after a long line";
  }
}

// Seeded random definitions (lookbehinds of every kind, one inside another among them) on lines of
// their words either side of 4,096 bytes, the shorter ones first: each line colours as PCRE2
// colours it, whether or not a long line was coloured with the definition before.
TEST(ColouringHistory, RandomDefinitionsColourLinesEitherSideOf4096BytesAsPcre2DoesInAFreshProcessAndAfterALongLine) {
  std::vector<Colouring> colourings;
  for (uint32_t seed = 181; seed <= 240; ++seed) {
    RandomDefinition random(seed);
    Colouring c;
    c.what = "seed " + std::to_string(seed);
    c.definition = random.Make();
    EXPECT_TRUE(c.definition) << c.what;
    if (!c.definition) continue;
    for (size_t bytes : {60, 500, 2000, 3500, 4000, 4090, 4110, 4300, 6000, 9000}) {
      std::string line;
      while (line.size() < bytes) line += random.Token();
      c.text += line + (random.Pick(3) ? "\n" : "\r\n");
    }
    c.text += random.Token();
    // Words of the definition on more than 4,096 bytes of fewer than 4,096 characters: the line is
    // searched whole, its first searches with much of it left.
    for (int i = 0; i < 20; ++i) c.longLine += random.Token();
    c.longLine += random.Letters(3000);
    for (int i = 0; i < 20; ++i) c.longLine += random.Token();
    c.what += " (" + random.xml + ")";
    colourings.push_back(std::move(c));
  }
  const Differences differences = ColourBothWays(colourings);
  for (size_t i = 0; i < colourings.size(); ++i) {
    EXPECT_EQ(differences.fresh[i], "") << colourings[i].what
                                        << ", in a process that coloured nothing with its definition before";
    EXPECT_EQ(differences.afterALongLine[i], "") << colourings[i].what << ", after a long line";
  }
}

}  // namespace
