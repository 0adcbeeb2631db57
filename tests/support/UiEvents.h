// Test helpers for controls under the offscreen platform: real Qt mouse, wheel and key events
// sent to a control's widget, and the control's look as an image. Tests only.
#pragma once

#include <QImage>
#include <Qt>

class Control;
class QWidget;

namespace UiEvents {

void Press(Control& c, int x, int y, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {});
void Drag(Control& c, int x, int y, Qt::MouseButton button = Qt::LeftButton);
void Move(Control& c, int x, int y);
void Release(Control& c, int x, int y, Qt::MouseButton button = Qt::LeftButton);
void Click(Control& c, int x, int y);
// The same for a widget inside a control (a list's viewport), in that widget's coordinates.
void Press(QWidget* widget, int x, int y, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {});
void Release(QWidget* widget, int x, int y, Qt::MouseButton button = Qt::LeftButton);
void Click(QWidget* widget, int x, int y, Qt::KeyboardModifiers mods = {});
void DoubleClick(QWidget* widget, int x, int y);
void Enter(Control& c);
void Leave(Control& c);
// Returns whether the event was accepted by the widget that got it last.
bool Wheel(Control& c, int x, int y, int angleX, int angleY);
// Sends a key press (and release) to the control's widget; the press propagates to the parents
// as a real one does when the control ignores it. Returns whether someone accepted it.
bool Key(Control& c, int qtKey, Qt::KeyboardModifiers mods = {}, const QString& text = {});
bool Key(QWidget* widget, int qtKey, Qt::KeyboardModifiers mods = {}, const QString& text = {});
// A contextual-menu request at (x, y), as the platform sends after a right-button press.
void ContextMenu(Control& c, int x, int y);
// A drag of plain text entering the control, moving to (x, y) and dropped there, as the platform
// delivers them; returns whether the drop was accepted.
bool DropText(Control& c, int x, int y, const QString& text);
// What the control shows now (its paint run into an image).
QImage Snapshot(Control& c);
// Runs the event loop for a while (0: just the pending events).
void Process(int milliseconds = 0);

}  // namespace UiEvents
