// The database window's tabs: the numbering of SQL editor tabs, one tab per table or view opened
// from the tree, the toolbar and the menu, the tree and the tab strip following each other, and a
// refresh that keeps the current object selected.
#include "MainWindowFixture.h"

#include "framework/RecordSet.h"
#include "prefs/ProjectPictures.h"
#include "screens/SQLEditorScreen.h"
#include "screens/TableDetailsScreen.h"

namespace {

using Texts = std::vector<std::string>;

class MainWindowTabsTest : public MainWindowFixture {};

std::shared_ptr<TableDetailsScreen> Details(MainWindow& w, int index) {
  return std::dynamic_pointer_cast<TableDetailsScreen>(w.Tabs().Screen(index));
}

}  // namespace

TEST_F(MainWindowTabsTest, SQLEditorTabsTakeOneMoreThanTheHighestNumberInUse) {
  MainWindow& w = Open(SampleFile());
  for (int i = 0; i < 3; ++i) w.WinToolbar().SQLEditorButton->Push();
  EXPECT_EQ(TabCaptions(w), (Texts{"Database", "SQL Editor 1", "SQL Editor 2", "SQL Editor 3"}));
  EXPECT_EQ(w.Tabs().type(1), "SQLEditor");
  EXPECT_TRUE(w.Tabs().closeBox(1));
  EXPECT_TRUE(std::dynamic_pointer_cast<SQLEditorScreen>(w.Tabs().Screen(3)));
  EXPECT_EQ(w.Tabs().value(), 3);

  w.Tabs().removeTab(2);
  EXPECT_TRUE(MainMenu::Shared()->HandleMenuCommand("SQLAddSQLEditor"));
  EXPECT_EQ(TabCaptions(w), (Texts{"Database", "SQL Editor 1", "SQL Editor 3", "SQL Editor 4"}));

  while (w.Tabs().tabCount() > 1) w.Tabs().removeTab(1);
  w.WinToolbar().SQLEditorButton->Push();
  EXPECT_EQ(TabCaptions(w), (Texts{"Database", "SQL Editor 1"}));

  // Table captions count too, by their whole number.
  DoubleClick(w, "Sales19");
  w.WinToolbar().SQLEditorButton->Push();
  EXPECT_EQ(TabCaptions(w), (Texts{"Database", "SQL Editor 1", "Sales19", "SQL Editor 20"}));

  MainWindow& other = Open(MakeFile("log.db", "CREATE TABLE Log100 (x);"));
  DoubleClick(other, "Log100");
  other.WinToolbar().SQLEditorButton->Push();
  other.WinToolbar().SQLEditorButton->Push();
  EXPECT_EQ(TabCaptions(other), (Texts{"Database", "Log100", "SQL Editor 101", "SQL Editor 102"}));
}

TEST_F(MainWindowTabsTest, TheTreeOpensOneTabPerTableOrViewAndFollowsTheFrontTab) {
  MainWindow& w = Open(SampleFile());
  // A single click makes the table current but opens nothing; Show Table opens its tab.
  Click(w, "A");
  EXPECT_EQ(SelectedItems(w), Texts{"A"});
  EXPECT_EQ(w.Tabs().tabCount(), 1);
  w.WinToolbar().ShowTableButton->Push();
  EXPECT_EQ(TabCaptions(w), (Texts{"Database", "A"}));
  EXPECT_EQ(w.Tabs().type(1), "Table");
  EXPECT_EQ(w.Tabs().value(), 1);
  ASSERT_TRUE(Details(w, 1));
  EXPECT_EQ(Details(w, 1)->Table()->Name, "A");

  // The "Database" tab in front clears the tree's selection; a double click brings the tab back.
  w.Tabs().value(0);
  EXPECT_TRUE(SelectedItems(w).empty());
  DoubleClick(w, "A");
  EXPECT_EQ(w.Tabs().tabCount(), 2);
  EXPECT_EQ(w.Tabs().value(), 1);
  EXPECT_EQ(SelectedItems(w), Texts{"A"});

  DoubleClick(w, "b");
  EXPECT_EQ(TabCaptions(w), (Texts{"Database", "A", "b"}));
  EXPECT_EQ(w.Tabs().value(), 2);
  // Selecting a table whose tab is open brings that tab to the front.
  Click(w, "A");
  EXPECT_EQ(w.Tabs().value(), 1);
  // Bringing a tab to the front selects its table in the tree.
  w.Tabs().value(2);
  EXPECT_EQ(SelectedItems(w), Texts{"b"});
  EXPECT_EQ(Details(w, 2)->Table()->Name, "b");

  // Database > Show Details is on while a tree row is selected, and opens the row's tab.
  Click(w, "Order Details");
  MainMenu::Shared()->EnableMenuItems();
  EXPECT_TRUE(MainMenu::Shared()->Child("TablesOpenTableDetails")->Enabled());
  EXPECT_TRUE(MainMenu::Shared()->HandleMenuCommand("TablesOpenTableDetails"));
  EXPECT_EQ(TabCaptions(w), (Texts{"Database", "A", "b", "Order Details"}));
  w.Tabs().removeTab(3);

  // A table named Database gets a tab of its own beside the "Database" tab, found again after.
  DoubleClick(w, "Database");
  DoubleClick(w, "Database");
  EXPECT_EQ(TabCaptions(w), (Texts{"Database", "A", "b", "Database"}));
  EXPECT_EQ(w.Tabs().type(3), "Table");
  EXPECT_EQ(w.Tabs().value(), 3);

  DoubleClick(w, "BigOrders");
  EXPECT_EQ(w.Tabs().type(4), "View");
  EXPECT_EQ(w.Tabs().icon(4), table16());
  EXPECT_TRUE(Details(w, 4)->IsView());

  // An SQL editor in front: no current object, so Show Table opens nothing.
  w.WinToolbar().SQLEditorButton->Push();
  EXPECT_TRUE(SelectedItems(w).empty());
  w.WinToolbar().ShowTableButton->Push();
  EXPECT_EQ(w.Tabs().tabCount(), 6);
  EXPECT_EQ(w.Tabs().value(), 5);

  // Closing a tab: the tab that comes to the front takes the tree with it.
  w.Tabs().value(2);
  w.Tabs().removeTab(2);
  int front = w.Tabs().value();
  if (w.Tabs().type(front) == "Table" || w.Tabs().type(front) == "View")
    EXPECT_EQ(SelectedItems(w), Texts{w.Tabs().caption(front)});
  else
    EXPECT_TRUE(SelectedItems(w).empty());
}

TEST_F(MainWindowTabsTest, RefreshKeepsTheCurrentObjectSelectedByNameAndReadsTheFileAgain) {
  std::string path = SampleFile();
  MainWindow& w = Open(path);
  DoubleClick(w, "A");
  SQLiteDatabase other;
  other.DatabaseFile(FolderItem::Create(path));
  ASSERT_TRUE(other.Connect());
  other.SQLExecute("CREATE TABLE C (z)");

  w.WinToolbar().RefreshButton->Push();
  EXPECT_EQ(Items(w, 0), (Texts{"A", "C", "Database", "Order Details", "Sales19", "b", "sqlite_sequence"}));
  EXPECT_EQ(SelectedItems(w), Texts{"A"});
  EXPECT_EQ(w.Tabs().value(), 1);
  auto version = other.SQLSelect("PRAGMA schema_version");
  EXPECT_EQ(InfoValue(w, "schema_version"), version->IdxField(1).StringValue());
  version.reset();

  other.SQLExecute("DROP TABLE A");
  ASSERT_FALSE(other.Error()) << other.ErrorMessage();
  EXPECT_TRUE(MainMenu::Shared()->HandleMenuCommand("DatabaseRefresh"));
  EXPECT_EQ(Items(w, 0), (Texts{"C", "Database", "Order Details", "Sales19", "b", "sqlite_sequence"}));
  EXPECT_TRUE(SelectedItems(w).empty());
}
