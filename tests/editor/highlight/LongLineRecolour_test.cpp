// A long line coloured again after an edit starts near the edit and stops where the colouring meets
// what was there before: whatever the edit, it must end with exactly the runs, the open context,
// the block marks and the symbols that colouring the whole line from its start gives.
#include "DirectColouring.h"
#include "RunText.h"

#include "editor/highlight/HighlightDefinition.h"
#include "editor/model/GapBuffer.h"
#include "editor/model/LineManager.h"
#include "editor/model/TextLine.h"
#include "framework/Dictionary.h"
#include "framework/FolderItem.h"
#include "framework/RegEx.h"
#include "prefs/BundleResources.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace {

// An INSERT of about 40,000 characters (by default) with a comment, a function call and a word
// with a two-byte letter every few thousand characters, ending in a line comment.
std::string LongInsert(size_t size = 40000) {
  std::string text = "INSERT INTO t VALUES ";
  for (int i = 0; text.size() < size; ++i) {
    text += "(" + std::to_string(i) + ", 'v', 1.5),";
    if (i % 200 == 50) text += " /* note " + std::to_string(i) + " */ ";
    if (i % 200 == 120) text += "(upper('Z\u00FCrich'),\t 2),";
  }
  // A short line follows, so what the long line leaves open shows on it.
  return text + "(0); -- the end\nSELECT 'after';";
}

std::shared_ptr<HighlightDefinition> Sql() {
  static auto definition = [] {
    auto d = std::make_shared<HighlightDefinition>();
    auto resources = BundleResources::GetApplicationBundleResources();
    if (!resources || !d->loadFromXmlFile(resources->Child("SQL.xmldata")->NativePath())) return std::shared_ptr<HighlightDefinition>();
    return d;
  }();
  return definition;
}

// A text in a buffer and its line table, each line coloured from the top.
struct Text {
  explicit Text(const std::string& text, std::shared_ptr<HighlightDefinition> with = Sql())
      : buffer(std::make_shared<GapBuffer>()), definition(std::move(with)) {
    buffer->setText(text);
    lines = std::make_shared<LineManager>(buffer, 4);
    lines->setText(buffer->Length());
    Colour();
  }
  // Each line in turn, from the context the line before left open, again while a long line was
  // coloured only part way (as the highlighter comes back to it), and the parts it took.
  int Colour() {
    int rounds = 0;
    for (bool pending = true; pending && rounds < 100; ++rounds) {
      pending = false;
      std::shared_ptr<HighlightContext> open;
      for (int i = 0; i < lines->Count(); ++i) {
        auto line = lines->getLine(i);
        open = line->Highlight(definition.get(), *buffer, open, Color());
        pending = pending || line->HighlightPending();
      }
    }
    return rounds;
  }
  // An edit as the editor makes it: the buffer first, then the line table.
  void Replace(int32_t offset, int32_t removed, const std::string& inserted) {
    buffer->replace(offset, removed, inserted);
    lines->replace(offset, removed, inserted);
  }
  std::string All() const { return buffer->getText(0, buffer->Length()); }

  std::shared_ptr<GapBuffer> buffer;
  std::shared_ptr<HighlightDefinition> definition;
  std::shared_ptr<LineManager> lines;
};

// Everything colouring leaves in a line, as one comparable text.
std::string Outcome(const TextLine& line) {
  std::string out = line.RunsProblem();
  for (const auto& run : RunTexts(line.Words())) out += run + "\n";
  out += "context " + std::string(line.Context ? line.Context->Name() : "none");
  out += line.isBlockStart ? " block start" : "";
  out += line.isBlockEnd ? " block end" : "";
  out += " symbols " + std::to_string(line.LineSymbols ? line.LineSymbols->Count() : 0);
  return out;
}

// Where two outcomes part, with a few of the runs around it ("" when they agree): a long line's
// runs are too many to print whole.
std::string Difference(const std::string& mine, const std::string& whole) {
  if (mine == whole) return {};
  size_t at = 0;
  while (at < mine.size() && at < whole.size() && mine[at] == whole[at]) ++at;
  const size_t from = mine.rfind('\n', at > 200 ? at - 200 : 0);
  const size_t start = from == std::string::npos ? 0 : from + 1;
  return "edited: ..." + mine.substr(start, at - start + 300) + "\nwhole:  ..." + whole.substr(start, at - start + 300);
}

enum class Where { Start, Middle, End };

// Where an edit goes, in characters: from about 40 bytes in, the middle, or 60 before the end, to the
// first place there that holds `at` (the place itself when `at` is empty).
int32_t Find(const std::string& text, Where where, const std::string& at) {
  const size_t base = where == Where::Start ? 40 : where == Where::Middle ? text.size() / 2 : text.size() - 60;
  const size_t found = at.empty() ? base : text.find(at, base);
  if (found == std::string::npos) return -1;
  int32_t chars = 0;
  for (size_t i = 0; i < found; ++i) chars += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
  return chars;
}

struct Case {
  const char* name;
  Where where;
  const char* at;        // the text the edit starts at ("" for the place itself)
  int removed;           // characters taken out there
  const char* inserted;  // text put in there
  bool local;            // the colours change only near the edit
};

const Case kCases[] = {
    {"a letter typed near the start", Where::Start, "", 0, "x", true},
    {"a letter typed in the middle", Where::Middle, "", 0, "x", true},
    {"a letter typed near the end", Where::End, "", 0, "x", true},
    {"a digit typed into a number in the middle", Where::Middle, "1.5", 0, "7", true},
    {"a letter deleted in the middle", Where::Middle, "v'", 1, "", true},
    {"a quote deleted near the start", Where::Start, "'", 1, "", false},
    {"a quote deleted in the middle", Where::Middle, "'", 1, "", false},
    {"a quote deleted near the end", Where::End, "'", 1, "", false},
    {"a quote typed near the start", Where::Start, "", 0, "'", false},
    {"a quote typed in the middle", Where::Middle, "", 0, "'", false},
    {"a comment opened near the start", Where::Start, "", 0, "/*", false},
    {"a comment opened in the middle", Where::Middle, "", 0, "/*", false},
    {"a comment opened near the end", Where::End, "", 0, "/*", false},
    {"a comment's opener deleted in the middle", Where::Middle, "/*", 2, "", false},
    {"a comment's closer deleted in the middle", Where::Middle, "*/", 2, "", false},
    {"a comment closed early in the middle", Where::Middle, "note", 0, "*/", false},
    {"a line comment typed in the middle", Where::Middle, "", 0, "--", false},
    {"a line comment's dashes split near the end", Where::End, "--", 1, "", false},
    {"a keyword typed in the middle", Where::Middle, "", 0, " SELECT ", true},
    {"a word with a two-byte letter retyped", Where::Middle, "Z\u00FC", 2, "\u00C4\u00E4", true},
    {"a block start typed in the middle", Where::Middle, "", 0, " CASE ", true},
    {"a table created in the middle", Where::Middle, "", 0, " CREATE TABLE kept (x) ", true},
};

class LongLineRecolour : public ::testing::TestWithParam<Case> {
protected:
  void SetUp() override { ASSERT_TRUE(Sql()) << "the bundle's SQL.xmldata did not load"; }
};

TEST_P(LongLineRecolour, EndsWithTheRunsOfAWholeColouring) {
  const Case& c = GetParam();
  Text edited(LongInsert());
  const int32_t at = Find(edited.All(), c.where, c.at);
  ASSERT_GE(at, 0) << c.at;
  edited.Replace(at, c.removed, c.inserted);
  const int64_t before = RegEx::SearchCount();
  edited.Colour();
  const int64_t searches = RegEx::SearchCount() - before;

  const int64_t wholeBefore = RegEx::SearchCount();
  Text whole(edited.All());
  const int64_t wholeSearches = RegEx::SearchCount() - wholeBefore;
  EXPECT_EQ(Difference(Outcome(*edited.lines->getLine(0)), Outcome(*whole.lines->getLine(0))), "");
  EXPECT_EQ(Difference(Outcome(*edited.lines->getLine(1)), Outcome(*whole.lines->getLine(1))), "");
  // An edit whose colours stay near it searches only near it.
  if (c.local) {
    EXPECT_LT(searches * 10, wholeSearches);
  }
}

INSTANTIATE_TEST_SUITE_P(Edits, LongLineRecolour, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

TEST_F(LongLineRecolour, SeveralEditsBeforeTheNextColouringEndAsAWholeColouring) {
  Text edited(LongInsert());
  const std::string text = edited.All();
  // Far apart, then close together, then one that takes back part of another.
  edited.Replace(Find(text, Where::End, "'"), 1, "");
  edited.Replace(Find(text, Where::Start, ""), 0, "/*");
  edited.Replace(Find(text, Where::Middle, ""), 0, "xy");
  edited.Replace(Find(text, Where::Middle, "") + 1, 2, "*/");
  edited.Colour();
  Text whole(edited.All());
  EXPECT_EQ(Difference(Outcome(*edited.lines->getLine(0)), Outcome(*whole.lines->getLine(0))), "");
}

TEST_F(LongLineRecolour, ALongLineIsColouredAgainAPartAtATimeAndAKeyMeanwhileStartsItAgain) {
  // A quote deleted near the start changes the colours of the whole line after it: coloured a part
  // at a time, then a key comes before it is done, far down or near the start.
  for (Where key : {Where::Middle, Where::Start}) {
    Text edited(LongInsert(100000));
    const std::string text = edited.All();
    edited.Replace(Find(text, Where::Start, "'"), 1, "");
    auto line = edited.lines->getLine(0);
    line->Highlight(Sql().get(), *edited.buffer, nullptr, Color());
    EXPECT_TRUE(line->HighlightPending());
    line->Highlight(Sql().get(), *edited.buffer, nullptr, Color());
    EXPECT_TRUE(line->HighlightPending());
    if (!line->HighlightPending()) continue;
    edited.Replace(Find(text, key, ""), 0, "'x");
    edited.Colour();
    EXPECT_FALSE(line->HighlightPending());
    Text whole(edited.All());
    EXPECT_EQ(Difference(Outcome(*edited.lines->getLine(0)), Outcome(*whole.lines->getLine(0))), "");
    EXPECT_EQ(Difference(Outcome(*edited.lines->getLine(1)), Outcome(*whole.lines->getLine(1))), "");
  }
}

// A match may reach far past where it starts: an identifier in brackets or back quotes closed
// thousands of characters further on, a function name followed by a long stretch of blanks before
// its bracket. An edit at either end changes what the whole line finds, however far the other end.
TEST_F(LongLineRecolour, AMatchThatReachesFarFromAnEditIsFoundAsTheWholeLineFindsIt) {
  std::string words;
  while (words.size() < 4200) words += "x ";
  std::string blanks(2000, ' ');
  struct Far {
    const char* what;
    std::string text;
    int32_t at, removed;
    std::string inserted;
  } cases[] = {
      {"an opening bracket typed far before its close", words + "] SELECT 1", 10, 0, "["},
      {"a closing bracket typed far after its opening", "SELECT [" + words + " 1", 4000, 0, "]"},
      {"a closing bracket deleted far after its opening", "SELECT [" + words + "] 1", 8 + 4200, 1, ""},
      {"a back quote typed before a pair far apart", "`a` " + words + "`b` 1", 0, 0, "`"},
      {"a function's bracket deleted far after its name", "SELECT count" + blanks + "(x) " + words, 12 + 2000, 1, ""},
      {"a function's bracket typed far after its name", "SELECT count" + blanks + "x) " + words, 12 + 2000, 0, "("},
  };
  for (const Far& c : cases) {
    EXPECT_GE(c.text.size(), static_cast<size_t>(TextLine::kRecolourFrom)) << c.what;
    Text edited(c.text + "\nSELECT 'after';");
    edited.Replace(c.at, c.removed, c.inserted);
    edited.Colour();
    Text whole(edited.All());
    EXPECT_EQ(Difference(Outcome(*edited.lines->getLine(0)), Outcome(*whole.lines->getLine(0))), "") << c.what;
    EXPECT_EQ(Difference(Outcome(*edited.lines->getLine(1)), Outcome(*whole.lines->getLine(1))), "") << c.what;
  }
}

// A match may also look far behind where it starts, through lookbehinds of any kind, one inside
// another: colouring near an edit starts from far enough before it to see what the whole line's
// scan would, and goes on far enough past it.
TEST_F(LongLineRecolour, AMatchThatLooksFarBehindIsFoundNearAnEditAsTheWholeLineFindsIt) {
  auto definitionOf = [](const std::string& pattern) {
    auto definition = std::make_shared<HighlightDefinition>();
    const bool loaded = definition->loadFromXml(R"(<?xml version="1.0" encoding="UTF-8"?>
<highlightDefinition version="1.2">
  <name>Far</name>
  <contexts defaultColor="#000000" caseSensitive="no">
    <highlightContext name="Marked" highlightColor="#FF0000"><entryRegEx>)" + pattern + R"(</entryRegEx></highlightContext>
  </contexts>
</highlightDefinition>)");
    return loaded ? definition : nullptr;
  };
  // Blocks of a mark, then a "!" or a word that the mark colours, far after it.
  auto blocks = [](size_t size, const std::string& fill, const std::string& marked) {
    std::string block = "#";
    while (block.size() + fill.size() <= size) block += fill;
    block += std::string(size - block.size(), '-');
    std::string line;
    while (line.size() < 20000) line += block + marked;
    return line;
  };
  struct Far {
    const char* what;
    std::string pattern, line;
    std::vector<std::pair<int32_t, int32_t>> edits;  // at, characters removed ("z" typed when none)
  } cases[] = {
      {"a lookbehind of 1,000 characters", "(?&lt;=#[^#]{1000})!", blocks(1001, "a ", "!"),
       {{5003, 0}, {9111, 0}, {12345, 0}, {15000, 0}, {17777, 0}}},
      {"a lookbehind inside a non-atomic one, 500 characters", "(?&lt;*(?&lt;=#.{249}).{250})\\w+",
       blocks(500, "- ", "word"), {{504 * 3, 1}, {504 * 7, 1}, {504 * 5 + 100, 0}}},
      {"lookbehinds three deep, spelt as verbs", "(*naplb:(*plb:(?&lt;=#.{99}).{100}).{100})\\w+",
       blocks(300, "- ", "word"), {{304 * 4, 1}, {304 * 9, 1}, {304 * 6 + 150, 0}}},
  };
  for (const Far& c : cases) {
    auto definition = definitionOf(c.pattern);
    EXPECT_TRUE(definition) << c.what;
    if (!definition) continue;
    for (const auto& [at, removed] : c.edits) {
      Text edited(c.line + "\nafter", definition);
      edited.Replace(at, removed, removed ? "" : "z");
      edited.Colour();
      Text whole(edited.All(), definition);
      EXPECT_EQ(Difference(Outcome(*edited.lines->getLine(0)), Outcome(*whole.lines->getLine(0))), "")
          << c.what << ", edit at " << at;
      EXPECT_EQ(direct::LinesDiffer(*edited.lines, *edited.buffer, *definition), "") << c.what << ", edit at " << at;
    }
  }
}

// A definition whose searches may look back as far as a line is long gains nothing from starting
// near an edit: the line is coloured whole again, as one search over it colours it.
TEST_F(LongLineRecolour, ALineNoLongerThanHowFarPatternsLookBehindIsColouredWholeAgain) {
  auto definition = std::make_shared<HighlightDefinition>();
  ASSERT_TRUE(definition->loadFromXml(R"(<?xml version="1.0" encoding="UTF-8"?>
<highlightDefinition version="1.2">
  <name>Far</name>
  <contexts defaultColor="#000000" caseSensitive="no">
    <highlightContext name="Marked" highlightColor="#FF0000"><entryRegEx>(?&lt;!#.{30000})!</entryRegEx></highlightContext>
  </contexts>
</highlightDefinition>)"));
  ASSERT_GE(definition->LookBehind(), 30000);
  std::string line;
  while (line.size() < 20000) line += "a b ! ";
  const int64_t wholeBefore = RegEx::SearchCount();
  Text edited(line + "\nafter", definition);
  const int64_t whole = RegEx::SearchCount() - wholeBefore;
  edited.Replace(15000, 0, "!");
  const int64_t before = RegEx::SearchCount();
  edited.Colour();
  EXPECT_GE((RegEx::SearchCount() - before) * 2, whole) << "coloured near the edit only";
  EXPECT_EQ(direct::LinesDiffer(*edited.lines, *edited.buffer, *definition), "");
}

// A long line of letters of two, three and four bytes, and of letters with combining marks, is
// coloured as one search over it colours it, fresh and after an edit: no search stops inside a
// character.
TEST_F(LongLineRecolour, ALineOfLettersOfManyBytesIsColouredAsOneSearchOverItColoursIt) {
  auto repeat = [](const std::string& letter, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += letter;
    return out;
  };
  const std::string letters[] = {"\u00E9", "\u4E2D", "\U0001F600", "e\u0301", "\u00E9\u4E2Dx\U0001F600 "};
  for (const std::string& letter : letters) {
    const std::string many = repeat(letter, 4200);
    const std::string lines[] = {
        "SELECT 1; -- " + many,
        "SELECT '" + many + "' AS v, 2 FROM t",
        "SELECT 1 /* " + many + " */, 2",
        "SELECT [" + many + "], `" + many + "` FROM t",
        "SELECT " + repeat(letter + " FROM ", 700) + " 1",
    };
    for (const std::string& line : lines) {
      const std::string what = line.substr(0, 12) + "... of " + letter;
      Text edited(line + "\nSELECT 'after';");
      EXPECT_EQ(direct::LinesDiffer(*edited.lines, *edited.buffer, *Sql()), "") << what << ", fresh";
      // A letter typed among the others, and the quote or bracket that opens it deleted.
      edited.Replace(Find(edited.All(), Where::Middle, ""), 0, "\u00FC");
      edited.Colour();
      EXPECT_EQ(direct::LinesDiffer(*edited.lines, *edited.buffer, *Sql()), "") << what << ", a letter typed";
      edited.Replace(8, 1, "");
      edited.Colour();
      EXPECT_EQ(direct::LinesDiffer(*edited.lines, *edited.buffer, *Sql()), "") << what << ", a character deleted";
    }
  }
}

TEST_F(LongLineRecolour, ALineThatStartsInsideACommentIsColouredFromThatComment) {
  // The first line leaves a comment open; the long line starts inside it.
  Text edited("/* opened\n" + LongInsert());
  const int32_t start = edited.lines->getLine(1)->offset();
  edited.Replace(start + 5, 0, "x");
  edited.Colour();
  Text whole(edited.All());
  EXPECT_EQ(Difference(Outcome(*edited.lines->getLine(1)), Outcome(*whole.lines->getLine(1))), "");
  // The comment closed on the first line: the long line now starts outside it.
  edited.Replace(9, 0, " */");
  edited.Colour();
  Text closed(edited.All());
  EXPECT_EQ(Difference(Outcome(*edited.lines->getLine(1)), Outcome(*closed.lines->getLine(1))), "");
  // And its own closer deleted far down: the rest of it is comment again.
  const int32_t closer = Find(edited.All(), Where::Middle, "*/");
  edited.Replace(closer, 2, "");
  edited.Colour();
  Text reopened(edited.All());
  EXPECT_EQ(Difference(Outcome(*edited.lines->getLine(1)), Outcome(*reopened.lines->getLine(1))), "");
}

}  // namespace

