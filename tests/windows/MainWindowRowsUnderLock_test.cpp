// A details page reading its rows again, by every way the user asks for it: the Load button, Ctrl+L,
// Data > Load Data, a filter ticked and Load, a new limit and Load, a click on the table in the
// tree, a row deleted, and the reload after Commit or Rollback. Two things stop the read: another
// program holding the file (BEGIN EXCLUSIVE on a second connection), and a damaged table (garbage
// over one of its pages). A read refused at once keeps the grid and its selection; one that fails
// part way shows the rows read before the error and says which, never as the whole table. No
// message is shown (but where the rows may still show work a rollback discarded), the status line
// says why and what to do, never "Command completed successfully", and what the user does next
// reaches the file as it would have, nothing else.
#include "DetailsPageTesting.h"

#include <fstream>
#include <functional>

namespace {

// A way the user reads the page's rows again.
struct Way {
  const char* name;
  std::function<void(MainWindow&, TableDetailsScreen&)> run;
  bool deleteWaits = false;  // a row deleted on the page before waits in the transaction
  bool rolledBack = false;
  bool endsTransaction = false;  // Commit or Rollback, whose report follows what was read
  bool deletes = false;          // the way itself deletes the last line's row
};

// The last line, whose row a delete takes.
constexpr int kLastLine = 299;

// What a Commit or Rollback says after what could not be read; "" for the other ways.
std::string Did(const Way& way) {
  if (!way.endsTransaction) return "";
  if (way.deleteWaits) return way.rolledBack ? " The changes were rolled back." : " The changes were committed.";
  return way.rolledBack ? " Nothing waited to be rolled back." : " Nothing waited to be committed.";
}

class RowsUnderLockTest : public DetailsPageTest {
protected:
  // The grid's rows and its selected line.
  static std::string Showing(TableDetailsScreen& page) {
    return Shown(page) + " selected " + std::to_string(page.TableDataList().ListIndex());
  }
  std::vector<Way> Ways();
};

std::vector<Way> RowsUnderLockTest::Ways() {
  // Commit or Rollback, by the toolbar's button or the Database menu.
  auto end = [](bool commit, bool toolbar) {
    return [commit, toolbar](MainWindow& w, TableDetailsScreen&) {
      if (toolbar)
        (commit ? w.WinToolbar().CommitButton : w.WinToolbar().RollbackButton)->Push();
      else
        EXPECT_TRUE(Command(commit ? "SQLCommit" : "SQLRollback"));
    };
  };
  return {
      {"the page's Load button", [](MainWindow&, TableDetailsScreen& page) { page.LoadDataButton().Push(); }},
      {"the key Ctrl+L",
       [](MainWindow&, TableDetailsScreen& page) {
         page.TableDataList().SetFocus();
         UiEvents::Process();
         QWidget* focus = QApplication::focusWidget();
         ASSERT_TRUE(focus);
         QTest::keySequence(focus, QKeySequence("Ctrl+L"));
       }},
      {"Data > Load Data", [](MainWindow&, TableDetailsScreen&) { EXPECT_TRUE(Command("TablesLoadData")); }},
      {"a filter ticked, then Load",
       [](MainWindow&, TableDetailsScreen& page) {
         page.FilterCheck().Value(true);
         page.ColumnMenu().ListIndex(1);
         page.FilterValueField().Text("p");
         page.LoadDataButton().Push();
       }},
      {"a limit, then Load",
       [](MainWindow&, TableDetailsScreen& page) {
         page.LimitRowsCheck().Value(true);
         page.RowLimitField().Text("250");
         page.LoadDataButton().Push();
       }},
      {"a click on the table in the tree", [this](MainWindow& w, TableDetailsScreen&) { Click(w, "fruit"); }},
      {"a row deleted", [](MainWindow&, TableDetailsScreen& page) { DeleteRow(page, kLastLine); }, false, false, false,
       true},
      {"the toolbar's Commit", end(true, true), true, false, true},
      {"Database > Commit", end(true, false), true, false, true},
      {"the toolbar's Rollback", end(false, true), true, true, true},
      {"Database > Rollback", end(false, false), true, true, true},
      {"the toolbar's Commit with nothing waiting", end(true, true), false, false, true},
      {"Database > Rollback with nothing waiting", end(false, false), false, true, true},
  };
}

}  // namespace

TEST_F(RowsUnderLockTest, ARowsReadUnderAnotherProgramsLockKeepsTheGridAndSaysWhatToDo) {
  const std::string rowsLocked =
      "The rows of fruit could not be read: 5: database is locked. Another program holds the file; choose Load when "
      "it is done.";
  const std::string schemaLocked =
      "The tables and views could not be read: 5: database is locked. Another program holds the file; choose "
      "Refresh when it is done.";
  for (const Way& way : Ways()) {
    // The page's own delete holds the file until Commit or Rollback: no other program can take it.
    if (way.deletes) continue;
    SCOPED_TRACE(way.name);
    // The other program takes the file before the command, or, where the command ends the
    // transaction the page's delete opened, as the page reads its rows; taken before a Commit or
    // Rollback, the file's tables and views are what is told unread.
    const bool asRowsAreRead = way.deleteWaits;
    const bool schemaUnread = way.endsTransaction && !way.deleteWaits;
    MainWindow& w = OpenOwnFile("CREATE TABLE fruit (id INTEGER PRIMARY KEY, name TEXT);"
                                "INSERT INTO fruit VALUES (1, 'apple'), (2, 'pear'), (3, 'plum'), (4, 'fig');",
                                false);
    auto page = OpenPage(w, "fruit");
    if (!page) {
      CloseWindow(w);
      continue;
    }
    page->DetailsTab().Value(1);
    if (way.deleteWaits) DeleteRow(*page, 3);
    page->TableDataList().ListIndex(1);
    const std::string before = Showing(*page);

    SQLiteDatabase& other = Outside(mPath);
    if (!asRowsAreRead) {
      other.SQLExecute("BEGIN EXCLUSIVE");
      if (other.Error()) {
        ADD_FAILURE() << other.ErrorMessage();
        CloseWindow(w);
        continue;
      }
    } else {
      w.SqliteDB()->ObserveStatements([&other, armed = true](const std::string& sql) mutable {
        if (!armed || sql.rfind("SELECT rowid, * FROM [main].[fruit]", 0) != 0) return;
        armed = false;
        other.SQLExecute("BEGIN EXCLUSIVE");
      });
    }
    // The rows the page read while the deletion waited may still show it after a rollback: said in
    // a message and on the line, as the test below shows of every kind of work.
    const bool stillShows = way.rolledBack && way.deleteWaits;
    {
      DialogResponder responder;
      way.run(w, *page);
      UiEvents::Process();
      const std::vector<std::string> told{"The page of fruit may still show changes the rollback discarded."};
      EXPECT_EQ(responder.Messages(), stillShows ? told : std::vector<std::string>{})
          << "told on the status line, no message";
    }
    w.SqliteDB()->ObserveStatements({});
    EXPECT_TRUE(other.InTransaction()) << "the other program never held the file";
    EXPECT_EQ(Showing(*page), before);
    const std::string still =
        stillShows ? "The page of fruit may still show changes the rollback discarded, until Load. " : "";
    EXPECT_TRUE(StatusShows(w, still + (schemaUnread ? schemaLocked : rowsLocked) + Did(way)))
        << w.MainStatus().ShownText();
    other.SQLExecute("ROLLBACK");

    // The commit or rollback itself reached the file.
    EXPECT_EQ(InFile("SELECT group_concat(name) FROM fruit"),
              way.deleteWaits && !way.rolledBack ? "apple,pear,plum" : "apple,pear,plum,fig");
    page->FilterCheck().Value(false);
    page->LimitRowsCheck().Value(false);
    page->LoadDataButton().Push();
    EXPECT_EQ(Shown(*page), way.deleteWaits && !way.rolledBack ? "1|apple,2|pear,3|plum"
                                                               : "1|apple,2|pear,3|plum,4|fig");
    EXPECT_TRUE(StatusShows(w, way.deleteWaits && !way.rolledBack ? "3 rows" : "4 rows"));
    CloseWindow(w);
  }
}

// Garbage over the page of the table's first row fails every read of its rows at once; over a page
// further on, part way: the grid then holds the rows read before it, the first of the table's
// (of the filter's) in their order, and the status line says how many. The damage is written while
// the window is open, with the file's change counter moved on, as another program's write would
// leave it; the rows the window read before are no longer taken from its cache. Damage that a read
// meets inside the window's transaction (the reload after the page's own delete) makes the engine
// refuse to commit that transaction: the changes are undone and the user told, nothing written.
TEST_F(RowsUnderLockTest, ADamagedTableReadAgainShowsTheRowsReadBeforeItsErrorAndSaysWhich) {
  const std::string script =
      "PRAGMA page_size = 4096;"
      "CREATE TABLE fruit (id INTEGER PRIMARY KEY, name TEXT);"
      "INSERT INTO fruit VALUES (1, 'apple'), (2, 'pear'), (3, 'plum'), (4, 'fig');"
      "WITH RECURSIVE n(i) AS (SELECT 5 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
      " INSERT INTO fruit SELECT i, 'row ' || i || ' ' || printf('%.150c', '.') FROM n;";
  // Garbage over the page that holds the text, and the change counter moved on.
  auto damage = [](const std::string& path, const std::string& text) {
    std::string bytes = TempFolder::Read(path);
    const size_t at = bytes.find(text);
    ASSERT_NE(at, std::string::npos);
    ASSERT_GT(at / 4096, 1u) << "a page of rows, not the schema's";
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(std::streamoff(at / 4096 * 4096));
    file << std::string(4096, '\xA5');
    const unsigned counter = (unsigned char)bytes[24] << 24 | (unsigned char)bytes[25] << 16 |
                             (unsigned char)bytes[26] << 8 | (unsigned char)bytes[27];
    const unsigned next = counter + 1;
    const char moved[4] = {char(next >> 24), char(next >> 16), char(next >> 8), char(next)};
    file.seekp(24);
    file.write(moved, 4);
  };
  const std::string malformed = "11: database disk image is malformed";
  for (const bool atOnce : {true, false})
    for (const Way& way : Ways()) {
      // The delete waiting for Commit or Rollback is read again (its 50 rows) inside the
      // transaction: the lock shows these ways refused at once.
      if (atOnce && way.deleteWaits) continue;
      SCOPED_TRACE(std::string(way.name) + (atOnce ? ", damage at the first row" : ", damage part way"));
      MainWindow& w = OpenOwnFile(script, false);
      auto page = OpenPage(w, "fruit");
      if (!page) {
        CloseWindow(w);
        continue;
      }
      page->DetailsTab().Value(1);
      page->LimitRowsCheck().Value(false);
      page->LoadDataButton().Push();
      EXPECT_EQ(page->TableDataList().ListCount(), 300);
      const std::string lastRows = InFile("SELECT group_concat(id || name) FROM fruit WHERE id >= 280");

      damage(mPath, atOnce ? "apple" : "row 200 ");
      if (way.deleteWaits) {
        // Its reload clear of the damage, so that the transaction can be committed.
        page->LimitRowsCheck().Value(true);
        DeleteRow(*page, kLastLine);
        page->LimitRowsCheck().Value(false);
      }
      page->TableDataList().ListIndex(1);
      const std::string lines = Shown(*page);
      {
        DialogResponder responder;
        way.run(w, *page);
        UiEvents::Process();
        EXPECT_TRUE(responder.Shown().empty()) << "told on the status line, no message";
      }
      const int shown = page->TableDataList().ListCount();
      if (atOnce) {
        // A delete selects the row it takes, which stays on the grid as it was.
        EXPECT_EQ(Showing(*page), lines + " selected " + std::to_string(way.deletes ? kLastLine : 1));
        EXPECT_TRUE(StatusShows(w, "The rows of fruit could not be read: " + malformed + ". Choose Load to try again." +
                                       Did(way)))
            << w.MainStatus().ShownText();
      } else {
        // The rows before the damaged page, as a second connection reads them by their rowids.
        if (shown < 2) {
          ADD_FAILURE() << shown << " rows shown";
          CloseWindow(w);
          continue;
        }
        const std::string last = page->TableDataList().Cell(shown - 1, 0);
        EXPECT_LT(std::stoi(last), 200);
        const bool filtered = std::string(way.name) == "a filter ticked, then Load";
        EXPECT_EQ(Shown(*page), InFile("SELECT group_concat(id || '|' || name) FROM (SELECT * FROM fruit WHERE id < " +
                                       last + (filtered ? " AND name LIKE '%p%'" : "") +
                                       " UNION ALL SELECT * FROM fruit WHERE id = " + last + " ORDER BY 1)"));
        // A load forgets the selection; the reload after a transaction's end keeps it.
        EXPECT_EQ(page->TableDataList().ListIndex(), way.endsTransaction ? 1 : -1);
        EXPECT_TRUE(StatusShows(w, "The rows of fruit could not all be read: " + malformed +
                                       ". The grid shows only the first " + std::to_string(shown) +
                                       ". Choose Load to try again." + Did(way)))
            << w.MainStatus().ShownText();
      }
      // What the user changes on the rows shown is written, and the rows not shown are left alone;
      // where the transaction met the damage, the change is refused and the commit undone, each
      // told in a message.
      const bool undone = way.deletes;
      {
        DialogResponder responder;
        if (!atOnce) EditCell(*page, 2, 1, "PLUM");
        EXPECT_TRUE(Command("SQLCommit"));
        UiEvents::Process();
        EXPECT_EQ(responder.Shown().size(), undone ? (atOnce ? 1u : 2u) : 0u);
      }
      const bool deleted = !undone && way.deleteWaits && !way.rolledBack;
      EXPECT_EQ(InFile("SELECT group_concat(id || name) FROM fruit WHERE id >= 280"),
                deleted ? lastRows.substr(0, lastRows.rfind(',')) : lastRows);
      if (!atOnce) {
        EXPECT_EQ(InFile("SELECT name FROM fruit WHERE id = 3"), undone ? "plum" : "PLUM");
      }
      CloseWindow(w);
    }
}

// Work waits (a cell edit, a row typed and inserted, either followed by Load, an UPDATE and INSERT
// run in an SQL page and then loaded, a row deleted), the transaction ends (Rollback from the
// toolbar or the menu, ROLLBACK typed, a statement the file undoes the work with, and a Commit for
// contrast), and another program takes the file as the locks go: as the rows are read again, or
// already as the tables and views are. No line shows a discarded change as stored where the page
// knows it (the lines of its own writes are taken off); where it cannot know (rows read while the
// work waited), the line and a message say that it may still show them until Load, and the message
// of the file's undoing claims no rows read again. Once the other program lets go, editing or
// deleting a line writes only where the line shows what the file holds (read back through a second
// connection), and Load shows the file.
TEST_F(RowsUnderLockTest, DiscardedWorkNeverShowsAsStoredWhenTheRowsCannotBeReadAgain) {
  const char* schema =
      "CREATE TABLE shelf (id INTEGER PRIMARY KEY, item TEXT);"
      "INSERT INTO shelf VALUES (1, 'cup'), (2, 'jar'), (3, 'pan');"
      "CREATE TABLE codes (code TEXT UNIQUE ON CONFLICT ROLLBACK);"
      "INSERT INTO codes VALUES ('A1');";
  // Runs the SQL in the window's SQL page, brought to the front.
  auto runSql = [](MainWindow& w, const std::string& sql) {
    for (int i = 1; i < w.Tabs().tabCount(); ++i)
      if (auto editor = std::dynamic_pointer_cast<SQLEditorScreen>(w.Tabs().Screen(i))) {
        w.Tabs().value(i);
        editor->SQLCommand(sql);
        EXPECT_TRUE(Command("SQLRunSQL"));
        UiEvents::Process();
        return;
      }
    ADD_FAILURE() << "no SQL page";
  };
  struct Work {
    const char* name;
    std::function<void(MainWindow&, TableDetailsScreen&)> run;
    const char* shown;     // the page's lines once the work waits
    const char* kept;      // its lines after the discarding end
    bool knows;            // lines of the page's own writes are taken off
    bool mayShow;          // rows read while the work waited may still show it
    bool inserts = false;  // the page inserted a typed row, which waits again where the file undid it
  };
  auto typeLid = [](MainWindow&, TableDetailsScreen& page) {
    TypeNewRow(page, {"", "lid"});
    page.TableDataList().ListIndex(0);
    UiEvents::Process();
  };
  const Work works[] = {
      {"a cell edit", [](MainWindow&, TableDetailsScreen& page) { EditCell(page, 1, 1, "mug"); },
       "1|cup,2|mug,3|pan", "1|cup,3|pan", true, false},
      {"a row typed and inserted", typeLid, "1|cup,2|jar,3|pan,4|lid", "1|cup,2|jar,3|pan", true, false, true},
      {"a cell edit, then Load",
       [](MainWindow&, TableDetailsScreen& page) {
         EditCell(page, 1, 1, "mug");
         page.LoadDataButton().Push();
       },
       "1|cup,2|mug,3|pan", "1|cup,3|pan", true, true},
      {"a row typed and inserted, then Load",
       [&](MainWindow& w, TableDetailsScreen& page) {
         typeLid(w, page);
         page.LoadDataButton().Push();
       },
       "1|cup,2|jar,3|pan,4|lid", "1|cup,2|jar,3|pan", true, true, true},
      {"an UPDATE and an INSERT run in an SQL page, then Load",
       [&](MainWindow& w, TableDetailsScreen& page) {
         runSql(w, "UPDATE shelf SET item = 'mug' WHERE id = 2; INSERT INTO shelf VALUES (4, 'lid')");
         w.Tabs().value(2);
         page.LoadDataButton().Push();
       },
       "1|cup,2|mug,3|pan,4|lid", "1|cup,2|mug,3|pan,4|lid", false, true},
      {"a row deleted", [](MainWindow&, TableDetailsScreen& page) { DeleteRow(page, 1); }, "1|cup,3|pan",
       "1|cup,3|pan", false, true},
  };
  enum class End { ToolbarRollback, MenuRollback, RollbackTyped, UndoneByTheFile, ToolbarCommit };
  const std::pair<const char*, End> ends[] = {
      {"the toolbar's Rollback", End::ToolbarRollback},
      {"Database > Rollback", End::MenuRollback},
      {"ROLLBACK typed", End::RollbackTyped},
      {"a statement the file undoes the work with", End::UndoneByTheFile},
      {"the toolbar's Commit", End::ToolbarCommit},
  };
  // Where the other program takes the file: the statement after the end that it refuses.
  const std::pair<const char*, const char*> takes[] = {
      {"as the rows are read", "SELECT rowid, * FROM [main].[shelf]"},
      {"as the tables and views are read", "SELECT * FROM sqlite_master"},
  };
  for (const Work& work : works)
    for (const auto& [endName, end] : ends)
      for (const auto& [takenName, taken] : takes) {
        const std::string name = std::string(work.name) + ", " + endName + ", " + takenName;
        SCOPED_TRACE(name);
        MainWindow& w = OpenOwnFile(schema, false);
        EXPECT_TRUE(Command("SQLAddSQLEditor"));
        auto page = OpenPage(w, "shelf");
        if (!page) {
          CloseWindow(w);
          continue;
        }
        page->DetailsTab().Value(1);
        work.run(w, *page);
        EXPECT_EQ(StoredLines(*page), work.shown);

        // The end, and the other program taking the file at the statement after it.
        SQLiteDatabase& other = Outside(mPath);
        const std::string endStatement = end == End::ToolbarCommit     ? "COMMIT"
                                         : end == End::UndoneByTheFile ? "INSERT INTO codes"
                                                                       : "ROLLBACK";
        w.SqliteDB()->ObserveStatements([&, ended = false, armed = true](const std::string& sql) mutable {
          if (!ended) {
            ended = sql.rfind(endStatement, 0) == 0;
            return;
          }
          if (!armed || sql.rfind(taken, 0) != 0) return;
          armed = false;
          other.SQLExecute("BEGIN EXCLUSIVE");
        });
        DialogResponder told;
        switch (end) {
          case End::ToolbarRollback: w.WinToolbar().RollbackButton->Push(); break;
          case End::MenuRollback: EXPECT_TRUE(Command("SQLRollback")); break;
          case End::RollbackTyped: runSql(w, "ROLLBACK"); break;
          case End::UndoneByTheFile: runSql(w, "INSERT INTO codes VALUES ('A1')"); break;
          case End::ToolbarCommit: w.WinToolbar().CommitButton->Push(); break;
        }
        UiEvents::Process(200);
        w.SqliteDB()->ObserveStatements({});
        EXPECT_TRUE(other.InTransaction()) << "the other program never held the file";
        EXPECT_FALSE(w.SqliteDB()->InTransaction());

        const bool committed = end == End::ToolbarCommit;
        const std::string by = end == End::UndoneByTheFile ? "the file undid" : "the rollback discarded";
        const std::string line = w.MainStatus().ShownText();
        auto says = [&](const std::string& part) { return line.find(part) != std::string::npos; };
        int toldShown = 0;
        for (const DialogRequest& shown : told.Shown())
          if (shown.message.find("may still show") != std::string::npos) {
            ++toldShown;
            EXPECT_EQ(shown.message, "The page of shelf may still show changes " + by + ".");
            EXPECT_NE(shown.explanation.find("could not be read: 5: database is locked."), std::string::npos)
                << shown.explanation;
            EXPECT_NE(shown.explanation.find("Until Load reads its rows again"), std::string::npos)
                << shown.explanation;
          }
        EXPECT_EQ(toldShown, !committed && work.mayShow ? 1 : 0);
        // The file's undoing is told in a message of its own, which claims no rows read again.
        int toldUndone = 0;
        for (const DialogRequest& shown : told.Shown())
          if (shown.message.find("were undone by the file") != std::string::npos) {
            ++toldUndone;
            EXPECT_EQ(shown.explanation.find("are read again"), std::string::npos) << shown.explanation;
            EXPECT_NE(shown.explanation.find("could not all be read again"), std::string::npos) << shown.explanation;
          }
        EXPECT_EQ(toldUndone, end == End::UndoneByTheFile ? 1 : 0);
        EXPECT_EQ(says("The page of shelf no longer shows the lines of changes " + by + "."),
                  !committed && work.knows && !work.mayShow)
            << line;
        EXPECT_EQ(says("The page of shelf may still show changes " + by + ", until Load."), !committed && work.mayShow)
            << line;
        EXPECT_TRUE(says(committed ? "The changes were committed." : "")) << line;
        EXPECT_FALSE(says("Command completed successfully")) << line;
        EXPECT_EQ(StoredLines(*page), committed ? work.shown : work.kept);
        // A row typed and inserted that the file undid waits again as typed; it is taken away here.
        const bool typedAgain = end == End::UndoneByTheFile && work.inserts;
        EXPECT_EQ(TypedLine(*page), typedAgain ? "|lid" : "");
        EXPECT_EQ(says("The row typed in shelf was undone by the file and waits on its page again, as typed."),
                  typedAgain)
            << line;
        if (typedAgain) {
          page->TableDataList().ListIndex(page->TableDataList().LastIndex());
          page->DataActionBar().RemoveButtonPressed();
        }
        other.SQLExecute("ROLLBACK");
        const std::string file = committed ? std::string(work.shown) : "1|cup,2|jar,3|pan";
        EXPECT_EQ(FileRows("shelf"), file);

        // A line that still shows a discarded change is never written through: an edit of the
        // line of row 2 is written only where the line shows what the file holds, and a delete of
        // the line of row 4 deletes only a row the file holds.
        PageOf(w, "shelf");
        std::string expected = file;
        for (int row = 0; row < page->TableDataList().ListCount(); ++row) {
          const std::string shownLine = Line(page->TableDataList(), row);
          if (shownLine.rfind("2|", 0) != 0) continue;
          DialogResponder refused;
          EditCell(*page, row, 1, "bowl");
          UiEvents::Process(50);
          if (("," + file + ",").find("," + shownLine + ",") != std::string::npos) {
            expected.replace(expected.find(shownLine), shownLine.size(), "2|bowl");
            EXPECT_TRUE(refused.Shown().empty());
          } else {
            EXPECT_EQ(refused.Messages(), std::vector<std::string>{
                                              "The change typed into a cell of shelf (column item) was not written."});
          }
          break;
        }
        for (int row = 0; row < page->TableDataList().ListCount(); ++row)
          if (Line(page->TableDataList(), row).rfind("4|", 0) == 0) {
            if (expected.find(",4|") != std::string::npos) expected.erase(expected.find(",4|"));
            DeleteRow(*page, row);
            break;
          }
        w.WinToolbar().CommitButton->Push();
        UiEvents::Process();
        EXPECT_EQ(FileRows("shelf"), expected);
        page->LoadDataButton().Push();
        EXPECT_EQ(Shown(*page), expected);
        CloseWindow(w);
      }
}
