// What the user typed on a details page and the file did not take is never lost unsaid. A table
// renamed by SQL run in a page keeps its typed row, which the next Commit writes into it under
// its new name (also when two tables swap their names, when a ROLLBACK TO undoes the rename, and
// when a drop moves a newcomer onto the renamed table's root page); the rename dialog and the
// table designer take a typed row and an open edit along too. A table dropped takes the row with
// it and the status line says so. A cell edit still open at Commit or at the window's close that
// the file refuses is told in a message, what and why, and the commit's report says it. A key
// typed into a new row is written as typed. The notes name what was lost and where first, and fit
// the status line at the window's default size. Real window, real clicks and commands; the file is
// read back through a second connection.
#include "DetailsPageTesting.h"

#include "windows/RenameTableWindow.h"
#include "windows/TableDesignerWindow.h"

using UnwrittenWorkTest = TagsFileTest;

// SQL run in a page renames the table of a page on which a row is typed: the page follows its
// table to the new name with the row still waiting, unwritten, whether the run committed or not.
// The window's Commit then writes the row into the renamed table (whose trigger counts it), never
// into a new table of the old name; its Rollback discards the row, and takes a rename it held back.
TEST_F(UnwrittenWorkTest, ATypedRowFollowsItsTableToItsNewName) {
  struct Case {
    const char* sql;
    const char* newName;
    bool commits;   // the run commits, whatever the automatic commit
    bool newTable;  // a new table takes the old name
  };
  const Case cases[] = {
      {"ALTER TABLE tags RENAME TO labels; COMMIT", "labels", true, false},
      {"ALTER TABLE tags RENAME TO labels", "labels", false, false},
      {"ALTER TABLE tags RENAME TO labels; CREATE TABLE tags (name TEXT, note TEXT); COMMIT", "labels", true, true},
      {"ALTER TABLE tags RENAME TO labels; CREATE TABLE tags (name TEXT, note TEXT)", "labels", false, true},
      // The engine takes a new letter case only by way of another name.
      {"ALTER TABLE tags RENAME TO step; ALTER TABLE step RENAME TO TAGS", "TAGS", false, false},
  };
  for (const Case& c : cases)
    for (bool autoCommit : {false, true})
      for (bool commit : {true, false}) {
        SCOPED_TRACE(std::string(c.sql) + (autoCommit ? ", automatic commit" : "") + (commit ? ", Commit" : ", Rollback"));
        MainWindow& w = OpenNewFile(autoCommit);
        auto tags = OpenPage(w, "tags");
        if (!tags) {
          CloseWindow(w);
          continue;
        }
        TypeNewRow(*tags, {"z", "typed"});

        RunInSqlPage(w, c.sql);
        const bool committed = c.commits || autoCommit;
        const std::string newName = c.newName;
        EXPECT_EQ(w.SqliteDB()->InTransaction(), !committed);
        EXPECT_EQ(w.Tabs().caption(1), newName);
        EXPECT_EQ(tags->Table()->Name, newName);
        EXPECT_EQ(Shown(*tags), "a|old,b|kept,c|third,z|typed") << "the row waits, the last, with its text";
        EXPECT_EQ(Stored("counts", "added"), "0") << "nothing was inserted";
        EXPECT_TRUE(StatusShows(w, committed ? "The row typed in " + newName +
                                                   " was not in the commit and waits on its page. No rows found"
                                             : "No rows found"));

        EndTransaction(w, Route::Toolbar, commit);
        EXPECT_FALSE(w.SqliteDB()->InTransaction());
        if (commit) {
          EXPECT_EQ(Stored(newName, "name || '|' || note"), "a|old,b|kept,c|third,z|typed");
          EXPECT_EQ(Stored("counts", "added"), "1") << "the renamed table's trigger ran";
          if (c.newTable) {
            EXPECT_EQ(InFile("SELECT count(*) FROM tags"), "0") << "nothing went into the new table";
          }
          EXPECT_EQ(Shown(*tags), "a|old,b|kept,c|third,z|typed");
          EXPECT_TRUE(StatusShows(w, "Command completed successfully"));
        } else {
          // A rename the rollback undid takes the page back to the old name.
          const std::string name = committed ? newName : "tags";
          EXPECT_EQ(w.Tabs().caption(1), name);
          EXPECT_EQ(tags->Table()->Name, name);
          EXPECT_EQ(Stored(name, "name || '|' || note"), "a|old,b|kept,c|third");
          EXPECT_EQ(Shown(*tags), "a|old,b|kept,c|third");
          EXPECT_TRUE(StatusShows(w, "The row typed in " + name + " was discarded by the rollback, never written. " +
                                         (committed ? "Nothing waited to be rolled back." : "The changes were rolled back.")))
              << w.MainStatus().ShownText();
        }
        CloseWindow(w);
        EXPECT_EQ(Stored("counts", "added"), commit ? "1" : "0") << "closing wrote nothing more";
      }
}

// A run that renames the table and then fails is undone whole, by a rollback or (inside work left
// waiting) back to its savepoint: the page stays on its table with its row, also when a later run
// makes a table of the name the undone rename had given.
TEST_F(UnwrittenWorkTest, ARenameUndoneWithItsFailedRunLeavesThePageOnItsTable) {
  for (bool workWaiting : {false, true}) {
    SCOPED_TRACE(workWaiting ? "inside work left waiting" : "nothing waiting");
    MainWindow& w = OpenNewFile(false);
    auto tags = OpenPage(w, "tags");
    if (!tags) {
      CloseWindow(w);
      continue;
    }
    if (workWaiting) DeleteRow(*tags, 1);
    TypeNewRow(*tags, {"z", "typed"});

    RunInSqlPage(w, "ALTER TABLE tags RENAME TO labels; SELECT * FROM nowhere");
    EXPECT_TRUE(StatusShows(w, std::string("1: no such table: nowhere, in the statement at line 1; the statement before "
                                           "it was undone") +
                                   (workWaiting ? "; what waited before this run still waits for Commit" : "")))
        << w.MainStatus().ShownText();
    RunInSqlPage(w, "CREATE TABLE labels (name TEXT, note TEXT); COMMIT");
    EXPECT_EQ(w.Tabs().caption(1), "tags");
    EXPECT_EQ(tags->Table()->Name, "tags");
    const std::string before = workWaiting ? "a|old,c|third" : "a|old,b|kept,c|third";
    EXPECT_EQ(Shown(*tags), before + ",z|typed");

    w.WinToolbar().CommitButton->Push();
    EXPECT_EQ(Stored("tags", "name || '|' || note"), before + ",z|typed");
    EXPECT_EQ(InFile("SELECT count(*) FROM labels"), "0");
    CloseWindow(w);
  }
}

// A table dropped under a page on which a row is typed takes the row with it: the tab closes and
// the status line says that the row went with its table, never written. A drop still inside the
// transaction leaves the page until the commit, whose insert of the row is refused and told.
TEST_F(UnwrittenWorkTest, ATypedRowGoesWithItsDroppedTableAndSaysSo) {
  enum class How { SqlPage, Menu };
  struct Case {
    How how;
    const char* sql;
    bool autoCommit;
    bool commitNeeded;  // the drop waits in the transaction until the window's Commit
  };
  const Case cases[] = {
      {How::SqlPage, "DROP TABLE tags; COMMIT", false, false},
      {How::SqlPage, "DROP TABLE tags; COMMIT", true, false},
      {How::SqlPage, "DROP TABLE tags", true, false},
      {How::SqlPage, "DROP TABLE tags", false, true},
      {How::Menu, "", false, false},
      // Renamed away and dropped, no table of its name made again: nothing for the page to stay on.
      {How::SqlPage, "ALTER TABLE tags RENAME TO old_tags; DROP TABLE old_tags; COMMIT", false, false},
      {How::SqlPage, "ALTER TABLE tags RENAME TO old_tags; DROP TABLE old_tags", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.how == How::Menu ? "Database > Drop" : c.sql) + (c.autoCommit ? ", automatic commit" : ""));
    MainWindow& w = OpenNewFile(c.autoCommit);
    auto tags = OpenPage(w, "tags");
    if (!tags) {
      CloseWindow(w);
      continue;
    }
    TypeNewRow(*tags, {"z", "typed"});
    DialogResponder responder;  // "Drop table", and whatever is told

    // The window's own drop reads the schema again at once, and reports nothing else.
    std::string report;
    if (c.how == How::Menu) {
      EXPECT_TRUE(Command("TablesDropTable"));
    } else {
      RunInSqlPage(w, c.sql);
      report = " No rows found";
    }
    if (c.commitNeeded) {
      // The page stays while the drop is not in the file, and its row with it.
      if (c.how == How::SqlPage) {
        EXPECT_EQ(TabCaptions(w), (std::vector<std::string>{"Database", "tags", "SQL Editor 1"}));
      }
      w.WinToolbar().CommitButton->Push();
      EXPECT_EQ(responder.Messages().back(), "The row typed in tags was not written.");
      EXPECT_EQ(responder.Shown().back().explanation.rfind("tags DB Error: 1: no such table: main.tags\n", 0), 0u);
      report = " The changes were committed.";
    }
    const std::vector<std::string> left = c.how == How::Menu ? std::vector<std::string>{"Database"}
                                                              : std::vector<std::string>{"Database", "SQL Editor 1"};
    EXPECT_EQ(TabCaptions(w), left);
    EXPECT_TRUE(StatusShows(w, "The row typed in tags went with its table, never written." + report));
    w.WinToolbar().CommitButton->Push();
    EXPECT_EQ(InFile("SELECT count(*) FROM sqlite_master WHERE name IN ('tags', 'old_tags')"), "0");
    EXPECT_EQ(Stored("counts", "added"), "0");
    CloseWindow(w);
  }
}

// A stored cell's edit still open when the user commits or closes the window, which the file
// refuses (a CHECK; the row changed or deleted by another program since it was shown): nothing is
// written, a message says what was not written and why, the cell shows what the file holds, and
// the status line tells the refusal beside the commit's report.
TEST_F(UnwrittenWorkTest, ACellEditRefusedAtCommitOrCloseIsToldWhatAndWhy) {
  enum class End { Toolbar, Menu, Close };
  struct Refusal {
    const char* what;
    const char* typed;
    const char* outside;  // what another program does meanwhile
    const char* why;
    const char* stored;
  };
  const Refusal refusals[] = {
      {"a CHECK", "-1", "", "19: CHECK constraint failed: qty > 0", "a|1,b|2"},
      {"a row changed elsewhere", "5", "UPDATE items SET qty = 7 WHERE name = 'a'",
       "This row has changed in items since it was shown: nothing was written. Load the rows again to see it as it is.",
       "a|7,b|2"},
      {"a row deleted elsewhere", "5", "DELETE FROM items WHERE name = 'a'",
       "The row is no longer in items: nothing was written.", "b|2"},
  };
  for (const Refusal& r : refusals)
    for (End end : {End::Toolbar, End::Menu, End::Close})
      for (bool autoCommit : {false, true}) {
        SCOPED_TRACE(std::string(r.what) + (end == End::Toolbar ? ", toolbar" : end == End::Menu ? ", menu" : ", close") +
                     (autoCommit ? ", automatic commit" : ""));
        MainWindow& w = OpenOwnFile("CREATE TABLE items (name TEXT, qty INTEGER CHECK (qty > 0));"
                                    "INSERT INTO items VALUES ('a', 1), ('b', 2);",
                                    autoCommit);
        auto items = OpenPage(w, "items");
        if (!items) {
          CloseWindow(w);
          continue;
        }
        DoubleClickCell(*items, 0, 1);
        if (!CellEditor(*items)) {
          ADD_FAILURE() << "no cell editor";
          CloseWindow(w);
          continue;
        }
        CellEditor(*items)->setText(r.typed);
        if (*r.outside) Outside(mPath).SQLExecute(r.outside);

        DialogResponder responder;
        if (end == End::Toolbar)
          w.WinToolbar().CommitButton->Push();
        else if (end == End::Menu)
          EXPECT_TRUE(Command("SQLCommit"));
        else
          w.Close();
        EXPECT_EQ(responder.Messages(),
                  std::vector<std::string>{"The change typed into a cell of items (column qty) was not written."});
        EXPECT_EQ(responder.Shown().empty() ? "" : responder.Shown()[0].explanation, r.why);
        EXPECT_EQ(Stored("items", "name || '|' || qty"), r.stored);
        if (end == End::Close) {
          EXPECT_TRUE(w.IsClosed()) << "nothing is left to keep the window for";
          continue;
        }
        EXPECT_EQ(Shown(*items), r.stored);
        // What the Commit did comes after the refusal, never as a bare success beside it.
        EXPECT_TRUE(StatusShows(w, "The cell edit in items was refused by the file, never written. Nothing waited to "
                                   "be committed."))
            << w.MainStatus().ShownText();
        CloseWindow(w);
        EXPECT_EQ(Stored("items", "name || '|' || qty"), r.stored);
      }
}

// At the window's default size the status line shows a note whole, what was lost and where first,
// and the pixels show its end; a note longer than the line (two pages', a long table name) is cut
// with a mark at its end, and the line's help tag holds it whole.
TEST_F(UnwrittenWorkTest, TheNotesFitTheStatusLineAtTheDefaultSizeOrAreShownWholeWhereCut) {
  struct Case {
    const char* what;
    std::vector<const char*> rowsIn;   // tables with a row typed
    std::vector<const char*> editsIn;  // tables with a cell edit open
    std::string note;
    bool fits;
  };
  const Case cases[] = {
      {"a row", {"Genre"}, {}, "The row typed in Genre was discarded by the rollback, never written.", true},
      {"a cell edit", {}, {"Genre"}, "The cell edit in Genre was discarded by the rollback, never written.", true},
      {"two pages",
       {"Genre"},
       {"Album"},
       "The row typed in Genre and the cell edit in Album were discarded by the rollback, never written.",
       false},
      {"a long table name",
       {"Invoices of the second quarter, corrected"},
       {},
       "The row typed in Invoices of the second quarter, corrected was discarded by the rollback, never written.",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MainWindow& w = OpenOwnFile("CREATE TABLE Genre (GenreId INTEGER PRIMARY KEY, Name TEXT);"
                                "INSERT INTO Genre (Name) VALUES ('Rock'), ('Jazz');"
                                "CREATE TABLE Album (AlbumId INTEGER PRIMARY KEY, Title TEXT);"
                                "INSERT INTO Album (Title) VALUES ('a');"
                                "CREATE TABLE \"Invoices of the second quarter, corrected\" (Total REAL);",
                                false);
    // A case that cannot go on ends here alone; its window closes for the next.
    [&] {
      ASSERT_EQ(w.Width(), 773);
      ASSERT_EQ(w.MainStatus().Width(), 773) << "the window's default size";
      // One editor is open at a time: a typed row's ends as another page comes to the front, and
      // the row waits.
      for (const char* table : c.rowsIn) {
        auto page = OpenPage(w, table);
        ASSERT_TRUE(page);
        TypeNewRow(*page, {"", "typed"});
      }
      for (const char* table : c.editsIn) {
        auto page = OpenPage(w, table);
        ASSERT_TRUE(page);
        DoubleClickCell(*page, 0, 1);
        ASSERT_TRUE(CellEditor(*page));
        CellEditor(*page)->setText("edited");
      }

      EXPECT_TRUE(Command("SQLRollback"));
      // Nothing was written before the rollback: it says so after the note, never the bare success.
      const std::string shown = c.note + " Nothing waited to be rolled back.";
      EXPECT_EQ(w.MainStatus().ShownText(), shown);
      EXPECT_TRUE(StatusDrawnAs(w, shown));
      EXPECT_EQ(w.MainStatus().HelpTag(), c.fits ? "" : shown);
      if (c.fits) {
        EXPECT_FALSE(StatusDrawnAs(w, c.note + " Nothing waited to be rolled back!")) << "the pixels show the end";
      }
    }();
    w.Close();
  }
}

// Two tables swap their names in one SQL run: the schema's text reads as before, but each page
// follows its own table to its new name with the row typed on it, and the window's Commit writes
// each row into the table it was typed for.
TEST_F(UnwrittenWorkTest, TwoTablesThatSwapTheirNamesEachKeepTheRowTypedForThem) {
  for (bool autoCommit : {false, true}) {
    SCOPED_TRACE(autoCommit ? "automatic commit" : "no automatic commit");
    MainWindow& w = OpenOwnFile("CREATE TABLE \"a\" (name TEXT, note TEXT); CREATE TABLE \"b\" (name TEXT, note TEXT);"
                                "INSERT INTO a VALUES ('first of a', '-'); INSERT INTO b VALUES ('first of b', '-');",
                                autoCommit);
    auto a = OpenPage(w, "a");
    if (!a) {
      CloseWindow(w);
      continue;
    }
    TypeNewRow(*a, {"typed for a", "x"});
    auto b = OpenPage(w, "b");
    if (!b) {
      CloseWindow(w);
      continue;
    }
    TypeNewRow(*b, {"typed for b", "y"});
    // The schema as the window compares it: each object's name and text, in name order.
    const char* schemaText =
        "SELECT group_concat(name || ':' || sql, ';') FROM (SELECT * FROM sqlite_master ORDER BY name)";
    const std::string schema = Scalar(*w.SqliteDB(), schemaText);

    RunInSqlPage(w, "ALTER TABLE a RENAME TO t; ALTER TABLE b RENAME TO a; ALTER TABLE t RENAME TO b");
    EXPECT_EQ(Scalar(*w.SqliteDB(), schemaText), schema) << "the schema's text is as it was";
    EXPECT_EQ(TabCaptions(w), (std::vector<std::string>{"Database", "b", "a", "SQL Editor 1"}));
    EXPECT_EQ(a->Table()->Name, "b");
    EXPECT_EQ(b->Table()->Name, "a");
    EXPECT_EQ(Shown(*a), "first of a|-,typed for a|x");
    EXPECT_EQ(Shown(*b), "first of b|-,typed for b|y");
    EXPECT_TRUE(StatusShows(w, autoCommit ? "The row typed in b and the row typed in a were not in the commit and "
                                            "wait on their pages. No rows found"
                                          : "No rows found"));

    w.WinToolbar().CommitButton->Push();
    EXPECT_EQ(InFile("SELECT group_concat(name || '|' || note, ',') FROM b"), "first of a|-,typed for a|x");
    EXPECT_EQ(InFile("SELECT group_concat(name || '|' || note, ',') FROM a"), "first of b|-,typed for b|y");
    EXPECT_TRUE(StatusShows(w, "Command completed successfully"));
    CloseWindow(w);
    EXPECT_EQ(InFile("SELECT (SELECT count(*) FROM a) || ',' || (SELECT count(*) FROM b)"), "2,2");
  }
}

// A rename that a ROLLBACK TO its savepoint undoes (fires no rollback of the transaction): the page
// that followed the rename comes back to its table with its row, which the Commit writes there,
// with or without the savepoint released, in one run or two; in one run also inside work already
// waiting (a run there has a savepoint of its own, whose end ends the user's savepoints in it).
TEST_F(UnwrittenWorkTest, ARenameUndoneBackToASavepointLeavesThePageOnItsTableWithItsRow) {
  struct Case {
    const char* rename;  // the first run: the tab follows the rename
    const char* undo;    // "" when the first run undoes it itself
  };
  const Case cases[] = {
      {"SAVEPOINT s; ALTER TABLE tags RENAME TO c", "ROLLBACK TO s"},
      {"SAVEPOINT s; ALTER TABLE tags RENAME TO c", "ROLLBACK TO s; RELEASE s"},
      {"SAVEPOINT s; ALTER TABLE tags RENAME TO c", "ROLLBACK TRANSACTION TO SAVEPOINT S"},
      {"SAVEPOINT s; ALTER TABLE tags RENAME TO c; ROLLBACK TO s; RELEASE s", ""},
  };
  for (const Case& c : cases)
    for (bool workWaiting : {false, true}) {
      if (workWaiting && *c.undo) continue;
      SCOPED_TRACE(std::string(c.rename) + "; " + c.undo + (workWaiting ? ", inside work left waiting" : ""));
      MainWindow& w = OpenNewFile(false);
      auto tags = OpenPage(w, "tags");
      if (!tags) {
        CloseWindow(w);
        continue;
      }
      if (workWaiting) DeleteRow(*tags, 1);
      TypeNewRow(*tags, {"z", "typed"});
      const std::string before = workWaiting ? "a|old,c|third" : "a|old,b|kept,c|third";

      RunInSqlPage(w, c.rename);
      if (*c.undo) {
        EXPECT_EQ(w.Tabs().caption(1), "c") << "the tab followed the rename";
        RunInSqlPage(w, c.undo);
      }
      EXPECT_EQ(TabCaptions(w)[1], "tags");
      EXPECT_EQ(tags->Table()->Name, "tags");
      EXPECT_EQ(Shown(*tags), before + ",z|typed");

      DialogResponder responder;
      w.WinToolbar().CommitButton->Push();
      EXPECT_EQ(responder.Messages(), std::vector<std::string>{});
      EXPECT_TRUE(StatusShows(w, "Command completed successfully"));
      EXPECT_EQ(Stored("tags", "name || '|' || note"), before + ",z|typed");
      EXPECT_EQ(Stored("counts", "added"), "1");
      EXPECT_EQ(InFile("SELECT count(*) FROM sqlite_master WHERE name = 'c'"), "0");
      CloseWindow(w);
    }
}

// In a file that gives back its free pages at once (auto_vacuum = FULL) a drop moves pages: after
// a rename, the drop of another table and a new table under the old name, the newcomer has the
// renamed table's root page. The page follows the rename, not the root page.
TEST_F(UnwrittenWorkTest, APageFollowsItsRenamedTableNotANewcomerOnItsRootPage) {
  for (bool autoCommit : {false, true}) {
    SCOPED_TRACE(autoCommit ? "automatic commit" : "no automatic commit");
    MainWindow& w = OpenOwnFile("PRAGMA auto_vacuum = FULL; CREATE TABLE x (v); CREATE TABLE a (name TEXT, note TEXT);"
                                "INSERT INTO x VALUES (1); INSERT INTO a VALUES ('kept', 'row');",
                                autoCommit);
    auto a = OpenPage(w, "a");
    if (!a) {
      CloseWindow(w);
      continue;
    }
    TypeNewRow(*a, {"z", "typed"});
    const std::string root = Scalar(*w.SqliteDB(), "SELECT rootpage FROM sqlite_master WHERE name = 'a'");

    RunInSqlPage(w, "ALTER TABLE a RENAME TO old_a; DROP TABLE x; CREATE TABLE a (name TEXT, note TEXT)");
    EXPECT_EQ(Scalar(*w.SqliteDB(), "SELECT rootpage FROM sqlite_master WHERE name = 'a'"), root)
        << "the newcomer took the root page";
    EXPECT_EQ(w.Tabs().caption(1), "old_a");
    EXPECT_EQ(a->Table()->Name, "old_a");
    EXPECT_EQ(Shown(*a), "kept|row,z|typed");

    w.WinToolbar().CommitButton->Push();
    EXPECT_EQ(InFile("SELECT group_concat(name || '|' || note, ',') FROM old_a"), "kept|row,z|typed");
    EXPECT_EQ(InFile("SELECT count(*) FROM a"), "0");
    CloseWindow(w);
  }
}

// A key typed into a new row's INTEGER PRIMARY KEY is written as typed; one already taken, or a
// text the key cannot hold, is refused and told as any refused row is, and the row waits on its
// page; an empty key cell is left to the engine.
TEST_F(UnwrittenWorkTest, AKeyTypedIntoANewRowIsWrittenAsTyped) {
  struct Case {
    const char* key;
    const char* stored;   // the file's rows afterwards
    const char* refused;  // why, as the message tells it; "" when the row went in
  };
  const Case cases[] = {
      {"6", "1|Rock,2|Jazz,6|Blues", ""},
      {"-5", "-5|Blues,1|Rock,2|Jazz", ""},
      {"", "1|Rock,2|Jazz,3|Blues", ""},
      {"1", "1|Rock,2|Jazz", "Genre DB Error: 19: UNIQUE constraint failed: Genre.GenreId"},
      {"abc", "1|Rock,2|Jazz", "Genre DB Error: 20: datatype mismatch"},
  };
  for (const Case& c : cases)
    for (bool autoCommit : {false, true}) {
      SCOPED_TRACE(std::string("key \"") + c.key + "\"" + (autoCommit ? ", automatic commit" : ""));
      MainWindow& w = OpenOwnFile("CREATE TABLE Genre (GenreId INTEGER PRIMARY KEY, Name TEXT);"
                                  "INSERT INTO Genre (Name) VALUES ('Rock'), ('Jazz');",
                                  autoCommit);
      auto genre = OpenPage(w, "Genre");
      if (!genre) {
        CloseWindow(w);
        continue;
      }
      TypeNewRow(*genre, {c.key, "Blues"});

      DialogResponder responder;
      w.WinToolbar().CommitButton->Push();
      EXPECT_EQ(InFile("SELECT group_concat(GenreId || '|' || Name, ',') FROM (SELECT * FROM Genre ORDER BY GenreId)"),
                c.stored);
      if (*c.refused) {
        EXPECT_EQ(responder.Messages(), std::vector<std::string>{"The row typed in Genre was not written."});
        EXPECT_EQ(responder.Shown()[0].explanation, std::string(c.refused) + "\nThe row waits on its line as typed.");
        EXPECT_EQ(Shown(*genre), std::string("1|Rock,2|Jazz,") + c.key + "|Blues") << "the row waits on its page";
        // The user gives it up: it leaves the grid unwritten.
        genre->TableDataList().ListIndex(genre->TableDataList().LastIndex());
        genre->DataActionBar().RemoveButtonPressed();
      } else {
        EXPECT_EQ(responder.Messages(), std::vector<std::string>{});
        EXPECT_EQ(Shown(*genre), c.stored) << "the page shows the rows as stored, the key as written";
      }
      CloseWindow(w);
      EXPECT_EQ(InFile("SELECT count(*) FROM Genre"), *c.refused ? "2" : "3");
    }
}

// A rename made through the window's own dialogs, the rename dialog (from the tree's object menu)
// and the table designer (Database > Alter Table), while a row is typed on the table's page or one
// of its cells is being edited: the page follows its table to its new name, and what was typed
// reaches that table.
TEST_F(UnwrittenWorkTest, TheRenameDialogAndTheTableDesignerTakeATypedRowAndAnOpenEditAlong) {
  enum class Dialog { Rename, Designer };
  for (Dialog dialog : {Dialog::Rename, Dialog::Designer})
    for (bool typedRow : {true, false})
      for (bool autoCommit : {false, true}) {
        SCOPED_TRACE(std::string(dialog == Dialog::Rename ? "the rename dialog" : "the table designer") +
                     (typedRow ? ", a typed row" : ", an open edit") + (autoCommit ? ", automatic commit" : ""));
        MainWindow& w = OpenNewFile(autoCommit);
        auto tags = OpenPage(w, "tags");
        if (!tags) {
          CloseWindow(w);
          continue;
        }
        if (typedRow) {
          TypeNewRow(*tags, {"z", "typed"});
        } else {
          DoubleClickCell(*tags, 1, 1);
          if (!CellEditor(*tags)) {
            ADD_FAILURE() << "no cell editor";
            CloseWindow(w);
            continue;
          }
          CellEditor(*tags)->setText("edited");
        }

        DialogResponder responder;
        if (dialog == Dialog::Rename) {
          AnswerMenus("Rename tags...");
          WhenShown<RenameTableWindow>([&](RenameTableWindow& s) {
            Type(s.NameField, "labels");
            Return(s.NameField);
          });
          RightClick(w, "tags");
        } else {
          WhenShown<TableDesignerWindow>([&](TableDesignerWindow& s) {
            s.TableNameField.Text("labels");
            UiEvents::Click(s.OKCancelControl1.RightButton(), 5, 5);
          });
          EXPECT_TRUE(Command("TablesAlterTable"));
        }
        UiEvents::Process();
        EXPECT_EQ(responder.Messages(), std::vector<std::string>{});
        EXPECT_EQ(TabCaptions(w), (std::vector<std::string>{"Database", "labels"}));
        EXPECT_EQ(tags->Table()->Name, "labels");
        const std::string typed = typedRow ? "a|old,b|kept,c|third,z|typed" : "a|old,b|edited,c|third";
        EXPECT_EQ(Shown(*tags), typed);

        w.WinToolbar().CommitButton->Push();
        EXPECT_EQ(responder.Messages(), std::vector<std::string>{});
        EXPECT_EQ(Stored("labels", "name || '|' || note"), typed);
        EXPECT_EQ(Stored("counts", "added"), typedRow ? "1" : "0") << "the renamed table's trigger counted the row";
        EXPECT_EQ(InFile("SELECT count(*) FROM sqlite_master WHERE name = 'tags'"), "0");
        CloseWindow(w);
        EXPECT_EQ(Stored("labels", "name || '|' || note"), typed);
      }
}
