/*
 * Maps each MouseCursor to a Qt cursor shape and keeps Qt's override-cursor stack at a depth of
 * zero or one. Current gives back the value last passed to Set.
 */
#include "framework/MouseCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

MouseCursor gCurrent = MouseCursor::StandardPointer;

// StandardPointer, and any value outside the enum, falls back to the arrow.
Qt::CursorShape ShapeOf(MouseCursor cursor) {
  switch (cursor) {
    case MouseCursor::SplitterEastWest: return Qt::SplitHCursor;
    case MouseCursor::SplitterNorthSouth: return Qt::SplitVCursor;
    case MouseCursor::IBeam: return Qt::IBeamCursor;
    case MouseCursor::Watch: return Qt::WaitCursor;
    case MouseCursor::FingerPointer: return Qt::PointingHandCursor;
    case MouseCursor::StandardPointer: break;
  }
  return Qt::ArrowCursor;
}

}  // namespace

namespace ApplicationCursor {

void Set(MouseCursor cursor) {
  // Qt's override cursors stack; this keeps exactly zero or one of them.
  bool installed = QGuiApplication::overrideCursor() != nullptr;
  // Pops every override, including any pushed elsewhere, so each widget's own cursor shows again.
  if (cursor == MouseCursor::StandardPointer) {
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  } else if (installed) {
    // Replaces the cursor at the top of the stack instead of pushing another one.
    QGuiApplication::changeOverrideCursor(QCursor(ShapeOf(cursor)));
  } else {
    QGuiApplication::setOverrideCursor(QCursor(ShapeOf(cursor)));
  }
  gCurrent = cursor;
}

MouseCursor Current() { return gCurrent; }

}  // namespace ApplicationCursor
