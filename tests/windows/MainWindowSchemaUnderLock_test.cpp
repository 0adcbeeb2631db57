// A read of the file's schema that fails while another program holds the file (BEGIN EXCLUSIVE) is
// told, with what to do, and changes nothing: the tree, its selection, the tabs and every page stay
// as they were. Every command that reads the schema again (Refresh, Rollback, Commit, from the
// toolbar and the menu) and opening the file; once the other program lets go, Refresh reads the
// file again and the tabs are all still there.
#include "DetailsPageTesting.h"

#include <functional>

namespace {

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
  SQLiteDatabase& other = Outside(path);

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
    other.SQLExecute("BEGIN EXCLUSIVE");
    ASSERT_FALSE(other.Error()) << other.ErrorMessage();
    {
      DialogResponder responder;
      action.run();
      UiEvents::Process();
      EXPECT_TRUE(responder.Shown().empty()) << "told on the status line, no message";
    }
    EXPECT_EQ(Showing(w), before);
    const std::string told = w.MainStatus().ShownText();
    EXPECT_TRUE(StatusShows(w, told));
    EXPECT_NE(told.find("The tables and views could not be read again: 5: database is locked."), std::string::npos)
        << told;
    EXPECT_NE(told.find("Another program is using the file; choose Refresh once it has finished."),
              std::string::npos)
        << told;
    other.Rollback();
  }

  // A window opened on the file meanwhile says why it could not, and what to do.
  other.SQLExecute("BEGIN EXCLUSIVE");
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
  other.SQLExecute("CREATE TABLE c (z)");
  other.SQLExecute("COMMIT");
  ASSERT_FALSE(other.Error()) << other.ErrorMessage();
  w.WinToolbar().RefreshButton->Push();
  UiEvents::Process();
  EXPECT_EQ(Items(w, 0), (std::vector<std::string>{"A", "Database", "Order Details", "Sales19", "b", "c",
                                                   "sqlite_sequence"}));
  EXPECT_EQ(Items(w, 1), std::vector<std::string>{"BigOrders"});
  EXPECT_EQ(TabCaptions(w), (std::vector<std::string>{"Database", "BigOrders", "SQL Editor 1", "b"}));
  EXPECT_EQ(SelectedItems(w), std::vector<std::string>{"b"});
  EXPECT_TRUE(StatusShows(w, ""));
}
