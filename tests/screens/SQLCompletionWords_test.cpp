// The SQL editor page's completion words: keywords and the schema's names, matched by prefix
// ignoring case, the keys that start completion, and a word picked from the list with Space.
#include "SQLEditorFixture.h"

#include "editor/control/AutocompleteOptions.h"
#include "framework/Keyboard.h"

#include <QApplication>
#include <algorithm>
#include <cctype>

namespace {

using Texts = std::vector<std::string>;

Texts Options(SQLEditorScreen& page, const std::string& prefix) {
  auto options = page.SQLField().AutocompleteOptionsForPrefix(prefix);
  EXPECT_EQ(options->Prefix, prefix);
  EXPECT_EQ(options->LongestCommonPrefix, "");
  EXPECT_EQ(options->CurrentPathComponent, "");
  return options->Options;
}

Texts Keywords() {
  Texts words;
  std::string_view all = SQLCompletionWords::kKeywords;
  for (size_t start = 0; start <= all.size();) {
    size_t end = std::min(all.find(' ', start), all.size());
    words.emplace_back(all.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

class EmptyDatabaseTest : public SQLEditorTest {
protected:
  std::string Schema() const override { return ""; }
};

TEST_F(EmptyDatabaseTest, AnEmptyDatabaseOffersTheKeywordsOnly) {
  const Texts keywords = Keywords();
  ASSERT_EQ(keywords.size(), 121u);
  EXPECT_TRUE(std::is_sorted(keywords.begin(), keywords.end()));
  EXPECT_EQ(Options(*page, ""), keywords);
}

class SchemaWordsTest : public SQLEditorTest {
protected:
  std::string Schema() const override {
    return "CREATE TABLE orders(id INTEGER PRIMARY KEY, total REAL, \"KEY\");"
           "CREATE TABLE customers(id, name, \"select\", \"key\");"
           "CREATE INDEX orders_by_total ON orders(total);"
           "CREATE VIEW big_orders AS SELECT id AS view_only_column FROM orders WHERE total > 100;"
           "CREATE TRIGGER orders_stamp AFTER INSERT ON orders BEGIN SELECT 1; END;"
           "CREATE TABLE \"Straße\"(\"Größe\");";
  }
};

TEST_F(SchemaWordsTest, TheSchemaAddsTablesColumnsViewsAndTriggers) {
  EXPECT_EQ(Options(*page, "orders."), (Texts{"orders.id", "orders.KEY", "orders.total"}));
  EXPECT_EQ(Options(*page, "ORD"), (Texts{"ORDER", "orders", "orders.id", "orders.KEY", "orders.total", "orders_stamp"}));
  EXPECT_EQ(Options(*page, "sel"), (Texts{"SELECT", "select"}));
  EXPECT_EQ(Options(*page, "id"), Texts{"id"});  // one id for two tables
  EXPECT_EQ(Options(*page, "customers."), (Texts{"customers.id", "customers.key", "customers.name", "customers.select"}));
  EXPECT_EQ(Options(*page, "big"), Texts{"big_orders"});
  EXPECT_TRUE(Options(*page, "view_only").empty());       // a view's columns are not offered
  EXPECT_TRUE(Options(*page, "orders_by").empty());       // nor are indexes
  EXPECT_EQ(Options(*page, "key"), (Texts{"KEY", "key"}));  // the keyword and the column are one word
  EXPECT_EQ(Options(*page, "STRASSE").size(), 0u);         // ß is one character: no match on length
  EXPECT_EQ(Options(*page, "straße.g"), Texts{"Straße.Größe"});
  EXPECT_TRUE(Options(*page, "selects").empty());

  const Texts all = Options(*page, "");
  EXPECT_EQ(all.size(), 121u + 19u);  // 3 tables, 1 view, 1 trigger, 8 qualified columns, 6 new column names
}

TEST_F(SchemaWordsTest, WordsAreReadWhenThePageIsMade) {
  Run("CREATE TABLE later(newcolumn)");
  EXPECT_TRUE(Options(*page, "later").empty());
  SQLEditorScreen another(window, controller);
  EXPECT_EQ(Options(another, "later"), (Texts{"later", "later.newcolumn"}));
  EXPECT_EQ(Options(another, "newc"), Texts{"newcolumn"});
}

TEST_F(SchemaWordsTest, OnlyTabWithCandidatesAndWithoutAltStartsCompletion) {
  auto& trigger = page->SQLField().ShouldTriggerAutocomplete;
  struct Case {
    const char* key;
    bool hasOptions;
    int modifiers;
    bool starts;
  };
  const Case cases[] = {
      {"\t", true, 0, true},
      {"\t", false, 0, false},
      {"\t", true, Keyboard::Option, false},
      {"\t", true, Keyboard::Shift, true},
      {" ", true, 0, false},
      {"\r", true, 0, false},
      {"a", true, 0, false},
  };
  for (const Case& c : cases) {
    Keyboard::SetModifiersForTests(c.modifiers);
    EXPECT_EQ(trigger(c.key, c.hasOptions), c.starts) << int(c.key[0]) << " " << c.hasOptions << " " << c.modifiers;
  }
  Keyboard::SetModifiersForTests(std::nullopt);
}

TEST_F(SchemaWordsTest, ASpaceThatPicksAWordFromTheListIsTypedAfterIt) {
  // Real keys, each to the widget with the focus: the editor, then the list once it is open.
  auto type = [](const std::string& text) {
    for (char c : text) {
      const int key = c == '\t' ? int(Qt::Key_Tab) : std::toupper(static_cast<unsigned char>(c));
      ASSERT_TRUE(QApplication::focusWidget());
      UiEvents::Key(QApplication::focusWidget(), key, {}, QString(QChar(c)));
    }
  };
  page->SQLField().SetFocus();
  UiEvents::Process();
  type("SELECT * FROM ord\t");
  ASSERT_TRUE(UiEvents::Key(QApplication::focusWidget(), Qt::Key_Down));  // from ORDER to orders
  type(" WHERE 1");
  EXPECT_EQ(page->SQLField().Text(), "SELECT * FROM orders WHERE 1");
  UiEvents::Process(30);
}

TEST(SQLCompletionWordsList, AWordAddedAgainIsTheLastAddedAndStaysOnce) {
  SQLCompletionWords words;
  for (const char* w : {"b", "a", "B", "c", "a", "b", "a"}) words.Add(w);
  EXPECT_EQ(words.Words(), (Texts{"B", "c", "b", "a"}));
  EXPECT_EQ(words.Count(), 4u);
  words.Sort();
  EXPECT_EQ(words.Words(), (Texts{"a", "B", "b", "c"}));
  EXPECT_EQ(words.WordsWithPrefix("B"), (Texts{"B", "b"}));

  // Many re-adds keep the list as long as its words.
  SQLCompletionWords churn;
  for (int i = 0; i < 10000; ++i) churn.Add("w" + std::to_string(i % 7));
  EXPECT_EQ(churn.Words(), (Texts{"w4", "w5", "w6", "w0", "w1", "w2", "w3"}));
}

}  // namespace
