#include "framework/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace WindowPlacement {

namespace {

QRect ToQt(const Rect& r) { return QRect(r.left, r.top, r.width, r.height); }
Rect FromQt(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// Along one axis: moved back from the far edge, then forward onto the near edge, which wins.
int Place(int start, int length, int areaStart, int areaLength) {
  start = std::min(start, areaStart + areaLength - length);
  return std::max(start, areaStart);
}

QMargins MarginsOf(const QWidget* window) {
  const QWindow* handle = window->windowHandle();
  return handle ? handle->frameMargins() : QMargins();
}

// The frame of another window of the program that has one (the desktop gives them all the same).
QMargins FrameOfOthers(const QWidget* window) {
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == window || !other->isVisible() || other->windowType() == Qt::Popup) continue;
    if (QMargins theirs = MarginsOf(other); !theirs.isNull()) return theirs;
  }
  return {};
}

// A dialog being shown is not on the desktop yet: its frame will be the one the others have.
QMargins DialogFrame(const QWidget* dialog) {
  const QMargins own = MarginsOf(dialog);
  return own.isNull() ? FrameOfOthers(dialog) : own;
}

// The frame the desktop puts around the window: its own once known, else that of another window
// of the program that has one, else none.
QMargins FrameOf(const QWidget* window) {
  if (window->windowFlags().testFlag(Qt::FramelessWindowHint) || window->windowType() == Qt::Popup) return {};
  QMargins own = MarginsOf(window);
  if (!own.isNull() || window->isVisible()) return own;
  return FrameOfOthers(window);
}

// The screen that shows most of the rectangle; nullptr when none shows any of it.
QScreen* ScreenHolding(const QRect& frame) {
  QScreen* best = nullptr;
  long long bestArea = 0;
  for (QScreen* screen : QGuiApplication::screens()) {
    const QRect common = screen->geometry() & frame;
    const long long area = common.isEmpty() ? 0 : (long long)common.width() * common.height();
    if (area > bestArea) {
      best = screen;
      bestArea = area;
    }
  }
  return best;
}

// The visible window the window belongs to (a sheet's or a dialog's), or none.
const QWidget* ParentOf(const QWidget* window) {
  const QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
  return parent && parent->isVisible() ? parent : nullptr;
}

// The parent, else the active window, else none.
const QWidget* OwnerOf(const QWidget* window) {
  if (const QWidget* parent = ParentOf(window)) return parent;
  const QWidget* active = QApplication::activeWindow();
  return active && active != window && active->isVisible() ? active : nullptr;
}

// The place of the window whose outer rectangle is outer: fitted into the available area of the
// screen, never smaller than the window allows.
Rect FitOnto(const QWidget* window, const QRect& outer, const QMargins& frame, const QScreen& screen) {
  const QSize minimum = window->minimumSize().expandedTo(window->minimumSizeHint()).grownBy(frame);
  const QRect fitted = ToQt(Fit(FromQt(outer), FromQt(screen.availableGeometry()), minimum.width(), minimum.height()));
  return Rect{fitted.left(), fitted.top(), fitted.width() - frame.left() - frame.right(),
              fitted.height() - frame.top() - frame.bottom()};
}

void MoveTo(QWidget* window, const std::optional<Rect>& place) {
  if (!place) return;
  if (window->size() != QSize(place->width, place->height)) window->resize(place->width, place->height);
  window->move(place->left, place->top);
}

QScreen* FallbackScreen(const QWidget* owner) {
  if (owner && owner->screen()) return owner->screen();
  return QGuiApplication::primaryScreen();
}

// The outer rectangle the window has, or would have if shown now where the program put it.
QRect OuterRect(const QWidget* window, const QMargins& frame) {
  if (window->isVisible()) return window->frameGeometry();
  return QRect(window->pos(), window->size().grownBy(frame));
}

}  // namespace

Rect Fit(const Rect& frame, const Rect& area, int minimumWidth, int minimumHeight) {
  Rect fitted = frame;
  fitted.width = std::max(std::min(frame.width, area.width), minimumWidth);
  fitted.height = std::max(std::min(frame.height, area.height), minimumHeight);
  fitted.left = Place(frame.left, fitted.width, area.left, area.width);
  fitted.top = Place(frame.top, fitted.height, area.top, area.height);
  return fitted;
}

std::optional<Rect> PlaceFor(QWidget* window) {
  if (!window || !window->isWindow()) return std::nullopt;
  if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return std::nullopt;
  const QMargins frame = FrameOf(window);
  QRect outer = OuterRect(window, frame);
  const QWidget* owner = OwnerOf(window);
  QScreen* screen = nullptr;
  if (window->testAttribute(Qt::WA_Moved) || window->isVisible()) {
    screen = ScreenHolding(outer);
  } else if (const QWidget* parent = ParentOf(window)) {
    outer.moveCenter(parent->frameGeometry().center());
    screen = ScreenHolding(outer);
  }
  // No place of its own, or one that no screen shows at all (a screen that is gone): centred.
  if (!screen) {
    screen = FallbackScreen(owner);
    if (!screen) return std::nullopt;
    outer.moveCenter(screen->availableGeometry().center());
  }
  return FitOnto(window, outer, frame, *screen);
}

std::optional<Rect> DialogPlaceFor(QWidget* dialog) {
  if (!dialog || !dialog->isWindow()) return std::nullopt;
  const QMargins frame = DialogFrame(dialog);
  QRect outer(dialog->pos(), dialog->size().grownBy(frame));
  const QWidget* owner = OwnerOf(dialog);
  if (owner) outer.moveCenter(owner->frameGeometry().center());
  // The window's own screen, also where the window reaches past its edge.
  QScreen* screen = ScreenHolding(owner ? owner->frameGeometry() : outer);
  if (!screen) {
    screen = FallbackScreen(owner);
    if (!screen) return std::nullopt;
    outer.moveCenter(screen->availableGeometry().center());
  }
  return FitOnto(dialog, outer, frame, *screen);
}

void KeepOnScreen(QWidget* window) { MoveTo(window, PlaceFor(window)); }

namespace {

class DialogPlacer : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || event->spontaneous() || !watched->isWidgetType()) return false;
    // The dialog's own show handling comes first: there a message box takes its size and Qt
    // places the dialog. The place follows before the desktop shows the dialog.
    watched->event(event);
    auto* dialog = static_cast<QWidget*>(watched);
    // Placed by its inner rectangle: where its frame goes is the desktop's to work out, as the
    // frame is not known before the dialog is up.
    if (const std::optional<Rect> place = DialogPlaceFor(dialog)) {
      const QMargins frame = DialogFrame(dialog);
      dialog->setGeometry(place->left + frame.left(), place->top + frame.top(), place->width, place->height);
    }
    return true;
  }
};

}  // namespace

void KeepDialogOnScreen(QWidget* dialog) {
  if (dialog) dialog->installEventFilter(new DialogPlacer(dialog));
}

}  // namespace WindowPlacement
