// The code editor's document symbols over a SQL text: tables, views, indexes and triggers with
// offsets in the whole text, the count of lines that carry symbols, the symbol that governs a line
// inside (nested) blocks, and the record following edits and a new syntax definition.
#include "EditorFixture.h"

#include "editor/highlight/SymbolsDefinition.h"
#include "editor/model/TextUnits.h"

#include <map>
#include <string>

namespace {

const std::string kSql =
    "-- Schéma 😀\n"                                   // 0
    "CREATE TABLE customer (id INTEGER);\n"            // 1
    "CREATE VIEW big AS SELECT * FROM customer;\n"     // 2
    "CREATE INDEX by_id ON customer (id);\n"           // 3
    "CREATE TRIGGER audit AFTER INSERT ON customer\n"  // 4
    "BEGIN\n"                                          // 5
    "  UPDATE customer SET id = id;\n"                 // 6
    "  SELECT CASE\n"                                  // 7
    "    WHEN 1 THEN 2\n"                              // 8
    "  END;\n"                                         // 9
    "END;\n"                                           // 10
    "SELECT 1;\n"                                      // 11
    "CREATE TABLE a (x); CREATE VIEW b AS SELECT 1;\n";  // 12

class SymbolsTest : public EditorTest {
protected:
  void Load(const std::string& text) {
    field.SyntaxDefinition(SqlDefinition());
    field.Text(text);
    Highlight();
  }
  // Character offset of the first occurrence of the ASCII word in kSql.
  static int32_t OffsetOf(const std::string& word) {
    const size_t bytes = kSql.find(word);
    return static_cast<int32_t>(TextUnits::CountChars(std::string_view(kSql).substr(0, bytes)));
  }
  std::string NameAt(int32_t line) {
    auto symbol = field.SymbolAtLine(line);
    return symbol ? symbol->Name : "-";
  }
};

TEST_F(SymbolsTest, TheDocumentListsEveryTableViewIndexAndTriggerWithOffsetsInTheWholeText) {
  EXPECT_FALSE(field.DocumentSymbols().has_value()) << "nothing before any line was highlighted";
  EXPECT_EQ(field.SymbolCount(), 0);
  Load(kSql);
  auto symbols = field.DocumentSymbols();
  ASSERT_TRUE(symbols.has_value());
  std::map<std::string, std::pair<std::string, int32_t>> found;
  for (const auto& symbol : *symbols) found[symbol->Name] = {symbol->Type, symbol->Offset};
  const std::map<std::string, std::pair<std::string, int32_t>> want = {
      {"customer", {"table", OffsetOf("customer (id")}}, {"big", {"view", OffsetOf("big")}},
      {"by_id", {"index", OffsetOf("by_id")}},           {"audit", {"trigger", OffsetOf("audit")}},
      {"a", {"table", OffsetOf("a (x)")}},               {"b", {"view", OffsetOf("b AS")}},
  };
  EXPECT_EQ(found, want);
  EXPECT_EQ(symbols->size(), 6u);
  EXPECT_EQ(field.SymbolCount(), 5) << "lines, not symbols: line 12 holds two";

  // The answers are copies: changing one changes nothing in the editor.
  (*symbols)[0]->Offset = -7;
  const auto again = field.DocumentSymbols();
  for (const auto& symbol : *again) EXPECT_GE(symbol->Offset, 0);

  // A new definition forgets every line until highlighting finds them again.
  field.SyntaxDefinition(SqlDefinition());
  const auto none = field.DocumentSymbols();
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());
  EXPECT_EQ(field.SymbolCount(), 0);
  Highlight();
  EXPECT_EQ(field.SymbolCount(), 5);
}

TEST_F(SymbolsTest, ALineIsGovernedByItsOwnSymbolOrByTheDeclarationOfTheBlocksAroundIt) {
  Load(kSql);
  const std::pair<int32_t, const char*> cases[] = {
      {-1, "-"},       {0, "-"},      {1, "customer"}, {3, "by_id"},  {4, "audit"},
      {5, "audit"},  // the opening marker alone, below its declaration
      {6, "audit"},    {7, "audit"}, {8, "audit"},     // inside a CASE block inside the trigger
      {9, "audit"},    {10, "audit"}, {11, "-"},       {13, "-"},     {14, "-"},
  };
  for (const auto& [line, name] : cases) EXPECT_EQ(NameAt(line), name) << "line " << line;
  field.SelStart(OffsetOf("WHEN"));
  ASSERT_TRUE(field.CaretSymbol());
  EXPECT_EQ(field.CaretSymbol()->Name, "audit");
  EXPECT_EQ(field.CaretSymbol()->Offset, OffsetOf("audit"));
}

TEST_F(SymbolsTest, EditingALineTakesItOutOfTheRecordUntilHighlightingFindsASymbolThereAgain) {
  Load(kSql);
  ASSERT_EQ(field.SymbolCount(), 5);
  const int32_t bigAt = OffsetOf("big");
  field.Insert(bigAt + 3, "ger");
  EXPECT_EQ(field.SymbolCount(), 4) << "out at once";
  Highlight();
  EXPECT_EQ(field.SymbolCount(), 5);
  EXPECT_EQ(NameAt(2), "bigger");

  // A line that no longer declares anything stays out.
  field.Replace(OffsetOf("VIEW"), 4, "THING", -1);
  Highlight();
  EXPECT_EQ(field.SymbolCount(), 4);
  EXPECT_EQ(NameAt(2), "-");
}

}  // namespace
