// Editing the details page's data grid on real files, checked through a second connection: cell
// write-back (exact comparison, failures shown and undone), new rows (never lost, empty cells left
// to their defaults), removing unsaved and stored rows, keys, views and awkward names.
#include <QApplication>
#include <QContextMenuEvent>

#include <filesystem>
#include <functional>

#include "framework/PopupMenu.h"
#include "prefs/Preferences.h"
#include "screens/DetailsFixture.h"

namespace {

class DetailsEditingTest : public DetailsFixture {
protected:
  // Starts editing a cell as the user does: a double click on it.
  void EditCellAt(int row, int column) {
    DoubleClickCell(grid(), row, column);
    UiEvents::Process();
    ASSERT_NE(Editor(), nullptr);
  }
  bool IsUnsaved(int row) { return grid().RowTag(row).Type() == Variant::TypeObject; }
};

TEST_F(DetailsEditingTest, AnEditAtABigRowidIsWrittenToThatRowAndAChangeOfCaseIsAChange) {
  Open(R"(CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT);
          INSERT INTO people VALUES (5000000000, 'smith'), (7, 'jones');)");
  Show("people");
  ASSERT_EQ(grid().Cell(1, 0), "5000000000");
  EditCellAt(1, 1);
  TypeAndReturn("Smith");
  auto outside = Outside();
  EXPECT_EQ(Scalar(outside, "SELECT name FROM people WHERE id = 5000000000"), "Smith");
  EXPECT_EQ(Scalar(outside, "SELECT name FROM people WHERE id = 7"), "jones");
  EXPECT_EQ(grid().ListIndex(), 1);  // Return selects the edited row

  // An edit that changes nothing writes nothing.
  statements.clear();
  EditCellAt(0, 1);
  TypeAndReturn("jones");
  EXPECT_TRUE(Ran("UPDATE").empty());
}

TEST_F(DetailsEditingTest, AFailedWriteBackIsShownAndTheCellShowsTheStoredValueAgain) {
  Open(R"(CREATE TABLE stock (id INTEGER PRIMARY KEY, qty INTEGER CHECK (qty > 0));
          INSERT INTO stock VALUES (1, 5), (2, 6);)");
  Show("stock");
  // A row that went away meanwhile: nothing is written, and the user is told in a message once the
  // key that ended the edit is done, the page's line keeping the reason.
  DialogResponder dialogs;
  const std::string told = "The change typed into a cell of stock (column qty) was not written.";
  Outside()->SQLExecute("DELETE FROM stock WHERE id = 2");
  EditCellAt(1, 1);
  TypeAndReturn("9");
  EXPECT_EQ(grid().Cell(1, 1), "6");
  EXPECT_TRUE(StatusShows("The row is no longer in stock: nothing was written."));
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{told});
  if (!dialogs.Shown().empty()) {
    EXPECT_EQ(dialogs.Shown().back().explanation, "The row is no longer in stock: nothing was written.");
  }

  EditCellAt(0, 1);
  TypeAndReturn("-1");
  EXPECT_EQ(grid().Cell(0, 1), "5");
  EXPECT_TRUE(StatusShows("19: CHECK constraint failed: qty > 0"));
  EXPECT_EQ(dialogs.Messages(), (std::vector<std::string>{told, told}));
  if (!dialogs.Shown().empty()) {
    EXPECT_EQ(dialogs.Shown().back().explanation, "19: CHECK constraint failed: qty > 0");
  }
  EXPECT_EQ(Scalar(Outside(), "SELECT group_concat(qty) FROM stock"), "5");
}

TEST_F(DetailsEditingTest, WithAutoCommitOffAnEditWaitsForTheWindowsCommit) {
  PreferencesModule::Initialize();
  PreferencesModule::Preferences->Set("AutoCommit", Variant(false));
  Open("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO t VALUES (1, 'a');");
  Show("t");
  EditCellAt(0, 1);
  TypeAndReturn("b");
  auto outside = Outside();
  EXPECT_EQ(Scalar(outside, "SELECT name FROM t"), "a");
  controller->Commit();
  EXPECT_EQ(Scalar(outside, "SELECT name FROM t"), "b");
  PreferencesModule::Preferences->Set("AutoCommit", Variant(true));
}

TEST_F(DetailsEditingTest, ANewRowLeavesEmptyCellsToTheirDefaultsAndGetsItsRowid) {
  Open(R"(CREATE TABLE d (id INTEGER PRIMARY KEY, name TEXT, qty INTEGER DEFAULT 7, note TEXT);
          INSERT INTO d VALUES (1, 'first', 1, 'x');)");
  Show("d");
  page().DataActionBar().AddButtonPressed();
  ASSERT_EQ(grid().ListCount(), 2);
  EXPECT_TRUE(IsUnsaved(1));
  TypeAndTab("");  // an empty key is not sent: the engine chooses it
  TypeAndTab("new");
  TypeAndTab("");
  TypeAndTab("");  // from the last column of the last row on to row 0, column 0
  UiEvents::Key(Editor(), Qt::Key_Escape, {}, QString(QChar(27)));
  EXPECT_TRUE(IsUnsaved(1));
  EXPECT_TRUE(Ran("INSERT").empty());

  ClickCell(grid(), 0, 0);  // the selection moves: the row goes in
  EXPECT_EQ(Ran("INSERT"), std::vector<std::string>{"INSERT INTO \"main\".\"d\" (\"name\") VALUES (?)"});
  auto outside = Outside();
  EXPECT_EQ(Scalar(outside, "SELECT id || '/' || qty || '/' || (note IS NULL) FROM d WHERE name = 'new'"), "2/7/1");
  EXPECT_EQ(grid().RowTag(1).Int64Value(), 2);
  EXPECT_EQ(grid().Cell(1, 0), "2");  // the grid shows what was stored
  EXPECT_EQ(grid().Cell(1, 2), "7");

  // From now on it is a stored row: an edit updates it and never inserts it again.
  EditCellAt(1, 3);
  TypeAndReturn("later");
  EXPECT_EQ(Scalar(outside, "SELECT count(*) || note FROM d WHERE id = 2"), "1later");
  EXPECT_TRUE(Ran("INSERT").empty());

  // A key the user typed is written as typed.
  page().DataActionBar().AddButtonPressed();
  TypeAndTab("99");
  TypeAndReturn("keyed");
  EXPECT_EQ(Ran("INSERT"), std::vector<std::string>{"INSERT INTO \"main\".\"d\" (\"id\", \"name\") VALUES (?, ?)"});
  EXPECT_EQ(Scalar(outside, "SELECT id || '/' || qty FROM d WHERE name = 'keyed'"), "99/7");
  EXPECT_EQ(grid().RowTag(2).Int64Value(), 99);
}

TEST_F(DetailsEditingTest, TypedRowsAreInsertedBeforeAnotherRowAReloadOrTheClose) {
  Open("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO t VALUES (1, 'one');");
  Show("t");
  auto outside = Outside();
  auto count = [&] { return Scalar(outside, "SELECT group_concat(name, ',') FROM t"); };

  // Two rows typed one after the other.
  page().DataActionBar().AddButtonPressed();
  TypeAndTab("");
  TypeAndTab("two");  // editing moves on; no selection change yet
  page().DataActionBar().AddButtonPressed();
  EXPECT_EQ(count(), "one,two");
  TypeAndTab("");
  TypeAndTab("three");
  ClickCell(grid(), 0, 1);
  EXPECT_EQ(count(), "one,two,three");

  // A row still being typed when the grid is loaded again.
  page().DataActionBar().AddButtonPressed();
  TypeAndTab("");
  Editor()->setText("four");
  page().LoadDataButton().Push();
  EXPECT_EQ(count(), "one,two,three,four");
  EXPECT_EQ(Column(1), (std::vector<std::string>{"one", "two", "three", "four"}));

  // ... and when the window is about to close.
  page().DataActionBar().AddButtonPressed();
  TypeAndTab("");
  Editor()->setText("five");
  EXPECT_TRUE(page().SaveWaitingRow());
  EXPECT_EQ(count(), "one,two,three,four,five");
  EXPECT_TRUE(page().SaveWaitingRow());  // nothing left
}

// A new row the user leaves without typing anything, however it is left, writes nothing: not an
// empty row, not a row of defaults. Typing something into it afterwards still inserts it.
TEST_F(DetailsEditingTest, ANewRowLeftWithoutTypingIsNeverInserted) {
  struct Way {
    const char* name;
    std::function<void()> leave;
  };
  const std::vector<Way> ways = {
      {"click on another row", [this] { ClickCell(grid(), 0, 1); }},
      {"Return", [this] { TypeAndReturn(""); }},
      {"Tab along the row, then another row",
       [this] {
         TypeAndTab("");
         TypeAndTab("");
         ClickCell(grid(), 0, 0);
       }},
      {"text typed, then taken out again",
       [this] {
         TypeAndTab("");
         TypeAndTab("gone");
         // Tab goes round through the stored row, unchanged, and back to the new one.
         for (const char* text : {"", "1", "first", "1", ""}) TypeAndTab(text);
         TypeAndTab("");
         ClickCell(grid(), 0, 0);
       }},
      {"another new row", [this] { page().DataActionBar().AddButtonPressed(); }},
      {"a reload", [this] { page().LoadDataButton().Push(); }},
      {"the window closing", [this] { EXPECT_TRUE(page().SaveWaitingRow()); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    Open(R"(CREATE TABLE d (id INTEGER PRIMARY KEY, name TEXT, qty INTEGER DEFAULT 7);
            INSERT INTO d VALUES (1, 'first', 1);)");
    Show("d");
    page().DataActionBar().AddButtonPressed();
    EXPECT_NE(Editor(), nullptr);
    way.leave();
    UiEvents::Process();
    EXPECT_TRUE(Ran("INSERT").empty());
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_TRUE(page().SaveWaitingRow());
    controller->Commit();
    EXPECT_EQ(Scalar(Outside(), "SELECT group_concat(id || name || qty) FROM d"), "1first1");
    TearDown();
    db.reset();
    std::filesystem::remove(folder / "test.sqlite");
  }

  // The row left empty is still the new row: what is typed into it later goes in.
  Open("CREATE TABLE d (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO d VALUES (1, 'first');");
  Show("d");
  page().DataActionBar().AddButtonPressed();
  ClickCell(grid(), 0, 1);
  EXPECT_TRUE(IsUnsaved(1));
  EditCellAt(1, 1);
  TypeAndReturn("second");
  ClickCell(grid(), 0, 1);
  EXPECT_EQ(Scalar(Outside(), "SELECT group_concat(id || name) FROM d"), "1first,2second");
}

TEST_F(DetailsEditingTest, AFailedInsertKeepsTheRowAndARemovedUnsavedRowSendsNothing) {
  Open(R"(CREATE TABLE stock (id INTEGER PRIMARY KEY, qty INTEGER CHECK (qty > 0));
          INSERT INTO stock VALUES (0, 5);)");
  Show("stock");
  page().DataActionBar().AddButtonPressed();
  TypeAndTab("");
  TypeAndReturn("-3");  // Return selects the row: its insert is tried
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"The row typed in stock was not written."});
  EXPECT_EQ(dialogs.Shown()[0].explanation,
            "stock DB Error: 19: CHECK constraint failed: qty > 0\nThe row waits on its line as typed.");
  ASSERT_EQ(grid().ListCount(), 2);
  EXPECT_TRUE(IsUnsaved(1));
  EXPECT_EQ(grid().Cell(1, 1), "-3");

  // Neither another row nor a reload drops it: each tries it again and says why it failed.
  page().DataActionBar().AddButtonPressed();
  page().LoadDataButton().Push();
  EXPECT_EQ(dialogs.Messages().size(), 3u);
  EXPECT_EQ(grid().ListCount(), 2);
  EXPECT_FALSE(page().SaveWaitingRow());
  EXPECT_EQ(dialogs.Messages().size(), 4u);

  // Removing it sends nothing and asks nothing; the stored row 0 stays, and the count says so.
  window->MainStatus.Text("before");
  ClickCell(grid(), 1, 0);
  statements.clear();
  page().DataActionBar().RemoveButtonPressed();
  EXPECT_EQ(grid().ListCount(), 1);
  EXPECT_TRUE(statements.empty());
  EXPECT_EQ(dialogs.Shown().size(), 4u);
  EXPECT_TRUE(StatusShows("1 row"));
  EXPECT_TRUE(page().SaveWaitingRow());
  EXPECT_EQ(Scalar(Outside(), "SELECT count(*) FROM stock WHERE id = 0"), "1");
}

// A typed row the file refuses (UNIQUE, NOT NULL) is told as a refused cell edit is: a message
// with the caution icon saying what was not written, why (the table's DB Error, with the engine's
// code and message) and that the row waits on its line as typed; the status line keeps the
// reason. The file, read through a second connection, holds no such row.
TEST_F(DetailsEditingTest, ARefusedNewRowIsToldWhatWhyAndThatItWaitsAsTyped) {
  if (!PreferencesModule::Preferences) PreferencesModule::Initialize();
  Open(R"(CREATE TABLE u (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, note TEXT);
          INSERT INTO u VALUES (1, 'ann', 'first');)");
  struct Case {
    const char* what;
    std::vector<std::string> typed;
    std::string reason;
  } cases[] = {
      {"UNIQUE", {"", "ann", "again"}, "19: UNIQUE constraint failed: u.name"},
      {"NOT NULL", {"", "", "no name"}, "19: NOT NULL constraint failed: u.name"},
  };
  for (const Case& c : cases)
    for (bool autoCommit : {false, true}) {  // on again at the end, as the other tests expect
      SCOPED_TRACE(std::string(c.what) + (autoCommit ? ", automatic commit" : ""));
      PreferencesModule::Preferences->Set("AutoCommit", Variant(autoCommit));
      Show("u");
      DialogResponder told;
      page().DataActionBar().AddButtonPressed();
      TypeAndTab(c.typed[0]);
      TypeAndTab(c.typed[1]);
      TypeAndReturn(c.typed[2]);  // Return selects the row: its insert is tried

      EXPECT_EQ(told.Shown().size(), 1u);
      const DialogRequest shown = told.Shown().empty() ? DialogRequest() : told.Shown()[0];
      EXPECT_EQ(shown.kind, DialogRequest::Kind::MessageDialog);
      EXPECT_EQ(shown.icon, DialogRequest::Icon::Warning);
      EXPECT_EQ(shown.message, "The row typed in u was not written.");
      EXPECT_EQ(shown.explanation, "u DB Error: " + c.reason + "\nThe row waits on its line as typed.");
      EXPECT_TRUE(StatusShows(c.reason));
      EXPECT_EQ(grid().ListCount(), 2);
      EXPECT_TRUE(IsUnsaved(1));
      EXPECT_EQ(Column(1), (std::vector<std::string>{"ann", c.typed[1]}));
      EXPECT_EQ(Column(2), (std::vector<std::string>{"first", c.typed[2]}));

      controller->Commit();
      EXPECT_EQ(Scalar(Outside(), "SELECT group_concat(id || name || note) FROM u"), "1annfirst");
      // The row goes without a word.
      grid().ListIndex(1);
      page().DataActionBar().RemoveButtonPressed();
      EXPECT_EQ(told.Shown().size(), 1u);
    }
}

TEST_F(DetailsEditingTest, AStoredRowZeroIsAnOrdinaryRowAndDeletesAreConfirmedAndNotCommitted) {
  Open("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO t VALUES (0, 'zero'), (1, 'one'), (2, 'two');");
  Show("t");
  auto outside = Outside();
  EditCellAt(0, 1);
  TypeAndReturn("Zero");
  EXPECT_EQ(Scalar(outside, "SELECT name FROM t WHERE id = 0"), "Zero");
  EXPECT_TRUE(Ran("INSERT").empty());

  dialogs.PressCancel();
  page().DataActionBar().RemoveButtonPressed();  // row 0 is selected
  EXPECT_EQ(grid().ListCount(), 3);
  page().DataActionBar().RemoveButtonPressed();
  ASSERT_EQ(dialogs.Shown().size(), 2u);
  const DialogRequest& asked = dialogs.Shown()[0];
  EXPECT_EQ(asked.kind, DialogRequest::Kind::MessageDialog);
  EXPECT_EQ(asked.parent, window.get());
  EXPECT_EQ(asked.message, "Are you sure you want to delete the selected row?");
  EXPECT_EQ(asked.actionCaption, "Delete");
  EXPECT_FALSE(asked.cancelCaption.empty());
  EXPECT_EQ(grid().ListCount(), 2);
  EXPECT_EQ(Column(1), (std::vector<std::string>{"one", "two"}));
  EXPECT_TRUE(StatusShows("2 rows"));
  // The delete waits for the window's commit, automatic commit or not.
  EXPECT_EQ(Scalar(outside, "SELECT count(*) FROM t"), "3");
  controller->Commit();
  EXPECT_EQ(Scalar(outside, "SELECT count(*) FROM t WHERE id = 0"), "0");

  // With nothing selected, Remove does nothing.
  grid().ListIndex(-1);
  page().DataActionBar().RemoveButtonPressed();
  EXPECT_EQ(dialogs.Shown().size(), 2u);
}

TEST_F(DetailsEditingTest, TabMovesTheEditingAlongTheRowsAndTheMenusStartIt) {
  Open("CREATE TABLE t (a, b); INSERT INTO t VALUES ('a1', 'b1'), ('a2', 'b2');");
  Show("t");
  EditCellAt(0, 1);
  TypeAndTab("B1");  // on to row 1, column 0
  TypeAndTab("A2");
  TypeAndTab("B2");  // past the last row: back to row 0, column 0
  TypeAndReturn("A1");
  auto outside = Outside();
  EXPECT_EQ(Scalar(outside, "SELECT group_concat(a || b, ',') FROM t"), "A1B1,A2B2");

  // The grid's contextual menu and the bar's action menu offer "Edit" for the cell clicked last.
  std::vector<std::pair<int, int>> shownAt;
  PopupMenu::SetResponderForTests([&](const PopupMenu& menu, int x, int y) {
    EXPECT_EQ(menu.Items().size(), 1u);
    EXPECT_EQ(menu.Items()[0].text, "Edit");
    shownAt.push_back({x, y});
    return 0;
  });
  ClickCell(grid(), 1, 1);
  page().DataActionBar().ActionButtonAction();
  TypeAndReturn("b2");
  QPoint p = CellPoint(grid(), 0, 0);
  QContextMenuEvent contextual(QContextMenuEvent::Mouse, p, Viewport(grid())->mapToGlobal(p));
  QApplication::sendEvent(Viewport(grid()), &contextual);
  TypeAndReturn("B2");
  PopupMenu::SetResponderForTests(nullptr);
  EXPECT_EQ(shownAt.front(), std::make_pair(25, page().DataActionBar().Height() + 5));
  EXPECT_EQ(Scalar(outside, "SELECT b FROM t WHERE a = 'A2'"), "B2");
  EXPECT_EQ(dialogs.Shown().size(), 0u);
}

TEST_F(DetailsEditingTest, AViewsPageListsItsTriggersButNeitherIndexesNorEditsIt) {
  Open(R"(CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO t VALUES (1, 'a');
          CREATE INDEX t_name ON t (name);
          CREATE VIEW V AS SELECT id, name FROM t;
          CREATE TRIGGER v_insert INSTEAD OF INSERT ON v BEGIN INSERT INTO t (name) VALUES (new.name); END;)");
  Show("V");
  EXPECT_TRUE(page().IsView());
  EXPECT_FALSE(page().DetailsTab().TabEnabled(3));
  for (int tab : {0, 1, 2, 4}) EXPECT_TRUE(page().DetailsTab().TabEnabled(tab)) << tab;
  EXPECT_FALSE(page().EditDataButton().Enabled());
  EXPECT_FALSE(page().DataActionBar().hasAddButton());
  EXPECT_FALSE(page().DataActionBar().hasRemovebutton());
  EXPECT_FALSE(page().DataActionBar().hasActionMenu());
  EXPECT_EQ(page().IndexList().ListCount(), 0);
  ASSERT_EQ(page().TriggerList().ListCount(), 1);
  EXPECT_EQ(page().TriggerSQLField().Text().substr(0, 23), "CREATE TRIGGER v_insert");
  ASSERT_EQ(grid().ListCount(), 1);

  // No route starts an edit or changes a row.
  DoubleClickCell(grid(), 0, 1);
  EXPECT_EQ(Editor(), nullptr);
  page().ProcessCommand("EDIT");
  EXPECT_EQ(page().DetailsTab().Value(), 1);
  EXPECT_EQ(Editor(), nullptr);
  page().DataActionBar().AddButtonPressed();
  page().DataActionBar().RemoveButtonPressed();
  EXPECT_EQ(grid().ListCount(), 1);
  EXPECT_TRUE(dialogs.Shown().empty());

  // Loaded again, it stays so.
  Show("V");
  EXPECT_FALSE(page().EditDataButton().Enabled());
  EXPECT_FALSE(page().DetailsTab().TabEnabled(3));
}

TEST_F(DetailsEditingTest, NamesFromTheFileAreOnlyNames) {
  Open(R"(CREATE TABLE u (x); INSERT INTO u VALUES (1);
          CREATE TABLE "t]; DROP TABLE u; --" (id INTEGER PRIMARY KEY, "we""ird'col é" TEXT, "b]" TEXT);
          INSERT INTO "t]; DROP TABLE u; --" VALUES (1, 'it''s', 'x'), (2, 'café', 'y');)");
  Show("t]; DROP TABLE u; --");
  ASSERT_EQ(grid().ListCount(), 2);
  EXPECT_EQ(grid().Heading(1), "we\"ird'col é");
  EXPECT_EQ(page().ColumnList().ListCount(), 3);

  page().FilterCheck().Value(true);
  page().ColumnMenu().ListIndex(1);
  page().FilterValueField().Text("it's");
  page().LoadDataButton().Push();
  ASSERT_EQ(grid().ListCount(), 1);
  EXPECT_TRUE(StatusShows("1 row"));
  page().FilterCheck().Value(false);
  page().LoadDataButton().Push();

  EditCellAt(1, 1);
  TypeAndReturn("naïve 'quoted' ]; DROP TABLE u; --");
  EditCellAt(0, 2);
  TypeAndReturn("z");
  page().DataActionBar().AddButtonPressed();
  TypeAndTab("");
  TypeAndTab("ünï");
  TypeAndReturn("]\"");
  ClickCell(grid(), 0, 0);
  page().DataActionBar().RemoveButtonPressed();
  controller->Commit();

  auto outside = Outside();
  EXPECT_EQ(Scalar(outside, "SELECT count(*) FROM u"), "1");
  EXPECT_EQ(Scalar(outside, "SELECT group_concat(\"we\"\"ird'col é\" || '|' || \"b]\", ',') FROM \"t]; DROP TABLE u; --\""),
            "naïve 'quoted' ]; DROP TABLE u; --|y,ünï|]\"");
  EXPECT_TRUE(StatusShows("2 rows"));
}

// A line whose row was replaced or changed since it was shown never writes to or deletes the row
// now under its rowid: a REPLACE that a key edit causes takes the replaced row's line out, and a
// row changed from outside is refused until it is loaded again.
TEST_F(DetailsEditingTest, AStaleLineNeitherEditsNorDeletesAnotherRow) {
  Open(R"(CREATE TABLE r (id INTEGER PRIMARY KEY ON CONFLICT REPLACE, v);
          INSERT INTO r VALUES (1, 'one'), (2, 'two'), (3, 'three');)");
  Show("r");
  auto outside = Outside();
  const std::string rows = "SELECT group_concat(id || ':' || v, ',') FROM (SELECT * FROM r ORDER BY id)";

  // Row 1 takes id 2: the engine replaces row 2, whose line leaves the grid.
  EditCellAt(0, 0);
  TypeAndReturn("2");
  EXPECT_EQ(Scalar(outside, rows), "2:one,3:three");
  EXPECT_EQ(Column(0), (std::vector<std::string>{"2", "3"}));
  EXPECT_EQ(Column(1), (std::vector<std::string>{"one", "three"}));
  EXPECT_TRUE(StatusShows("2 rows"));
  // The same from below, left with Tab: the line above goes, and the editing moves on from the
  // edited line.
  EditCellAt(1, 0);
  TypeAndTab("2");
  EXPECT_EQ(Scalar(outside, rows), "2:three");
  EXPECT_EQ(Column(1), std::vector<std::string>{"three"});
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(Editor()->text(), "three");
  UiEvents::Key(Editor(), Qt::Key_Escape, {}, QString(QChar(27)));

  // Changed from outside: an edit and a delete of the line are refused, and the row stays.
  outside->SQLExecute("INSERT INTO r VALUES (5, 'five')");
  page().LoadDataButton().Push();
  outside->SQLExecute("UPDATE r SET v = 'changed' WHERE id = 5");
  EditCellAt(1, 1);
  TypeAndReturn("mine");
  EXPECT_TRUE(StatusShows("This row has changed in r since it was shown: nothing was written. "
                          "Load the rows again to see it as it is."));
  EXPECT_EQ(grid().Cell(1, 1), "five");
  ClickCell(grid(), 1, 0);
  page().DataActionBar().RemoveButtonPressed();
  EXPECT_TRUE(StatusShows("This row has changed in r since it was shown: nothing was deleted. "
                          "Load the rows again to see it as it is."));
  controller->Commit();
  EXPECT_EQ(Scalar(outside, rows), "2:three,5:changed");

  // Once loaded again, it is edited as it is.
  page().LoadDataButton().Push();
  EditCellAt(1, 1);
  TypeAndReturn("mine");
  EXPECT_EQ(Scalar(outside, rows), "2:three,5:mine");
}

// A page of a TEMP table (a record of schema "temp") reads, writes, inserts into and deletes from
// that table; the file's own table of the same name and its trigger are never touched or listed.
TEST_F(DetailsEditingTest, APageOfATempTableWorksOnThatTableAndNeverOnTheFilesOwn) {
  Open(R"(CREATE TABLE tags (name TEXT, note TEXT); INSERT INTO tags VALUES ('a', 'old');
          CREATE TABLE counts (added INTEGER); INSERT INTO counts VALUES (0);
          CREATE TRIGGER tally AFTER INSERT ON tags BEGIN UPDATE counts SET added = added + 1; END;)");
  db->SQLExecuteScript(
      "CREATE TEMP TABLE tags (name TEXT, note TEXT); INSERT INTO temp.tags VALUES ('t', 'temp'), ('u', 'gone');");
  ASSERT_FALSE(db->Error()) << db->ErrorMessage();
  controller->Commit();
  auto objects = DatabaseExtensions::GetObjects(db, controller->DBEncoding()).value_or(DBObjectList());
  auto temp = std::make_shared<DBObject>(db);
  temp->Type = "table";
  temp->Name = temp->TableName = "tags";
  temp->Schema = "temp";
  page().Load(temp, objects);
  UiEvents::Process();
  EXPECT_EQ(Column(0), (std::vector<std::string>{"t", "u"}));
  EXPECT_EQ(page().TriggerList().ListCount(), 0) << "the file's trigger is on the file's table";

  EditCellAt(0, 1);
  TypeAndReturn("edited");
  page().DataActionBar().AddButtonPressed();
  TypeAndTab("n");
  TypeAndReturn("new");
  ClickCell(grid(), 1, 0);
  page().DataActionBar().RemoveButtonPressed();
  controller->Commit();
  EXPECT_EQ(Scalar(db, "SELECT group_concat(name || '|' || note, ',') FROM temp.tags"), "t|edited,n|new");
  auto outside = Outside();
  EXPECT_EQ(Scalar(outside, "SELECT group_concat(name || '|' || note, ',') FROM tags"), "a|old");
  EXPECT_EQ(Scalar(outside, "SELECT added FROM counts"), "0");
}

}  // namespace
