// A table rebuilt by SQL run in a page while a row is typed on its page: renamed away, made again
// under its name, its rows copied and the old one dropped (or the same in the engine's own order,
// or dropped and made again). The page stays on the table of its name with its rows and the typed
// row, which the window's Commit writes into it; where the new table lacks one of the row's
// columns the row cannot go there, and the user is told so. A run that renames is followed at
// once; a drop and a new table inside the open transaction, at its end. Real window; the file is
// read back through a second connection.
#include "DetailsPageTesting.h"

namespace {

constexpr const char* kFile =
    "CREATE TABLE a (name TEXT, note TEXT); INSERT INTO a VALUES ('kept', 'row'), ('second', 'two');";

using RebuiltTableTest = DetailsPageTest;

}  // namespace

TEST_F(RebuiltTableTest, APageStaysOnItsRebuiltTableWithTheRowTypedWhereTheTableHasItsColumns) {
  struct Case {
    const char* what;
    const char* sql;
    const char* shown;   // the page's grid afterwards, the typed row last when it waits
    bool rowKept;
    const char* stored;  // a's rows in the file after the window's Commit (names only without note)
    bool renames = true;  // the run renames a table: the page follows it at once, inside the transaction
    const char* committed = nullptr;  // the grid after the Commit, when other than shown
  };
  const Case cases[] = {
      {"renamed away, made again, rows copied, old one dropped",
       "ALTER TABLE a RENAME TO old_a; CREATE TABLE a (name TEXT, note TEXT);"
       " INSERT INTO a SELECT * FROM old_a; DROP TABLE old_a",
       "kept|row,second|two,z|typed", true, "kept|row,second|two,z|typed"},
      {"the same with a column more",
       "ALTER TABLE a RENAME TO old_a; CREATE TABLE a (name TEXT, note TEXT, added TEXT DEFAULT 'x');"
       " INSERT INTO a (name, note) SELECT * FROM old_a; DROP TABLE old_a",
       "kept|row|x,second|two|x,z|typed|", true, "kept|row,second|two,z|typed", true,
       "kept|row|x,second|two|x,z|typed|x"},
      {"made anew, rows copied, old one dropped, new one renamed",
       "CREATE TABLE new_a (name TEXT, note TEXT); INSERT INTO new_a SELECT * FROM a; DROP TABLE a;"
       " ALTER TABLE new_a RENAME TO a",
       "kept|row,second|two,z|typed", true, "kept|row,second|two,z|typed"},
      {"dropped and made again", "DROP TABLE a; CREATE TABLE a (name TEXT, note TEXT)", "z|typed", true, "z|typed",
       false},
      {"renamed away, made again without the column note",
       "ALTER TABLE a RENAME TO old_a; CREATE TABLE a (name TEXT); INSERT INTO a SELECT name FROM old_a;"
       " DROP TABLE old_a",
       "kept,second", false, "kept,second"},
      {"dropped and made again without the column note", "DROP TABLE a; CREATE TABLE a (name TEXT)", "", false, "",
       false},
  };
  for (const Case& c : cases)
    for (bool autoCommit : {true, false}) {
      const std::string name = std::string(c.what) + (autoCommit ? ", automatic commit" : ", no automatic commit");
      SCOPED_TRACE(name);
      MainWindow& w = OpenOwnFile(kFile, autoCommit);
      auto a = OpenPage(w, "a");
      if (!a) {
        CloseWindow(w);
        continue;
      }
      TypeNewRow(*a, {"z", "typed"});
      DialogResponder responder;

      RunInSqlPage(w, c.sql);
      EXPECT_EQ(w.SqliteDB()->InTransaction(), !autoCommit) << name;
      EXPECT_EQ(TabCaptions(w), (std::vector<std::string>{"Database", "a", "SQL Editor 1"})) << name;
      EXPECT_EQ(a->Table() ? a->Table()->Name : "<none>", "a") << name;
      // Inside the transaction a drop and a new table wait for its end: the page shows what it showed.
      const bool followed = autoCommit || c.renames;
      EXPECT_EQ(Shown(*a), followed ? c.shown : "kept|row,second|two,z|typed") << name;
      const std::string discarded = "The row typed in a was discarded, never written: its table changed. ";
      const std::string note = !followed   ? ""
                               : !c.rowKept ? discarded
                               : autoCommit ? "The row typed in a was not in the commit and waits on its page. "
                                            : "";
      EXPECT_TRUE(StatusShows(w, note + "No rows found")) << name << ": " << w.MainStatus().ShownText();

      w.WinToolbar().CommitButton->Push();
      // A row still typed for a table without its column is refused at the Commit, and told.
      const bool refusedAtCommit = !followed && !c.rowKept;
      EXPECT_EQ(responder.Messages(),
                refusedAtCommit ? std::vector<std::string>{"The row typed in a was not written."}
                                : std::vector<std::string>{})
          << name;
      if (refusedAtCommit && !responder.Shown().empty()) {
        EXPECT_EQ(responder.Shown()[0].explanation.rfind("a DB Error: 1: table main.a has no column named note\n", 0), 0u)
            << name;
      }
      EXPECT_EQ(Shown(*a), c.committed ? c.committed : c.shown) << name;
      EXPECT_EQ(InFile("SELECT group_concat(" + std::string(c.rowKept ? "name || '|' || note" : "name") +
                       ", ',') FROM (SELECT * FROM a ORDER BY rowid)"),
                c.stored)
          << name;
      EXPECT_EQ(InFile("SELECT count(*) FROM sqlite_master WHERE name IN ('old_a', 'new_a')"), "0") << name;
      // Committed at once and the typed row discarded, the Commit has nothing to write.
      const bool wroteNothing = autoCommit && !c.rowKept;
      EXPECT_TRUE(StatusShows(w, refusedAtCommit ? discarded + "The changes were committed."
                                 : wroteNothing  ? "Nothing waited to be committed."
                                                 : "Command completed successfully"))
          << name << ": " << w.MainStatus().ShownText();
      CloseWindow(w);
    }
}
