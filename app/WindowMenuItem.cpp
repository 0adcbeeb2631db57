/*
 * Shows the entry's window when chosen and copies its title into the entry; both do nothing
 * without a window.
 */
#include "app/WindowMenuItem.h"

#include "framework/Window.h"

WindowMenuItem::WindowMenuItem(Window* window) : mWindow(window) {}

bool WindowMenuItem::OnAction() {
  if (mWindow) mWindow->Show();
  return false;
}

void WindowMenuItem::OnEnableMenu() {
  if (mWindow) Text(mWindow->Title());
}
