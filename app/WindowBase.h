// WindowBase: the base of the program's document windows (the database window and the help
// window). It gives each a title numbered by a counter they share, an entry in the Window menu
// (checked while that window is in front), a position and size kept in the preferences under keys
// made from the title (moved wholly onto the screen when today's screens do not show it whole),
// and the Window menu's Minimize and Zoom. Subclasses handle the Event_... methods, which run after
// WindowBase has done its own part. Other windows derive from Window directly.
#pragma once

#include "framework/Window.h"

#include <cstdint>
#include <string>

class WindowBase : public Window {
public:
  // Builds the window with the shared menu bar, then applies the geometry saved under the title.
  WindowBase(int width, int height, const std::string& title);
  ~WindowBase() override;

  // Applies the position and size saved under the window's current title; stands in for the
  // framework's Restore, which it does not call.
  void Restore() override;

  // Handlers of "WindowMinimize" and "WindowZoom"; each subclass installs them. Both answer true.
  bool WindowMinimize_Action();
  bool WindowZoom_Action();

protected:
  // The subclass's events. By default each raises the framework window's owner event of that name.
  virtual void Event_Open();
  virtual void Event_Close();
  virtual void Event_EnableMenuItems();
  virtual void Event_Moved();
  virtual void Event_Resized();
  // The close request, told whether the program is quitting; true refuses the close.
  virtual bool Event_CancelClose(bool appQuitting);

  void OnOpen() final;
  void OnClose() final;
  void OnEnableMenuItems() final;
  void OnMoved() final;
  void OnResized() final;
  bool OnCancelClose() final;

private:
  void RestoreWindowPositionAndSize();
  void SaveWindowPosition();
  void SaveWindowSize();
  void RemoveWindowMenuEntry();

  static int32_t WindowCounter;
  bool mRestoring = false;
};
