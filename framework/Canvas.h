// Canvas: a control that draws itself in Paint and takes mouse, wheel, key and focus events, the
// base of every owner-drawn control. Each event is a virtual On... handler whose default raises
// the owner's std::function of the same name; a subclass that handles an event hides it from the
// owner. A MouseDown that answers true receives the press's MouseDrag (repeated while the button
// is held, even without motion) and MouseUp; one that answers false receives neither.
// A canvas may answer menu commands by item name while it has the focus (its MenuHandlers), take
// part in the menu bar's enabling step, receive drops and fill a contextual menu.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "framework/Control.h"
#include "framework/MenuHandlers.h"
#include "framework/MouseCursor.h"

class DragItem;
class Graphics;
class MenuItem;
class QEvent;
class CanvasWidget;

class Canvas : public Control, public MenuHandlers {
public:
  explicit Canvas(ControlHost host);
  ~Canvas() override;

  // Asks for a repaint after the current event (the erase flag does not matter here).
  virtual void Refresh(bool eraseBackground = true);
  virtual void RefreshRect(int x, int y, int width, int height, bool eraseBackground = true);
  // Repaints at once where the program draws outside a paint; asked for during a paint or from
  // a cooperative thread, it becomes a Refresh. Only a shown canvas paints.
  void RepaintNow();
  void RepaintNowRect(int x, int y, int width, int height);
  // True while any canvas is painting.
  static bool Painting();

  // Takes the keyboard focus on click and Tab.
  bool AcceptFocus() const { return mAcceptFocus; }
  void AcceptFocus(bool value);
  // Tab reaches KeyDown instead of moving the focus (when KeyDown answers false it still moves).
  bool AcceptTabs() const { return mAcceptTabs; }
  void AcceptTabs(bool value) { mAcceptTabs = value; }
  // The cursor shown while the pointer is over this canvas (StandardPointer: the window's own).
  void SetMouseCursor(MouseCursor cursor);
  // Dropped text (and raw data of the named types) may be dropped here; the drop handlers are the
  // subclass's NativeEvent.
  void AcceptTextDrop();
  void AcceptRawDataDrop(const std::string& type);
  bool AcceptsTextDrop() const { return mAcceptTextDrop; }
  // During MouseDown: the press is a contextual click (right button, or Control-click).
  bool IsContextualClick() const { return mContextualClick; }

  // Framework only: the canvas that has the keyboard focus, nullptr when none; the menu bar asks
  // it first for commands (its MenuHandlers) and lets it enable items (OnEnableMenuItems).
  static Canvas* Focused();
  void RunEnableMenuItems();
  // Framework only: the press being followed ends now, with no MouseUp (a platform drag took the
  // mouse and keeps its release).
  void EndMouseTracking();

  // Owner events.
  std::function<void(Graphics&)> Paint;
  std::function<bool(int, int)> MouseDown;
  std::function<void(int, int)> MouseDrag;
  std::function<void(int, int)> MouseUp;
  std::function<void(int, int)> MouseMove;
  std::function<void()> MouseEnter;
  std::function<void()> MouseExit;
  // Whole steps: positive dy scrolls the content down (towards the end), positive dx right.
  std::function<bool(int, int, int, int)> MouseWheel;
  std::function<bool(const std::string&)> KeyDown;
  std::function<void()> GotFocus;
  std::function<void()> LostFocus;

protected:
  // The framework's paint step before OnPaint (a buffering base draws elsewhere first).
  virtual void DoPaint(Graphics& g) { OnPaint(g); }
  virtual void OnPaint(Graphics& g) { RaiseEvent(Paint, g); }
  virtual bool OnMouseDown(int x, int y) { return RaiseBoolEvent(MouseDown, x, y); }
  virtual void OnMouseDrag(int x, int y) { RaiseEvent(MouseDrag, x, y); }
  virtual void OnMouseUp(int x, int y) { RaiseEvent(MouseUp, x, y); }
  virtual void OnMouseMove(int x, int y) { RaiseEvent(MouseMove, x, y); }
  virtual void OnMouseEnter() { RaiseEvent(MouseEnter); }
  virtual void OnMouseExit() { RaiseEvent(MouseExit); }
  virtual bool OnMouseWheel(int x, int y, int dx, int dy) { return RaiseBoolEvent(MouseWheel, x, y, dx, dy); }
  virtual bool OnKeyDown(const std::string& key) { return RaiseBoolEvent(KeyDown, key); }
  virtual void OnGotFocus() { RaiseEvent(GotFocus); }
  virtual void OnLostFocus() { RaiseEvent(LostFocus); }
  // The menu bar's enabling step while this canvas has the focus.
  virtual void OnEnableMenuItems() {}
  // Drops (see AcceptTextDrop): DragEnter and DragOver answer true to refuse the drag.
  virtual bool OnDragEnter(DragItem&, int /*action*/) { return false; }
  virtual bool OnDragOver(int /*x*/, int /*y*/, DragItem&, int /*action*/) { return false; }
  virtual void OnDropObject(DragItem&, int /*action*/) {}
  // A contextual click: fill base and answer true to show it (an empty base shows nothing).
  virtual bool OnConstructContextualMenu(MenuItem&, int /*x*/, int /*y*/) { return false; }
  // Framework extensions: a Qt event the canvas does not handle itself; true when taken.
  virtual bool NativeEvent(QEvent* event);

private:
  friend class CanvasWidget;
  bool mAcceptFocus = false;
  bool mAcceptTabs = false;
  bool mContextualClick = false;
  bool mAcceptTextDrop = false;
  std::set<std::string> mRawDropTypes;
};
