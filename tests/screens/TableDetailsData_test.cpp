// The details page's data grid: the query built from the limit and the filter, the grid's columns,
// rows and tags, the row count, and loads that fail saying why; on real files.
#include "screens/DetailsFixture.h"

#include <functional>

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

  // Filter ticked while no column is chosen: the rows shown stay.
  page().FilterCheck().Value(true);
  page().FilterValueField().Text("x");
  page().LoadDataButton().Push();
  EXPECT_EQ(grid().ListCount(), 50);
  EXPECT_TRUE(StatusShows("The rows of Order Details could not be read: 1: no such column: . Choose Load to try again."));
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
  EXPECT_TRUE(StatusShows("The rows of plain could not be read: 1: no such table: main.plain. Choose Load to try again."));
  page().DataActionBar().AddButtonPressed();  // nor is it added to through the grid
  EXPECT_EQ(grid().ListCount(), 0);
}

// A read that fails part way through the rows keeps those read before the error and says which
// they are wherever the page would count its rows: the grid is never shown as the whole table, and
// is exported only when the user says so. The rows shown before go once the read has its first
// row; the selected row and a typed row follow as after any read.
TEST_F(DetailsDataTest, ADamagedTableShowsTheRowsReadBeforeTheErrorAndSaysWhich) {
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
  const int read = grid().ListCount();
  ASSERT_GT(read, 1);
  ASSERT_LT(read, 2000);
  EXPECT_EQ(grid().RowTag(0).Int64Value(), 1);
  EXPECT_EQ(grid().RowTag(read - 1).Int64Value(), read);
  const std::string cut = "The rows of big could not all be read: 11: database disk image is malformed. The grid "
                          "shows only the first " +
                          std::to_string(read) + ". Choose Load to try again.";
  EXPECT_TRUE(StatusShows(cut));

  // A row added, and taken away again, is counted in the same words.
  page().DataActionBar().AddButtonPressed();
  EXPECT_EQ(grid().ListCount(), read + 1);
  EXPECT_TRUE(StatusShows(cut));
  UiEvents::Key(Editor(), Qt::Key_Escape, {}, "\x1b");
  grid().ListIndex(read);
  page().DataActionBar().RemoveButtonPressed();
  EXPECT_EQ(grid().ListCount(), read);
  EXPECT_TRUE(StatusShows(cut));

  // Exported only when the user says so.
  {
    DialogResponder responder;
    responder.PressCancel();
    page().ProcessCommand("ExportData");
    ASSERT_EQ(responder.Shown().size(), 1u) << "asked, and no file chosen";
    EXPECT_EQ(responder.Shown()[0].message, "The grid holds only some of the rows of big. Export them alone?");
    EXPECT_EQ(responder.Shown()[0].explanation, cut);
    EXPECT_EQ(responder.Shown()[0].actionCaption, "Export");
    EXPECT_EQ(responder.Shown()[0].cancelCaption, "Cancel");
    const std::string path = file->NativePath() + ".txt";
    responder.PressAction();
    responder.ChooseFile(FolderItem::Create(path));
    page().ProcessCommand("ExportData");
    EXPECT_EQ(responder.Shown().size(), 3u);
    const std::string text = TempFolder::Read(path);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), read + 1) << "the heading and the rows read";
  }

  // The reads after a limit inside the rows read (all ten of them, counted, and exported unasked):
  // the Load button, and the reloads after a commit and a rollback.
  using TypedRow = TableDetailsScreen::TypedRow;
  auto objects = DatabaseExtensions::GetObjects(db, controller->DBEncoding()).value_or(DBObjectList());
  struct Case {
    const char* way;
    std::function<TableDetailsScreen::Unwritten()> read;
    bool reload;  // after a transaction's end: the selected row stays selected (a load forgets it)
    bool typed;   // a row typed on the grid, its edit still open
    bool waits;   // the typed row waits, the last line
  } cases[] = {
      {"the Load button, a row selected",
       [&] {
         page().LoadDataButton().Push();
         return TableDetailsScreen::Unwritten();
       },
       false, false, false},
      {"the reload after a commit, a row selected",
       [&] { return page().ReloadData(page().Table(), objects, TypedRow::Keep); }, true, false, false},
      {"the reload after a commit, a row typed",
       [&] { return page().ReloadData(page().Table(), objects, TypedRow::Keep); }, true, true, true},
      {"the reload after a rollback, a row typed",
       [&] { return page().ReloadData(page().Table(), objects, TypedRow::Discard); }, true, true, false},
  };
  auto outside = Outside();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    page().LimitRowsCheck().Value(true);
    page().RowLimitField().Text("10");
    page().LoadDataButton().Push();
    EXPECT_TRUE(StatusShows("10 rows"));
    {
      DialogResponder responder;
      page().ProcessCommand("ExportData");
      EXPECT_EQ(responder.Shown().size(), 1u);
      if (!responder.Shown().empty()) {
        EXPECT_EQ(responder.Shown()[0].kind, DialogRequest::Kind::SaveFile);
      }
    }
    grid().ListIndex(4);
    if (c.typed) {
      page().DataActionBar().AddButtonPressed();
      TypeAndTab("");
      EXPECT_NE(Editor(), nullptr);
      if (!Editor()) continue;
      Editor()->setText("kiwi");
    }
    page().LimitRowsCheck().Value(false);
    const TableDetailsScreen::Unwritten unwritten = c.read();
    UiEvents::Process();
    EXPECT_EQ(grid().ListCount(), read + (c.waits ? 1 : 0));
    EXPECT_EQ(grid().RowTag(read - 1).Int64Value(), read);
    if (c.waits) {
      EXPECT_EQ(grid().Cell(read, 1), "kiwi");
    }
    EXPECT_EQ(grid().ListIndex(), c.reload ? 4 : -1);
    EXPECT_TRUE(StatusShows(cut));
    EXPECT_EQ(unwritten.unread, c.reload ? cut : "");
    if (c.typed) {
      EXPECT_EQ(unwritten.rowWaits, c.waits);
      EXPECT_EQ(unwritten.rowDropped, !c.waits);
      page().ReloadData(page().Table(), objects, TypedRow::Discard);
    }
    // Nothing was written: the typed row is not in the file.
    EXPECT_EQ(Scalar(outside, "SELECT max(id) FROM big"), "2000");
  }
}

// Another program holds the file (BEGIN EXCLUSIVE on a second connection): each way the page reads
// its rows again fails and leaves the grid as it was, its selection and the row typed on it with
// it (only the reload after a rollback discards the typed row, as a rollback does); the status
// line says why and what to do. Once the other program lets go, the rows are read.
TEST_F(DetailsDataTest, ReadsUnderAnotherProgramsLockLeaveTheGridAsItWasAndSayWhatToDo) {
  Open("CREATE TABLE fruit (id INTEGER PRIMARY KEY, name TEXT);"
       "INSERT INTO fruit VALUES (1, 'apple'), (2, 'pear'), (3, 'plum'), (4, 'fig');");
  const std::string locked =
      "The rows of fruit could not be read: 5: database is locked. Another program holds the file; choose Load when "
      "it is done.";
  auto objects = DatabaseExtensions::GetObjects(db, controller->DBEncoding()).value_or(DBObjectList());
  using TypedRow = TableDetailsScreen::TypedRow;
  struct Case {
    const char* way;
    std::function<TableDetailsScreen::Unwritten()> read;
    bool typed = false;      // a row typed on the grid, not inserted
    bool discarded = false;  // the typed row goes
  } cases[] = {
      {"the Load button",
       [&] {
         page().LoadDataButton().Push();
         return TableDetailsScreen::Unwritten();
       }},
      {"the Load command",
       [&] {
         page().ProcessCommand("Load");
         return TableDetailsScreen::Unwritten();
       }},
      {"a filter ticked, then Load",
       [&] {
         page().FilterCheck().Value(true);
         page().ColumnMenu().ListIndex(1);
         page().FilterValueField().Text("p");
         page().LoadDataButton().Push();
         return TableDetailsScreen::Unwritten();
       }},
      {"a new limit, then Load",
       [&] {
         page().RowLimitField().Text("2");
         page().LoadDataButton().Push();
         return TableDetailsScreen::Unwritten();
       }},
      {"the reload after a commit", [&] { return page().ReloadData(page().Table(), objects, TypedRow::Keep); }, true},
      {"the reload after a rollback", [&] { return page().ReloadData(page().Table(), objects, TypedRow::Discard); },
       true, true},
  };
  // Each line's rowid ("new" for the typed row) and cells, and the selected line.
  auto shown = [&] {
    std::vector<std::string> lines;
    for (int row = 0; row < grid().ListCount(); ++row) {
      const Variant tag = grid().RowTag(row);
      std::string line = tag.Type() == Variant::TypeInt64 ? std::to_string(tag.Int64Value()) : "new";
      for (int column = 0; column < grid().ColumnCount(); ++column) line += "|" + grid().Cell(row, column);
      lines.push_back(line);
    }
    lines.push_back("selected " + std::to_string(grid().ListIndex()));
    return lines;
  };
  auto other = Outside();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    page().FilterCheck().Value(false);
    page().RowLimitField().Text("50");
    Show("fruit");
    grid().ListIndex(1);
    if (c.typed) {
      page().DataActionBar().AddButtonPressed();
      TypeAndTab("");
      EXPECT_NE(Editor(), nullptr);
      if (!Editor()) continue;
      Editor()->setText("kiwi");  // the edit still open
    }
    std::vector<std::string> before = shown();
    const size_t messages = dialogs.Shown().size();

    other->SQLExecute("BEGIN EXCLUSIVE");
    if (other->Error()) {
      ADD_FAILURE() << other->ErrorMessage();
      continue;
    }
    const TableDetailsScreen::Unwritten unwritten = c.read();
    UiEvents::Process();
    if (c.typed) {
      EXPECT_EQ(unwritten.unread, locked);
      EXPECT_EQ(unwritten.rowWaits, !c.discarded);
      EXPECT_EQ(unwritten.rowDropped, c.discarded);
      // The row typed as the user left it: its text kept, ended unwritten.
      before[before.size() - 2] = "new||kiwi";
      if (c.discarded) before.erase(before.end() - 2);
    }
    EXPECT_EQ(shown(), before);
    EXPECT_TRUE(StatusShows(locked));
    EXPECT_EQ(dialogs.Shown().size(), messages) << "told on the status line alone";
    other->SQLExecute("ROLLBACK");

    // Nothing of the typed row reached the file; once the other program is done, the rows are read
    // (a typed row still there discarded first).
    EXPECT_EQ(Scalar(other, "SELECT group_concat(name) FROM fruit"), "apple,pear,plum,fig");
    if (c.typed) page().ReloadData(page().Table(), objects, TypedRow::Discard);
    page().LoadDataButton().Push();
    EXPECT_TRUE(StatusShows(std::to_string(grid().ListCount()) + " rows"));
  }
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
