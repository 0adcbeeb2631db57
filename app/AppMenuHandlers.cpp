// OrvaneApp's menu commands: the ones that work without a database window in front. Installed on
// the application object by item name; a window's own handler of the same name is asked first.
#include "app/AboutWindow.h"
#include "app/OrvaneApp.h"
#include "app/WebPages.h"
#include "framework/ShowURL.h"
#include "windows/SqliteHelpWindow.h"

// Each name must match a row name in MainMenu exactly; a misspelt one leaves that item without an
// application handler.
void OrvaneApp::AddMenuHandlers() {
  AddMenuHandler("FileCheckforUpdates", [this] { return FileCheckforUpdates_Action(); });
  AddMenuHandler("FileNewDatabase", [this] { return FileNewDatabase_Action(); });
  AddMenuHandler("FileOpen", [this] { return FileOpen_Action(); });
  AddMenuHandler("HelpAboutVaultry", [this] { return HelpAboutVaultry_Action(); });
  AddMenuHandler("HelpSQLiteSQLReference", [this] { return HelpSQLiteSQLReference_Action(); });
  AddMenuHandler("HelpVisitChinookDatabase", [this] { return HelpVisitChinookDatabase_Action(); });
  AddMenuHandler("HelpVisitMarrowfenSoftware", [this] { return HelpVisitMarrowfenSoftware_Action(); });
  AddMenuHandler("HelpVisitSQLiteSite", [this] { return HelpVisitSQLiteSite_Action(); });
}

bool OrvaneApp::FileCheckforUpdates_Action() {
  // Not silent, so this checker is not stored in mSilentCheck and OnClose does not cancel it.
  CheckForUpdates(false);
  return true;
}

bool OrvaneApp::FileNewDatabase_Action() {
  NewDocument();
  return true;
}

bool OrvaneApp::FileOpen_Action() {
  // A null parent shows the open dialog modally on its own rather than as a sheet.
  OpenFile(nullptr);
  return false;
}

bool OrvaneApp::HelpAboutVaultry_Action() {
  // Shared returns the window already open, so choosing the item again brings back the same one.
  AboutWindow::Shared()->Show();
  return true;
}

bool OrvaneApp::HelpSQLiteSQLReference_Action() {
  ShowSQLiteReference(WebPages::SQLiteLanguageReference);
  return true;
}

bool OrvaneApp::HelpVisitChinookDatabase_Action() {
  ShowURL(WebPages::ChinookDatabasePage);
  return true;
}

bool OrvaneApp::HelpVisitMarrowfenSoftware_Action() {
  ShowURL(WebPages::MakerHomePage);
  return true;
}

bool OrvaneApp::HelpVisitSQLiteSite_Action() {
  // Appends a slash to the site constant to reach its root page.
  ShowURL(std::string(WebPages::SQLiteSite) + "/");
  return true;
}

void OrvaneApp::ShowSQLiteReference(const std::string& page) {
  SqliteHelpWindow& help = SqliteHelpWindow::Instance();
  // An empty page shows the window on whatever page it already holds.
  if (!page.empty()) help.LoadPage(page);
  help.Show();
}
