// A read of the file's schema that fails while another program holds the file (BEGIN EXCLUSIVE) is
// told, with what to do, and changes nothing: the tree, its selection, the tabs and every page stay
// as they were. Every command that reads the schema again (Refresh, Rollback, Commit, from the
// toolbar and the menu) and opening the file; once the other program lets go, Refresh reads the
// file again and the tabs are all still there.
#include "DetailsPageTesting.h"

#include <functional>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {

// Another program holding the file: a child process that takes BEGIN EXCLUSIVE, waits until told,
// then runs its last SQL (a ROLLBACK, or a change and COMMIT) and ends.
class OtherProgram {
public:
  OtherProgram(const std::string& path, const std::string& last) {
    int locked[2], go[2];
    if (::pipe(locked) != 0 || ::pipe(go) != 0) return;
    mChild = ::fork();
    if (mChild == 0) {
      ::close(locked[0]);
      ::close(go[1]);
      SQLiteDatabase db;
      db.DatabaseFile(FolderItem::Create(path));
      char c = db.Connect() ? (db.SQLExecute("BEGIN EXCLUSIVE"), db.Error() ? 'n' : 'y') : 'n';
      if (::write(locked[1], &c, 1) != 1 || ::read(go[0], &c, 1) != 1) ::_exit(1);
      db.SQLExecuteScript(last);
      ::_exit(db.Error() ? 1 : 0);
    }
    ::close(locked[1]);
    ::close(go[0]);
    mGo = go[1];
    char c = 'n';
    mLocked = ::read(locked[0], &c, 1) == 1 && c == 'y';
    ::close(locked[0]);
  }
  // Runs the last SQL and ends; true when it succeeded.
  bool LetGo() {
    if (mChild <= 0) return false;
    const char c = 'g';
    int status = -1;
    const bool told = ::write(mGo, &c, 1) == 1;
    ::close(mGo);
    ::waitpid(std::exchange(mChild, -1), &status, 0);
    return told && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  ~OtherProgram() { LetGo(); }
  bool Locked() const { return mLocked; }

private:
  pid_t mChild = -1;
  int mGo = -1;
  bool mLocked = false;
};

class SchemaUnderLockTest : public DetailsPageTest {
protected:
  // What the window shows: the tree and its selection, the tabs, and each page's rows.
  static std::string Showing(MainWindow& w) {
    std::string text = "tables: " + Join(Items(w, 0)) + "\nviews: " + Join(Items(w, 1)) +
                       "\nselected: " + Join(SelectedItems(w)) + "\ntabs: " + Join(TabCaptions(w)) + "\nfront: " +
                       std::to_string(w.Tabs().value());
    Listbox& info = InfoPage(w).PropertyList();
    for (int i = 0; i < info.ListCount(); ++i) text += "\n" + info.Cell(i, 0) + " = " + info.Cell(i, 1);
    for (int i = 1; i < w.Tabs().tabCount(); ++i)
      if (auto page = std::dynamic_pointer_cast<TableDetailsScreen>(w.Tabs().Screen(i)))
        text += "\n" + w.Tabs().caption(i) + " rows: " + Shown(*page);
    return text;
  }
  static std::string Join(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
  }
};

}  // namespace

TEST_F(SchemaUnderLockTest, ASchemaReadUnderAnotherProgramsLockIsToldAndChangesNothing) {
  const std::string path = SampleFile();
  MainWindow& w = Open(path);
  DoubleClick(w, "BigOrders");
  EXPECT_TRUE(Command("SQLAddSQLEditor"));
  DoubleClick(w, "b");
  ASSERT_EQ(TabCaptions(w), (std::vector<std::string>{"Database", "BigOrders", "SQL Editor 1", "b"}));
  const std::string before = Showing(w);

  struct Action {
    const char* what;
    std::function<void()> run;
  };
  const Action actions[] = {
      {"the toolbar's Refresh", [&] { w.WinToolbar().RefreshButton->Push(); }},
      {"Database > Refresh", [] { EXPECT_TRUE(Command("DatabaseRefresh")); }},
      {"the toolbar's Rollback", [&] { w.WinToolbar().RollbackButton->Push(); }},
      {"Database > Rollback", [] { EXPECT_TRUE(Command("SQLRollback")); }},
      {"the toolbar's Commit", [&] { w.WinToolbar().CommitButton->Push(); }},
      {"Database > Commit", [] { EXPECT_TRUE(Command("SQLCommit")); }},
  };
  for (const Action& action : actions) {
    SCOPED_TRACE(action.what);
    OtherProgram other(path, "ROLLBACK");
    EXPECT_TRUE(other.Locked());
    if (!other.Locked()) continue;
    {
      DialogResponder responder;
      action.run();
      UiEvents::Process();
      EXPECT_TRUE(responder.Shown().empty()) << "told on the status line, no message";
    }
    EXPECT_EQ(Showing(w), before);
    const std::string told = w.MainStatus().ShownText();
    EXPECT_TRUE(StatusShows(w, told));
    const std::string unread =
        "The tables and views could not be read: 5: database is locked. Another program holds the file; choose "
        "Refresh when it is done.";
    EXPECT_EQ(told.substr(0, unread.size()), unread) << "first, however little of the line shows";
    EXPECT_TRUE(other.LetGo());
  }

  // A window opened on the file meanwhile says why it could not, and what to do.
  OtherProgram other(path, "CREATE TABLE c (z); COMMIT");
  ASSERT_TRUE(other.Locked());
  {
    DialogResponder responder;
    mApp.OpenDocument(FolderItem::Create(path));
    ASSERT_EQ(responder.Shown().size(), 1u);
    EXPECT_EQ(responder.Shown()[0].message, "\"sample.db\" could not be opened.");
    EXPECT_EQ(responder.Shown()[0].explanation,
              "5: database is locked\nAnother program is using the file; open it again once it has finished.");
  }
  EXPECT_EQ(WindowsOf<MainWindow>().size(), 1u);
  EXPECT_EQ(Showing(w), before);

  // The other program adds a table and lets go: Refresh shows it, and every tab is still there.
  ASSERT_TRUE(other.LetGo());
  w.WinToolbar().RefreshButton->Push();
  UiEvents::Process();
  EXPECT_EQ(Items(w, 0), (std::vector<std::string>{"A", "Database", "Order Details", "Sales19", "b", "c",
                                                   "sqlite_sequence"}));
  EXPECT_EQ(Items(w, 1), std::vector<std::string>{"BigOrders"});
  EXPECT_EQ(TabCaptions(w), (std::vector<std::string>{"Database", "BigOrders", "SQL Editor 1", "b"}));
  EXPECT_EQ(SelectedItems(w), std::vector<std::string>{"b"});
  EXPECT_TRUE(StatusShows(w, ""));
}
