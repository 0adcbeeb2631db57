// Another program holding the file (BEGIN EXCLUSIVE on a second connection) while a details page
// reads its rows again, by every way the user asks for it: the Load button, Ctrl+L, Data > Load
// Data, a filter ticked and Load, and the reload after Commit or Rollback (the other program taking
// the file as the rows are read, after the commit and the schema's read). The grid keeps its rows
// and its selection, no message is shown, and the status line says why and what to do, never
// "Command completed successfully". Taken before a Commit or Rollback, the file's tables and views
// are what is told unread. Once the other program lets go, Load shows the rows the file holds.
#include "DetailsPageTesting.h"

#include <functional>

namespace {

class RowsUnderLockTest : public DetailsPageTest {
protected:
  // The grid's rows and its selected line.
  static std::string Showing(TableDetailsScreen& page) {
    return Shown(page) + " selected " + std::to_string(page.TableDataList().ListIndex());
  }
};

}  // namespace

TEST_F(RowsUnderLockTest, ARowsReadUnderAnotherProgramsLockKeepsTheGridAndSaysWhatToDo) {
  const std::string rowsLocked =
      "The rows of fruit could not be read: 5: database is locked. Another program holds the file; choose Load when "
      "it is done.";
  const std::string schemaLocked =
      "The tables and views could not be read: 5: database is locked. Another program holds the file; choose "
      "Refresh when it is done.";
  // When the other program takes the file: before the command, or as the page reads its rows.
  enum class Taken { Before, AsRowsAreRead };
  struct Way {
    const char* name;
    std::function<void(MainWindow&, TableDetailsScreen&)> run;
    Taken taken;
    bool deleteWaits;  // a row deleted on the page waits in the transaction
    bool rolledBack;
    bool schemaUnread = false;  // the tables and views are told unread, the pages not read again
  };
  const Way ways[] = {
      {"the page's Load button", [](MainWindow&, TableDetailsScreen& page) { page.LoadDataButton().Push(); },
       Taken::Before, false, false},
      {"the key Ctrl+L",
       [](MainWindow&, TableDetailsScreen& page) {
         page.TableDataList().SetFocus();
         UiEvents::Process();
         QWidget* focus = QApplication::focusWidget();
         ASSERT_TRUE(focus);
         QTest::keySequence(focus, QKeySequence("Ctrl+L"));
       },
       Taken::Before, false, false},
      {"Data > Load Data", [](MainWindow&, TableDetailsScreen&) { EXPECT_TRUE(Command("TablesLoadData")); },
       Taken::Before, false, false},
      {"a filter ticked, then Load",
       [](MainWindow&, TableDetailsScreen& page) {
         page.FilterCheck().Value(true);
         page.ColumnMenu().ListIndex(1);
         page.FilterValueField().Text("p");
         page.LoadDataButton().Push();
       },
       Taken::Before, false, false},
      {"the toolbar's Commit", [](MainWindow& w, TableDetailsScreen&) { w.WinToolbar().CommitButton->Push(); },
       Taken::AsRowsAreRead, true, false},
      {"Database > Commit", [](MainWindow&, TableDetailsScreen&) { EXPECT_TRUE(Command("SQLCommit")); },
       Taken::AsRowsAreRead, true, false},
      {"the toolbar's Rollback", [](MainWindow& w, TableDetailsScreen&) { w.WinToolbar().RollbackButton->Push(); },
       Taken::AsRowsAreRead, true, true},
      {"Database > Rollback", [](MainWindow&, TableDetailsScreen&) { EXPECT_TRUE(Command("SQLRollback")); },
       Taken::AsRowsAreRead, true, true},
      {"the toolbar's Commit with nothing waiting",
       [](MainWindow& w, TableDetailsScreen&) { w.WinToolbar().CommitButton->Push(); }, Taken::Before, false, false,
       true},
      {"Database > Rollback with nothing waiting",
       [](MainWindow&, TableDetailsScreen&) { EXPECT_TRUE(Command("SQLRollback")); }, Taken::Before, false, true,
       true},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    MainWindow& w = OpenOwnFile("CREATE TABLE fruit (id INTEGER PRIMARY KEY, name TEXT);"
                                "INSERT INTO fruit VALUES (1, 'apple'), (2, 'pear'), (3, 'plum'), (4, 'fig');",
                                false);
    auto page = OpenPage(w, "fruit");
    ASSERT_TRUE(page);
    page->DetailsTab().Value(1);
    if (way.deleteWaits) DeleteRow(*page, 3);
    page->TableDataList().ListIndex(1);
    const std::string before = Showing(*page);

    SQLiteDatabase& other = Outside(mPath);
    if (way.taken == Taken::Before) {
      other.SQLExecute("BEGIN EXCLUSIVE");
      ASSERT_FALSE(other.Error()) << other.ErrorMessage();
    } else {
      w.SqliteDB()->ObserveStatements([&other, armed = true](const std::string& sql) mutable {
        if (!armed || sql.rfind("SELECT rowid, * FROM [main].[fruit]", 0) != 0) return;
        armed = false;
        other.SQLExecute("BEGIN EXCLUSIVE");
      });
    }
    {
      DialogResponder responder;
      way.run(w, *page);
      UiEvents::Process();
      EXPECT_TRUE(responder.Shown().empty()) << "told on the status line, no message";
    }
    w.SqliteDB()->ObserveStatements({});
    EXPECT_TRUE(other.InTransaction()) << "the other program never held the file";
    EXPECT_EQ(Showing(*page), before);
    // A commit or rollback says what it did after what could not be read, never as a bare success.
    const bool ended = way.taken == Taken::AsRowsAreRead || way.schemaUnread;
    const std::string did = !ended            ? ""
                            : way.deleteWaits ? (way.rolledBack ? " The changes were rolled back."
                                                                : " The changes were committed.")
                            : way.rolledBack  ? " Nothing waited to be rolled back."
                                              : " Nothing waited to be committed.";
    EXPECT_TRUE(StatusShows(w, (way.schemaUnread ? schemaLocked : rowsLocked) + did)) << w.MainStatus().ShownText();
    other.SQLExecute("ROLLBACK");

    // The commit or rollback itself reached the file.
    EXPECT_EQ(InFile("SELECT group_concat(name) FROM fruit"),
              way.deleteWaits && !way.rolledBack ? "apple,pear,plum" : "apple,pear,plum,fig");
    page->FilterCheck().Value(false);
    page->LoadDataButton().Push();
    EXPECT_EQ(Shown(*page), way.deleteWaits && !way.rolledBack ? "1|apple,2|pear,3|plum"
                                                               : "1|apple,2|pear,3|plum,4|fig");
    EXPECT_TRUE(StatusShows(w, way.deleteWaits && !way.rolledBack ? "3 rows" : "4 rows"));
    CloseWindow(w);
  }
}
