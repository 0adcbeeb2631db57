// The window's Commit and Rollback and the open details pages: once the transaction has ended,
// every page shows the rows its table holds in the file (read back through a second connection),
// also where a rollback brought a deleted row back, or a trigger or a replaced row changed what
// the page had shown. Following the end never writes: what was typed and not yet written goes
// with a rollback and waits on its page after a commit, and the status line says which. An SQL
// page's run that committed changes is followed too; a plain load starts from the first row.
#include "DetailsPageTesting.h"

#include "editor/control/CodeEditField.h"
#include "framework/Strings.h"

namespace {

class DetailsFollowFileTest : public TagsFileTest {
protected:
  static std::string Headings(TableDetailsScreen& page) {
    std::string headings;
    for (int column = 0; column < page.TableDataList().ColumnCount(); ++column)
      headings += (column ? "|" : "") + page.TableDataList().Heading(column);
    return headings;
  }
};

}  // namespace

TEST_F(DetailsFollowFileTest, RollbackShowsTheRowsTheFileStillHoldsOnEveryPage) {
  MainWindow& w = Open(mPath);
  auto counts = OpenPage(w, "counts");
  auto tags = OpenPage(w, "tags");
  ASSERT_TRUE(counts && tags);
  tags->TableDataList().ListIndex(1);
  DialogResponder responder;  // "Delete"
  tags->DataActionBar().RemoveButtonPressed();
  ASSERT_EQ(Shown(*tags), "a|old,c|third") << "the delete waits in the open transaction";
  w.SqliteDB()->SQLExecute("UPDATE counts SET added = 9");
  counts->ProcessCommand("Load");
  ASSERT_EQ(Shown(*counts), "9");
  tags->TableDataList().ListIndex(1);

  EXPECT_TRUE(Command("SQLRollback"));
  EXPECT_EQ(Stored("tags", "name || '|' || note"), "a|old,b|kept,c|third");
  EXPECT_EQ(Shown(*tags), "a|old,b|kept,c|third");
  EXPECT_EQ(Shown(*counts), "0");
  EXPECT_EQ(tags->TableDataList().ListIndex(), 2) << "the selected row stays selected where it now is";
  EXPECT_TRUE(StatusShows(w, "Command completed successfully"));
}

TEST_F(DetailsFollowFileTest, ACommitShowsWhatTriggersAndReplacedRowsMadeOfTheRows) {
  MainWindow& w = Open(mPath);
  auto counts = OpenPage(w, "counts");
  auto tags = OpenPage(w, "tags");
  ASSERT_TRUE(counts && tags);
  // A new row whose name replaces the row "a"; inserting it runs the trigger on counts.
  tags->DataActionBar().AddButtonPressed();
  ASSERT_TRUE(CellEditor(*tags));
  CellEditor(*tags)->setText("a");
  UiEvents::Key(CellEditor(*tags), Qt::Key_Tab, {}, "\t");
  UiEvents::Process();
  ASSERT_TRUE(CellEditor(*tags));
  CellEditor(*tags)->setText("new");

  w.WinToolbar().CommitButton->Push();
  EXPECT_EQ(Stored("tags", "name || '|' || note"), "b|kept,c|third,a|new");
  EXPECT_EQ(Shown(*tags), "b|kept,c|third,a|new");
  EXPECT_EQ(Stored("counts", "added"), "1");
  EXPECT_EQ(Shown(*counts), "1");
  EXPECT_TRUE(StatusShows(w, "Command completed successfully"));
}

// A COMMIT or ROLLBACK run in an SQL page ends the same transaction: the pages follow it too,
// whether the run came from the menu or from Ctrl+Return in the editor.
TEST_F(DetailsFollowFileTest, ACommitOrRollbackRunInAnSqlPageIsFollowedToo) {
  struct Case {
    const char* sql;
    bool fromTheKeyboard;
    const char* after;
  };
  for (const Case& c : {Case{"ROLLBACK", false, "a|old,b|kept,c|third"}, Case{"UPDATE tags SET note = 'typed' WHERE name = 'a'; COMMIT", true, "a|typed,c|third"}}) {
    SCOPED_TRACE(c.sql);
    MainWindow& w = Open(mPath);
    // A case that cannot go on ends here alone; its window closes for the next.
    [&] {
      auto tags = OpenPage(w, "tags");
      ASSERT_TRUE(tags);
      tags->TableDataList().ListIndex(1);
      DialogResponder responder;  // "Delete"
      tags->DataActionBar().RemoveButtonPressed();
      ASSERT_EQ(Shown(*tags), "a|old,c|third");
      EXPECT_TRUE(Command("SQLAddSQLEditor"));
      auto page = std::dynamic_pointer_cast<SQLEditorScreen>(w.Tabs().Screen(w.Tabs().value()));
      ASSERT_TRUE(page);
      page->SQLCommand(c.sql);
      if (c.fromTheKeyboard)
        UiEvents::Key(page->SQLField(), Qt::Key_Return, Qt::ControlModifier, "\r");
      else
        EXPECT_TRUE(Command("SQLRunSQL"));

      ASSERT_FALSE(w.SqliteDB()->InTransaction());
      EXPECT_EQ(Stored("tags", "name || '|' || note"), c.after);
      EXPECT_EQ(Shown(*tags), c.after);
    }();
    w.Close();
  }
}

// Rollback undoes what the transaction held and writes nothing of what was typed on a page and not
// yet written (a new row, a cell whose editor is still open): that goes too, and the status line
// says so. Closing the window afterwards commits none of it.
TEST_F(DetailsFollowFileTest, ARollbackDiscardsWhatWasTypedAndNeverWritesIt) {
  struct Case {
    Route route;
    bool autoCommit;
    bool newRow;  // else a stored cell's edit
  };
  std::vector<Case> cases;
  for (Route route : {Route::Toolbar, Route::Menu, Route::SqlPage})
    for (bool autoCommit : {false, true})
      for (bool newRow : {true, false})
        // Going to an SQL page ends a cell's edit, which writes it as leaving the cell always does.
        if (newRow || route != Route::SqlPage) cases.push_back({route, autoCommit, newRow});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(RouteName(c.route)) + (c.autoCommit ? ", automatic commit" : "") +
                 (c.newRow ? ", new row" : ", cell edit"));
    MainWindow& w = OpenNewFile(c.autoCommit);
    // A case that cannot go on ends here alone; its window closes for the next.
    [&] {
      auto tags = OpenPage(w, "tags");
      ASSERT_TRUE(tags);
      DeleteRow(*tags, 1);
      ASSERT_EQ(Shown(*tags), "a|old,c|third");
      ASSERT_TRUE(w.SqliteDB()->InTransaction()) << "a delete waits for the commit";
      if (c.newRow) {
        TypeNewRow(*tags, {"z", "typed"});
      } else {
        DoubleClickCell(*tags, 0, 1);
        ASSERT_TRUE(CellEditor(*tags));
        CellEditor(*tags)->setText("edited");
      }
      ASSERT_TRUE(CellEditor(*tags)) << "the editor is still open";

      EndTransaction(w, c.route, false);
      EXPECT_FALSE(w.SqliteDB()->InTransaction()) << "nothing was written after the rollback";
      EXPECT_EQ(Stored("tags", "name || '|' || note"), "a|old,b|kept,c|third");
      EXPECT_EQ(Stored("counts", "added"), "0");
      EXPECT_EQ(Shown(*tags), "a|old,b|kept,c|third");
      // The rollback's own success is said in words that cannot be read as all having gone well.
      const std::string discarded = std::string(c.newRow ? "The row typed in tags" : "The cell edit in tags") +
                                    " was discarded by the rollback, never written.";
      EXPECT_TRUE(StatusShows(w, discarded + (c.route == Route::SqlPage ? " No rows found"
                                                                        : " The changes were rolled back.")));
    }();

    CloseWindow(w);
    EXPECT_EQ(Stored("tags", "name || '|' || note"), "a|old,b|kept,c|third") << "closing commits none of it";
    EXPECT_EQ(Stored("counts", "added"), "0");
  }
}

// COMMIT run in an SQL page commits what the transaction held; a row typed on a details page is not
// part of it and is not written behind it into a new transaction: it waits on its page, with its
// text, and the status line says so. Leaving the row then inserts it as ever.
TEST_F(DetailsFollowFileTest, ACommitRunInAnSqlPageLeavesTheTypedRowWaitingOnItsPageAndSaysSo) {
  for (bool autoCommit : {false, true}) {
    SCOPED_TRACE(autoCommit ? "automatic commit" : "no automatic commit");
    MainWindow& w = OpenNewFile(autoCommit);
    auto tags = OpenPage(w, "tags");
    if (!tags) {
      CloseWindow(w);
      continue;
    }
    DeleteRow(*tags, 1);
    TypeNewRow(*tags, {"z", "typed"});

    RunInSqlPage(w, "UPDATE tags SET note = 'run' WHERE name = 'a'; COMMIT");
    EXPECT_FALSE(w.SqliteDB()->InTransaction()) << "nothing was written after the commit";
    EXPECT_EQ(Stored("tags", "name || '|' || note"), "a|run,c|third");
    EXPECT_EQ(Stored("counts", "added"), "0");
    EXPECT_EQ(Shown(*tags), "a|run,c|third,z|typed") << "the typed row waits, the last, with its text";
    EXPECT_TRUE(StatusShows(w, "The row typed in tags was not in the commit and waits on its page. No rows found"));

    w.Tabs().value(1);
    tags->TableDataList().ListIndex(0);
    EXPECT_EQ(Shown(*tags), "a|run,c|third,z|typed");
    w.WinToolbar().CommitButton->Push();
    EXPECT_EQ(Stored("tags", "name || '|' || note"), "a|run,c|third,z|typed");
    EXPECT_EQ(Stored("counts", "added"), "1");
    CloseWindow(w);
  }
}

// When the commit changed the table, the typed row left waiting keeps its texts under their
// columns' names; when a column of its text is gone, the row goes, and the status line says so.
TEST_F(DetailsFollowFileTest, ATypedRowWaitsUnderItsColumnsThroughASchemaChangeOrGoesWithItsColumn) {
  struct Case {
    const char* sql;
    const char* shown;
    const char* note;
  };
  const Case cases[] = {
      {"ALTER TABLE tags ADD COLUMN extra DEFAULT 'd'; COMMIT", "a|old|d,c|third|d,z|typed|",
       "The row typed in tags was not in the commit and waits on its page."},
      {"ALTER TABLE tags DROP COLUMN note; COMMIT", "a,c",
       "The row typed in tags was discarded, never written: its table changed."},
      // The tab takes the new name; its page is not loaded, which would insert the row.
      {"ALTER TABLE tags RENAME TO step; ALTER TABLE step RENAME TO Tags; COMMIT", "a|old,c|third,z|typed",
       "The row typed in Tags was not in the commit and waits on its page."},
  };
  for (const Case& c : cases)
    for (bool autoCommit : {false, true}) {
      SCOPED_TRACE(std::string(c.sql) + (autoCommit ? ", automatic commit" : ""));
      MainWindow& w = OpenNewFile(autoCommit);
      auto tags = OpenPage(w, "tags");
      if (!tags) {
        CloseWindow(w);
        continue;
      }
      DeleteRow(*tags, 1);
      TypeNewRow(*tags, {"z", "typed"});

      RunInSqlPage(w, c.sql);
      EXPECT_FALSE(w.SqliteDB()->InTransaction());
      EXPECT_EQ(Shown(*tags), c.shown);
      EXPECT_TRUE(StatusShows(w, std::string(c.note) + " No rows found"));
      EXPECT_EQ(Stored("counts", "added"), "0") << "the row was not inserted";
      EXPECT_EQ(w.Tabs().caption(1), tags->Table()->Name);
      CloseWindow(w);
    }
}

// A run that only reads ends nothing: the pages stay as they are, the typed row with them, and
// nothing is added to the run's report.
TEST_F(DetailsFollowFileTest, AnSqlRunThatOnlyReadsLeavesThePagesAsTheyAre) {
  for (bool autoCommit : {false, true}) {
    SCOPED_TRACE(autoCommit ? "automatic commit" : "no automatic commit");
    MainWindow& w = OpenNewFile(autoCommit);
    auto tags = OpenPage(w, "tags");
    if (!tags) {
      CloseWindow(w);
      continue;
    }
    // With automatic commit a successful run commits whatever waits, so nothing may wait here.
    if (!autoCommit) DeleteRow(*tags, 1);
    TypeNewRow(*tags, {"z", "typed"});

    RunInSqlPage(w, "SELECT count(*) FROM tags");
    EXPECT_TRUE(StatusShows(w, "1 row found"));
    EXPECT_EQ(w.SqliteDB()->InTransaction(), !autoCommit) << "the delete still waits";
    EXPECT_EQ(Shown(*tags), autoCommit ? "a|old,b|kept,c|third,z|typed" : "a|old,c|third,z|typed");
    EXPECT_EQ(Stored("tags", "name || '|' || note"), "a|old,b|kept,c|third");
    EXPECT_EQ(Stored("counts", "added"), "0");
    CloseWindow(w);
  }
}

// A typed row the file refuses (a NOT NULL column left empty) is reported once when the window
// commits, and stays on its page with its text; the rest of the transaction is committed.
TEST_F(DetailsFollowFileTest, ARefusedRowIsReportedOnceAtCommitAndStaysOnItsPage) {
  for (Route route : {Route::Toolbar, Route::Menu})
    for (bool autoCommit : {false, true}) {
      SCOPED_TRACE(std::string(RouteName(route)) + (autoCommit ? ", automatic commit" : ""));
      MainWindow& w = OpenNewFile(autoCommit);
      auto notes = OpenPage(w, "notes");
      if (!notes) {
        CloseWindow(w);
        continue;
      }
      DeleteRow(*notes, 0);
      TypeNewRow(*notes, {"", "body only"});

      DialogResponder responder;
      EndTransaction(w, route, true);
      EXPECT_EQ(responder.Messages(), std::vector<std::string>{"The row typed in notes was not written."});
      EXPECT_EQ(responder.Shown()[0].explanation,
                "notes DB Error: 19: NOT NULL constraint failed: notes.title\nThe row waits on its line as typed.");
      EXPECT_FALSE(w.SqliteDB()->InTransaction());
      EXPECT_EQ(Stored("notes", "title || '|' || body"), "second|two");
      EXPECT_EQ(Shown(*notes), "second|two,|body only");

      // Removed, the new row goes without a word, and the window closes.
      notes->TableDataList().ListIndex(1);
      notes->DataActionBar().RemoveButtonPressed();
      w.Close();
      EXPECT_TRUE(w.IsClosed());
      EXPECT_EQ(responder.Messages().size(), 1u);
      EXPECT_EQ(Stored("notes", "title || '|' || body"), "second|two");
    }
}

// A run of an SQL page that changes a table and leaves no transaction open (a COMMIT in the script,
// or the automatic commit) is followed: the open page of the table shows its columns and rows as
// the file holds them, and an edit through a renamed column is written.
TEST_F(DetailsFollowFileTest, AnSqlRunThatChangesATableAndCommitsIsFollowed) {
  struct Case {
    const char* sql;
    bool onlyWithAutomaticCommit;
    const char* headings;
    const char* shown;
  };
  const Case cases[] = {
      {"ALTER TABLE tags ADD COLUMN extra DEFAULT 'd'; COMMIT", false, "name|note|extra", "a|old|d,b|kept|d,c|third|d"},
      {"ALTER TABLE tags RENAME COLUMN note TO remark; COMMIT", false, "name|remark", "a|old,b|kept,c|third"},
      {"UPDATE tags SET note = 'run' WHERE name = 'b'", true, "name|note", "a|old,b|run,c|third"},
  };
  for (const Case& c : cases)
    for (bool autoCommit : {false, true}) {
      if (c.onlyWithAutomaticCommit && !autoCommit) continue;
      SCOPED_TRACE(std::string(c.sql) + (autoCommit ? ", automatic commit" : ""));
      const std::string path = MakeFile(std::string(autoCommit ? "on-" : "off-") + std::to_string(&c - cases) + ".db",
                                        "CREATE TABLE tags (name TEXT, note TEXT);"
                                        "INSERT INTO tags VALUES ('a', 'old'), ('b', 'kept'), ('c', 'third');");
      PreferencesModule::Preferences->Set("AutoCommit", autoCommit);
      MainWindow& w = Open(path);
      // A case that cannot go on ends here alone; its window closes for the next.
      [&] {
        auto tags = OpenPage(w, "tags");
        ASSERT_TRUE(tags);
        ASSERT_FALSE(w.SqliteDB()->InTransaction()) << "nothing waits";

        RunInSqlPage(w, c.sql);
        ASSERT_FALSE(w.SqliteDB()->InTransaction());
        EXPECT_EQ(Headings(*tags), c.headings);
        EXPECT_EQ(Shown(*tags), c.shown);
        std::string listed;
        for (int row = 0; row < tags->ColumnList().ListCount(); ++row)
          listed += (row ? "|" : "") + tags->ColumnList().Cell(row, 0);
        EXPECT_EQ(listed, c.headings) << "the Columns tab follows too";

        w.Tabs().value(1);
        DoubleClickCell(*tags, 0, 1);
        ASSERT_TRUE(CellEditor(*tags));
        CellEditor(*tags)->setText("edited");
        UiEvents::Key(CellEditor(*tags), Qt::Key_Return, {}, "\r");
        UiEvents::Process();
        w.WinToolbar().CommitButton->Push();
        const std::string second = Split(c.headings, "|")[1];
        EXPECT_EQ(Scalar(Outside(path), "SELECT " + second + " FROM tags WHERE name = 'a'"), "edited");
      }();
      CloseWindow(w);
    }
}

// Load (the button, the menu command) shows its rows from the first, whatever the grid showed
// before; the reload after Commit or Rollback keeps the place and the selected row.
TEST_F(DetailsFollowFileTest, ALoadShowsItsRowsFromTheFirstAndTheReloadAfterATransactionKeepsThePlace) {
  const std::string path =
      MakeFile("numbers.db",
               "CREATE TABLE numbers (n INTEGER);"
               "INSERT INTO numbers WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 3000) "
               "SELECT n FROM c;");
  MainWindow& w = Open(path);
  auto numbers = OpenPage(w, "numbers");
  ASSERT_TRUE(numbers);
  Listbox& grid = numbers->TableDataList();
  numbers->LimitRowsCheck().Value(false);
  EXPECT_TRUE(Command("TablesLoadData"));
  ASSERT_EQ(grid.ListCount(), 3000);

  grid.ListIndex(1510);
  grid.ScrollPosition(1500);
  ASSERT_EQ(grid.ScrollPosition(), 1500);
  for (Route route : {Route::Toolbar, Route::Menu})
    for (bool commit : {true, false}) {
      SCOPED_TRACE(std::string(RouteName(route)) + (commit ? " commit" : " rollback"));
      EndTransaction(w, route, commit);
      EXPECT_EQ(grid.ScrollPosition(), 1500);
      EXPECT_EQ(grid.ListIndex(), 1510);
    }

  // Filtered to the numbers with a 1 in them (1,542 rows), from the button.
  numbers->FilterCheck().Value(true);
  numbers->ColumnMenu().ListIndex(0);
  numbers->FilterValueField().Text("1");
  numbers->LoadDataButton().Push();
  ASSERT_EQ(grid.ListCount(), 1542);
  EXPECT_EQ(grid.ScrollPosition(), 0);
  EXPECT_EQ(grid.ListIndex(), -1);
  EXPECT_EQ(grid.Cell(0, 0), "1");

  grid.ScrollPosition(900);
  ASSERT_EQ(grid.ScrollPosition(), 900);
  EXPECT_TRUE(Command("TablesLoadData"));
  EXPECT_EQ(grid.ScrollPosition(), 0);
}
