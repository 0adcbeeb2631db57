// With automatic commit off, work waits in the window's transaction (a row deleted on a table's
// page, a cell edit on another page, SQL run in an SQL page, a table renamed there). A write that
// the file refuses in a way that makes the engine roll the whole transaction back (a column's ON
// CONFLICT ROLLBACK, a trigger's OR ROLLBACK or RAISE(ROLLBACK), a write failing on the disk),
// whether a cell edit, a new row or SQL run in a page, takes that work with it. The user is told
// so once, with the engine's reason, when the event is done; the tree and every page show what the
// file holds (read back through a second connection), a renamed table's tab goes back to its
// name, a row typed and not yet inserted waits on as it was; and a later Commit never reports
// success for the work that is gone. Where nothing waited, nothing is said to be undone. Real
// double clicks, keys and commands.
#include "DetailsPageTesting.h"

#include "support/SqliteFaults.h"
#include "support/Wait.h"

#include <QTest>
#include <sqlite3.h>

namespace {

constexpr const char* kFile =
    "CREATE TABLE codes (id INTEGER PRIMARY KEY ON CONFLICT ROLLBACK, code TEXT UNIQUE ON CONFLICT ROLLBACK,"
    " qty INTEGER NOT NULL ON CONFLICT ROLLBACK, note TEXT);"
    "INSERT INTO codes VALUES (1, 'A1', 5, 'one'), (2, 'B2', 7, 'two');"
    "CREATE TABLE audit (note TEXT CHECK (note <> 'bad'));"
    "CREATE TRIGGER audited AFTER UPDATE OF note ON codes BEGIN INSERT OR ROLLBACK INTO audit VALUES (new.note); END;"
    "CREATE TRIGGER audited_new AFTER INSERT ON codes BEGIN INSERT OR ROLLBACK INTO audit VALUES (new.note); END;"
    "CREATE TRIGGER vetoed BEFORE UPDATE OF qty ON codes WHEN CAST(new.qty AS INTEGER) = 0"
    " BEGIN SELECT RAISE(ROLLBACK, 'a quantity of 0 is vetoed'); END;"
    "CREATE TRIGGER vetoed_new BEFORE INSERT ON codes WHEN CAST(new.qty AS INTEGER) = 0"
    " BEGIN SELECT RAISE(ROLLBACK, 'a quantity of 0 is vetoed'); END;"
    "CREATE TABLE shelf (id INTEGER PRIMARY KEY, item TEXT);"
    "INSERT INTO shelf VALUES (1, 'cup'), (2, 'jar'), (3, 'pan');"
    "CREATE TABLE bins (id INTEGER PRIMARY KEY, label TEXT);"
    "INSERT INTO bins VALUES (1, 'red'), (2, 'blue');";
constexpr const char* kSuccess = "Command completed successfully";

// How the write that ends the transaction is made on the codes table.
enum class By { CellEdit, NewRow, SqlPage };

struct Way {
  const char* name;
  By by;
  int column = 0;                 // the cell edited
  std::string typed;              // over it
  std::vector<std::string> row;   // the new row's cells
  std::string sql;                // run in an SQL page
  bool disk = false;              // the write's first write to the disk fails
  const char* reason;             // the engine's reason, as told
};

// What waits in the transaction when the write is made.
enum class Work { Deleted, CellEdited, SqlRun, Renamed, TypedRowBesideDelete, OnlyTypedRow };

struct Waiting {
  const char* name;
  Work work;
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class WorkUndoneTest : public DetailsPageTest {
protected:
  void SetUp() override {
    DetailsPageTest::SetUp();
    PreferencesModule::Preferences->Set("AutoCommit", false);
  }

  std::string FileTables() {
    return Scalar(Outside(mPath), "SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master"
                                  " WHERE type = 'table' ORDER BY name)");
  }
};

}  // namespace

TEST_F(WorkUndoneTest, WorkTheFileUndoesWithAFailedWriteIsToldOnceAndEveryPageShowsTheFile) {
  const Way ways[] = {
      {"UNIQUE ON CONFLICT ROLLBACK met by a cell edit", By::CellEdit, 1, "B2", {}, "", false,
       "UNIQUE constraint failed: codes.code"},
      {"UNIQUE ON CONFLICT ROLLBACK met by a new row", By::NewRow, 0, "", {"", "B2", "3", "x"}, "", false,
       "UNIQUE constraint failed: codes.code"},
      {"PRIMARY KEY ON CONFLICT ROLLBACK met by a cell edit", By::CellEdit, 0, "2", {}, "", false,
       "UNIQUE constraint failed: codes.id"},
      {"PRIMARY KEY ON CONFLICT ROLLBACK met by a new row", By::NewRow, 0, "", {"2", "C3", "3", "x"}, "", false,
       "UNIQUE constraint failed: codes.id"},
      // The grid writes a typed text, never a null: an empty cell of a new row is left to the engine.
      {"NOT NULL ON CONFLICT ROLLBACK met by a new row", By::NewRow, 0, "", {"", "C3", "", "x"}, "", false,
       "NOT NULL constraint failed: codes.qty"},
      // A CHECK takes no conflict clause of its own: a trigger's INSERT OR ROLLBACK meets it.
      {"CHECK met by a trigger's OR ROLLBACK after a cell edit", By::CellEdit, 3, "bad", {}, "", false,
       "CHECK constraint failed: note <> 'bad'"},
      {"CHECK met by a trigger's OR ROLLBACK after a new row", By::NewRow, 0, "", {"", "C3", "3", "bad"}, "", false,
       "CHECK constraint failed: note <> 'bad'"},
      {"a trigger's RAISE(ROLLBACK) on a cell edit", By::CellEdit, 2, "0", {}, "", false, "a quantity of 0 is vetoed"},
      {"a trigger's RAISE(ROLLBACK) on a new row", By::NewRow, 0, "", {"", "C3", "0", "x"}, "", false,
       "a quantity of 0 is vetoed"},
      {"UNIQUE ON CONFLICT ROLLBACK met by SQL run in a page", By::SqlPage, 0, "", {},
       "UPDATE codes SET code = 'B2' WHERE id = 1", false, "UNIQUE constraint failed: codes.code"},
      {"a disk failure under a cell edit", By::CellEdit, 1, "Z9", {}, "", true, "disk I/O error"},
      {"a disk failure under a new row", By::NewRow, 0, "", {"", "C3", "3", "x"}, "", true, "disk I/O error"},
  };
  const Waiting waitings[] = {
      {"a row deleted on a table's page", Work::Deleted},
      {"a cell edit on another table's page", Work::CellEdited},
      {"rows changed by SQL run in an SQL page", Work::SqlRun},
      {"a table renamed by SQL run in an SQL page", Work::Renamed},
      {"a row typed on another page beside a row deleted", Work::TypedRowBesideDelete},
      {"nothing but a row typed on another page", Work::OnlyTypedRow},
  };
  for (const Way& way : ways)
    for (const Waiting& waiting : waitings) {
      const std::string name = std::string(way.name) + ", " + waiting.name;
      const bool undone = waiting.work != Work::OnlyTypedRow;
      const bool typedElsewhere = waiting.work == Work::TypedRowBesideDelete || waiting.work == Work::OnlyTypedRow;
      const std::string file = "undo-" + std::to_string(++mFiles) + ".db";
      mPath = MakeFile(file, kFile);
      std::optional<SqliteFaults> faults;
      if (way.disk) {
        faults.emplace();
        faults->OnlyFilesNamed(file);
      }
      MainWindow& w = Open(mPath);

      // The work that waits.
      auto shelf = OpenPage(w, "shelf");
      auto bins = OpenPage(w, "bins");
      auto codes = OpenPage(w, "codes");
      if (!shelf || !bins || !codes) {
        ADD_FAILURE() << name << ": the pages did not open";
        continue;
      }
      for (auto& opened : {shelf, bins, codes}) opened->DetailsTab().Value(1);  // the Data tab
      PageOf(w, "shelf");
      switch (waiting.work) {
        case Work::Deleted: DeleteRow(*shelf, 1); break;
        case Work::CellEdited: EditCell(*shelf, 0, 1, "mug"); break;
        case Work::SqlRun: RunInSqlPage(w, "UPDATE bins SET label = 'green' WHERE id = 1"); break;
        case Work::Renamed: RunInSqlPage(w, "ALTER TABLE bins RENAME TO boxes"); break;
        case Work::TypedRowBesideDelete:
          DeleteRow(*shelf, 1);
          TypeNewRow(*shelf, {"", "lid"});
          break;
        case Work::OnlyTypedRow: TypeNewRow(*shelf, {"", "lid"}); break;
      }
      UiEvents::Process();
      if (waiting.work == Work::Renamed) {
        EXPECT_EQ(w.Tabs().caption(2), "boxes") << name << ": the tab follows the rename run in the page";
      }
      if (waiting.work == Work::SqlRun) {
        // Read again, the page shows the work waiting in the transaction.
        PageOf(w, "bins")->ProcessCommand("Load");
        EXPECT_EQ(StoredLines(*bins), "1|green,2|blue") << name;
      }
      EXPECT_EQ(w.SqliteDB()->InTransaction(), undone) << name << ": the work waits";

      // The write the file refuses, and with it the whole transaction.
      DialogResponder told;
      auto page = PageOf(w, "codes");
      if (faults) faults->Fail(SqliteFaults::Call::Write, 1, SQLITE_IOERR_WRITE);
      switch (way.by) {
        case By::CellEdit: EditCell(*page, 0, way.column, way.typed); break;
        case By::NewRow:
          TypeNewRow(*page, way.row);
          page->TableDataList().ListIndex(0);  // leaving the row inserts it
          break;
        case By::SqlPage: RunInSqlPage(w, way.sql); break;
      }
      UiEvents::Process();
      if (faults) {
        EXPECT_TRUE(faults->Fired()) << name << ": the disk never failed";
        faults->Disarm();
      }
      EXPECT_FALSE(w.SqliteDB()->InTransaction()) << name << ": the engine ended the transaction";

      // Told once, when the event was done, with the engine's reason: in a message of its own, or
      // in the message about the refused write itself.
      const std::string undoneText = "changes waiting to be committed to \"" + file + "\"";
      int undoneTold = 0;
      bool reasonGiven = false;
      for (const DialogRequest& shown : told.Shown()) {
        const std::string both = shown.message + "\n" + shown.explanation;
        if (!Contains(both, undoneText)) continue;
        ++undoneTold;
        reasonGiven = Contains(both, way.reason);
      }
      EXPECT_EQ(undoneTold, undone ? 1 : 0) << name << ": told " << undoneTold << " times";
      if (undone) {
        EXPECT_TRUE(reasonGiven) << name << ": the reason " << way.reason << " is not told";
      }
      // One message in all (a cell edit's or a new row's refusal carries it); a run in a page that
      // undid nothing of the user's says why on its line alone.
      const size_t messages = way.by == By::SqlPage && !undone ? 0 : 1;
      EXPECT_EQ(told.Shown().size(), messages) << name;

      // The file holds none of the work, and every page and the tree show what it holds.
      const std::string codesRows = "1|A1|5|one,2|B2|7|two";
      EXPECT_EQ(FileRows("codes"), codesRows) << name;
      EXPECT_EQ(FileRows("shelf"), "1|cup,2|jar,3|pan") << name;
      EXPECT_EQ(FileRows("bins"), "1|red,2|blue") << name;
      EXPECT_EQ(FileTables(), "audit,bins,codes,shelf") << name;
      EXPECT_EQ(Items(w, 0), (std::vector<std::string>{"audit", "bins", "codes", "shelf"})) << name;
      for (int i = 1; i < w.Tabs().tabCount(); ++i) {
        auto details = std::dynamic_pointer_cast<TableDetailsScreen>(w.Tabs().Screen(i));
        if (!details || !details->Table()) continue;
        const std::string table = details->Table()->Name;
        EXPECT_EQ(w.Tabs().caption(i), table) << name;
        EXPECT_EQ(StoredLines(*details), FileRows(table)) << name << ": the page of " << table;
      }
      std::vector<std::string> tableTabs;
      for (int i = 0; i < w.Tabs().tabCount(); ++i)
        if (w.Tabs().type(i) == "Table") tableTabs.push_back(w.Tabs().caption(i));
      EXPECT_EQ(tableTabs, (std::vector<std::string>{"shelf", "bins", "codes"})) << name << ": the tabs of the tables";
      // Typed rows never reached the file: each waits on its page as it was typed.
      EXPECT_EQ(TypedLine(*shelf), typedElsewhere ? "|lid" : "") << name;
      std::string typedCodes;
      for (size_t i = 0; way.by == By::NewRow && i < way.row.size(); ++i) typedCodes += (i ? "|" : "") + way.row[i];
      EXPECT_EQ(TypedLine(*codes), typedCodes) << name;

      // A later Commit inserts the typed rows first, in the order of the tabs, and reports success
      // only where it wrote one. A new row refused again the same way ends the transaction again,
      // and the row typed on shelf and inserted before it waits again as typed.
      DialogResponder later;
      w.WinToolbar().CommitButton->Push();
      UiEvents::Process();
      const bool refusedAgain = way.by == By::NewRow && !way.disk;
      const bool shelfRowIn = typedElsewhere && !refusedAgain;
      const bool codesRowIn = way.by == By::NewRow && way.disk;
      EXPECT_EQ(FileRows("shelf"), shelfRowIn ? "1|cup,2|jar,3|pan,4|lid" : "1|cup,2|jar,3|pan") << name;
      EXPECT_EQ(FileRows("codes"), codesRowIn ? codesRows + ",3|C3|3|x" : codesRows) << name;
      EXPECT_EQ(TypedLine(*shelf), typedElsewhere && !shelfRowIn ? "|lid" : "") << name;
      EXPECT_EQ(Contains(w.MainStatus().ShownText(), kSuccess), shelfRowIn || codesRowIn)
          << name << ": the later Commit says \"" << w.MainStatus().ShownText() << "\"";
      // A typed row the file refuses keeps the window open: it goes first.
      if (!TypedLine(*codes).empty()) {
        codes->TableDataList().ListIndex(codes->TableDataList().LastIndex());
        codes->DataActionBar().RemoveButtonPressed();
      }
      CloseWindow(w);
    }
}

// The event that failed is done only once no message or sheet it showed is still open: until then
// the pages are not read again under it (a page's own code may still be waiting on that message),
// nor is the undoing told; then it is, once.
TEST_F(WorkUndoneTest, TheFileIsFollowedOnceNoMessageOfTheEventIsStillOpen) {
  mPath = MakeFile("modal.db", kFile);
  MainWindow& w = Open(mPath);
  auto shelf = OpenPage(w, "shelf");
  ASSERT_TRUE(shelf);
  shelf->DetailsTab().Value(1);
  DeleteRow(*shelf, 1);
  ASSERT_EQ(StoredLines(*shelf), "1|cup,3|pan");

  DialogResponder told;
  std::string shownUnder;
  size_t toldUnder = 0;
  told.Respond = [&](const DialogRequest& asked) {
    if (asked.message == "still open") {
      UiEvents::Process(300);
      shownUnder = StoredLines(*shelf);
      toldUnder = told.Shown().size();
    }
    return DialogAnswer{};
  };
  // The write the file refuses, and a message of the same event still open.
  w.SqliteDB()->SQLExecute("UPDATE codes SET code = 'B2' WHERE id = 1");
  ASSERT_FALSE(w.SqliteDB()->InTransaction());
  MsgBox("still open");
  EXPECT_EQ(shownUnder, "1|cup,3|pan") << "the page was read again under the message";
  EXPECT_EQ(toldUnder, 1u) << "told under the message";

  EXPECT_TRUE(WaitUntil([&] { return told.Shown().size() == 2; }, 10)) << "never told";
  UiEvents::Process(300);
  ASSERT_EQ(told.Shown().size(), 2u);
  EXPECT_EQ(told.Shown()[1].message, "The changes waiting to be committed to \"modal.db\" were undone by the file.");
  EXPECT_EQ(told.Shown()[1].explanation.rfind("19: UNIQUE constraint failed: codes.code\n", 0), 0u);
  EXPECT_EQ(StoredLines(*shelf), "1|cup,2|jar,3|pan");
  CloseWindow(w);
}
