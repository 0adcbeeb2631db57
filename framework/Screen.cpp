/*
 * Reads screen geometry from Qt's screen list, and answers 0 screens and zero rectangles while no
 * application object exists.
 */
#include "framework/Screen.h"

#include <QGuiApplication>
#include <QScreen>

int ScreenCount() { return QGuiApplication::instance() ? int(QGuiApplication::screens().size()) : 0; }

ScreenInfo Screen(int index) {
  ScreenInfo info;
  if (!QGuiApplication::instance() || index < 0 || index >= ScreenCount()) return info;
  QScreen* screen = index == 0 ? QGuiApplication::primaryScreen() : QGuiApplication::screens().at(index);
  // Puts the primary screen first. With list [A, B] and B primary, index 0 gives B, and index 1,
  // whose slot B holds, gives A.
  if (index > 0 && screen == QGuiApplication::primaryScreen()) screen = QGuiApplication::screens().at(0);
  if (!screen) return info;
  QRect all = screen->geometry(), free = screen->availableGeometry();
  info = {all.x(), all.y(), all.width(), all.height(), free.x(), free.y(), free.width(), free.height()};
  return info;
}
