// MainWindow's object menu and the button bar under the schema tree: the menu of the current
// table or view (show, add a table, rename, alter, drop), opened by a contextual click in the tree
// or by the bar's action button; the bar's add button; its resize thumb, which moves the edge
// between the tree and the tabs.
#include "windows/MainWindow.h"

#include "controls/ActionBar.h"
#include "controls/CustomTabPanelTabs.h"
#include "controls/SourceList.h"
#include "framework/PagePanel.h"
#include "framework/PopupMenu.h"
#include "framework/TextCompare.h"

namespace {

enum ObjectCommand { ShowDetails = 1, AddTable, Rename, Alter, Drop };

}  // namespace

void MainWindow::ShowObjectMenu(::Control& anchor, int x, int y) {
  PopupMenu menu;
  if (mCurrentObject) {
    const std::string& name = mCurrentObject->Name;
    const bool table = TextEquals(mCurrentObject->Type, "table");
    menu.Append("Show " + name + " details", ShowDetails);
    menu.AppendSeparator();
    menu.Append("Add Table...", AddTable);
    menu.AppendSeparator();
    if (table) {
      menu.Append("Rename " + name + "...", Rename);
      menu.Append("Alter " + name + "...", Alter);
    }
    menu.Append("Drop " + name + "...", Drop);
  }
  auto chosen = menu.Show(anchor, x, y);
  if (!chosen) return;
  // The menu ran its own event loop; the current object is read again for the action.
  switch (*chosen) {
    case ShowDetails: ShowTableDetails(false); break;
    case AddTable: ShowTableDesigner(nullptr); break;
    case Rename: RenameTable(); break;
    case Alter:
      if (mCurrentObject) ShowTableDesigner(mCurrentObject);
      break;
    case Drop: DropTable(); break;
  }
}

void MainWindow::DBSourceList_ContextualClickOnRow(const std::shared_ptr<SourceListElement>& row) {
  SourceList& tree = DBSourceList();
  tree.selectedRow = row;
  if (auto item = std::dynamic_pointer_cast<SourceListItem>(row)) item->selected(true);
  ShowObjectMenu(tree, tree.MouseDownX(), tree.MouseDownY());
}

void MainWindow::DBActionBar_ActionButtonAction() {
  if (!mCurrentObject) return;
  ShowObjectMenu(DBActionBar(), 25, DBActionBar().Height() + 5);
}

void MainWindow::DBActionBar_AddButtonPressed() { ShowTableDesigner(nullptr); }

void MainWindow::DBActionBar_Resized(int change) {
  // The tree column takes the bar's new width; the tabs and their pages give it up.
  DBSourceList().Width(DBSourceList().Width() + change);
  Tabs().Left(Tabs().Left() + change);
  Tabs().Width(Tabs().Width() - change);
  TabPages().Left(TabPages().Left() + change);
  TabPages().Width(TabPages().Width() - change);
}
