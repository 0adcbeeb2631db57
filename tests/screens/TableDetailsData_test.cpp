// The details page's data grid: the query built from the limit and the filter, the grid's columns,
// rows and tags, the row count, and loads that fail saying why; on real files.
#include "screens/DetailsFixture.h"

namespace {

const char* kOrderDetails = R"(
  CREATE TABLE "Order Details" (OrderID INTEGER PRIMARY KEY, City TEXT, Qty INTEGER);
  WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 120)
  INSERT INTO "Order Details" SELECT i, CASE WHEN i % 10 = 0 THEN 'Port O''Hara' ELSE 'Town ' || i END, i FROM n;
)";

class DetailsDataTest : public DetailsFixture {};

TEST_F(DetailsDataTest, OrderDetailsWithTheLimitTheFilterAndNoLimit) {
  Open(kOrderDetails);
  Show("Order Details");
  EXPECT_EQ(Ran("SELECT rowid"), std::vector<std::string>{"SELECT rowid, * FROM [main].[Order Details] LIMIT 50"});
  EXPECT_EQ(grid().ListCount(), 50);
  EXPECT_TRUE(StatusShows("50 rows"));
  EXPECT_FALSE(StatusShows("50 Rows"));
  ASSERT_EQ(grid().ColumnCount(), 3);
  EXPECT_EQ(grid().Heading(0), "OrderID");
  EXPECT_EQ(grid().Heading(2), "Qty");
  EXPECT_EQ(grid().Cell(9, 1), "Port O'Hara");
  EXPECT_EQ(grid().RowTag(49).Int64Value(), 50);

  // The user ticks "Filter on", picks City and types a value with a quote.
  EXPECT_FALSE(page().ColumnMenu().Enabled());
  page().FilterCheck().Value(true);
  EXPECT_TRUE(page().ColumnMenu().Enabled());
  EXPECT_TRUE(page().FilterValueField().Enabled());
  page().ColumnMenu().ListIndex(1);
  page().FilterValueField().Text("O'Hara");
  page().LoadDataButton().Push();
  EXPECT_EQ(Ran("SELECT rowid"),
            std::vector<std::string>{
                "SELECT rowid, * FROM [main].[Order Details] WHERE [City] LIKE '%O''Hara%' LIMIT 50"});
  EXPECT_EQ(grid().ListCount(), 12);
  EXPECT_TRUE(StatusShows("12 rows"));

  // No limit, no filter: every row.
  page().LimitRowsCheck().Value(false);
  EXPECT_FALSE(page().RowLimitField().Enabled());
  page().FilterCheck().Value(false);
  EXPECT_FALSE(page().ColumnMenu().Enabled());
  page().LoadDataButton().Push();
  EXPECT_EQ(Ran("SELECT rowid"), std::vector<std::string>{"SELECT rowid, * FROM [main].[Order Details]"});
  EXPECT_EQ(grid().ListCount(), 120);
  EXPECT_TRUE(StatusShows("120 rows"));

  // A limit that reads as 0 or less reads every row; one row is "1 row".
  page().LimitRowsCheck().Value(true);
  for (const auto& [limit, rows, status] : std::vector<std::tuple<std::string, int, std::string>>{
           {"0", 120, "120 rows"}, {"-5", 120, "120 rows"}, {"1", 1, "1 row"}, {"12.7", 12, "12 rows"}}) {
    page().RowLimitField().Text(limit);
    page().LoadDataButton().Push();
    EXPECT_EQ(grid().ListCount(), rows) << limit;
    EXPECT_TRUE(StatusShows(status)) << limit;
  }
}

TEST_F(DetailsDataTest, TheFilterColumnStaysChosenWhenThePageIsLoadedAgain) {
  Open(kOrderDetails);
  Show("Order Details");
  page().FilterCheck().Value(true);
  page().ColumnMenu().ListIndex(1);
  page().FilterValueField().Text("Hara");
  Show("Order Details");  // the window shows the open tab again
  EXPECT_EQ(page().ColumnMenu().Text(), "City");
  EXPECT_EQ(grid().ListCount(), 12);
}

TEST_F(DetailsDataTest, A69ColumnTableShows62ColumnsAndListsAll69) {
  std::string columns, values;
  for (int i = 1; i <= 69; ++i) {
    columns += (i > 1 ? ", c" : "c") + std::to_string(i);
    values += (i > 1 ? ", " : "") + std::to_string(i);
  }
  Open("CREATE TABLE wide (" + columns + "); INSERT INTO wide VALUES (" + values + ");" +
       "CREATE TABLE keyed (" + columns + ", PRIMARY KEY (c1)) WITHOUT ROWID;");
  Show("wide");
  EXPECT_EQ(page().ColumnList().ListCount(), 69);
  EXPECT_EQ(page().ColumnMenu().ListCount(), 69);
  ASSERT_EQ(grid().ColumnCount(), 62);
  EXPECT_EQ(grid().Heading(61), "c62");
  EXPECT_EQ(grid().Cell(0, 61), "62");
  EXPECT_EQ(grid().ColumnWidthExpression(61), "100");

  // A load that fails (here a filter on no column) keeps the 64 headings set from the table's
  // columns, over no rows.
  window = std::make_unique<DetailsWindow>(db);
  window->Show();
  page().FilterCheck().Value(true);
  page().FilterValueField().Text("x");
  Show("keyed");
  EXPECT_EQ(grid().ListCount(), 0);
  ASSERT_EQ(grid().ColumnCount(), 64);
  EXPECT_EQ(grid().Heading(63), "c64");
  EXPECT_EQ(grid().ColumnWidthExpression(63), "100");
}

TEST_F(DetailsDataTest, ALoadThatFailsSaysWhyInsteadOfAStaleCount) {
  Open(kOrderDetails + std::string("CREATE TABLE plain (k TEXT PRIMARY KEY, v) WITHOUT ROWID;"
                                   "INSERT INTO plain VALUES ('a', 1);"));
  Show("Order Details");
  ASSERT_TRUE(StatusShows("50 rows"));

  // Filter ticked while no column is chosen.
  page().FilterCheck().Value(true);
  page().FilterValueField().Text("x");
  page().LoadDataButton().Push();
  EXPECT_EQ(grid().ListCount(), 0);
  EXPECT_TRUE(StatusShows("1: no such column: "));
  page().FilterCheck().Value(false);
  page().LoadDataButton().Push();
  EXPECT_TRUE(StatusShows("50 rows"));

  // A table dropped since the schema was read cannot be read into the grid.
  window = std::make_unique<DetailsWindow>(db);
  window->Show();
  window->MainStatus.Text("50 rows");
  auto objects = DatabaseExtensions::GetObjects(db, controller->DBEncoding()).value_or(DBObjectList());
  std::shared_ptr<DBObject> plain;
  for (const auto& object : objects)
    if (object->Name == "plain") plain = object;
  ASSERT_TRUE(plain);
  db->SQLExecute("DROP TABLE plain");
  ASSERT_FALSE(db->Error()) << db->ErrorMessage();
  page().Load(plain, objects);
  EXPECT_EQ(grid().ListCount(), 0);
  EXPECT_TRUE(StatusShows("1: no such table: main.plain"));
  page().DataActionBar().AddButtonPressed();  // nor is it added to through the grid
  EXPECT_EQ(grid().ListCount(), 0);
}

TEST_F(DetailsDataTest, ADamagedTableShowsTheEnginesError) {
  Open(R"(PRAGMA page_size = 4096; CREATE TABLE big (id INTEGER PRIMARY KEY, text TEXT);
          WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
          INSERT INTO big SELECT i, printf('%.200c', 'x') FROM n;)");
  window.reset();
  controller->Close();
  // Garbage over pages in the middle of the table's rows.
  {
    std::string bytes = TempFolder::Read(file->NativePath());
    ASSERT_GT(bytes.size(), 40u * 4096);
    std::fill(bytes.begin() + 30 * 4096, bytes.begin() + 34 * 4096, '\xA5');
    TempFolder::Write(file->NativePath(), bytes);
  }
  ASSERT_TRUE(controller->ConnectToSQLite(file));
  db = controller->SQLiteDB();
  window = std::make_unique<DetailsWindow>(db);
  window->Show();
  page().LimitRowsCheck().Value(false);
  Show("big");
  EXPECT_TRUE(StatusShows("11: database disk image is malformed"));
}

TEST_F(DetailsDataTest, ATableWithItsOwnRowidColumnIsReadThroughAFreeName) {
  Open(R"(CREATE TABLE r (rowid TEXT, name TEXT);
          INSERT INTO r VALUES ('same', 'a'), ('same', 'b'), ('other', 'c');
          CREATE TABLE taken (rowid, _rowid_, oid, v); INSERT INTO taken VALUES (1, 2, 3, 'x');)");
  Show("r");
  EXPECT_EQ(Ran("SELECT _rowid_"), std::vector<std::string>{"SELECT _rowid_, * FROM [main].[r] LIMIT 50"});
  ASSERT_EQ(grid().ListCount(), 3);
  EXPECT_EQ(grid().Heading(0), "rowid");
  EXPECT_EQ(Column(0), (std::vector<std::string>{"same", "same", "other"}));
  EXPECT_EQ(grid().RowTag(1).Int64Value(), 2);

  // Editing row 1 changes that row only, though its "rowid" column shares its value.
  ClickCell(grid(), 1, 1);
  page().ProcessCommand("Edit");
  TypeAndReturn("B");
  auto outside = Outside();
  EXPECT_EQ(Scalar(outside, "SELECT group_concat(name, ',') FROM (SELECT name FROM r ORDER BY _rowid_)"), "a,B,c");

  // A table that has taken all three names shows its rows but edits none.
  Show("taken");
  ASSERT_EQ(grid().ListCount(), 1);
  EXPECT_EQ(grid().Cell(0, 3), "x");
  ClickCell(grid(), 0, 3);
  page().ProcessCommand("Edit");
  EXPECT_EQ(Editor(), nullptr);
}

// A table whose rows have no rowid to be written by shows them all the same, read-only, and the
// status line says why, again when an edit, a new row or a delete is asked for.
TEST_F(DetailsDataTest, RowsWithoutARowidAreShownReadOnlyAndTheStatusLineSaysWhy) {
  Open(R"(CREATE TABLE w (code TEXT PRIMARY KEY, n INTEGER) WITHOUT ROWID;
          INSERT INTO w VALUES ('b', 2), ('a', 1), ('c', 3);
          CREATE TABLE taken (rowid, _rowid_, oid, v); INSERT INTO taken VALUES (1, 2, 3, 'x');)");
  struct Case {
    const char* table;
    std::vector<std::string> firstColumn;
    std::string count, why;
  } cases[] = {
      {"w", {"a", "b", "c"}, "3 rows", "the grid writes rows by their rowid, and a table WITHOUT ROWID has none"},
      {"taken",
       {"1"},
       "1 row",
       "the grid writes rows by their rowid, and this table's columns hide all three of its names"},
  };
  auto outside = Outside();
  const std::string before = Scalar(outside, "SELECT group_concat(code || n) FROM w") +
                             Scalar(outside, "SELECT group_concat(rowid || _rowid_ || oid || v) FROM taken");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    Show(c.table);
    EXPECT_EQ(Column(0), c.firstColumn);
    EXPECT_TRUE(StatusShows(c.count + ", read-only here: " + c.why));
    const std::string refusal = std::string("The rows of ") + c.table + " are read-only here: " + c.why + ".";
    ClickCell(grid(), 0, 1);
    page().ProcessCommand("Edit");
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_TRUE(StatusShows(refusal));
    page().LoadDataButton().Push();
    page().DataActionBar().AddButtonPressed();
    EXPECT_EQ(grid().ListCount(), int(c.firstColumn.size()));
    EXPECT_TRUE(StatusShows(refusal));
    grid().ListIndex(0);
    page().DataActionBar().RemoveButtonPressed();
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_TRUE(StatusShows(refusal));
  }
  controller->Commit();
  EXPECT_EQ(Scalar(outside, "SELECT group_concat(code || n) FROM w") +
                Scalar(outside, "SELECT group_concat(rowid || _rowid_ || oid || v) FROM taken"),
            before);
}

}  // namespace
