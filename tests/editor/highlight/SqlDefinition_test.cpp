// The real "SQL.xmldata", found by the bundle rule as the program finds it.
#include "RunText.h"

#include "editor/highlight/HighlightDefinition.h"
#include "editor/model/GapBuffer.h"
#include "editor/model/LineManager.h"
#include "framework/Dictionary.h"
#include "framework/FolderItem.h"
#include "framework/Strings.h"
#include "prefs/BundleResources.h"

#include <gtest/gtest.h>

#include <random>

namespace {

const char* kScript = R"SQL(-- Chinook, in part
CREATE TABLE IF NOT EXISTS "Artist" (
    ArtistId INTEGER PRIMARY KEY AUTOINCREMENT,
    Name NVARCHAR(120) NOT NULL DEFAULT 'Unknown'
);
/* Several lines
   of comment; SELECT is no keyword here */
INSERT INTO Artist (Name) VALUES ('AC/DC'), ('Guns N'' Roses'), ('Mötley Crüe');
SELECT a.Name, count(*) AS n, round(avg(t.Milliseconds) / 1000.0, 2)
FROM [Artist] a JOIN Track t ON t.ArtistId = a.ArtistId
WHERE a.Name LIKE 'A%' AND t.Bytes > 0x1F4 -- bytes
GROUP BY a.Name HAVING n >= 3 ORDER BY 2 DESC LIMIT 10;
CREATE TRIGGER trg AFTER INSERT ON Artist BEGIN
  UPDATE Artist SET Name = upper(NEW.Name) WHERE ArtistId = :id;
END;
BEGIN TRANSACTION;
SELECT CASE WHEN x > 1 THEN 'big' ELSE 'small' END FROM t;
COMMIT;
)SQL";

// Each expected style is what RunText writes from the '#' on: the text colour, then " b" for bold
// or " i" for italic. Offset, length and run kind are left out, so a case holds however the runs
// are cut.
constexpr const char* kKeyword = "#0000CC b";
constexpr const char* kType = "#267F99";
constexpr const char* kString = "#A31515";
constexpr const char* kComment = "#3F7F3F i";
constexpr const char* kNumber = "#098658";
constexpr const char* kFunction = "#795E26";
constexpr const char* kIdentifier = "#0E6E8C";
constexpr const char* kParameter = "#AF00DB";
constexpr const char* kPlain = "#000000";

// Each test gets its own fixture: SetUp loads the bundled definition and highlights the whole
// script from the top, so every test sees the same finished lines.
class SqlDefinition : public ::testing::Test {
protected:
  void SetUp() override {
    definition = std::make_shared<HighlightDefinition>();
    auto resources = BundleResources::GetApplicationBundleResources();
    ASSERT_TRUE(resources);
    // ASSERT_TRUE in SetUp ends the test at once when the bundle or the file cannot be had,
    // instead of highlighting with an empty definition.
    ASSERT_TRUE(definition->loadFromXmlFile(resources->Child("SQL.xmldata")->NativePath()));
    buffer = std::make_shared<GapBuffer>();
    buffer->setText(kScript);
    lines = std::make_shared<LineManager>(buffer, 4);
    lines->setText(buffer->Length());
    std::shared_ptr<HighlightContext> open;
    for (int i = 0; i < lines->Count(); ++i) open = lines->getLine(i)->Highlight(definition.get(), *buffer, open, Color());
  }

  // The colour and styles of the runs that cover the first occurrence of `word` in the line (runs of
  // white space inside it aside); "mixed" when they differ.
  std::string StyleOf(int line, const std::string& word) {
    auto l = lines->getLine(line);
    const std::string text = buffer->getText(l->offset(), l->length());
    const int at = InStrExact(1, text, word) - 1;
    if (at < 0) return "no " + word;
    std::string found;
    for (const auto& run : l->Words()) {
      // A run counts only if it overlaps the word's characters [at, at + Len(word)). Len counts
      // characters, not bytes, so 'Mötley Crüe' spans 13 positions.
      if (run->EndOffset() <= at || run->offset() >= at + Len(word)) continue;
      // Blank runs are skipped, so the spaces inside a case like "'Guns N'' Roses'" or "--
      // Chinook, in part" cannot make the result "mixed".
      if (Trim(buffer->getText(l->offset() + run->offset(), run->length())).empty()) continue;
      // Only the part from '#' on is kept, matching the k-constants above.
      const std::string style = RunText(*run).substr(RunText(*run).find('#'));
      if (!found.empty() && found != style) return "mixed " + found + " / " + style;
      found = style;
    }
    // "uncovered" means the word was found but no non-blank run overlaps it.
    return found.empty() ? "uncovered " + word : found;
  }

  std::shared_ptr<HighlightDefinition> definition;
  std::shared_ptr<GapBuffer> buffer;
  std::shared_ptr<LineManager> lines;
};

}  // namespace

TEST_F(SqlDefinition, LoadsFromTheBundle) {
  EXPECT_EQ(definition->Name(), "SQL");
  EXPECT_TRUE(definition->SupportsCodeBlocks());
  const auto keywords = definition->Keywords();
  // The bundled file must list these words among its keywords, whatever their case elsewhere.
  for (const char* k : {"SELECT", "AUTOINCREMENT", "RETURNING", "WITHOUT", "INTEGER"})
    EXPECT_NE(std::find(keywords.begin(), keywords.end(), k), keywords.end()) << k;
}

TEST_F(SqlDefinition, ColoursARealisticScript) {
  struct Case { int line; const char* word; const char* style; } cases[] = {
      {0, "-- Chinook, in part", kComment},
      {1, "CREATE", kKeyword},         {1, "EXISTS", kKeyword},        {1, "\"Artist\"", kIdentifier},
      {2, "ArtistId", kPlain},         {2, "INTEGER", kType},          {2, "AUTOINCREMENT", kKeyword},
      {3, "NVARCHAR", kType},          {3, "120", kNumber},            {3, "'Unknown'", kString},
      {5, "Several", kComment},        {6, "SELECT", kComment},        {6, "*/", kComment},
      {7, "INSERT", kKeyword},         {7, "'AC/DC'", kString},        {7, "'Guns N'' Roses'", kString},
      {7, "'Mötley Crüe'", kString},   {8, "count", kFunction},        {8, "round", kFunction},
      {8, "1000.0", kNumber},          {8, "Name", kPlain},            {9, "[Artist]", kIdentifier},
      {9, "JOIN", kKeyword},           {10, "LIKE", kKeyword},         {10, "'A%'", kString},
      {10, "0x1F4", kNumber},          {10, "-- bytes", kComment},     {11, "10", kNumber},
      {12, "TRIGGER", kKeyword},       {13, "upper", kFunction},       {13, ":id", kParameter},
      {16, "CASE", kKeyword},          {16, "'small'", kString},       {16, "END", kKeyword},
  };
  for (const auto& c : cases) EXPECT_EQ(StyleOf(c.line, c.word), c.style) << "line " << c.line << ": " << c.word;
  // Only the comment's lines carry it; the line after it starts afresh.
  EXPECT_TRUE(lines->getLine(5)->Context);
  EXPECT_FALSE(lines->getLine(6)->Context);
  EXPECT_FALSE(lines->getLine(7)->Context);
}

TEST_F(SqlDefinition, MarksBlocksForFolding) {
  EXPECT_TRUE(lines->getLine(12)->isBlockStart);   // ... ON Artist BEGIN
  EXPECT_TRUE(lines->getLine(14)->isBlockEnd);     // END;
  EXPECT_FALSE(lines->getLine(15)->isBlockStart);  // BEGIN TRANSACTION;
  EXPECT_FALSE(lines->getLine(16)->isBlockStart);  // CASE ... END on one line
  EXPECT_FALSE(lines->getLine(16)->isBlockEnd);
  // isBlockStart returns a count rather than a flag. A CASE with no END on the same line counts as
  // one start, and "end" matches whatever its case and leading spaces.
  EXPECT_EQ(definition->isBlockStart("SELECT CASE x"), 1);
  EXPECT_TRUE(definition->isBlockEnd("  end"));
  EXPECT_EQ(lines->nextBlockEndLine(12, false), 14);
}

TEST_F(SqlDefinition, FindsTheDeclaredNames) {
  auto table = lines->getLine(1)->LineSymbols;
  ASSERT_TRUE(table);
  auto artist = table->Value("\"Artist\"").As<DocumentSymbol>();
  ASSERT_TRUE(artist);
  EXPECT_EQ(artist->Type, "table");
  // Offset is the name's character position in the line: "CREATE TABLE IF NOT EXISTS " is
  // 6+1+5+1+2+1+3+1+6+1 = 27 characters. The key keeps the double quotes.
  EXPECT_EQ(artist->Offset, 27);
  auto trigger = lines->getLine(12)->LineSymbols;
  ASSERT_TRUE(trigger);
  EXPECT_EQ(trigger->Value("trg").As<DocumentSymbol>()->Type, "trigger");
  EXPECT_FALSE(lines->getLine(7)->LineSymbols);
  // ScanSymbols also works on a bare string, and a bracketed name keeps its brackets as the key.
  auto view = definition->ScanSymbols("create temp view [Best Sellers] as select 1");
  ASSERT_TRUE(view);
  EXPECT_EQ(view->Value("[Best Sellers]").As<DocumentSymbol>()->Type, "view");
}

TEST_F(SqlDefinition, TurnsTemplateFieldsIntoPlaceholders) {
  HighlightDefinition::Segments runs;
  HighlightDefinition::Placeholders placeholders;
  // highlight also runs on a bare string, filling run and placeholder lists directly with no line
  // or open context.
  definition->highlight("SELECT * FROM <#table#> WHERE 'a <#b#>'", runs, placeholders, nullptr);
  ASSERT_EQ(placeholders.size(), 2u);
  // "SELECT * FROM " is 14 characters, so "<#table#>" is 14+9 and its label "table" starts after
  // "<#" at 16+5. The second placeholder sits inside a string literal at 33, which shows
  // placeholders are found inside strings too.
  EXPECT_EQ(RunText(*placeholders[0]), "14+9 k4 #1F3A93 label 16+5");
  EXPECT_EQ(RunText(*placeholders[1]), "33+5 k4 #1F3A93 label 35+1");
}

// A line is read once for the words the block markers and symbols need: where that reading finds
// none, each of the three searches on its own finds nothing either.
TEST_F(SqlDefinition, ALineWithoutTheWordsTheLineSearchesNeedIsFoundByNoneOfThem) {
  // These are the words the block markers and symbol patterns look for, plus some filler, so
  // random lines match now and then.
  const std::string words[] = {"CREATE", "TABLE", "VIEW", "TEMP", "BEGIN", "END", "CASE", "x", "t", "(", "'s'", ";",
                               "IF", "NOT", "EXISTS", "INDEX", "TRIGGER", "UNIQUE", "END;", "case", "create", "[a]"};
  std::mt19937 random(3);
  int found = 0;
  for (int round = 0; round < 2000; ++round) {
    std::string line;
    for (int n = 1 + static_cast<int>(random() % 6); n > 0; --n) line += words[random() % std::size(words)] + " ";
    // `any` records whether any of the three line searches matches on its own.
    const bool any = definition->isBlockStart(line) != 0 || definition->isBlockEnd(line) || definition->ScanSymbols(line);
    found += any;
    // LineSearchesMayMatch may answer yes too often but never no wrongly: whenever it says no,
    // none of the three searches may find anything.
    if (!definition->LineSearchesMayMatch(line)) { EXPECT_FALSE(any) << line; }
  }
  // With the fixed seed, more than 100 of the 2000 lines must match something, so the check above
  // is not passed trivially by lines that match nothing.
  EXPECT_GT(found, 100);  // the lines do hold what the searches find
}
