// Reading a view's stored CREATE VIEW statement back into the query and column list the view editor
// shows and re-creates.
#include "data/ViewDefinition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ViewDefinition, TheQueryIsWhatFollowsTheAsOfTheViewsHead) {
  struct Case {
    std::string stored, query;
    std::vector<std::string> columns;
  };
  const Case cases[] = {
      {"CREATE VIEW v AS SELECT * FROM t", "SELECT * FROM t", {}},
      // A name holding the word SELECT, and a query in lower case.
      {"CREATE VIEW SELECTED AS select a FROM t", "select a FROM t", {}},
      {"create view [SELECT] as\n  select 1", "select 1", {}},
      // Column lists are read as names; the query after them is whole.
      {"CREATE VIEW v(a, \"b c\") AS SELECT x, y FROM t", "SELECT x, y FROM t", {"a", "b c"}},
      {"CREATE VIEW v ( [a)] , `b``x` ) AS VALUES (1, 2)", "VALUES (1, 2)", {"a)", "b`x"}},
      // A WITH query keeps its common table expressions.
      {"CREATE VIEW v AS WITH c AS (SELECT 1 AS n) SELECT n FROM c", "WITH c AS (SELECT 1 AS n) SELECT n FROM c", {}},
      // Comments and quoted names in the head, including ones that say AS or SELECT.
      {"CREATE /* AS SELECT */ VIEW -- AS x\n \"as AS select\" /* c */ AS /* kept */ SELECT 2",
       "/* kept */ SELECT 2",
       {}},
      {"CREATE TEMP VIEW IF NOT EXISTS main.'v''s' AS SELECT 3", "SELECT 3", {}},
      {"CREATE TEMPORARY VIEW v AS SELECT 'Zürich' AS city", "SELECT 'Zürich' AS city", {}},
      {"CREATE VIEW Straße AS SELECT 4", "SELECT 4", {}},
  };
  for (const Case& c : cases) {
    ViewDefinition d = ViewDefinition::Parse(c.stored);
    EXPECT_TRUE(d.Understood) << c.stored;
    EXPECT_EQ(d.Query, c.query) << c.stored;
    EXPECT_EQ(d.Columns, c.columns) << c.stored;
  }
}

TEST(ViewDefinition, AStatementOfAnotherShapeIsGivenWhole) {
  for (std::string stored :
       {"", "SELECT 1", "CREATE TABLE t AS SELECT 1", "CREATE VIEW v", "CREATE VIEW \"v AS SELECT 1",
        "CREATE VIEW v (a AS SELECT 1", "CREATE VIEW v SELECT 1", "CREATE VIEW IF EXISTS v AS SELECT 1"}) {
    ViewDefinition d = ViewDefinition::Parse(stored);
    EXPECT_FALSE(d.Understood) << stored;
    EXPECT_EQ(d.Query, stored);
    EXPECT_TRUE(d.Columns.empty()) << stored;
  }
}

TEST(ViewDefinition, TheColumnListIsWrittenAgainAsQuotedNames) {
  EXPECT_EQ(ViewDefinition::Parse("CREATE VIEW v AS SELECT 1").ColumnList(), "");
  EXPECT_EQ(ViewDefinition::Parse("CREATE VIEW v(a,\"b]\") AS SELECT 1, 2").ColumnList(), " ([a], \"b]\")");
}
