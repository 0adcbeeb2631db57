// MenuBar: the program's one menu bar model, the tree of MenuItems that every window with a menu
// bar shows (each window gets its own Qt bar over the same items). It runs the enabling step before
// a menu opens and before a key fires one of its shortcuts, and hands a chosen command to the
// handlers installed under the item's name: the focused canvas's handlers, the focused text field
// (Edit commands), the front window's front page, the front window, then the application. It never handles a command itself.
#pragma once

#include "framework/MenuItem.h"

class QMenuBar;
class Window;

class MenuBar : public MenuItem {
public:
  MenuBar();
  ~MenuBar() override;

  // The application's menu bar, or nullptr before one is set.
  static MenuBar* Current();

  // The enabling step: every item enabled as its AutoEnable flag says; each item's EnableMenu; the
  // front window's EnableMenuItems (which also enables for its front page); the focused canvas's
  // OnEnableMenuItems; then every item that nothing would answer is disabled. In the front window
  // a key that several items carry fires the first of them that is enabled: this bar's items in
  // menu order come before those of the window's own menus (a button's pop-up menu).
  void EnableMenuItems();
  // Hands the command to the handlers installed under the name, in dispatch order; true when one
  // of them handled it.
  bool HandleMenuCommand(const std::string& name);

  // Framework only: a new Qt menu bar over these menus, for one window.
  QMenuBar* MakeNativeBar();

protected:
  std::shared_ptr<MenuItem> CloneItem() const override { return std::make_shared<MenuBar>(*this); }
};
