// MainWindow's commands: the menu handlers it installs, its part of the menu-enabling step, the
// toolbar's clicks by item name, and the commands it passes to the page in front. Every handler
// answers true, so no command of a database window falls through to the application's handler.
#include "windows/MainWindow.h"

#include "app/MainMenu.h"
#include "app/OrvaneApp.h"
#include "app/WebPages.h"
#include "controls/CustomTabPanelTabs.h"
#include "controls/SourceList.h"
#include "controls/StatusBar.h"
#include "data/DatabaseController.h"
#include "data/DatabaseExtensions.h"
#include "framework/Dialogs.h"
#include "framework/SQLiteDatabase.h"
#include "framework/TextCompare.h"
#include "screens/DatabaseErrorDisplay.h"
#include "screens/SQLEditorScreen.h"
#include "screens/TableDetailsScreen.h"
#include "windows/MainToolbar.h"

// The action is moved into the handler, which owns it from then on; whatever the action does, the
// handler reports the menu item as handled.
void MainWindow::AddCommand(const std::string& itemName, std::function<void()> action) {
  AddMenuHandler(itemName, [action = std::move(action)] {
    action();
    return true;
  });
}

// Each handler is keyed by the menu item's name. The two window items use AddMenuHandler directly,
// so they pass on the result of their own action methods instead of a fixed true.
void MainWindow::AddMenuHandlers() {
  AddCommand("FileOpen", [this] { FileOpen(); });
  AddCommand("FileOpenSQL", [this] { ProcessSQLEditorCommand("OpenSQL"); });
  AddCommand("FileCloseTab", [this] {
    // The "Database" tab is never closed.
    if (Tabs().value() > 0) Tabs().removeTab(Tabs().value());
  });
  AddCommand("FileCloseWindow", [this] { Close(); });
  AddCommand("FileSave", [this] { ProcessSQLEditorCommand("SaveSQL"); });
  AddCommand("FileExportData", [this] { FileExportData(); });
  AddCommand("FileExportSchemaasSQL", [this] { ExportSchemaAsSQL(); });
  AddCommand("TablesOpenTableDetails", [this] { ShowTableDetails(false); });
  // No object is passed here, unlike AlterCurrentObject, which hands the current object to the
  // same designer.
  AddCommand("TablesAddTable", [this] { ShowTableDesigner(nullptr); });
  AddCommand("DatabaseAddView", [this] { ShowViewDesigner(nullptr, ""); });
  AddCommand("TablesRenameTable", [this] { RenameTable(); });
  AddCommand("TablesAlterTable", [this] { AlterCurrentObject(); });
  AddCommand("TablesDropTable", [this] { DropTable(); });
  AddCommand("DatabaseRefresh", [this] { Refresh(); });
  // These reach the same Commit and Rollback as the toolbar buttons, so both paths end in
  // ReportTransactionEnd's status line.
  AddCommand("SQLCommit", [this] { Commit(); });
  AddCommand("SQLRollback", [this] { Rollback(); });
  // Load and Edit go only to a details page in front; with any other tab in front, the command
  // does nothing but still counts as handled.
  AddCommand("TablesLoadData", [this] {
    if (auto details = SelectedTableEditor()) details->ProcessCommand("Load");
  });
  AddCommand("TablesEditData", [this] {
    if (auto details = SelectedTableEditor()) details->ProcessCommand("Edit");
  });
  AddCommand("SQLAddSQLEditor", [this] { AddSQLEditorTab(); });
  AddCommand("SQLRunSQL", [this] { ProcessSQLEditorCommand("RunSQL"); });
  AddCommand("SQLExplainSQL", [this] { ProcessSQLEditorCommand("ExplainSQL"); });
  AddCommand("SQLCreateViewfromSQL", [this] { CreateViewFromSQL(); });
  AddCommand("DatabaseVacuumDatabase", [this] { VacuumDatabase(); });
  AddCommand("DatabaseIntegrityCheck", [this] { IntegrityCheck(); });
  AddCommand("DatabaseAnalyze", [this] { AnalyzeDatabase(); });
  AddMenuHandler("WindowMinimize", [this] { return WindowMinimize_Action(); });
  AddMenuHandler("WindowZoom", [this] { return WindowZoom_Action(); });
}

// This step only switches items on. An item it does not name keeps whatever state it already had,
// and a name missing from the shared menu is skipped.
void MainWindow::Event_EnableMenuItems() {
  auto enable = [](const char* name) {
    if (auto item = MainMenu::Shared()->Child(name)) item->Enabled(true);
  };
  if (auto editor = SelectedSQLEditor()) {
    // Once the editor items are on, the editor in front may switch on items of its own.
    for (const char* name : {"SQLRunSQL", "SQLExplainSQL", "FileOpenSQL", "FileSave"}) enable(name);
    editor->EnableMenuItems();
  }
  // The object items act on the current object; they are offered only while its row is still
  // selected in the tree (the tree forgets a row that a reload removed).
  if (DBSourceList().selectedRow && mCurrentObject) {
    enable("TablesOpenTableDetails");
    // Rename and Edit Data are offered for tables only; a view gets just the items listed below.
    if (TextEquals(mCurrentObject->Type, "table")) {
      enable("TablesRenameTable");
      enable("TablesEditData");
    }
    for (const char* name : {"TablesAlterTable", "TablesDropTable", "TablesLoadData"}) enable(name);
  }
  // The details page in front adds its own items after the window's.
  if (auto details = SelectedTableEditor()) details->Event_EnableMenuItems();
}

// A button is matched by its name, so renaming a toolbar item silently drops its action. An
// unknown name does nothing.
void MainWindow::WinToolbar_Action(ToolButton& item) {
  const std::string& name = item.Name();
  if (TextEquals(name, "SQLEditorButton"))
    AddSQLEditorTab();
  else if (TextEquals(name, "RunSQLButton"))
    ProcessSQLEditorCommand("RunSQL");
  else if (TextEquals(name, "RefreshButton"))
    Refresh();
  else if (TextEquals(name, "CommitButton"))
    Commit();
  else if (TextEquals(name, "RollbackButton"))
    Rollback();
  else if (TextEquals(name, "SQLiteReferenceButton"))
    TheApp().ShowSQLiteReference(WebPages::SQLiteLanguageReference);
  else if (TextEquals(name, "ShowTableButton"))
    ShowTableDetails(false);
  else if (TextEquals(name, "AddTableButton"))
    ShowTableDesigner(nullptr);
}

void MainWindow::ProcessSQLEditorCommand(const std::string& command) {
  if (auto editor = SelectedSQLEditor()) editor->ProcessCommand(command);
}

// A window that already has a controller passes the open to the application instead of replacing
// its own file.
void MainWindow::FileOpen() {
  if (mDBController) {
    TheApp().OpenFile(nullptr);
    return;
  }
  // A blank window takes the chosen file itself.
  OpenDialog dialog;
  if (auto file = dialog.ShowModalWithin(*this)) OpenDatabase(file);
}

// An SQL editor in front takes precedence; a details page is asked only when no editor is in
// front.
void MainWindow::FileExportData() {
  if (auto editor = SelectedSQLEditor())
    editor->ProcessCommand("ExportData");
  else if (auto details = SelectedTableEditor())
    details->ProcessCommand("ExportData");
}

// Only tables and views have a designer; an object of any other type is ignored.
void MainWindow::AlterCurrentObject() {
  if (!mCurrentObject) return;
  auto object = mCurrentObject;
  if (TextEquals(object->Type, "table"))
    ShowTableDesigner(object);
  else if (TextEquals(object->Type, "view"))
    ShowViewDesigner(object, "");
}

// The view designer starts from the SQL of the editor in front, and nothing happens without one.
void MainWindow::CreateViewFromSQL() {
  if (auto editor = SelectedSQLEditor()) ShowViewDesigner(nullptr, editor->SQLCommand());
}

// Whatever the vacuum left in the connection's error state is shown on the main status line right
// after it runs.
void MainWindow::VacuumDatabase() {
  if (!mDBController) return;
  DatabaseExtensions::Vacuum(SqliteDB());
  DatabaseExtensions::ShowDatabaseError(SqliteDB(), &MainStatus());
}
