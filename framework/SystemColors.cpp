/*
 * Reads each colour from the application palette's active group and keeps only its red, green and
 * blue components, dropping alpha.
 */
#include "framework/SystemColors.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

Color From(QPalette::ColorRole role) {
  QColor c = QGuiApplication::palette().color(QPalette::Active, role);
  return RGB(c.red(), c.green(), c.blue());
}

}  // namespace

namespace SystemColors {

Color Text() { return From(QPalette::WindowText); }
Color Highlight() { return From(QPalette::Highlight); }
Color WindowBackground() { return From(QPalette::Window); }
Color DarkBevel() { return From(QPalette::Dark); }

}  // namespace SystemColors
