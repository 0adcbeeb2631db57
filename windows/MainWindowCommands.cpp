// MainWindow's commands: the menu handlers it installs, its part of the menu-enabling step, the
// toolbar's clicks by item name, and the commands it passes to the SQL editor page in front.
#include "windows/MainWindow.h"

#include "app/MainMenu.h"
#include "app/OrvaneApp.h"
#include "app/WebPages.h"
#include "controls/ActionBar.h"
#include "controls/CustomTabPanelTabs.h"
#include "controls/SourceList.h"
#include "data/DatabaseController.h"
#include "framework/PagePanel.h"
#include "framework/TextCompare.h"
#include "screens/SQLEditorScreen.h"
#include "windows/MainToolbar.h"

void MainWindow::AddMenuHandlers() {
  AddMenuHandler("FileOpen", [] {
    TheApp().OpenFile(nullptr);
    return true;
  });
  AddMenuHandler("FileCloseWindow", [this] {
    Close();
    return true;
  });
  AddMenuHandler("SQLAddSQLEditor", [this] {
    AddSQLEditorTab();
    return true;
  });
  AddMenuHandler("TablesOpenTableDetails", [this] {
    ShowTableDetails(false);
    return true;
  });
  AddMenuHandler("DatabaseRefresh", [this] {
    if (mDBController) Reload();
    return true;
  });
  AddMenuHandler("WindowMinimize", [this] { return WindowMinimize_Action(); });
  AddMenuHandler("WindowZoom", [this] { return WindowZoom_Action(); });
}

void MainWindow::Event_EnableMenuItems() {
  if (DBSourceList().selectedRow) {
    if (auto item = MainMenu::Shared()->Child("TablesOpenTableDetails")) item->Enabled(true);
  }
}

void MainWindow::WinToolbar_Action(ToolButton& item) {
  const std::string& name = item.Name();
  if (TextEquals(name, "SQLEditorButton"))
    AddSQLEditorTab();
  else if (TextEquals(name, "RunSQLButton"))
    ProcessSQLEditorCommand("RunSQL");
  else if (TextEquals(name, "RefreshButton"))
    Reload();
  else if (TextEquals(name, "CommitButton"))
    Commit();
  else if (TextEquals(name, "RollbackButton"))
    Rollback();
  else if (TextEquals(name, "SQLiteReferenceButton"))
    TheApp().ShowSQLiteReference(WebPages::SQLiteLanguageReference);
  else if (TextEquals(name, "ShowTableButton"))
    ShowTableDetails(false);
  // "AddTableButton" opens the table designer, which is not built yet.
}

void MainWindow::ProcessSQLEditorCommand(const std::string& command) {
  if (auto editor = SelectedSQLEditor()) editor->ProcessCommand(command);
}

void MainWindow::Commit() {
  if (mDBController) mDBController->Commit();
}

void MainWindow::Rollback() {
  if (mDBController) mDBController->Rollback();
}

// The object menu of the tree and the action bar, and the table designer, are not built yet.
void MainWindow::DBSourceList_ContextualClickOnRow(const std::shared_ptr<SourceListElement>&) {}
void MainWindow::DBActionBar_ActionButtonAction() {}
void MainWindow::DBActionBar_AddButtonPressed() {}

void MainWindow::DBActionBar_Resized(int change) {
  // The tree column takes the bar's new width; the tabs and their pages give it up.
  DBSourceList().Width(DBSourceList().Width() + change);
  Tabs().Left(Tabs().Left() + change);
  Tabs().Width(Tabs().Width() - change);
  TabPages().Left(TabPages().Left() + change);
  TabPages().Width(TabPages().Width() - change);
}
