// MainMenu: the program's one menu bar (File, Edit, Database, Data, SQL, Tools, Window, Help),
// shared by the application and every window that shows a menu bar. Its items carry the names by
// which the application and the windows install their handlers. Only the builders here create the
// fixed items; at run time the recent-files list refills File > Open Recent and the document
// windows add and remove their Window-menu entries.
#pragma once

#include "framework/MenuBar.h"

#include <memory>
#include <string>

class MainMenu : public MenuBar {
public:
  MainMenu();
  MainMenu(const MainMenu& other) = default;
  // The one instance of the run, made on first use and freed as the Qt application ends.
  static std::shared_ptr<MainMenu> Shared();

protected:
  std::shared_ptr<MenuItem> CloneItem() const override { return std::make_shared<MainMenu>(*this); }

private:
  void FileMenu();
  void EditMenu();
  void DatabaseMenu();
  void TablesMenu();
  void SQLMenu();
  void ToolsMenu();
  void Untitled6();  // the Window menu
  void HelpMenu();
};

// The item of that name in the application's menu bar, searched through all its menus; nullptr
// when there is none.
std::shared_ptr<MenuItem> WindowMenu();
std::shared_ptr<MenuItem> EditSelectAll();
std::shared_ptr<MenuItem> EditClear();
std::shared_ptr<MenuItem> EditPaste();
std::shared_ptr<MenuItem> EditCopy();
std::shared_ptr<MenuItem> EditCut();
std::shared_ptr<MenuItem> FileExportData();
std::shared_ptr<MenuItem> FileOpenRecent();
