// MenuHandlers: the menu commands an object answers, each a handler installed under a menu item's
// name. The application, every window and a window's front page hold one table each; the menu bar
// looks a chosen command up in them (front page, window, application). A handler answers true when
// it has handled the command. Holds no menu items and never touches Qt.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>

class MenuHandlers {
public:
  MenuHandlers() = default;
  virtual ~MenuHandlers() = default;
  MenuHandlers(const MenuHandlers&) = delete;
  MenuHandlers& operator=(const MenuHandlers&) = delete;

  // Installs the handler under the item name, replacing an earlier one.
  void AddMenuHandler(const std::string& itemName, std::function<bool()> handler);
  void RemoveMenuHandler(const std::string& itemName);
  bool HasMenuHandler(const std::string& itemName) const;
  // Runs the handler installed under the name and answers what it answers; false when there is none.
  bool RunMenuHandler(const std::string& itemName);

private:
  std::unordered_map<std::string, std::function<bool()>> mHandlers;
};
