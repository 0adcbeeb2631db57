// Running the SQL editor's text: what the grid and the status line show, which runs commit, and
// what a second connection to the file sees afterwards.
#include "SQLEditorFixture.h"

namespace {

using Grid = std::vector<std::vector<std::string>>;
using Texts = std::vector<std::string>;

TEST_F(SQLEditorTest, ARunShowsTheRowsAndSaysHowManyThereAre) {
  struct Case {
    const char* sql;
    Texts headings;
    Grid rows;
    const char* status;
  };
  const Case cases[] = {
      {"SELECT a, b FROM t ORDER BY a", {"a", "b"}, {{"1", "x"}, {"2", "NULL"}, {"3", "z"}}, "3 rows found"},
      {"SELECT b FROM t WHERE a = 3", {"b"}, {{"z"}}, "1 row found"},
      {"SELECT a, b, a * 2 AS twice FROM t WHERE a > 9", {"a", "b", "twice"}, {}, "No rows found"},
      // A blob shows as a literal, never as its bytes read as text.
      {"SELECT 'Café', 1.5, x'41'", {"'Café'", "1.5", "x'41'"}, {{"Café", "1.5", "x'41'"}}, "1 row found"},
      // A script: every statement runs, the last one's rows are shown.
      {"CREATE TEMP TABLE s(x); INSERT INTO s VALUES (7), (8);\nSELECT x FROM s", {"x"}, {{"7"}, {"8"}},
       "2 rows found"},
      // A byte-order mark after the last statement is a blank: the rows are still that statement's.
      {"SELECT b FROM t WHERE a = 3;\n\xEF\xBB\xBF", {"b"}, {{"z"}}, "1 row found"},
      // A statement without columns runs and shows an empty result.
      {"CREATE TABLE u(x)", {}, {}, "No rows found"},
  };
  for (const Case& c : cases) {
    Run(c.sql);
    EXPECT_EQ(Headings(), c.headings) << c.sql;
    EXPECT_EQ(Rows(), c.rows) << c.sql;
    EXPECT_TRUE(StatusReads(c.status)) << c.sql;
    std::string widths;
    for (size_t i = 0; i < c.headings.size(); ++i) widths += i ? ",100" : "100";
    EXPECT_EQ(page->ResultList().ColumnWidths(), widths) << c.sql;
  }
}

TEST_F(SQLEditorTest, AnErrorShowsItsCodeAndMessageAndANotApplicableColumn) {
  Run("SELECT a, b FROM t");
  Run("SELEC * FROM t");
  EXPECT_TRUE(StatusReads("1: near \"SELEC\": syntax error, in the statement at line 1"));
  EXPECT_EQ(Headings(), Texts{"n/a"});
  EXPECT_EQ(page->ResultList().ListCount(), 0);

  Run("SELECT * FROM nowhere");
  EXPECT_TRUE(StatusReads("1: no such table: nowhere, in the statement at line 1"));

  // Explain runs one statement: its error is the engine's words alone.
  Run("SELECT * FROM nowhere", "ExplainSQL");
  EXPECT_TRUE(StatusReads("1: no such table: nowhere"));
}

TEST_F(SQLEditorTest, ExplainShowsTheProgramOfTheStatementAndRunsNothing) {
  Run("DELETE FROM t", "ExplainSQL");
  EXPECT_EQ(Headings(), (Texts{"addr", "opcode", "p1", "p2", "p3", "p4", "p5", "comment"}));
  EXPECT_GT(page->ResultList().ListCount(), 0);
  EXPECT_EQ(page->ResultList().Cell(0, 0), "0");
  EXPECT_EQ(Committed("SELECT count(*) FROM t"), Texts{"3"});
  // Empty statements before it are passed over, as the engine passes them.
  Run(";\n; DELETE FROM t", "ExplainSQL");
  EXPECT_EQ(Headings(), (Texts{"addr", "opcode", "p1", "p2", "p3", "p4", "p5", "comment"}));
  EXPECT_GT(page->ResultList().ListCount(), 0);
  EXPECT_EQ(Committed("SELECT count(*) FROM t"), Texts{"3"});

  // Explain takes one statement: a second one would otherwise run for real.
  Run("SELECT 1; DELETE FROM t", "explainsql");
  EXPECT_EQ(Headings(), Texts{"n/a"});
  EXPECT_EQ(Committed("SELECT count(*) FROM t"), Texts{"3"});
  Run("SELECT count(*) FROM t");
  EXPECT_EQ(Rows(), (Grid{{"3"}}));
}

TEST_F(SQLEditorTest, TheTextReachesTheDatabaseAsTyped) {
  const std::string text = "Café — 東京 😀";
  Run("INSERT INTO t VALUES (4, '" + text + "')");
  EXPECT_EQ(Committed("SELECT b FROM t WHERE a = 4"), Texts{text});
  EXPECT_EQ(Committed("SELECT length(b) FROM t WHERE a = 4"), Texts{"11"});
  Run("SELECT b FROM t WHERE b = '" + text + "'");
  EXPECT_EQ(Rows(), (Grid{{text}}));
}

TEST_F(SQLEditorTest, WithAutoCommitOnEverySuccessfulRunIsCommitted) {
  Run("INSERT INTO t VALUES (4, 'w')");
  EXPECT_TRUE(StatusReads("No rows found"));
  EXPECT_EQ(Committed("SELECT a FROM t WHERE a = 4"), Texts{"4"});

  Run("UPDATE t SET b = 'y' WHERE a = 1; SELECT b FROM t WHERE a = 1");
  EXPECT_EQ(Rows(), (Grid{{"y"}}));
  EXPECT_EQ(Committed("SELECT b FROM t WHERE a = 1"), Texts{"y"});
}

TEST_F(SQLEditorTest, WithAutoCommitOffWorkWaitsForCommitOrRollback) {
  AutoCommit(false);
  Run("INSERT INTO t VALUES (4, 'w')");
  EXPECT_TRUE(StatusReads("No rows found"));
  EXPECT_EQ(Committed("SELECT count(*) FROM t"), Texts{"3"});
  Run("SELECT count(*) FROM t");
  EXPECT_EQ(Rows(), (Grid{{"4"}}));  // the page's own connection sees its open work

  page->ProcessCommand("Commit");
  EXPECT_TRUE(StatusReads("Command completed successfully"));
  EXPECT_EQ(Committed("SELECT count(*) FROM t"), Texts{"4"});

  Run("DELETE FROM t");
  page->ProcessCommand("ROLLBACK");
  EXPECT_TRUE(StatusReads("Command completed successfully"));
  Run("SELECT count(*) FROM t");
  EXPECT_EQ(Rows(), (Grid{{"4"}}));

  // The window's own Commit and Rollback act on the same connection.
  Run("INSERT INTO t VALUES (5, 'v')");
  controller->Rollback();
  Run("INSERT INTO t VALUES (6, 'u')");
  controller->Commit();
  EXPECT_EQ(Committed("SELECT a FROM t WHERE a > 4"), Texts{"6"});

  // The text may hold its own transaction.
  Run("BEGIN; INSERT INTO t VALUES (7, 's'); COMMIT;");
  EXPECT_TRUE(StatusReads("No rows found"));
  EXPECT_EQ(Committed("SELECT a FROM t WHERE a > 4"), (Texts{"6", "7"}));
}

TEST_F(SQLEditorTest, AScriptStopsAtItsErrorAndLeavesNothingOfTheRunBehind) {
  for (bool autoCommit : {true, false}) {
    AutoCommit(autoCommit);
    Run("INSERT INTO t VALUES (10, 'first');\nINSERT INTO nowhere VALUES (1);\nINSERT INTO t VALUES (11, 'after')");
    EXPECT_TRUE(
        StatusReads("1: no such table: nowhere, in the statement at line 2; the statement before it was undone"))
        << autoCommit;
    EXPECT_EQ(Headings(), Texts{"n/a"});
    EXPECT_EQ(Committed("SELECT count(*) FROM t"), Texts{"3"}) << autoCommit;
    controller->Commit();
    EXPECT_EQ(Committed("SELECT count(*) FROM t"), Texts{"3"}) << autoCommit;
  }

  // Work the connection held before the failed run stays open, and only it.
  AutoCommit(false);
  Run("INSERT INTO t VALUES (20, 'kept')");
  Run("INSERT INTO t VALUES (21, 'dropped'); SELEC");
  EXPECT_TRUE(StatusReads("1: near \"SELEC\": syntax error, in the statement at line 1; the statement before it was "
                          "undone; what waited before this run still waits for Commit"));
  controller->Commit();
  EXPECT_EQ(Committed("SELECT a FROM t WHERE a >= 20"), Texts{"20"});
}

// A script of many statements runs whole; with its last statement failing, nothing of it stays.
TEST_F(SQLEditorTest, ALongScriptRunsWholeOrLeavesNothingWhenItsLastStatementFails) {
  std::string script;
  for (int i = 10; i < 20010; ++i) script += "INSERT INTO t VALUES (" + std::to_string(i) + ", 'row');\n";
  Run(script + "INSERT INTO nowhere VALUES (1);\n");
  EXPECT_TRUE(StatusReads("1: no such table: nowhere, in the statement at line 20001; the 20000 statements before it "
                          "were undone"));
  EXPECT_EQ(Headings(), Texts{"n/a"});
  EXPECT_EQ(Committed("SELECT count(*) FROM t"), Texts{"3"});
  EXPECT_FALSE(controller->SQLiteDB()->InTransaction());

  Run(script + "-- all of them\n");
  EXPECT_TRUE(StatusReads("No rows found"));
  EXPECT_EQ(Committed("SELECT count(*) FROM t WHERE a >= 10"), Texts{"20000"});
  EXPECT_EQ(Committed("SELECT sum(a) FROM t WHERE a >= 10"), Texts{std::to_string(20000LL * 10 + 20000LL * 19999 / 2)});
}

TEST_F(SQLEditorTest, ARefusedAutomaticCommitIsReportedAndTheWorkStaysOpen) {
  // A reader on the second connection holds the file's shared lock between two rows.
  auto reading = observer->SQLSelect("SELECT a FROM t");
  ASSERT_TRUE(reading && !reading->EOF());

  Run("INSERT INTO t VALUES (4, 'w')");
  // What the refused commit holds up is said with it.
  EXPECT_TRUE(StatusReads("5: database is locked. Other programs cannot read the file until Commit succeeds or "
                          "Rollback discards the changes."));
  EXPECT_FALSE(StatusReads("No rows found"));
  EXPECT_EQ(Committed("SELECT count(*) FROM t"), Texts{"3"});  // read under the reader's own lock
  reading.reset();

  page->ProcessCommand("Commit");
  EXPECT_TRUE(StatusReads("Command completed successfully"));
  EXPECT_EQ(Committed("SELECT count(*) FROM t"), Texts{"4"});
}

TEST_F(SQLEditorTest, OnlyAnOperationThatCannotBeDoneIsTriedOnceMore) {
  Run("CREATE TABLE guarded(x);"
      "CREATE TRIGGER g BEFORE INSERT ON guarded WHEN new.x = 1 BEGIN SELECT RAISE(ABORT, 'Operaton cannot be done'); END;"
      "CREATE TRIGGER h BEFORE INSERT ON guarded WHEN new.x = 2 BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  int inserts = 0;
  controller->SQLiteDB()->ObserveStatements([&](const std::string& sql) {
    if (sql.rfind("INSERT", 0) == 0) ++inserts;
  });
  Run("INSERT INTO guarded VALUES (1)");
  EXPECT_EQ(inserts, 2);
  EXPECT_TRUE(StatusReads("19: Operaton cannot be done, in the statement at line 1"));
  inserts = 0;
  Run("INSERT INTO guarded VALUES (2)");
  EXPECT_EQ(inserts, 1);
  EXPECT_TRUE(StatusReads("19: refused, in the statement at line 1"));
  controller->SQLiteDB()->ObserveStatements(nullptr);
}

TEST_F(SQLEditorTest, EveryRowReachesTheGridAndARunReplacesTheLast) {
  Run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 25000) SELECT i, 'row ' || i FROM n");
  EXPECT_TRUE(StatusReads("25000 rows found"));
  ASSERT_EQ(page->ResultList().ListCount(), 25000);
  EXPECT_EQ(page->ResultList().Cell(24999, 1), "row 25000");

  Run("SELECT 'only'");
  EXPECT_EQ(Rows(), (Grid{{"only"}}));
  EXPECT_EQ(Headings(), Texts{"'only'"});
}

TEST_F(SQLEditorTest, APageWithoutADatabaseObjectRunsNothing) {
  auto none = std::make_shared<DatabaseController>();
  SQLEditorScreen empty(window, none);
  empty.StatusText = &window.Shown;
  window.Shown.Text("before");
  empty.SQLCommand("SELECT 1");
  empty.ProcessCommand("RunSQL");
  empty.ProcessCommand("Commit");
  EXPECT_TRUE(StatusReads("before"));
  EXPECT_EQ(empty.ResultList().ListCount(), 0);
}

}  // namespace
