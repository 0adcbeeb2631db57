// A cell edit the file refuses leaves no lock behind: the transaction the refused write began holds
// nothing of the user's and ends at once, so another program can take the write lock and read, and
// a second window on the same file can commit what waits in it. Work that waits in the window's own
// transaction stays, and Commit brings it to the file. Real double clicks and keys; the file is read
// back through another connection.
#include "DetailsPageTesting.h"

#include <QTest>

namespace {

constexpr const char* kFile =
    "CREATE TABLE sizes (id INTEGER PRIMARY KEY, width INTEGER) STRICT;"
    "INSERT INTO sizes VALUES (1, 10), (2, 20), (3, 30);";

class RefusedWriteLocksTest : public DetailsPageTest {
protected:
  std::string Stored() {
    return Scalar(Outside(mPath),
                  "SELECT group_concat(id || '|' || width, ',') FROM (SELECT * FROM sizes ORDER BY id)");
  }
  // Types the text over the cell's and presses Return; a message about a refusal is answered.
  static void TypeIntoCell(TableDetailsScreen& page, int row, int column, const char* text) {
    DialogResponder responder;
    DoubleClickCell(page, row, column);
    ASSERT_TRUE(CellEditor(page));
    CellEditor(page)->selectAll();
    QTest::keyClicks(CellEditor(page), text);
    QTest::keyClick(CellEditor(page), Qt::Key_Return);
    UiEvents::Process();
  }
  // Whether another program can take the file's write lock now (it gives it back at once).
  bool OthersCanTakeTheWriteLock() {
    SQLiteDatabase& other = Outside(mPath);
    other.SQLExecute("BEGIN IMMEDIATE");
    const bool taken = !other.Error();
    other.Rollback();
    return taken;
  }
  static void Commit(MainWindow& w) {
    DialogResponder responder;
    w.WinToolbar().CommitButton->Push();
    UiEvents::Process();
  }
};

}  // namespace

TEST_F(RefusedWriteLocksTest, ARefusedCellEditEndsItsTransactionUnlessWorkWaitsInIt) {
  struct Case {
    const char* what;
    bool rowDeletedFirst;
  } cases[] = {{"nothing waits", false}, {"a deleted row waits for Commit", true}};
  for (const Case& c : cases)
    for (bool autoCommit : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (autoCommit ? ", automatic commit" : ""));
      MainWindow& w = OpenOwnFile(kFile, autoCommit);
      auto page = OpenPage(w, "sizes");
      if (!page) {
        CloseWindow(w);
        continue;
      }
      if (c.rowDeletedFirst) DeleteRow(*page, 2);
      TypeIntoCell(*page, 0, 1, "abc");
      EXPECT_EQ(w.SqliteDB()->InTransaction(), c.rowDeletedFirst);
      EXPECT_EQ(OthersCanTakeTheWriteLock(), !c.rowDeletedFirst);
      EXPECT_EQ(Stored(), "1|10,2|20,3|30") << "a plain read";
      Commit(w);
      EXPECT_EQ(Stored(), c.rowDeletedFirst ? "1|10,2|20" : "1|10,2|20,3|30");
      EXPECT_TRUE(OthersCanTakeTheWriteLock());
      CloseWindow(w);
    }
}

// The same file in two windows: a row deleted in the first waits for its Commit; a cell edit in
// the second is refused, as the first holds the write lock; the first's Commit then succeeds, and
// so does the second's.
TEST_F(RefusedWriteLocksTest, AnEditRefusedAsLockedInOneWindowLeavesTheOtherWindowsCommitFree) {
  for (bool autoCommit : {true, false}) {
    SCOPED_TRACE(autoCommit ? "automatic commit" : "no automatic commit");
    OwnFile(kFile, autoCommit);
    MainWindow& first = Open(mPath);
    auto deleting = OpenPage(first, "sizes");
    if (!deleting) {
      CloseWindow(first);
      continue;
    }
    DeleteRow(*deleting, 2);
    MainWindow& second = Open(mPath);
    auto editing = OpenPage(second, "sizes");
    if (!editing) {
      CloseWindow(second);
      CloseWindow(first);
      continue;
    }
    TypeIntoCell(*editing, 0, 1, "11");
    EXPECT_EQ(second.SqliteDB()->ErrorCode(), SQLiteResult::Busy) << second.SqliteDB()->ErrorMessage();
    EXPECT_FALSE(second.SqliteDB()->InTransaction());
    EXPECT_EQ(Stored(), "1|10,2|20,3|30") << "a plain read";

    Commit(first);
    EXPECT_FALSE(first.SqliteDB()->Error()) << first.SqliteDB()->ErrorMessage();
    EXPECT_TRUE(StatusShows(first, "Command completed successfully"));
    EXPECT_EQ(Stored(), "1|10,2|20");
    Commit(second);
    EXPECT_FALSE(second.SqliteDB()->Error()) << second.SqliteDB()->ErrorMessage();
    EXPECT_TRUE(OthersCanTakeTheWriteLock());
    CloseWindow(second);
    CloseWindow(first);
  }
}
