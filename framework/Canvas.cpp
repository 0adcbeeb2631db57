/*
 * Each Canvas owns a CanvasWidget that turns Qt's events into the canvas's On... handlers, each
 * run inside Unhandled's guard, and after handlers that may destroy things, a QPointer and mOwner
 * show whether the widget and canvas still exist. A press that MouseDown takes starts tracking:
 * its button is remembered, drags follow motion and a timer repeats them from the last point, and
 * the release of that button ends it. gPaintDepth counts paints in progress so RepaintNow and
 * RepaintNowRect fall back to update(). Wheel steps, committed input-method text, drops and
 * contextual menus pass through the same widget.
 */
#include "framework/Canvas.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include "framework/ContextualMenu.h"
#include "framework/DragItem.h"
#include "framework/Graphics.h"
#include "framework/Keyboard.h"
#include "framework/MenuBar.h"
#include "framework/MenuItem.h"
#include "framework/Thread.h"

namespace {

// Shared by all canvases: above zero while any DoPaint is running.
int gPaintDepth = 0;
// How often MouseDrag repeats while the button is held still.
constexpr int kDragRepeatMs = 30;

}  // namespace

// The widget of a Canvas: turns Qt's events into the canvas's events, each behind the
// unhandled-exception guard. The canvas may be gone (destroyed in its own handler) after any call.
class CanvasWidget : public QWidget {
public:
  CanvasWidget() {
    setMouseTracking(true);
    // Focus starts off; AcceptFocus turns it and input methods on together.
    setFocusPolicy(Qt::NoFocus);
    mDragTimer.setInterval(kDragRepeatMs);
    // Each timeout repeats the drag at the last known point of the tracked press.
    QObject::connect(&mDragTimer, &QTimer::timeout, this, [this] { RepeatDrag(); });
  }
  // Events reach the canvas only once it is fully made.
  void Bind(Canvas* owner) { mOwner = owner; }
  void Forget() {
    mOwner = nullptr;
    mDragTimer.stop();
  }
  Canvas* Owner() const { return mOwner; }
  void EndTracking() {
    mTracking = false;
    mDragTimer.stop();
  }

protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)
      Keyboard::NoteKeyEvent(*static_cast<QKeyEvent*>(e));
    if (mOwner && e->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(e);
      // Qt moves the focus on Tab before keyPressEvent would see it, so Tab is offered to KeyDown
      // here; when KeyDown answers false the event goes on to QWidget's own handling.
      if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && mOwner->mAcceptTabs) {
        if (DeliverKey(*key)) return true;
      }
    }
    if (mOwner && e->type() == QEvent::ActivationChange) update();
    // Drag events are reported as handled either way; whether the drag is accepted is set on the
    // QDropEvent itself in HandleDrop.
    if (mOwner && (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove || e->type() == QEvent::Drop)) {
      HandleDrop(static_cast<QDropEvent*>(e));
      return true;
    }
    // Every other event reaches NativeEvent first; an exception there counts as not taken.
    if (mOwner && Unhandled::RunGuardedOr(false, [&] { return mOwner->NativeEvent(e); })) return true;
    return QWidget::event(e);
  }

  void paintEvent(QPaintEvent*) override {
    if (!mOwner) return;
    QPainter painter(this);
    Graphics g(painter, width(), height());
    // Raised around DoPaint so a RepaintNow from inside a paint becomes an update.
    ++gPaintDepth;
    Unhandled::RunGuarded([&] { mOwner->DoPaint(g); });
    --gPaintDepth;
  }

  void mousePressEvent(QMouseEvent* e) override {
    e->accept();
    if (!mOwner) return;
    if (mTracking) {
      if (e->button() != mTrackButton) return;  // another button during a press
      // The release of the last press went elsewhere (a pop-up menu opened by MouseDown took it):
      // that press ends here, before the new one starts.
      mTracking = false;
      mDragTimer.stop();
      QPointer<CanvasWidget> self(this);
      Unhandled::RunGuarded([&] { mOwner->OnMouseUp(mLast.x(), mLast.y()); });
      // The MouseUp handler may delete the widget or detach the canvas; these checks keep the new
      // press from touching either.
      if (!self || !mOwner) return;
    }
    if (mOwner->mAcceptFocus) setFocus(Qt::MouseFocusReason);
    QPoint p = e->position().toPoint();
    // Set only for the length of the OnMouseDown call and cleared right after it, so
    // IsContextualClick is meaningful only there.
    mOwner->mContextualClick = e->button() == Qt::RightButton ||
                               (e->button() == Qt::LeftButton && e->modifiers().testFlag(Qt::MetaModifier));
    Keyboard::EventModifiers mods(int(e->modifiers()));
    QPointer<CanvasWidget> self(this);
    bool take = Unhandled::RunGuardedOr(false, [&] { return mOwner->OnMouseDown(p.x(), p.y()); });
    if (!self || !mOwner) return;
    mOwner->mContextualClick = false;
    // Only a press that MouseDown takes is followed; the timer starts repeating OnMouseDrag at the
    // press point.
    if (take) {
      mTracking = true;
      mTrackButton = e->button();
      mLast = p;
      mDragTimer.start();
    }
  }

  // A double click arrives as a further press and is handled exactly like one, so MouseDown sees
  // both.
  void mouseDoubleClickEvent(QMouseEvent* e) override { mousePressEvent(e); }

  void mouseMoveEvent(QMouseEvent* e) override {
    e->accept();
    if (!mOwner) return;
    QPoint p = e->position().toPoint();
    Keyboard::EventModifiers mods(int(e->modifiers()));
    if (e->buttons() != Qt::NoButton) {
      // Motion with a button held but no tracked press (MouseDown answered false) is dropped, not
      // reported as MouseMove.
      if (!mTracking) return;
      mLast = p;
      mDragTimer.start();  // the next repeat waits a full period after real motion
      Unhandled::RunGuarded([&] { mOwner->OnMouseDrag(p.x(), p.y()); });
    } else {
      Unhandled::RunGuarded([&] { mOwner->OnMouseMove(p.x(), p.y()); });
    }
  }

  void mouseReleaseEvent(QMouseEvent* e) override {
    e->accept();
    // Releases with no tracked press, or of another button than the tracked one, are ignored.
    if (!mOwner || !mTracking || e->button() != mTrackButton) return;
    mTracking = false;
    mDragTimer.stop();
    QPoint p = e->position().toPoint();
    Keyboard::EventModifiers mods(int(e->modifiers()));
    Unhandled::RunGuarded([&] { mOwner->OnMouseUp(p.x(), p.y()); });
  }

  void enterEvent(QEnterEvent*) override {
    if (mOwner) Unhandled::RunGuarded([&] { mOwner->OnMouseEnter(); });
  }
  void leaveEvent(QEvent*) override {
    if (mOwner) Unhandled::RunGuarded([&] { mOwner->OnMouseExit(); });
  }

  void wheelEvent(QWheelEvent* e) override {
    if (!mOwner) return e->ignore();
    // Qt counts 120 per notch, positive away from the user; the canvas wants whole steps,
    // positive towards the end of the content. Partial (touchpad) deltas add up.
    mWheelX -= e->angleDelta().x();
    mWheelY -= e->angleDelta().y();
    // Division truncates toward zero, so leftovers keep their sign: three touchpad deltas of -40
    // bring mWheelY to 120, giving dy 1 and leaving 0; a delta of +200 gives -200, dy -1 and keeps
    // -80.
    int dx = mWheelX / 120, dy = mWheelY / 120;
    mWheelX -= dx * 120;
    mWheelY -= dy * 120;
    // A partial step is still accepted, so Qt does not pass it on to the parent widget.
    if (dx == 0 && dy == 0) return e->accept();
    QPoint p = e->position().toPoint();
    Keyboard::EventModifiers mods(int(e->modifiers()));
    bool taken = Unhandled::RunGuardedOr(false, [&] { return mOwner->OnMouseWheel(p.x(), p.y(), dx, dy); });
    // An untaken wheel event is ignored, which lets Qt offer it to the parent widget.
    e->setAccepted(taken);
  }

  void keyPressEvent(QKeyEvent* e) override {
    if (!DeliverKey(*e)) e->ignore();
  }

  void inputMethodEvent(QInputMethodEvent* e) override {
    // Only committed text is delivered, as one KeyDown string; text still being composed is not
    // passed on.
    QString text = e->commitString();
    if (mOwner && !text.isEmpty()) {
      std::string typed = text.toStdString();
      Unhandled::RunGuarded([&] { mOwner->OnKeyDown(typed); });
    }
    e->accept();
  }

  void contextMenuEvent(QContextMenuEvent* e) override {
    e->accept();
    if (!mOwner) return;
    const QPoint p = e->pos();
    // Items copied from the menu bar carry its enabling as it stands for this canvas.
    if (MenuBar* bar = MenuBar::Current()) Unhandled::RunGuarded([&] { bar->EnableMenuItems(); });
    auto base = std::make_shared<MenuItem>();
    QPointer<CanvasWidget> self(this);
    bool show = Unhandled::RunGuardedOr(false, [&] { return mOwner->OnConstructContextualMenu(*base, p.x(), p.y()); });
    // Nothing is shown when the canvas is gone, the handler answers false or leaves the menu
    // empty.
    if (!self || !mOwner || !show || base->Count() == 0) return;
    ContextualMenu::Show(*base, *mOwner, p.x(), p.y());
  }

  void focusInEvent(QFocusEvent* e) override {
    QWidget::focusInEvent(e);
    if (mOwner) Unhandled::RunGuarded([&] { mOwner->OnGotFocus(); });
  }
  void focusOutEvent(QFocusEvent* e) override {
    // A key let go while another widget has the focus is never seen here.
    Keyboard::ForgetHeldKeys();
    QWidget::focusOutEvent(e);
    if (mOwner) Unhandled::RunGuarded([&] { mOwner->OnLostFocus(); });
  }

private:
  bool DeliverKey(QKeyEvent& e) {
    if (!mOwner) return false;
    bool tab = e.key() == Qt::Key_Tab || e.key() == Qt::Key_Backtab;
    // A refused key returns false, and keyPressEvent then ignores the event so Qt handles it
    // elsewhere.
    if (tab && !mOwner->mAcceptTabs) return false;
    std::string key = Keyboard::KeyString(e);
    if (key.empty()) return false;
    Keyboard::EventModifiers mods(int(e.modifiers()));
    bool taken = Unhandled::RunGuardedOr(false, [&] { return mOwner->OnKeyDown(key); });
    e.setAccepted(taken);
    return taken;
  }

  // Text, and raw data of the accepted types, may come in; anything else is refused at the door.
  bool Wanted(const QMimeData* data) const {
    // Dereferences mOwner, so it runs only from HandleDrop, which event calls only while an owner
    // is bound.
    if (!data) return false;
    if (mOwner->mAcceptTextDrop && data->hasText()) return true;
    for (const auto& type : mOwner->mRawDropTypes)
      if (data->hasFormat(QString::fromStdString(type))) return true;
    return false;
  }

  void HandleDrop(QDropEvent* e) {
    if (!Wanted(e->mimeData())) return e->ignore();
    std::optional<std::string> text;
    if (e->mimeData()->hasText()) text = e->mimeData()->text().toStdString();
    DragItem item(text);
    // Only a proposed move is reported as a move; every other proposed action becomes a copy.
    const int action = e->proposedAction() == Qt::MoveAction ? DragItem::ActionMove : DragItem::ActionCopy;
    const QPoint p = e->position().toPoint();
    Keyboard::EventModifiers mods(int(e->modifiers()));
    bool refused = false;
    // An exception in DragEnter or DragOver refuses the drag.
    if (e->type() == QEvent::DragEnter)
      refused = Unhandled::RunGuardedOr(true, [&] { return mOwner->OnDragEnter(item, action); });
    else if (e->type() == QEvent::DragMove)
      refused = Unhandled::RunGuardedOr(true, [&] { return mOwner->OnDragOver(p.x(), p.y(), item, action); });
    else
      Unhandled::RunGuarded([&] { mOwner->OnDropObject(item, action); });
    // A drop always has refused false here, so it is accepted once OnDropObject returns.
    if (refused)
      e->ignore();
    else
      e->acceptProposedAction();
  }

  void RepeatDrag() {
    // The timer stops itself once tracking has ended or the canvas is gone.
    if (!mOwner || !mTracking) return mDragTimer.stop();
    // Tracking goes on under an open pop-up, but no repeated drag is sent until it closes.
    if (QApplication::activePopupWidget()) return;  // a menu holds the mouse
    Unhandled::RunGuarded([&] { mOwner->OnMouseDrag(mLast.x(), mLast.y()); });
  }

  Canvas* mOwner = nullptr;
  QTimer mDragTimer;
  // A press taken by MouseDown is being followed; cleared by its release, a later press or
  // EndTracking.
  bool mTracking = false;
  Qt::MouseButton mTrackButton = Qt::NoButton;
  // The last point of the tracked press: where repeats are sent and where an interrupted press
  // gets its MouseUp.
  QPoint mLast;
  // Wheel remainders below one step, in Qt's units of 120 per step.
  int mWheelX = 0, mWheelY = 0;
};

Canvas::Canvas(ControlHost host) : Control(host, new CanvasWidget) {
  static_cast<CanvasWidget*>(NativeWidget())->Bind(this);
}

// Once the canvas's destructor starts, no event or drag repeat reaches it, because the widget
// forgets its owner and stops the timer.
Canvas::~Canvas() { static_cast<CanvasWidget*>(NativeWidget())->Forget(); }

// The erase flag is ignored; update schedules a paint for the event loop and merges with other
// pending ones.
void Canvas::Refresh(bool) { NativeWidget()->update(); }

void Canvas::RefreshRect(int x, int y, int width, int height, bool) { NativeWidget()->update(x, y, width, height); }

// A paint cannot start inside another one, and a fiber never draws: both wait for the event loop.
static bool MustDefer() { return gPaintDepth > 0 || Thread::InFiber(); }

void Canvas::RepaintNow() {
  // repaint paints synchronously, update waits for the event loop.
  if (MustDefer())
    NativeWidget()->update();
  else
    NativeWidget()->repaint();
}

void Canvas::RepaintNowRect(int x, int y, int width, int height) {
  if (MustDefer())
    NativeWidget()->update(x, y, width, height);
  else
    NativeWidget()->repaint(x, y, width, height);
}

bool Canvas::Painting() { return gPaintDepth > 0; }

Canvas* Canvas::Focused() {
  // Null when nothing has the focus or the focused widget is not a canvas; a detached widget's
  // Owner is null too.
  auto* widget = dynamic_cast<CanvasWidget*>(QApplication::focusWidget());
  return widget ? widget->Owner() : nullptr;
}

void Canvas::RunEnableMenuItems() {
  Unhandled::RunGuarded([&] { OnEnableMenuItems(); });
}

void Canvas::EndMouseTracking() { static_cast<CanvasWidget*>(NativeWidget())->EndTracking(); }

void Canvas::AcceptFocus(bool value) {
  mAcceptFocus = value;
  // StrongFocus takes the focus by click and Tab; the input-method attribute lets inputMethodEvent
  // receive composed text only while focus is accepted.
  NativeWidget()->setFocusPolicy(value ? Qt::StrongFocus : Qt::NoFocus);
  NativeWidget()->setAttribute(Qt::WA_InputMethodEnabled, value);
}

bool Canvas::NativeEvent(QEvent*) { return false; }

void Canvas::SetMouseCursor(MouseCursor cursor) {
  QWidget* w = NativeWidget();
  switch (cursor) {
    // Unsetting the cursor lets the widget show its parent's.
    case MouseCursor::StandardPointer: w->unsetCursor(); break;
    case MouseCursor::SplitterEastWest: w->setCursor(Qt::SplitHCursor); break;
    case MouseCursor::SplitterNorthSouth: w->setCursor(Qt::SplitVCursor); break;
    case MouseCursor::IBeam: w->setCursor(Qt::IBeamCursor); break;
    case MouseCursor::Watch: w->setCursor(Qt::WaitCursor); break;
    case MouseCursor::FingerPointer: w->setCursor(Qt::PointingHandCursor); break;
  }
}

void Canvas::AcceptTextDrop() {
  mAcceptTextDrop = true;
  // Qt delivers drag events only to widgets that accept drops; nothing here turns this off again.
  NativeWidget()->setAcceptDrops(true);
}

// Raw data of the type is offered to the drop handlers like text (with no text).
void Canvas::AcceptRawDataDrop(const std::string& type) {
  // Kept in a set, so naming a type twice adds it once.
  mRawDropTypes.insert(type);
  NativeWidget()->setAcceptDrops(true);
}
