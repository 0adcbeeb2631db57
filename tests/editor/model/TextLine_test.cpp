/*
 * Tests TextLine's state and highlighting, mostly without painting. Covered are construction
 * defaults, the dirty flag, the plain cut made when no definition is given, highlighting with an
 * XML definition (keywords, block markers, symbols, placeholders, background contexts and a
 * comment that spans lines), carrying an open context into the next line, placeholder lookup by
 * buffer offset, characters as they are drawn, hit-testing by x, the regex step limit, merging of
 * runs with one style, and Restyled. OneLine places the line at any buffer offset and derives the
 * delimiter count, and Runs reduces each run to offset, length and kind for comparison.
 */
#include "editor/highlight/HighlightDefinition.h"
#include "editor/highlight/SymbolsDefinition.h"
#include "editor/model/CharSelection.h"
#include "editor/model/GapBuffer.h"
#include "editor/model/TextLine.h"
#include "framework/Dictionary.h"
#include "framework/Picture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const char* kDefinition = R"(<?xml version="1.0" encoding="UTF-8"?>
<highlightDefinition version="1.2">
  <name>Test</name>
  <blockStartMarker indent="1">\bBEGIN\b</blockStartMarker>
  <blockEndMarker>\bEND\b</blockEndMarker>
  <symbols><symbol type="table"><entryRegEx>(?&lt;=\bTABLE\s)\w+</entryRegEx></symbol></symbols>
  <placeholders highlightColor="#1F3A93">&lt;#([^#\r\n]+)#&gt;</placeholders>
  <contexts defaultColor="#000000" caseSensitive="no">
    <highlightContext name="Keyword" highlightColor="#0000CC" bold="true">
      <keywords><string>SELECT</string><string>BEGIN</string><string>END</string><string>CREATE</string><string>TABLE</string></keywords>
    </highlightContext>
    <highlightContext name="Marked" highlightColor="#000000" backgroundColor="#FFFF00">
      <entryRegEx>!!\w+</entryRegEx>
    </highlightContext>
    <highlightContext name="Comment" highlightColor="#3F7F3F">
      <startRegEx>/\*</startRegEx>
      <endRegEx>\*/</endRegEx>
    </highlightContext>
  </contexts>
</highlightDefinition>)";

std::shared_ptr<HighlightDefinition> Definition() {
  auto d = std::make_shared<HighlightDefinition>();
  EXPECT_TRUE(d->loadFromXml(kDefinition));
  return d;
}

// A buffer holding the text, and the one line that covers all of it from the given offset.
struct OneLine {
  GapBuffer buffer;
  std::shared_ptr<TextLine> line;
  // The buffer gets `at` 'x' characters before the text, so the line's offset is not zero. A
  // delimiter of -1 is derived: "\r\n" gives 2, a lone "\r" or "\n" gives 1, anything else 0.
  OneLine(const std::string& text, int32_t at = 0, int32_t delimiter = -1) {
    buffer.setText(std::string(at, 'x') + text);
    int32_t length = buffer.Length() - at;
    if (delimiter < 0) {
      delimiter = text.size() >= 2 && text.substr(text.size() - 2) == "\r\n" ? 2
                  : !text.empty() && (text.back() == '\n' || text.back() == '\r') ? 1
                                                                                  : 0;
    }
    line = std::make_shared<TextLine>(at, length, delimiter, 4);
  }
};

using RunFacts = std::tuple<int32_t, int32_t, int32_t>;  // offset, length, kind

// Kinds as the cases below show them: 0 text, 1 space, 2 tab, 3 line end.
std::vector<RunFacts> Runs(const TextLine& line) {
  std::vector<RunFacts> out;
  for (const auto& w : line.Words()) out.emplace_back(w->offset(), w->length(), w->Type);
  return out;
}

}  // namespace

TEST(TextLine, ANewLineIsVisibleUnfoldedAndClean) {
  TextLine line(10, 5, 1, 4);
  EXPECT_TRUE(line.visible);
  EXPECT_FALSE(line.folded);
  EXPECT_FALSE(line.isDirty);
  EXPECT_TRUE(line.Words().empty());
  EXPECT_FALSE(line.HasPlaceholders());
  EXPECT_EQ(line.TotalWidth(), 0);
  EXPECT_EQ(line.delimiterLength, 1);
}

// Moving the line or setting the length it already has leaves it clean; only a different length
// sets isDirty.
TEST(TextLine, OnlyALengthChangeMarksItDirty) {
  TextLine line(0, 5, 0, 4);
  line.offset(9);
  EXPECT_FALSE(line.isDirty);
  line.length(5);
  EXPECT_FALSE(line.isDirty);
  line.length(6);
  EXPECT_TRUE(line.isDirty);
}

// Each blank is a run of its own, and a line end is one run even as "\r\n". Offsets count
// characters, not bytes: "é" and the emoji form a run of length 2.
TEST(TextLine, APlainCutSplitsBlanksAndLineEnds) {
  const Color colour = RGB(12, 34, 56);
  struct Case {
    std::string text;
    std::vector<RunFacts> runs;
  } cases[] = {
      {"a  b\r", {{0, 1, 0}, {1, 1, 1}, {2, 1, 1}, {3, 1, 0}, {4, 1, 3}}},
      {"\r\n", {{0, 2, 3}}},
      {"a\n", {{0, 1, 0}, {1, 1, 3}}},
      {"abc", {{0, 3, 0}}},
      {"one\ttwo", {{0, 3, 0}, {3, 1, 2}, {4, 3, 0}}},
      {"\u00E9\U0001F600 x", {{0, 2, 0}, {2, 1, 1}, {3, 1, 0}}},
  };
  for (const auto& c : cases) {
    OneLine l(c.text);
    // Without a definition no context is left open, the line counts as not highlighted, each run
    // takes the given colour, and widths stay unmeasured at -1.
    EXPECT_EQ(l.line->Highlight(nullptr, l.buffer, nullptr, colour), nullptr);
    EXPECT_EQ(Runs(*l.line), c.runs) << c.text;
    EXPECT_FALSE(l.line->Highlighted());
    for (const auto& w : l.line->Words()) {
      EXPECT_EQ(w->TextColor(), colour);
      EXPECT_FALSE(w->HasBackgroundColor());
      EXPECT_EQ(w->width, -1);
    }
  }
}

// The last line emptied by an edit keeps nothing of the text it held: it is a new empty line,
// highlighted with or without a definition, from inside an open context or not.
TEST(TextLine, AnEmptyLineGetsNoRunsAndIsWhatANewEmptyLineIs) {
  // The first highlighting opens the comment, so Context is set. After the text is removed, the
  // block marks are forced on so that the next highlighting must clear them too.
  auto definition = Definition();
  for (HighlightDefinition* with : {definition.get(), static_cast<HighlightDefinition*>(nullptr)}) {
    OneLine l("/* open");
    l.line->Highlight(definition.get(), l.buffer, nullptr, Color());
    EXPECT_NE(l.line->Context, nullptr);
    if (!l.line->Context) continue;
    l.buffer.replace(0, 7, "");
    l.line->TextEdited(0, 7, 0);
    l.line->length(0);
    l.line->isBlockStart = true;
    l.line->isBlockEnd = true;
    EXPECT_EQ(l.line->Highlight(with, l.buffer, l.line->Context, Color()), nullptr);
    EXPECT_TRUE(l.line->Words().empty());
    EXPECT_EQ(l.line->LineSymbols, nullptr);
    EXPECT_EQ(l.line->Context, nullptr);
    EXPECT_EQ(l.line->IncomingContext(), nullptr);
    EXPECT_FALSE(l.line->isBlockStart);
    EXPECT_FALSE(l.line->isBlockEnd);
    EXPECT_FALSE(l.line->Highlighted());
    EXPECT_TRUE(l.line->Restyled());
  }
}

// A plain cut, without a definition, marks no block: no mark is left from the definition the line
// was highlighted with before. The marks read alone are those a highlighting sets.
TEST(TextLine, APlainCutMarksNoBlockAndMarksReadAloneAreThoseAHighlightingSets) {
  // ReadBlockMarks returns whether the marks changed: true when the marks are set, false when the
  // same marks are read again, and true when a null definition clears them.
  auto definition = Definition();
  OneLine l("CREATE TABLE t BEGIN\n");
  l.line->Highlight(definition.get(), l.buffer, nullptr, Color());
  ASSERT_TRUE(l.line->isBlockStart);
  l.line->Highlight(nullptr, l.buffer, nullptr, Color());
  EXPECT_FALSE(l.line->isBlockStart);
  EXPECT_FALSE(l.line->isBlockEnd);

  EXPECT_TRUE(l.line->ReadBlockMarks(definition.get(), l.buffer));
  EXPECT_TRUE(l.line->isBlockStart);
  EXPECT_FALSE(l.line->ReadBlockMarks(definition.get(), l.buffer));
  EXPECT_TRUE(l.line->ReadBlockMarks(nullptr, l.buffer));
  EXPECT_FALSE(l.line->isBlockStart);
  OneLine end("END;\n");
  EXPECT_TRUE(end.line->ReadBlockMarks(definition.get(), end.buffer));
  EXPECT_TRUE(end.line->isBlockEnd);
  EXPECT_FALSE(end.line->isBlockStart);
}

// The runs cover exactly the line's length. "t" is the symbol because it follows "TABLE ": offset
// 13 in "CREATE TABLE t".
TEST(TextLine, HighlightingCoversTheLineAndFindsBlocksAndSymbols) {
  auto definition = Definition();
  OneLine l("CREATE TABLE t BEGIN\n");
  EXPECT_EQ(l.line->Highlight(definition.get(), l.buffer, nullptr, Color()), nullptr);
  EXPECT_TRUE(l.line->Highlighted());
  int32_t covered = 0;
  for (const auto& w : l.line->Words()) covered += w->length();
  EXPECT_EQ(covered, l.line->length());  // the run of the extra line end is gone
  EXPECT_EQ(l.line->Words().back()->Type, TextSegment::KindLineEnd);
  EXPECT_TRUE(l.line->Words().front()->bold);
  EXPECT_TRUE(l.line->isBlockStart);
  EXPECT_FALSE(l.line->isBlockEnd);
  ASSERT_TRUE(l.line->LineSymbols);
  ASSERT_TRUE(l.line->LineSymbols->HasKey("t"));
  EXPECT_EQ(l.line->LineSymbols->Value("t").As<DocumentSymbol>()->Offset, 13);
}

TEST(TextLine, AContextLeftOpenIsCarriedIntoTheNextLine) {
  auto definition = Definition();
  GapBuffer buffer;
  buffer.setText("select /* open\nstill */ END");
  TextLine first(0, 15, 1, 4), second(15, 12, 0, 4);
  // Highlight returns the context left open at the line's end, which is also stored as Context;
  // passing it to the next line starts that line inside the comment.
  auto open = first.Highlight(definition.get(), buffer, nullptr, Color());
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(first.Context, open);
  EXPECT_EQ(second.Highlight(definition.get(), buffer, open, Color()), nullptr);
  EXPECT_EQ(second.Words().front()->TextColor(), Color::FromRGB(0x3F7F3F));  // "still" is comment
  EXPECT_TRUE(second.Words().back()->bold);                                   // "END" is not
  EXPECT_TRUE(second.isBlockEnd);
}

// The line starts at buffer offset 100. The placeholders start at local offsets 4 and 20, that is
// 104 and 120 in the buffer.
TEST(TextLine, FindsPlaceholdersByAbsolutePosition) {
  auto definition = Definition();
  OneLine l("abc <#ab#> 123456789<#c#>", 100);
  l.line->Highlight(definition.get(), l.buffer, nullptr, Color());
  ASSERT_TRUE(l.line->HasPlaceholders());
  auto first = l.line->PlaceholderList()[0];
  auto second = l.line->PlaceholderList()[1];
  EXPECT_EQ(first->offset(), 4);
  EXPECT_EQ(second->offset(), 20);
  // "Next" means starting strictly after the offset: from 104 the placeholder at 104 is skipped,
  // and from 120 none is found.
  EXPECT_EQ(l.line->NextPlaceholderFromOffset(103), first);
  EXPECT_EQ(l.line->NextPlaceholderFromOffset(104), second);
  EXPECT_EQ(l.line->NextPlaceholderFromOffset(120), nullptr);
  // "<#ab#>" occupies 104 to 109. Offsets 105 through 109 find it; its start 104 and offset 110 do
  // not.
  EXPECT_EQ(l.line->PlaceholderForOffset(104), nullptr);
  EXPECT_EQ(l.line->PlaceholderForOffset(105), first);
  EXPECT_EQ(l.line->PlaceholderForOffset(109), first);
  EXPECT_EQ(l.line->PlaceholderForOffset(110), nullptr);
  // textRange is the label "ab", 2 characters from the placeholder's start: local offset 6.
  EXPECT_EQ(first->textRange->offset(), 6);
  EXPECT_EQ(first->textRange->length(), 2);
}

// With the line at 50, "!!x" starts at local 2 and "!!yz" at local 8, giving ranges at 52 (length
// 3) and 58 (length 4). Each range carries the line index passed in and the context's background
// colour.
TEST(TextLine, BackgroundRunsBecomeColouredRanges) {
  auto definition = Definition();
  OneLine l("a !!x b !!yz", 50);
  l.line->Highlight(definition.get(), l.buffer, nullptr, Color());
  std::vector<std::shared_ptr<CharSelection>> ranges;
  l.line->AppendHighlightedWords(ranges, 7);
  ASSERT_EQ(ranges.size(), 2u);
  EXPECT_EQ(ranges[0]->offset(), 52);
  EXPECT_EQ(ranges[0]->length(), 3);
  EXPECT_EQ(ranges[1]->offset(), 58);
  EXPECT_EQ(ranges[1]->length(), 4);
  EXPECT_EQ(ranges[1]->StartLine, 7);
  EXPECT_EQ(ranges[1]->EndLine, 7);
  EXPECT_EQ(ranges[1]->SelectionColor, Color::FromRGB(0xFFFF00));
  // A line without background runs adds no range.
  OneLine plain("a b");
  plain.line->Highlight(nullptr, plain.buffer, nullptr, Color());
  plain.line->AppendHighlightedWords(ranges, 0);
  EXPECT_EQ(ranges.size(), 2u);
}

// The flag asks for invisibles. A tab shows as TabWidth spaces (3 here), "\r" shows as the
// line-end mark, and the "\n" of "\r\n" shows nothing. A tab width of 0 or below leaves the tab
// empty.
TEST(TextLine, ShowsEachCharacterAsItIsDrawn) {
  OneLine l("a \tb\r\n");
  l.line->TabWidth(3);
  EXPECT_EQ(l.line->CharToDisplayAt(l.buffer, 0, true), "a");
  EXPECT_EQ(l.line->CharToDisplayAt(l.buffer, 1, true), " ");
  EXPECT_EQ(l.line->CharToDisplayAt(l.buffer, 2, false), "   ");
  EXPECT_EQ(l.line->CharToDisplayAt(l.buffer, 4, true), "\u00B6");
  EXPECT_EQ(l.line->CharToDisplayAt(l.buffer, 5, false), "");
  l.line->TabWidth(0);
  EXPECT_EQ(l.line->CharToDisplayAt(l.buffer, 2, false), "");
  l.line->TabWidth(-2);
  EXPECT_EQ(l.line->CharToDisplayAt(l.buffer, 2, false), "");
}

// After a paint every run has a width above 0. A new tab width resets every run to -1, not just
// the tab.
TEST(TextLine, ChangingTheTabWidthForgetsEveryRunWidth) {
  OneLine l("a\tb");
  l.line->Highlight(nullptr, l.buffer, nullptr, Color());
  Picture canvas(200, 30);
  l.line->Paint(l.buffer, canvas.Graphics(), 0, 20, Color(), false, 0, 0, true);
  for (const auto& w : l.line->Words()) EXPECT_GT(w->width, 0);
  l.line->TabWidth(8);
  EXPECT_EQ(l.line->CharToDisplayAt(l.buffer, 1, false), "        ");
  for (const auto& w : l.line->Words()) EXPECT_EQ(w->width, -1);
}

// Before highlighting the line has no runs, so no run is found under x.
TEST(TextLine, FindsTheRunUnderAPixel) {
  OneLine l("abcd  efgh");
  EXPECT_EQ(l.line->LocalSegmentForXPos(3), nullptr);
  l.line->Highlight(nullptr, l.buffer, nullptr, Color());
  // Painting measures the runs "abcd", " ", " ", "efgh"; the search reads those widths.
  Picture canvas(300, 30);
  l.line->Paint(l.buffer, canvas.Graphics(), 0, 20, Color(), false, 0, 0, true);
  const auto w = l.line->Words();
  ASSERT_EQ(w.size(), 4u);
  const double a = w[0]->width, b = a + w[1]->width, c = b + w[2]->width;
  ASSERT_GT(w[1]->width, 2);
  struct {
    int32_t x;
    int32_t runOffset;
  } cases[] = {{0, 0},
               {static_cast<int32_t>(a), 0},  // a border belongs to the run before it
               {static_cast<int32_t>(a) + 1, 4},
               {static_cast<int32_t>(b) + 1, 5},
               {static_cast<int32_t>(c) + 1, 6},
               {1000, 6}};  // past the end: the last run
  for (auto t : cases) {
    auto run = l.line->LocalSegmentForXPos(t.x);
    EXPECT_TRUE(run) << t.x;
    if (!run) continue;
    EXPECT_EQ(run->offset(), t.runOffset) << t.x;
    // The runs start at offsets 0, 4, 5 and 6. For every offset above 0, subtracting 3 gives the
    // run's index (4 to 1, 5 to 2, 6 to 3).
    EXPECT_EQ(run->width, w[t.runOffset == 0 ? 0 : t.runOffset - 3]->width) << t.x;
  }
}

// A definition with a pattern whose search exceeds the regex step limit, followed by a keyword
// context for "select".
TEST(TextLine, AScanCutShortByTheMatchLimitLeavesTheRestOfTheLinePlain) {
  // Nested repeats over a run of "a" not followed by "b" give the engine more steps than its limit.
  auto definition = std::make_shared<HighlightDefinition>();
  definition->DefaultColor(Color::FromRGB(0x123456));
  auto greedy = std::make_shared<HighlightContext>(false, true);
  greedy->EntryRegEx("(?:a+)+b");
  definition->addContext(greedy);
  auto keyword = std::make_shared<HighlightContext>(false, true);
  keyword->addKeyword("select");
  keyword->HighlightColor(Color::FromRGB(0x0000CC));
  definition->addContext(keyword);
  const std::string tail = std::string(40, 'a') + "!b select";
  OneLine l("select " + tail + "\n");
  l.line->Highlight(definition.get(), l.buffer, nullptr, Color());
  const auto runs = l.line->Words();
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0]->TextColor(), Color::FromRGB(0x0000CC));
  EXPECT_EQ(runs[1]->Type, TextSegment::KindSpace);
  // Everything from the search that gave up to the line's end is one plain run, drawn.
  EXPECT_EQ(runs[2]->offset(), 7);
  // The failed search starts at offset 7. From there the tail and its "\n" become one plain run in
  // the default colour, and the last "select" is not styled as a keyword.
  EXPECT_EQ(runs[2]->length(), static_cast<int32_t>(tail.size()) + 1);
  EXPECT_EQ(runs[2]->TextColor(), Color::FromRGB(0x123456));
}

// The definition is scanned directly, with "\r" added, to show how finely it cuts; the line itself
// is highlighted from "abxxc d".
TEST(TextLine, TouchingTextRunsOfOneStyleAreKeptAsOne) {
  // A pattern that also matches empty text cuts the plain text at every character it passes; the
  // line keeps those pieces as one run, since they draw alike. Blanks stay runs of their own.
  auto definition = std::make_shared<HighlightDefinition>();
  auto x = std::make_shared<HighlightContext>(false, true);
  x->EntryRegEx("x*");
  x->HighlightColor(Color::FromRGB(0xFF0000));
  definition->addContext(x);
  HighlightDefinition::Segments pieces;
  HighlightDefinition::Placeholders none;
  definition->highlight(std::string("abxxc d\r"), pieces, none, nullptr);
  ASSERT_GT(pieces.size(), 5u);  // the scan itself cuts "ab" and "c" apart
  OneLine l("abxxc d");
  l.line->Highlight(definition.get(), l.buffer, nullptr, Color());
  // Pieces of one style that touch merge into one run: "ab", then "xx" (red, kind text), then "c".
  // Runs of different style do not merge.
  EXPECT_EQ(Runs(*l.line), (std::vector<RunFacts>{{0, 2, 0}, {2, 2, 0}, {4, 1, 0}, {5, 1, 1}, {6, 1, 0}}));
  EXPECT_EQ(l.line->RunCount(), 5);
}

// The highlighter styles the lines on screen again after every scroll: only a line whose look
// changed asks for a repaint.
TEST(TextLine, HighlightingAgainSaysWhetherTheLineLooksDifferent) {
  // Each case highlights the line twice; `between` runs between the two, and `restyled` is what
  // Restyled must report after the second.
  auto definition = Definition();
  struct Case {
    const char* what;
    const char* text;
    std::function<void(OneLine&)> between;  // what happens between the two highlightings
    bool restyled;
  };
  const Case cases[] = {
      {"nothing", "SELECT a FROM t\n", [](OneLine&) {}, false},
      {"an empty line", "", [](OneLine&) {}, false},
      {"a character replaced by one that styles alike", "SELECT a FROM t\n",
       [](OneLine& l) {
         // An edit passed on through TextEdited counts as a restyle even when the new character
         // styles like the old one.
         l.buffer.replace(7, 1, "b");
         l.line->TextEdited(7, 1, 1);
       },
       true},
      {"a plain word turned into a keyword by the buffer alone", "SELECT a FROM tabl\n",
       [](OneLine& l) { l.buffer.replace(14, 4, "END "); }, true},
      {"placeholders", "SELECT <#a#>\n", [](OneLine&) {}, true},
  };
  for (const Case& c : cases) {
    OneLine l(c.text);
    l.line->Highlight(definition.get(), l.buffer, nullptr, Color());
    // The first highlighting always restyles a line that has text; an empty line has nothing to
    // restyle.
    EXPECT_TRUE(l.line->Restyled() || std::string(c.text).empty()) << c.what << ": first highlighting";
    c.between(l);
    l.line->Highlight(definition.get(), l.buffer, nullptr, Color());
    EXPECT_EQ(l.line->Restyled(), c.restyled) << c.what;
  }
}
