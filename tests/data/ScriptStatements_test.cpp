// Splitting a bundled script into statements at ";" and a line feed, and nowhere else.
#include "data/ScriptStatements.h"

#include <gtest/gtest.h>

namespace {

using StatementList = std::vector<std::string>;

TEST(ScriptStatements, AStatementEndsOnlyAtASemicolonDirectlyFollowedByALineFeed) {
  struct Case {
    const char* script;
    StatementList statements;
  };
  const Case cases[] = {
      {"CREATE TABLE a (x);\nINSERT INTO a VALUES (1);\n", {"CREATE TABLE a (x)", "INSERT INTO a VALUES (1)"}},
      // A carriage return or a space before the line feed does not end the statement.
      {"A;\r\nB;\nC", {"A;\r\nB", "C"}},
      {"A; \nB;\n", {"A; \nB"}},
      // Literals and trigger bodies are not looked into.
      {"INSERT INTO t VALUES ('x;\ny');\n", {"INSERT INTO t VALUES ('x", "y')"}},
      // Comments and line ends inside a statement stay; white space around it goes.
      {"  -- one\n  A\n  B ;\n", {"-- one\n  A\n  B"}},
      // The last statement needs no separator; empty and blank statements are dropped.
      {"A;\n;\n  \t;\n\nB", {"A", "B"}},
      {"", {}},
      {" \n\t ", {}},
      {";\n", {}},
      {"A;\n;", {"A", ";"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ScriptStatements::Split(c.script), c.statements) << c.script;
}

}  // namespace
