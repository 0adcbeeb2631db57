// Control: the base of every framework control (canvas, push button, scroll bar, label,
// container, list...), one Qt widget each. It keeps the design position and size in its parent's
// coordinates and the four lock flags that the parent applies on every resize, and it raises Open
// once, after its window has been built. Program code never touches the widget itself.
#pragma once

#include <functional>
#include <string>

#include "framework/Unhandled.h"

class Window;
class ContainerControl;
class QWidget;

// Raises an owner event: nothing when the owner did not assign it, false for a Boolean one.
template <class... P, class... A>
void RaiseEvent(const std::function<void(P...)>& event, A&&... args) {
  if (event) event(std::forward<A>(args)...);
}
template <class... P, class... A>
bool RaiseBoolEvent(const std::function<bool(P...)>& event, A&&... args) {
  return event ? event(std::forward<A>(args)...) : false;
}

// Where a control is placed: directly in a window, or inside a container control.
struct ControlHost {
  ControlHost(::Window& window) : window(&window) {}
  ControlHost(ContainerControl& container);
  ::Window* window = nullptr;
  ContainerControl* container = nullptr;
};

class Control {
public:
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& Name() const { return mName; }
  void Name(const std::string& name) { mName = name; }

  // Position and size in the parent's coordinates.
  int Left() const { return mLeft; }
  void Left(int value);
  int Top() const { return mTop; }
  void Top(int value);
  int Width() const { return mWidth; }
  void Width(int value);
  int Height() const { return mHeight; }
  void Height(int value);
  void SetBounds(int left, int top, int width, int height);

  // A locked edge keeps its distance to the same edge of the parent when the parent resizes.
  bool LockLeft() const { return mLockLeft; }
  void LockLeft(bool value);
  bool LockTop() const { return mLockTop; }
  void LockTop(bool value);
  bool LockRight() const { return mLockRight; }
  void LockRight(bool value);
  bool LockBottom() const { return mLockBottom; }
  void LockBottom(bool value);

  bool Visible() const { return mVisible; }
  virtual void Visible(bool value);
  // Whether the control is on screen now: it and every container up to its shown window visible
  // (a page behind another tab is not).
  bool Showing() const;
  bool Enabled() const { return mEnabled; }
  virtual void Enabled(bool value);
  // Plain text shown when the pointer rests on the control; empty for none.
  const std::string& HelpTag() const { return mHelpTag; }
  void HelpTag(const std::string& text);
  void SetFocus();
  bool HasFocus() const;
  // The control's top-left corner in screen coordinates, where the desktop shows it now.
  void ScreenPosition(int& x, int& y) const;

  ::Window* Window() const { return mWindow; }
  // The container the control sits in, or null when it sits in the window itself.
  ContainerControl* Parent() const { return mParent; }
  // Moves the control to another host, keeping its position numbers.
  void Parent(ControlHost host);

  bool IsOpen() const { return mOpened; }
  // Whether the control has been closed together with its window.
  bool IsClosed() const { return mClosed; }

  // Owner event, raised once after the window's controls exist.
  std::function<void()> Open;

  // Framework only: the widget, and the widget that hosts children of this control's parent.
  QWidget* NativeWidget() const { return mWidget; }

protected:
  // Takes ownership of widget, a new widget without parent.
  Control(ControlHost host, QWidget* widget);

  // The Open event as a subclass handles it; the default passes it to the owner.
  virtual void OnOpen() { RaiseEvent(Open); }
  // Framework step before OnOpen (a base class may decide things there first).
  virtual void DoOpen() { OnOpen(); }
  // Raised once when the control's window closes, after the window's own Close; a control that
  // holds threads or timers stops them here. Nothing by default.
  virtual void DoClose() {}
  // Called after the control's size changed, by the program or by its parent's layout.
  virtual void OnResized() {}

private:
  friend class Window;
  friend class ContainerControl;
  void Attach(ControlHost host);
  void Detach();
  // Its host is going away first: the control stays usable but shows nowhere.
  void Orphan();
  void ApplyGeometry();
  void RecordAnchors();
  void ApplyAnchors(int hostWidth, int hostHeight);
  int HostWidth() const;
  int HostHeight() const;
  void RunOpen();
  void RunClose();

  QWidget* mWidget = nullptr;
  ::Window* mWindow = nullptr;
  ContainerControl* mParent = nullptr;
  std::string mName;
  std::string mHelpTag;
  int mLeft = 0, mTop = 0, mWidth = 0, mHeight = 0;
  int mAppliedWidth = 0, mAppliedHeight = 0;
  int mRightDistance = 0, mBottomDistance = 0;
  bool mLockLeft = true, mLockTop = true, mLockRight = false, mLockBottom = false;
  bool mVisible = true, mEnabled = true;
  bool mOpened = false;
  bool mClosed = false;
};
