// WindowPlacement: keeps every top-level window and dialog wholly inside the available area (the
// screen less the desktop's panels) of the screen it is on, and puts each dialog over its window.
// Window::Show and Window::KeepOnScreen (the remembered geometry of a document window) and the
// dialog service use it; it moves and shrinks windows, never anything else.
#pragma once

#include <optional>

class QWidget;

namespace WindowPlacement {

// A rectangle in screen pixels.
struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

// Where a window whose outer rectangle (frame included) is frame goes inside area: no larger than
// area (but never below minimum, the smallest outer size the window allows) and moved as little as
// possible. What still does not fit keeps its top-left corner, and so its title bar, on the area.
Rect Fit(const Rect& frame, const Rect& area, int minimumWidth, int minimumHeight);

// The top-level widget's place: the top-left corner of its frame and its size without the frame.
// A window the program gave a position keeps it as far as it fits; one without is centred over its
// parent window (else on the screen of the active window, else on the main screen). Either way it
// is then fitted into the available area of the screen that holds most of it. Nothing when the
// window is maximized, full-screen or minimized, or when there is no screen.
std::optional<Rect> PlaceFor(QWidget* window);

// A dialog's place: centred over the window it belongs to (its parent, else the active window: a
// message about it) and fitted into the available area of the screen that holds most of that
// window; without such a window, where it is, fitted into its own screen.
std::optional<Rect> DialogPlaceFor(QWidget* dialog);

// Applies PlaceFor to a widget that is not a framework Window (a Qt dialog).
void KeepOnScreen(QWidget* window);

// Makes the dialog go to DialogPlaceFor each time it is shown, after Qt has sized and placed it and
// before the desktop shows it.
void KeepDialogOnScreen(QWidget* dialog);

}  // namespace WindowPlacement
