// The schema tree's object menu (contextual click and the bar's action button), the bar's add
// button and resize thumb, and the table designer and view editor run from the window: what the
// window reloads, selects and shows after each.
#include "WindowCommandTesting.h"

#include "controls/ActionBar.h"
#include "screens/TableDetailsScreen.h"
#include "windows/RenameTableWindow.h"
#include "windows/TableDesignerWindow.h"
#include "windows/ViewEditorWindow.h"

namespace {

using Texts = std::vector<std::string>;

class MainWindowObjectMenuTest : public WindowCommandTest {
protected:
  // Presses on the bar under the tree: add button at the left, the action button beside it.
  static void PressAdd(MainWindow& w) {
    UiEvents::Press(w.DBActionBar(), 10, 10);
    UiEvents::Release(w.DBActionBar(), 10, 10);
  }
  static void PressAction(MainWindow& w) {
    UiEvents::Press(w.DBActionBar(), 45, 10);
    UiEvents::Release(w.DBActionBar(), 45, 10);
  }
  static void CreateTableNamed(TableDesignerWindow& s, const std::string& name) {
    Type(s.TableNameField, name);
    Type(s.ColumnNameField, "c");
    Return(s.ColumnNameField);
    UiEvents::Click(s.OKCancelControl1.RightButton(), 5, 5);
  }
};

}  // namespace

TEST_F(MainWindowObjectMenuTest, TheMenuNamesTheCurrentObjectAndOffersRenameAndAlterForTablesOnly) {
  MainWindow& w = Open(SampleFile());
  AnswerMenus("");

  // Empty space before anything was selected: an empty menu, only the tree's row changes.
  RightClick(w, 400);
  EXPECT_EQ(mMenusShown, 1);
  EXPECT_TRUE(mMenuTexts.empty());
  EXPECT_EQ(w.DBSourceList().selectedRow, nullptr);

  RightClick(w, "Order Details");
  EXPECT_EQ(mMenuTexts, (Texts{"Show Order Details details", "-", "Add Table...", "-", "Rename Order Details...",
                               "Alter Order Details...", "Drop Order Details..."}));
  EXPECT_EQ(SelectedItems(w), Texts{"Order Details"}) << "the click selects the row first";
  EXPECT_EQ(mMenuPoint.first, 100);
  EXPECT_EQ(mMenuPoint.second, TreeItem(w, "Order Details")->rowTop + 10);

  RightClick(w, "BigOrders");
  EXPECT_EQ(mMenuTexts, (Texts{"Show BigOrders details", "-", "Add Table...", "-", "Drop BigOrders..."}));

  // The TABLES title after a view was selected: the view's menu; the title is the tree's row
  // while the view stays selected.
  RightClick(w, 10);
  EXPECT_EQ(mMenuTexts.front(), "Show BigOrders details");
  EXPECT_EQ(w.DBSourceList().selectedRow, Group(w, 0));
  EXPECT_EQ(SelectedItems(w), Texts{"BigOrders"});

  // The action button under the tree shows the same menu below itself.
  PressAction(w);
  EXPECT_EQ(mMenusShown, 5);
  EXPECT_EQ(mMenuTexts.back(), "Drop BigOrders...");
  EXPECT_EQ(mMenuPoint, std::make_pair(25, w.DBActionBar().Height() + 5));

  // Choosing Show opens the object's tab.
  AnswerMenus("Show b details");
  RightClick(w, "b");
  EXPECT_EQ(TabCaptions(w), (Texts{"Database", "b"}));
  EXPECT_EQ(w.Tabs().value(), 1);
}

TEST_F(MainWindowObjectMenuTest, TheActionButtonShowsNothingBeforeAnObjectIsCurrent) {
  MainWindow& w = Open(SampleFile());
  AnswerMenus("");
  PressAction(w);
  EXPECT_EQ(mMenusShown, 0);
}

TEST_F(MainWindowObjectMenuTest, DropAndRenameFromTheMenuActOnTheClickedObject) {
  MainWindow& w = Open(SampleFile());
  DialogResponder responder;
  responder.PressAction();
  AnswerMenus("Drop Database...");
  RightClick(w, "Database");
  EXPECT_EQ(responder.Messages(), Texts{"Would you like to drop table 'Database'?"});
  EXPECT_EQ(Items(w, 0), (Texts{"A", "Order Details", "Sales19", "b", "sqlite_sequence"}));

  DoubleClick(w, "Sales19");
  AnswerMenus("Rename Sales19...");
  WhenShown<RenameTableWindow>([&](RenameTableWindow& s) {
    Type(s.NameField, "Sales20");
    Return(s.NameField);
  });
  RightClick(w, "Sales19");
  EXPECT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(TabCaptions(w), (Texts{"Database", "Sales20"}));
  EXPECT_EQ(Items(w, 0), (Texts{"A", "Order Details", "Sales20", "b", "sqlite_sequence"}));
}

TEST_F(MainWindowObjectMenuTest, ANewTableFromTheDesignerIsSelectedAndShown) {
  std::string path = SampleFile();
  MainWindow& w = Open(path);
  // The bar's add button, the toolbar's Add Table, Database > Add Table and the menu's
  // "Add Table..." all design a new table.
  const std::vector<std::function<void()>> ways{
      [&] { PressAdd(w); },
      [&] { w.WinToolbar().AddTableButton->Push(); },
      [&] { Command("TablesAddTable"); },
      [&] {
        AnswerMenus("Add Table...");
        RightClick(w, "b");
      },
  };
  int n = 0;
  for (const auto& way : ways) {
    const std::string name = "T" + std::to_string(++n);
    WhenShown<TableDesignerWindow>([&](TableDesignerWindow& s) {
      EXPECT_FALSE(s.DropButton.Enabled()) << "a new table";
      CreateTableNamed(s, name);
    });
    way();
    EXPECT_EQ(SelectedItems(w), Texts{name});
    EXPECT_EQ(w.Tabs().caption(w.Tabs().value()), name);
    auto page = std::dynamic_pointer_cast<TableDetailsScreen>(w.Tabs().Screen(w.Tabs().value()));
    EXPECT_TRUE(page) << name;
    if (!page) continue;
    EXPECT_EQ(page->Table()->Name, name);
  }
  EXPECT_EQ(w.Tabs().tabCount(), 5);

  // Cancel changes nothing and reloads nothing.
  auto& ran = WatchChanges(w);
  WhenShown<TableDesignerWindow>([&](TableDesignerWindow& s) { UiEvents::Click(s.OKCancelControl1.LeftButton(), 5, 5); });
  PressAdd(w);
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(w.Tabs().tabCount(), 5);
}

TEST_F(MainWindowObjectMenuTest, AlterOpensTheDesignerForATableAndTheViewEditorForAView) {
  std::string path = SampleFile();
  MainWindow& w = Open(path);
  DoubleClick(w, "A");
  w.Tabs().value(0);
  Click(w, "A");

  // Altering without renaming brings the table's tab to the front and shows the new column.
  WhenShown<TableDesignerWindow>([&](TableDesignerWindow& s) {
    EXPECT_EQ(s.TableNameField.Text(), "A");
    Type(s.ColumnNameField, "z");
    Return(s.ColumnNameField);
    UiEvents::Click(s.OKCancelControl1.RightButton(), 5, 5);
  });
  EXPECT_TRUE(Command("TablesAlterTable"));
  EXPECT_EQ(TabCaptions(w), (Texts{"Database", "A"}));
  EXPECT_EQ(w.Tabs().value(), 1);
  auto page = std::dynamic_pointer_cast<TableDetailsScreen>(w.Tabs().Screen(1));
  EXPECT_EQ(page->ColumnList().ListCount(), 3);

  // The designer's Drop Table, confirmed: the table is gone and nothing shows it again.
  DialogResponder responder;
  responder.PressAction();
  AnswerMenus("Alter A...");
  WhenShown<TableDesignerWindow>([&](TableDesignerWindow& s) { UiEvents::Click(s.DropButton, 5, 5); });
  RightClick(w, "A");
  EXPECT_EQ(responder.Messages(), Texts{"Would you like to drop table 'A'?"});
  EXPECT_EQ(Items(w, 0), (Texts{"Database", "Order Details", "Sales19", "b", "sqlite_sequence"}));
  EXPECT_EQ(TabCaptions(w), Texts{"Database"}) << "the dropped table's tab closes";

  // A view: the view editor on that view; the new text replaces it and the tree is read again.
  Click(w, "BigOrders");
  WhenShown<ViewEditorWindow>([&](ViewEditorWindow& s) {
    EXPECT_EQ(s.ViewNameField.Text(), "BigOrders");
    s.ViewSQLField.Text("SELECT 1 AS one");
    UiEvents::Click(s.OKCancelControl1.RightButton(), 5, 5);
  });
  EXPECT_TRUE(Command("TablesAlterTable"));
  EXPECT_EQ(Scalar(*w.SqliteDB(), "SELECT one FROM BigOrders"), "1");

  // Database > Add View: a new view is listed but not selected.
  WhenShown<ViewEditorWindow>([&](ViewEditorWindow& s) {
    EXPECT_EQ(s.ViewSQLField.Text(), "");
    Type(s.ViewNameField, "Fresh");
    s.ViewSQLField.Text("SELECT 2");
    UiEvents::Click(s.OKCancelControl1.RightButton(), 5, 5);
  });
  EXPECT_TRUE(Command("DatabaseAddView"));
  EXPECT_EQ(Items(w, 1), (Texts{"BigOrders", "Fresh"}));
  EXPECT_EQ(SelectedItems(w), Texts{"BigOrders"});
}

TEST_F(MainWindowObjectMenuTest, TheThumbWidensTheTreeAndMovesTheTabsEdge) {
  MainWindow& w = Open(SampleFile());
  const int tabsRight = w.Tabs().Left() + w.Tabs().Width();
  const int pagesRight = w.TabPages().Left() + w.TabPages().Width();
  const int treeWidth = w.DBSourceList().Width();
  const int tabsLeft = w.Tabs().Left();
  const int pagesLeft = w.TabPages().Left();
  const int bar = w.DBActionBar().Width();
  UiEvents::Move(w.DBActionBar(), bar - 8, 10);
  UiEvents::Press(w.DBActionBar(), bar - 8, 10);
  UiEvents::Drag(w.DBActionBar(), bar + 22, 10);
  UiEvents::Release(w.DBActionBar(), bar + 22, 10);
  EXPECT_EQ(w.DBActionBar().Width(), bar + 30);
  EXPECT_EQ(w.DBSourceList().Width(), treeWidth + 30);
  EXPECT_EQ(w.Tabs().Left(), tabsLeft + 30);
  EXPECT_EQ(w.TabPages().Left(), pagesLeft + 30);
  EXPECT_EQ(w.Tabs().Left() + w.Tabs().Width(), tabsRight);
  EXPECT_EQ(w.TabPages().Left() + w.TabPages().Width(), pagesRight);
}
