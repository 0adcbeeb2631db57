// The SQL text rules and small text helpers, as a table of cases each.
#include "data/StringExtensions.h"

#include <gtest/gtest.h>

namespace {

using namespace StringExtensions;

// Quote wraps the text in single quotes and doubles each one, while SQLify only doubles them.
// SQLNameWrap uses brackets unless the name holds "]", and then double quotes with each inner one
// doubled, so a"]b becomes "a""]b". A schema is wrapped the same way and joined with a dot.
TEST(StringExtensionsTest, SQLTextRulesMakeOneTokenOfAnyText) {
  struct Case {
    std::string text, quote, sqlify, nameWrap, inSchema;  // inSchema: the name of the schema a]ux
  };
  for (const Case& c : std::vector<Case>{
           {"Orders", "'Orders'", "Orders", "[Orders]", "\"a]ux\".[Orders]"},
           {"O'Brien", "'O''Brien'", "O''Brien", "[O'Brien]", "\"a]ux\".[O'Brien]"},
           {"a]b", "'a]b'", "a]b", "\"a]b\"", "\"a]ux\".\"a]b\""},
           {"a\"]b", "'a\"]b'", "a\"]b", "\"a\"\"]b\"", "\"a]ux\".\"a\"\"]b\""},
           {"say \"hi\"", "'say \"hi\"'", "say \"hi\"", "[say \"hi\"]", "\"a]ux\".[say \"hi\"]"},
           {"", "''", "", "[]", "\"a]ux\".[]"},
       }) {
    EXPECT_EQ(Quote(c.text), c.quote) << c.text;
    EXPECT_EQ(SQLify(c.text), c.sqlify) << c.text;
    EXPECT_EQ(SQLNameWrap(c.text), c.nameWrap) << c.text;
    EXPECT_EQ(SQLNameWrap("a]ux", c.text), c.inSchema) << c.text;
    EXPECT_EQ(SQLNameWrap("main", c.text), "[main]." + c.nameWrap) << c.text;
    // Without a schema, the name alone.
    EXPECT_EQ(SQLNameWrap("", c.text), c.nameWrap) << c.text;
  }
}

// Only the text before the first dot is kept, so a name that starts with a dot gives empty text.
TEST(StringExtensionsTest, RemoveExtensionKeepsTheTextBeforeTheFirstDot) {
  EXPECT_EQ(RemoveExtensionFromFilename("data.backup.sqlite"), "data");
  EXPECT_EQ(RemoveExtensionFromFilename("chinook"), "chinook");
  EXPECT_EQ(RemoveExtensionFromFilename(".hidden"), "");
  EXPECT_EQ(RemoveExtensionFromFilename("Größe.db"), "Größe");
}

TEST(StringExtensionsTest, ContainsAndLengthCountCharactersIgnoringCase) {
  // Contains ignores letter case.
  EXPECT_TRUE(Contains("Operaton cannot be done", "operaton CANNOT be"));
  EXPECT_FALSE(Contains("no such table: x", "column"));
  // Length counts characters rather than bytes: "Zoë" is four bytes in UTF-8 but three characters.
  EXPECT_EQ(Length("Zoë"), 3);
  EXPECT_EQ(Length(""), 0);
}

TEST(StringExtensionsTest, UTF8NeverDecodesEngineTextASecondTime) {
  // Whatever encoding is named, text that is already UTF-8 comes back unchanged.
  for (auto encoding : {Encodings::UTF8, Encodings::UTF16, Encodings::UTF16LE, Encodings::UTF16BE})
    EXPECT_EQ(UTF8("Größe – 東京", encoding), "Größe – 東京") << encoding.InternetName();
}

}  // namespace
