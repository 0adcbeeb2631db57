/*
 * Sends synthetic Qt input events straight to a control's native widget, or to a plain widget,
 * with QApplication::sendEvent, so each handler has run before the call returns and no event loop
 * is needed. The mouse helpers share SendMouse, which derives window and screen positions from the
 * widget-local point. Several helpers answer whether the widget accepted the event. Process runs
 * the event loop for queued work such as timers.
 */
#include "support/UiEvents.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include "framework/Control.h"

namespace UiEvents {

namespace {

void SendMouse(QWidget* w, QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers mods) {
  // The window position comes from mapTo on the top-level window and the screen position from
  // mapToGlobal, so handlers reading any of the three see the same point.
  QPointF local(x, y);
  QMouseEvent e(type, local, w->mapTo(w->window(), local), w->mapToGlobal(local), button, buttons, mods);
  QApplication::sendEvent(w, &e);
}

}  // namespace

void Press(Control& c, int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
  // For a press the changed button is also the only button held.
  SendMouse(c.NativeWidget(), QEvent::MouseButtonPress, x, y, button, button, mods);
}

void Drag(Control& c, int x, int y, Qt::MouseButton button) {
  // A move names no changed button but keeps the held one in buttons, which is all that tells a
  // drag from Move.
  SendMouse(c.NativeWidget(), QEvent::MouseMove, x, y, Qt::NoButton, button, {});
}

void Move(Control& c, int x, int y) {
  SendMouse(c.NativeWidget(), QEvent::MouseMove, x, y, Qt::NoButton, Qt::NoButton, {});
}

void Release(Control& c, int x, int y, Qt::MouseButton button) {
  // After a release no button is held.
  SendMouse(c.NativeWidget(), QEvent::MouseButtonRelease, x, y, button, Qt::NoButton, {});
}

void Click(Control& c, int x, int y) {
  Press(c, x, y);
  Release(c, x, y);
}

void Press(QWidget* w, int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
  SendMouse(w, QEvent::MouseButtonPress, x, y, button, button, mods);
}

void Release(QWidget* w, int x, int y, Qt::MouseButton button) {
  SendMouse(w, QEvent::MouseButtonRelease, x, y, button, Qt::NoButton, {});
}

// Unlike the Control overload, the modifiers go on both the press and the release.
void Click(QWidget* w, int x, int y, Qt::KeyboardModifiers mods) {
  SendMouse(w, QEvent::MouseButtonPress, x, y, Qt::LeftButton, Qt::LeftButton, mods);
  SendMouse(w, QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton, mods);
}

// Qt's order for a double click: press, release, double-click, release; the double-click event
// takes the second press's place.
void DoubleClick(QWidget* w, int x, int y) {
  Click(w, x, y);
  SendMouse(w, QEvent::MouseButtonDblClick, x, y, Qt::LeftButton, Qt::LeftButton, {});
  SendMouse(w, QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton, {});
}

void Enter(Control& c) {
  QWidget* w = c.NativeWidget();
  QEnterEvent e(QPointF(0, 0), w->mapTo(w->window(), QPointF(0, 0)), w->mapToGlobal(QPointF(0, 0)));
  QApplication::sendEvent(w, &e);
}

void Leave(Control& c) {
  QEvent e(QEvent::Leave);
  QApplication::sendEvent(c.NativeWidget(), &e);
}

bool Wheel(Control& c, int x, int y, int angleX, int angleY) {
  QWidget* w = c.NativeWidget();
  QPointF local(x, y);
  // Angles are in eighths of a degree as Qt's angle delta, so 120 is one notch; the pixel delta is
  // empty.
  QWheelEvent e(local, w->mapToGlobal(local), QPoint(), QPoint(angleX, angleY), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &e);
  return e.isAccepted();
}

bool Key(QWidget* w, int qtKey, Qt::KeyboardModifiers mods, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, qtKey, mods, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, qtKey, mods, text);
  QApplication::sendEvent(w, &release);
  // Only the press's acceptance is answered; the release is sent whatever the press did.
  return press.isAccepted();
}

bool Key(Control& c, int qtKey, Qt::KeyboardModifiers mods, const QString& text) {
  return Key(c.NativeWidget(), qtKey, mods, text);
}

void ContextMenu(Control& c, int x, int y) {
  QWidget* w = c.NativeWidget();
  QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(x, y), w->mapToGlobal(QPoint(x, y)));
  QApplication::sendEvent(w, &e);
}

bool DropText(Control& c, int x, int y, const QString& text) {
  QWidget* w = c.NativeWidget();
  QMimeData data;
  data.setText(text);
  const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
  QDragEnterEvent enter(QPoint(x, y), actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &enter);
  // A widget that refuses the enter gets neither the move nor the drop, as in a real drag.
  if (!enter.isAccepted()) return false;
  QDragMoveEvent move(QPoint(x, y), actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &move);
  QDropEvent drop(QPointF(x, y), actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &drop);
  return drop.isAccepted();
}

QImage Snapshot(Control& c) { return c.NativeWidget()->grab().toImage(); }

void Process(int milliseconds) {
  // Pending events run once even when milliseconds is zero or negative.
  QApplication::processEvents();
  if (milliseconds <= 0) return;
  // Each pass processes events for up to 5 ms, so timers that fall due within the span get to
  // fire.
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < milliseconds) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace UiEvents
