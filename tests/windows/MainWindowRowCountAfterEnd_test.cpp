// A details page's row count once the window's transaction has ended behind it (a Rollback, or the
// file's own undoing as a statement run in an SQL page fails) and another program holds the file as
// the tables and views, or the page's rows, are read again. The page changes its lines without
// reading them (the lines of its own discarded writes taken off, a row inserted and undone put back
// as typed, a typed row dropped, lines a write's trigger added or removed, a row deleted): when the
// user comes back to its tab, with a real click on the tab strip, the status line counts the lines
// the grid shows, after the note that the rows may still show discarded changes until Load where
// they were read while the work waited; where the rows could not be read, it keeps saying why. Lines
// that change afterwards (a row added, a typed row removed, a row whose trigger adds another) keep
// the note before the new count.
#include "DetailsPageTesting.h"

#include <functional>
#include <optional>

namespace {

constexpr const char* kFile =
    "CREATE TABLE shelf (id INTEGER PRIMARY KEY, item TEXT);"
    "INSERT INTO shelf VALUES (1, 'cup'), (2, 'jar'), (3, 'pan');"
    "CREATE TRIGGER paired AFTER INSERT ON shelf WHEN new.item = 'set'"
    " BEGIN INSERT INTO shelf (item) VALUES ('saucer'); END;"
    "CREATE TRIGGER cleared AFTER UPDATE OF item ON shelf WHEN new.item = 'clear'"
    " BEGIN DELETE FROM shelf WHERE id = 3; END;"
    "CREATE TABLE codes (code TEXT UNIQUE ON CONFLICT ROLLBACK);"
    "INSERT INTO codes VALUES ('A1');";

// The tabs: "Database", the SQL page, the page of shelf.
constexpr int kSqlTab = 1;
constexpr int kShelfTab = 2;

std::string Rows(int n) { return std::to_string(n) + (n == 1 ? " row" : " rows"); }

class RowCountAfterEndTest : public DetailsPageTest {
protected:
  // A row typed and left: leaving it for line 0 inserts it.
  static void InsertTyped(TableDetailsScreen& page, const std::string& item) {
    TypeNewRow(page, {"", item});
    page.TableDataList().ListIndex(0);
    UiEvents::Process();
  }
  static void Load(TableDetailsScreen& page) { page.LoadDataButton().Push(); }
};

// A way the page's lines change as the transaction ends.
struct Path {
  const char* name;
  bool undone;  // the file undoes the work (else the toolbar's Rollback ends it)
  std::function<void(TableDetailsScreen&)> work;
  const char* lines;  // the grid's lines after the end, the typed one as "|item"
  bool mayShow;       // the rows were read while the work waited
  // Lines changed afterwards on the page, and the lines then; where they are written, the other
  // program lets go first.
  std::function<void(TableDetailsScreen&)> then = {};
  const char* thenLines = "";
  bool thenWrites = false;
};

}  // namespace

TEST_F(RowCountAfterEndTest, TheCountFollowsTheLinesThePageChangedAsTheTransactionEnded) {
  auto edit = [](int row, const char* text) {
    return [row, text](TableDetailsScreen& page) { EditCell(page, row, 1, text); };
  };
  const Path paths[] = {
      {"lines taken off: two cells edited", true,
       [&](TableDetailsScreen& page) {
         edit(1, "mug")(page);
         edit(2, "pot")(page);
       },
       "1|cup", false},
      {"a row inserted and undone put back as typed, beside a cell edit", true,
       [&](TableDetailsScreen& page) {
         edit(0, "mug")(page);
         InsertTyped(page, "lid");
       },
       "2|jar,3|pan,|lid", false},
      {"a typed row dropped by the rollback, beside a cell edit", false,
       [&](TableDetailsScreen& page) {
         edit(2, "pot")(page);
         TypeNewRow(page, {"", "bowl"});
       },
       "1|cup,2|jar", false},
      {"lines a write's trigger added", false, [](TableDetailsScreen& page) { InsertTyped(page, "set"); },
       "1|cup,2|jar,3|pan", false},
      {"a line a write's trigger removed", false, edit(0, "clear"), "2|jar", false},
      {"a row deleted", false, [](TableDetailsScreen& page) { DeleteRow(page, 1); }, "1|cup,3|pan", true,
       // Under the row limit, the rows the page's query gives come in as the insert's lines follow it.
       [](TableDetailsScreen& page) { InsertTyped(page, "set"); }, "1|cup,2|jar,3|pan,4|set,5|saucer", true},
      {"a cell edit, then Load", true,
       [&](TableDetailsScreen& page) {
         edit(1, "mug")(page);
         Load(page);
       },
       "1|cup,3|pan", true, [](TableDetailsScreen& page) { page.DataActionBar().AddButtonPressed(); },
       "1|cup,3|pan,|"},
      {"a cell edit, then Load, then a row inserted and undone put back as typed", true,
       [&](TableDetailsScreen& page) {
         edit(1, "mug")(page);
         Load(page);
         InsertTyped(page, "lid");
       },
       "1|cup,3|pan,|lid", true,
       // Selected, it is inserted first, which the other program refuses; then it goes.
       [](TableDetailsScreen& page) {
         page.TableDataList().ListIndex(page.TableDataList().LastIndex());
         page.DataActionBar().RemoveButtonPressed();
       },
       "1|cup,3|pan"},
  };
  // Where the other program takes the file: the statement after the end that it refuses.
  const std::pair<const char*, const char*> takes[] = {
      {"as the tables and views are read", "SELECT * FROM sqlite_master"},
      {"as the rows are read", "SELECT rowid, * FROM [main].[shelf]"},
  };
  const std::string rowsLocked =
      "The rows of shelf could not be read: 5: database is locked. Another program holds the file; choose Load when "
      "it is done.";
  for (const Path& path : paths)
    for (const auto& [takenName, taken] : takes) {
      SCOPED_TRACE(std::string(path.name) + ", " + takenName);
      const bool rowsUnread = std::string(taken).rfind("SELECT rowid", 0) == 0;
      MainWindow& w = OpenOwnFile(kFile, false);
      EXPECT_TRUE(Command("SQLAddSQLEditor"));
      auto page = OpenPage(w, "shelf");
      auto sql = std::dynamic_pointer_cast<SQLEditorScreen>(w.Tabs().Screen(kSqlTab));
      if (!page || !sql || w.Tabs().value() != kShelfTab) {
        ADD_FAILURE() << "the pages did not open";
        CloseWindow(w);
        continue;
      }
      page->DetailsTab().Value(1);
      {
        DialogResponder responder;  // a delete's "Delete"
        path.work(*page);
      }
      ClickTab(w, kSqlTab);
      if (w.Tabs().value() != kSqlTab) {
        ADD_FAILURE() << "a click on the SQL page's tab left tab " << w.Tabs().value() << " in front";
        CloseWindow(w);
        continue;
      }

      // The end, and the other program taking the file at the statement after it.
      SQLiteDatabase& other = Outside(mPath);
      const std::string endStatement = path.undone ? "INSERT INTO codes" : "ROLLBACK";
      w.SqliteDB()->ObserveStatements([&, ended = false, armed = true](const std::string& statement) mutable {
        if (!ended) {
          ended = statement.rfind(endStatement, 0) == 0;
          return;
        }
        if (!armed || statement.rfind(taken, 0) != 0) return;
        armed = false;
        other.SQLExecute("BEGIN EXCLUSIVE");
      });
      {
        DialogResponder told;
        if (path.undone) {
          sql->SQLCommand("INSERT INTO codes VALUES ('A1')");
          EXPECT_TRUE(Command("SQLRunSQL"));
        } else {
          w.WinToolbar().RollbackButton->Push();
        }
        UiEvents::Process(200);
      }
      w.SqliteDB()->ObserveStatements({});
      EXPECT_TRUE(other.InTransaction()) << "the other program never held the file";
      EXPECT_FALSE(w.SqliteDB()->InTransaction());
      const std::string note = path.mayShow ? std::string("The page of shelf may still show changes ") +
                                                  (path.undone ? "the file undid" : "the rollback discarded") +
                                                  ", until Load. "
                                            : "";

      // Back on the page's tab: the line counts what the grid shows, or says why it was not read.
      ClickTab(w, kShelfTab);
      if (w.Tabs().value() != kShelfTab) {
        ADD_FAILURE() << "a click on the page's tab left tab " << w.Tabs().value() << " in front";
        if (other.InTransaction()) other.SQLExecute("ROLLBACK");
        CloseWindow(w);
        continue;
      }
      EXPECT_EQ(Shown(*page), path.lines);
      const std::string expected = note + (rowsUnread ? rowsLocked : Rows(page->TableDataList().ListCount()));
      EXPECT_TRUE(StatusShows(w, expected)) << w.MainStatus().ShownText();
      EXPECT_EQ(page->LineText(), expected);
      if (!path.then || path.thenWrites) other.SQLExecute("ROLLBACK");
      if (!path.then) {
        CloseWindow(w);
        continue;
      }

      // The lines change again: the count follows them, after the note, which stands until Load.
      {
        DialogResponder responder;
        path.then(*page);
        UiEvents::Process();
      }
      EXPECT_EQ(Shown(*page), path.thenLines);
      if (!path.thenWrites) other.SQLExecute("ROLLBACK");
      ClickTab(w, kSqlTab);
      ClickTab(w, kShelfTab);
      const std::string then = note + Rows(page->TableDataList().ListCount());
      EXPECT_TRUE(StatusShows(w, then)) << w.MainStatus().ShownText();
      EXPECT_EQ(page->LineText(), then);
      // Load reads the rows again: the note goes.
      Load(*page);
      EXPECT_TRUE(StatusShows(w, Rows(page->TableDataList().ListCount()))) << w.MainStatus().ShownText();
      CloseWindow(w);
    }
}
