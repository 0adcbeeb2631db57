/*
 * Builds the application's single menu bar from tables of rows. Each builder hands AddMenu a menu
 * name, a caption and its rows. AddMenu appends the menu, then makes one item per row, picking the
 * item class from the row's Kind and setting its AutoEnable. The constructor runs the builders in
 * the order the menus appear, and Shared makes the bar once and leaves its keeping to the
 * framework. The free functions at the end find items by name in whatever bar is current, so they
 * work only once one is.
 */
#include "app/MainMenu.h"

#include "app/WebPages.h"

#include <initializer_list>

namespace {

// In the bar, FileQuit is the only Quit row and HelpAboutVaultry the only About row; every other
// row is Plain.
enum class Kind { Plain, Quit, About };

struct Row {
  // The key by which handlers and Lookup find the item; every name, separators included, differs
  // from all others in the bar.
  const char* name;
  const char* caption;
  const char* shortcut;
  bool autoEnable;
  Kind kind;
};

// Items whose use depends on the front window are built with AutoEnable off.
constexpr bool On = true;
constexpr bool Off = false;

void AddMenu(MenuBar& bar, const char* menuName, const char* caption, std::initializer_list<Row> rows) {
  auto menu = std::make_shared<MenuItem>(menuName, caption);
  menu->NativeMenu();
  // Appended before its items, since they are added through bar.Child(menuName), which has to find
  // it.
  bar.Append(menu);
  for (const Row& row : rows) {
    std::shared_ptr<MenuItem> item;
    if (row.kind == Kind::Quit)
      item = std::make_shared<QuitMenuItem>(row.name, row.caption, row.shortcut);
    else if (row.kind == Kind::About)
      item = std::make_shared<AppleMenuItem>(row.name, row.caption, row.shortcut);
    else
      item = std::make_shared<MenuItem>(row.name, row.caption, row.shortcut);
    item->AutoEnable(row.autoEnable);
    bar.Child(menuName)->Append(item);
  }
}

std::shared_ptr<MenuItem> Lookup(const std::string& name) {
  MenuBar* bar = MenuBar::Current();
  // Null when no menu bar is current.
  return bar ? bar->Child(name) : nullptr;
}

}  // namespace

// Each AddMenu appends at the end of the bar, so this order is the order of the menus.
MainMenu::MainMenu() {
  FileMenu();
  EditMenu();
  DatabaseMenu();
  TablesMenu();
  SQLMenu();
  ToolsMenu();
  Untitled6();
  HelpMenu();
}

// While the framework still holds the bar, every call returns that same object; the weak pointer
// only lets a later call build anew after the bar is freed.
std::shared_ptr<MainMenu> MainMenu::Shared() {
  // Kept by the framework until the Qt application ends, not by a static that would outlive it.
  static std::weak_ptr<MainMenu> instance;
  std::shared_ptr<MainMenu> menu = instance.lock();
  if (!menu) {
    menu = std::make_shared<MainMenu>();
    instance = menu;
    KeepUntilApplicationEnds(menu);
  }
  return menu;
}

void MainMenu::FileMenu() {
  // Of these rows, only FileNewDatabase, FileOpen and FileCheckforUpdates get handlers from the
  // application object.
  AddMenu(*this, "FileMenu", "&File",
        {{"FileNewDatabase", "New...", "Cmd+N", On, Kind::Plain},
         {"FileOpen", "&Open...", "Cmd+O", On, Kind::Plain},
         {"FileOpenSQL", "Open SQL...", "Cmd+Shift+O", Off, Kind::Plain},
         {"FileOpenRecent", "Open &Recent", "", On, Kind::Plain},
         {"FileCloseTab", "Close &Tab", "Cmd+W", On, Kind::Plain},
         {"FileCloseWindow", "Close &Window", "Cmd+Shift+W", On, Kind::Plain},
         {"UntitledSeparator0", "-", "", On, Kind::Plain},
         {"FileSave", "&Save SQL...", "Cmd+S", Off, Kind::Plain},
         {"UntitledSeparator", "-", "", On, Kind::Plain},
         {"FileExportData", "Export Data...", "", Off, Kind::Plain},
         {"FileExportSchemaasSQL", "Export Schema as SQL...", "", On, Kind::Plain},
         {"FileSaveSeparator", "-", "", On, Kind::Plain},
         {"FileCheckforUpdates", "Check for Updates...", "", On, Kind::Plain},
         {"UntitledSeparator4", "-", "", On, Kind::Plain},
         {"FileQuit", "&Quit", "Cmd+Q", On, Kind::Quit}});
  // Open Recent is a submenu even while the list is empty.
  Child("FileOpenRecent")->NativeMenu();
}

void MainMenu::EditMenu() {
  AddMenu(*this, "EditMenu", "&Edit",
        {{"EditUndo", "&Undo", "Cmd+Z", On, Kind::Plain},
         {"UntitledMenu1", "-", "", On, Kind::Plain},
         {"EditCut", "Cu&t", "Cmd+X", On, Kind::Plain},
         {"EditCopy", "&Copy", "Cmd+C", On, Kind::Plain},
         {"EditPaste", "&Paste", "Cmd+V", On, Kind::Plain},
         {"EditClear", "&Delete", "", On, Kind::Plain},
         {"UntitledMenu0", "-", "", On, Kind::Plain},
         {"EditSelectAll", "Select &All", "Cmd+A", On, Kind::Plain}});
}

void MainMenu::DatabaseMenu() {
  // Names with the Tables and SQL prefixes sit in this menu too; handlers go by item name, not by
  // menu.
  AddMenu(*this, "DatabaseMenu", "&Database",
        {{"TablesOpenTableDetails", "&Show Details", "Cmd+Shift+O", Off, Kind::Plain},
         {"TablesAddTable", "&Add Table...", "", On, Kind::Plain},
         {"DatabaseAddView", "Add View...", "", On, Kind::Plain},
         {"UntitledSeparator1", "-", "", On, Kind::Plain},
         {"TablesRenameTable", "&Rename...", "", Off, Kind::Plain},
         {"TablesAlterTable", "A&lter...", "", Off, Kind::Plain},
         {"TablesDropTable", "&Drop...", "", Off, Kind::Plain},
         {"TablesSeparator2", "-", "", On, Kind::Plain},
         {"DatabaseRefresh", "Re&fresh", "Cmd+Option+R", On, Kind::Plain},
         {"UntitledSeparator3", "-", "", On, Kind::Plain},
         {"SQLCommit", "&Commit", "Cmd++", On, Kind::Plain},
         {"SQLRollback", "Roll&back", "Cmd+-", On, Kind::Plain}});
}

void MainMenu::TablesMenu() {
  // Named TablesMenu but captioned Data.
  AddMenu(*this, "TablesMenu", "D&ata",
        {{"TablesLoadData", "&Load Data", "Cmd+L", Off, Kind::Plain},
         {"TablesEditData", "&Edit Data", "Cmd+E", Off, Kind::Plain}});
}

void MainMenu::SQLMenu() {
  AddMenu(*this, "SQLMenu", "&SQL",
        {{"SQLAddSQLEditor", "&New SQL Editor", "Cmd+Shift+E", On, Kind::Plain},
         {"UntitledSeparator2", "-", "", On, Kind::Plain},
         {"SQLRunSQL", "&Run SQL", "Cmd+R", Off, Kind::Plain},
         {"SQLExplainSQL", "E&xplain SQL", "Cmd+Shift+R", Off, Kind::Plain},
         {"UntitledSeparator5", "-", "", On, Kind::Plain},
         {"SQLCreateViewfromSQL", "Create View from SQL...", "", On, Kind::Plain}});
}

void MainMenu::ToolsMenu() {
  AddMenu(*this, "ToolsMenu", "&Tools",
        {{"DatabaseVacuumDatabase", "Vacuum...", "Cmd+Shift+V", On, Kind::Plain},
         {"DatabaseIntegrityCheck", "Integrity Check...", "", On, Kind::Plain},
         {"DatabaseAnalyze", "&Analyze...", "", On, Kind::Plain}});
}

void MainMenu::Untitled6() {
  // Builds the menu named WindowMenu, the name that the WindowMenu() lookup uses.
  AddMenu(*this, "WindowMenu", "&Window",
        {{"WindowMinimize", "Minimize", "Cmd+Cmd+M", On, Kind::Plain},
         {"WindowZoom", "Zoom", "", On, Kind::Plain},
         {"UntitledSeparator6", "-", "", On, Kind::Plain}});
}

void MainMenu::HelpMenu() {
  // Static, so the c_str() pointer put in the row stays valid after HelpMenu returns.
  static const std::string visitSQLite = std::string("Visit ") + WebPages::SQLiteDomainName;
  // Every row here has an application handler in AppMenuHandlers; the About row is the one of
  // Kind::About.
  AddMenu(*this, "HelpMenu", "&Help",
        {{"HelpVisitMarrowfenSoftware", "Visit Marrowfen Software", "", On, Kind::Plain},
         {"HelpVisitSQLiteSite", visitSQLite.c_str(), "", On, Kind::Plain},
         {"HelpVisitChinookDatabase", "Visit Chinook Database", "", On, Kind::Plain},
         {"HelpSQLiteSQLReference", "SQLite Help", "Cmd+?", On, Kind::Plain},
         {"HelpAboutVaultry", "About Orvane", "", On, Kind::About}});
}

// Each uses a name from the builders above; renaming a row there makes its accessor return
// nullptr.
std::shared_ptr<MenuItem> WindowMenu() { return Lookup("WindowMenu"); }
std::shared_ptr<MenuItem> EditSelectAll() { return Lookup("EditSelectAll"); }
std::shared_ptr<MenuItem> EditClear() { return Lookup("EditClear"); }
std::shared_ptr<MenuItem> EditPaste() { return Lookup("EditPaste"); }
std::shared_ptr<MenuItem> EditCopy() { return Lookup("EditCopy"); }
std::shared_ptr<MenuItem> EditCut() { return Lookup("EditCut"); }
std::shared_ptr<MenuItem> FileExportData() { return Lookup("FileExportData"); }
std::shared_ptr<MenuItem> FileOpenRecent() { return Lookup("FileOpenRecent"); }
