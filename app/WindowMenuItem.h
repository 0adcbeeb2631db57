// WindowMenuItem: one document window's entry in the Window menu. Choosing it brings its window to
// the front (showing it again when hidden or minimised); each enabling step copies the window's
// current title into the entry. Made and removed only by WindowBase, which also sets its check mark.
#pragma once

#include "framework/MenuItem.h"

class Window;

class WindowMenuItem : public MenuItem {
public:
  explicit WindowMenuItem(Window* window);
  WindowMenuItem(const WindowMenuItem& other) = default;

  // True exactly when the entry stands for this window object (titles may repeat).
  bool IsWindow(const Window* window) const { return window == mWindow; }
  bool HasOwnAction() const override { return true; }

protected:
  std::shared_ptr<MenuItem> CloneItem() const override { return std::make_shared<WindowMenuItem>(*this); }
  bool OnAction() override;  // Event_Action
  void OnEnableMenu() override;  // Event_EnableMenu

private:
  // The window removes its entry when it closes or goes, so the pointer never dangles in a menu.
  Window* mWindow;
};
