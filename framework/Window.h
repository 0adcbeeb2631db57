// Window: a top-level window that holds controls. A window class builds its controls in its
// constructor; the first Show raises Open on every control in creation order and then the
// window's own Open (two-phase construction: no virtual calls from constructors). On every
// resize it applies its controls' lock flags. Return presses the default push button and Escape
// the cancel one when the focused control does not take the key. A window may show the program's
// menu bar and answers menu commands by name (MenuHandlers). The framework keeps the list of
// windows, most recently activated first.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/MenuHandlers.h"

class Control;
class MenuBar;
class QWidget;
class QMainWindow;
class QEventLoop;

class Window : public MenuHandlers {
public:
  // width and height are the size of the content area.
  Window(int width, int height, const std::string& title = "");
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  int Width() const { return mWidth; }
  void Width(int value) { Resize(value, mHeight); }
  int Height() const { return mHeight; }
  void Height(int value) { Resize(mWidth, value); }
  void Resize(int width, int height);
  // The smallest content area the user can size the window to; 0 x 0 unless set.
  void MinimumSize(int width, int height);
  int MinimumWidth() const;
  int MinimumHeight() const;
  int Left() const;
  void Left(int value);
  int Top() const;
  void Top(int value);
  std::string Title() const;
  void Title(const std::string& value);

  // Shows the window (opening it the first time), wholly within the available area of its screen,
  // restoring it when minimised; raises and activates it.
  void Show();
  void Hide();
  // Moves the window, and shrinks it when it is too large, into the available area of the screen
  // it is on; a window never given a position is centred over its parent (else on the screen).
  void KeepOnScreen();
  // Asks CancelClose, then hides the window and raises Close, then closes each control in creation
  // order; the window object stays valid.
  void Close();
  bool Visible() const;
  bool IsClosed() const { return mClosed; }
  // Shows the window application-modal (or window-modal over parent, as a sheet) and returns
  // when it is closed or hidden.
  void ShowModal();
  void ShowModalWithin(Window& parent);
  bool Active() const;
  // Windows here never composite their drawing.
  bool Composite() const { return false; }

  // The menu bar the window shows, or none.
  void MenuBar(std::shared_ptr<::MenuBar> bar);
  ::MenuBar* MenuBar() const { return mMenuBar.get(); }
  // A window that shows no menu bar (a sheet) still answers the shortcuts of these items of the
  // program's menu bar; the commands reach the handlers by name as from the menu.
  void AddMenuShortcuts(const std::vector<std::string>& itemNames);
  void Minimize();
  void Maximize();
  // Shows the window in its normal state again (neither minimized nor maximized).
  virtual void Restore();
  bool Minimized() const;
  bool Maximized() const;
  // A window that is not resizable keeps the size the program gives it, with no maximize button.
  bool Resizable() const { return mResizable; }
  void Resizable(bool value);
  // Makes the window a frameless pop-up over the anchor's window (transient for it, as X11 and
  // Wayland both need): it is placed in screen coordinates, the desktop closes it on a click
  // outside it, and it is never the front window for menus. Call before the first Show.
  void MakePopup(const ::Control& anchor);
  bool IsPopup() const { return mPopup; }
  // The handlers of the window's front page, asked before the window's own; none by default.
  virtual MenuHandlers* FrontPageMenuHandlers() const { return nullptr; }

  // Every window that exists, the most recently shown or activated first.
  static std::vector<Window*> List();
  // The first visible window of the list that is not minimised, or nullptr.
  static Window* Front();
  // Keeps the window alive until it has closed; it is let go right after the event that closed it.
  static void RetainUntilClosed(std::shared_ptr<Window> window);
  // True while a window or dialog shown modally waits for its answer: the event that showed it is
  // not done yet.
  static bool ModalShowing();
  // Framework only: held while a modal window or dialog waits for its answer.
  class ModalScope {
  public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
  };

  // All controls, nested ones included, in creation order.
  int ControlCount() const { return int(mAll.size()); }
  ::Control* Control(int index) const;
  // Raises Open on every control that has not had it yet, in creation order; Show calls it,
  // and code that adds controls to an open window calls it after adding them.
  void OpenControls();

  // Owner events. A window's Close event is handled by overriding OnClose, since Close is the
  // operation above.
  std::function<void()> Open;
  std::function<bool()> CancelClose;
  std::function<void()> Resized;
  std::function<void()> Moved;
  std::function<void()> EnableMenuItems;
  std::function<void()> Activate;
  std::function<void()> Deactivate;

  // Framework only.
  QMainWindow* NativeWidget() const { return mNative; }
  QWidget* ContentWidget() const { return mContent; }
  // Framework only: Return (or Escape) reached the window; true when a button took it.
  bool PressDefaultButton();
  bool PressCancelButton();
  // Framework only: the native window was asked to close by the user.
  bool CloseRequested();
  void ContentResized(int width, int height);
  void ActivationChanged(bool active);
  void NativeMoved();
  void NativeShown();
  void NativeHidden();
  // Framework only: the window's part of the menu bar's enabling step.
  void RunEnableMenuItems();
  // Framework only: lets go of every retained window (the event loop has ended).
  static void ReleaseRetained();

protected:
  virtual void OnOpen();
  virtual void OnClose();
  virtual bool OnCancelClose();
  virtual void OnResized();
  virtual void OnMoved();
  virtual void OnEnableMenuItems();
  virtual void OnActivate();
  virtual void OnDeactivate();

private:
  friend class ::Control;
  void Register(::Control* control);
  void Unregister(::Control* control);
  void LayoutChildren();
  int BarsHeight() const;
  void RunModal();

  QMainWindow* mNative = nullptr;
  QWidget* mContent = nullptr;
  QEventLoop* mModalLoop = nullptr;
  std::shared_ptr<::MenuBar> mMenuBar;
  std::vector<::Control*> mAll;       // creation order, nested controls included
  std::vector<::Control*> mChildren;  // controls placed directly in the window
  int mWidth = 0, mHeight = 0;
  bool mOpened = false;
  bool mClosed = false;
  bool mResizable = true;
  bool mPopup = false;
};
