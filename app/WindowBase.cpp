#include "app/WindowBase.h"

#include "app/MainMenu.h"
#include "app/WindowMenuItem.h"
#include "framework/Application.h"
#include "framework/Exceptions.h"
#include "framework/FlagScope.h"
#include "prefs/Preferences.h"

int32_t WindowBase::WindowCounter = 0;

namespace {

// A stored bound; raises when it is missing or is not a number, which ends the restore.
int32_t StoredBound(const std::string& key) {
  Variant value = PreferencesModule::Preferences->Get(key);
  if (!value.IsNumeric()) throw TypeMismatchException();
  return value.IntegerValue();
}

}  // namespace

WindowBase::WindowBase(int width, int height, const std::string& title) : Window(width, height, title) {
  MenuBar(MainMenu::Shared());
  RestoreWindowPositionAndSize();
}

WindowBase::~WindowBase() { RemoveWindowMenuEntry(); }

void WindowBase::Restore() { RestoreWindowPositionAndSize(); }

void WindowBase::RestoreWindowPositionAndSize() {
  if (!PreferencesModule::Preferences) return;
  const std::string title = Title();
  FlagScope restoring(mRestoring);
  bool restored = false;
  // The first value that is missing or unusable ends the restore; those applied before it stay.
  try {
    Left(StoredBound(title + "Left"));
    restored = true;
    Top(StoredBound(title + "Top"));
    Width(StoredBound(title + "Width"));
    Height(StoredBound(title + "Height"));
  } catch (...) {
  }
  // A remembered place that today's screens do not show whole is moved on (and shrunk); a window
  // with none is placed when it is shown.
  if (restored) KeepOnScreen();
}

void WindowBase::SaveWindowPosition() {
  if (!PreferencesModule::Preferences) return;
  PreferencesModule::Preferences->Set(Title() + "Left", Left());
  PreferencesModule::Preferences->Set(Title() + "Top", Top());
}

void WindowBase::SaveWindowSize() {
  if (!PreferencesModule::Preferences) return;
  PreferencesModule::Preferences->Set(Title() + "Width", Width());
  PreferencesModule::Preferences->Set(Title() + "Height", Height());
}

void WindowBase::OnOpen() {
  ++WindowCounter;
  Title(Title() + " " + std::to_string(WindowCounter));
  auto entry = std::make_shared<WindowMenuItem>(this);
  entry->Text(Title());
  auto menu = MenuBar() ? MenuBar()->Child("WindowMenu") : WindowMenu();
  if (menu) menu->Append(entry);
  Event_Open();
}

void WindowBase::RemoveWindowMenuEntry() {
  auto menu = WindowMenu();
  if (!menu && MenuBar()) menu = MenuBar()->Child("WindowMenu");
  if (!menu) return;
  for (int i = 0; i < menu->Count(); ++i) {
    auto* entry = dynamic_cast<WindowMenuItem*>(menu->Item(i).get());
    if (entry && entry->IsWindow(this)) {
      menu->Remove(i);
      return;
    }
  }
}

void WindowBase::OnClose() {
  RemoveWindowMenuEntry();
  Event_Close();
}

void WindowBase::OnEnableMenuItems() {
  if (auto menu = WindowMenu()) {
    for (int i = 0; i < menu->Count(); ++i) {
      auto* entry = dynamic_cast<WindowMenuItem*>(menu->Item(i).get());
      if (!entry) continue;
      entry->Checked(false);
      if (entry->IsWindow(this)) entry->Checked(true);
    }
  }
  Event_EnableMenuItems();
}

void WindowBase::OnMoved() {
  // Moves made while restoring, or before the window is on screen, are not the user's.
  if (!mRestoring && Visible()) SaveWindowPosition();
  Event_Moved();
}

void WindowBase::OnResized() {
  if (!mRestoring && Visible()) SaveWindowSize();
  Event_Resized();
}

bool WindowBase::OnCancelClose() { return Event_CancelClose(AppExists() && App().Quitting()); }

bool WindowBase::WindowMinimize_Action() {
  Minimize();
  return true;
}

bool WindowBase::WindowZoom_Action() {
  // Zoom switches between the maximized and the user's size, as the title bar's button does.
  if (Maximized())
    Window::Restore();
  else
    Maximize();
  return true;
}

void WindowBase::Event_Open() { Window::OnOpen(); }
void WindowBase::Event_Close() { Window::OnClose(); }
void WindowBase::Event_EnableMenuItems() { Window::OnEnableMenuItems(); }
void WindowBase::Event_Moved() { Window::OnMoved(); }
void WindowBase::Event_Resized() { Window::OnResized(); }
bool WindowBase::Event_CancelClose(bool) { return Window::OnCancelClose(); }
