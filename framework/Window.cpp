/*
 * Wraps a Qt main window and its central content widget for a Window. The two widgets forward
 * native events (close, keys, activation, move, show, hide, resize) to the Window through raw
 * back-pointers, which the destructor clears. File-wide lists keep every window in activation
 * order and keep retained windows alive until they close. Width and Height always mean the content
 * area; the native window adds the height of the bars above it. Show opens the controls once, then
 * places and activates the window. Closing asks CancelClose, runs the close handlers, ends any
 * modal loop and lets go of a retained window afterwards.
 */
#include "framework/Window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <unistd.h>

#include "framework/Application.h"
#include "framework/Control.h"
#include "framework/Exceptions.h"
#include "framework/MenuBar.h"
#include "framework/PushButton.h"
#include "framework/WindowPlacement.h"

namespace {

// The constructor appends, MoveToFront lifts a window on Show and on activation, and the
// destructor removes it; a new window stays last until first shown.
std::vector<Window*> gWindows;  // the most recently shown or activated first
// Filled by RetainUntilClosed and emptied by the deferred task in CloseRequested, or all at once
// by ReleaseRetained.
std::vector<std::shared_ptr<Window>> gRetained;

void MoveToFront(Window* window) {
  auto found = std::find(gWindows.begin(), gWindows.end(), window);
  // rotate lifts only the found window and keeps the others in order: for [A, B, C] and C the
  // result is [C, A, B]. A window not in the list leaves it unchanged.
  if (found != gWindows.end()) std::rotate(gWindows.begin(), found, found + 1);
}

// The start-up benchmark's probe: when ORVANE_FIRST_WINDOW_FD names an open descriptor, the first
// window the process shows writes one line to it.
void ReportFirstWindowShown() {
  static bool reported = false;
  if (reported) return;
  // Set before the variable is read, so later windows skip the check even when nothing was
  // written.
  reported = true;
  const char* fd = std::getenv("ORVANE_FIRST_WINDOW_FD");
  if (!fd || !*fd) return;
  static const char line[] = "shown\n";
  // sizeof line - 1 leaves out the terminating NUL.
  [[maybe_unused]] auto written = ::write(std::atoi(fd), line, sizeof line - 1);
}

// The widget is deleted later than its Window, so mOwner may be null; each handler checks it
// before calling through.
class WindowWidget : public QMainWindow {
public:
  explicit WindowWidget(Window* owner) : mOwner(owner) {}
  void Forget() { mOwner = nullptr; }

protected:
  void closeEvent(QCloseEvent* e) override {
    // Ignoring the event keeps the window open when CancelClose refuses. Once forgotten, the
    // window closes like a plain widget.
    if (mOwner && !mOwner->CloseRequested())
      e->ignore();
    else
      e->accept();
  }
  void keyPressEvent(QKeyEvent* e) override {
    bool taken = false;
    // The keypad flag is masked so keypad Enter counts as plain. Any other modifier, such as
    // Shift+Return, goes to Qt.
    bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (mOwner && plain && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter))
      taken = mOwner->PressDefaultButton();
    else if (mOwner && plain && e->key() == Qt::Key_Escape)
      taken = mOwner->PressCancelButton();
    if (taken)
      e->accept();
    else
      QMainWindow::keyPressEvent(e);
  }
  void changeEvent(QEvent* e) override {
    if (mOwner && e->type() == QEvent::ActivationChange) mOwner->ActivationChanged(isActiveWindow());
    QMainWindow::changeEvent(e);
  }
  void moveEvent(QMoveEvent* e) override {
    QMainWindow::moveEvent(e);
    if (mOwner) mOwner->NativeMoved();
  }
  void showEvent(QShowEvent* e) override {
    QMainWindow::showEvent(e);
    if (mOwner) mOwner->NativeShown();
    // The desktop's frame may only be known once the window is up: place it again with it.
    QTimer::singleShot(0, this, [this] {
      if (mOwner && isVisible()) mOwner->KeepOnScreen();
    });
  }
  void hideEvent(QHideEvent* e) override {
    QMainWindow::hideEvent(e);
    if (mOwner) mOwner->NativeHidden();
  }

private:
  Window* mOwner;
};

// The central widget whose size is the Window's Width and Height; every resize of it is reported
// to the owner.
class ContentArea : public QWidget {
public:
  explicit ContentArea(Window* owner) : mOwner(owner) {}
  void Forget() { mOwner = nullptr; }

protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    if (mOwner) mOwner->ContentResized(width(), height());
  }

private:
  Window* mOwner;
};

}  // namespace

Window::Window(int width, int height, const std::string& title) : mWidth(width), mHeight(height) {
  auto* native = new WindowWidget(this);
  auto* content = new ContentArea(this);
  mNative = native;
  mContent = content;
  native->setCentralWidget(content);
  native->setWindowTitle(QString::fromStdString(title));
  // No menu bar is set yet, so the content size is also the native size here; MenuBar grows the
  // window later.
  native->resize(width, height);
  gWindows.push_back(this);
}

Window::~Window() {
  gWindows.erase(std::remove(gWindows.begin(), gWindows.end(), this), gWindows.end());
  // Walks a copy, so changes that Orphan may make to mAll cannot upset the loop.
  for (::Control* c : std::vector<::Control*>(mAll)) {
    c->Orphan();
    c->mWindow = nullptr;
  }
  // Forget comes first, so native events arriving after this object is gone reach no Window.
  static_cast<ContentArea*>(mContent)->Forget();
  static_cast<WindowWidget*>(mNative)->Forget();
  if (mModalLoop) mModalLoop->quit();
  mNative->hide();
  // deleteLater hands deletion to the event loop, so the widget survives any of its own handlers
  // still running.
  mNative->deleteLater();
}

void Window::Register(::Control* control) { mAll.push_back(control); }

void Window::Unregister(::Control* control) { mAll.erase(std::remove(mAll.begin(), mAll.end(), control), mAll.end()); }

::Control* Window::Control(int index) const {
  if (index < 0 || index >= ControlCount()) throw OutOfBoundsException();
  return mAll[size_t(index)];
}

// Clamps to zero, then to the content minimum. Example: Resize(-5, 300) with minimum 100 x 0 and a
// 24-pixel menu bar gives content 100 x 300 and native 100 x 324. setFixedSize also pins the
// minimum and maximum, so a window that is not resizable cannot be dragged. Layout and Resized run
// only on a real change; the ContentResized that follows sees equal sizes and returns early.
void Window::Resize(int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  width = std::max(width, mContent->minimumWidth());
  height = std::max(height, mContent->minimumHeight());
  int extra = mNative->isVisible() ? mNative->height() - mContent->height() : BarsHeight();
  bool changed = width != mWidth || height != mHeight;
  mWidth = width;
  mHeight = height;
  if (mResizable)
    mNative->resize(width, height + extra);
  else
    mNative->setFixedSize(width, height + extra);
  if (changed) {
    LayoutChildren();
    Unhandled::RunGuarded([&] { OnResized(); });
  }
}

int Window::BarsHeight() const {
  // Before the window is shown its layout has not run: add up what will stand above the content.
  int extra = mNative->menuWidget() ? mNative->menuWidget()->sizeHint().height() : 0;
  // Toolbars along the top stand above the content too.
  for (QToolBar* bar : mNative->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
    if (bar->isVisibleTo(mNative) && mNative->toolBarArea(bar) == Qt::TopToolBarArea)
      extra += bar->sizeHint().height();
  return extra;
}

void Window::MinimumSize(int width, int height) {
  mContent->setMinimumSize(std::max(0, width), std::max(0, height));
  // Compares the requested values, not the clamped ones. Example: an 80 x 50 window with
  // MinimumSize(100, 40) is resized to 100 x 50.
  if (mWidth < width || mHeight < height) Resize(mWidth, mHeight);
}

int Window::MinimumWidth() const { return mContent->minimumWidth(); }
int Window::MinimumHeight() const { return mContent->minimumHeight(); }

void Window::ContentResized(int width, int height) {
  // Reached when the user or the desktop resizes the window.
  if (width == mWidth && height == mHeight) return;
  mWidth = width;
  mHeight = height;
  LayoutChildren();
  Unhandled::RunGuarded([&] { OnResized(); });
}

void Window::LayoutChildren() {
  // Only direct children are anchored; a copy is walked in case a handler changes mChildren.
  for (::Control* c : std::vector<::Control*>(mChildren)) c->ApplyAnchors(mWidth, mHeight);
}

int Window::Left() const { return mNative->x(); }
void Window::Left(int value) { mNative->move(value, mNative->y()); }
int Window::Top() const { return mNative->y(); }
void Window::Top(int value) { mNative->move(mNative->x(), value); }
std::string Window::Title() const { return mNative->windowTitle().toStdString(); }
void Window::Title(const std::string& value) { mNative->setWindowTitle(QString::fromStdString(value)); }

void Window::OpenControls() {
  // By index: an Open handler may add controls, which then open in their turn.
  for (size_t i = 0; i < mAll.size(); ++i) mAll[i]->RunOpen();
}

void Window::Show() {
  // A closed window may be shown again, and its next close runs the whole close sequence again.
  mClosed = false;
  if (!mOpened) {
    mOpened = true;
    OpenControls();
    Unhandled::RunGuarded([&] { OnOpen(); });
  }
  // A minimised window is shown again as it was before (maximised or not).
  if (Minimized()) mNative->setWindowState(mNative->windowState() & ~Qt::WindowMinimized);
  // Placed before show so it appears in place; showEvent places it once more when the frame is
  // known.
  KeepOnScreen();
  mNative->show();
  mNative->raise();
  mNative->activateWindow();
  MoveToFront(this);
}

void Window::KeepOnScreen() {
  const auto place = WindowPlacement::PlaceFor(mNative);
  if (!place) return;
  // The place is the native size without the frame, and the difference goes through Resize so
  // minimums and bars are respected. Example: place 800 x 600 and native 1000 x 700 shrink the
  // content by 200 x 100.
  const int dw = place->width - mNative->width(), dh = place->height - mNative->height();
  if (dw != 0 || dh != 0) Resize(mWidth + dw, mHeight + dh);
  mNative->move(place->left, place->top);
}

void Window::Hide() {
  mNative->hide();
  // Lets a RunModal waiting on this window return.
  if (mModalLoop) mModalLoop->quit();
}

bool Window::Visible() const { return mNative->isVisible(); }

bool Window::Active() const { return mNative->isActiveWindow(); }

bool Window::CloseRequested() {
  if (mClosed) return true;
  bool cancel = Unhandled::RunGuardedOr(false, [&] { return OnCancelClose(); });
  // Another close ran while this one waited on a question, and closed the window.
  if (mClosed) return true;
  if (cancel) return false;
  mClosed = true;
  Unhandled::RunGuarded([&] { OnClose(); });
  // A control's close handler may remove controls: walk a copy, checking each is still there.
  std::vector<::Control*> controls(mAll);
  for (::Control* c : controls) {
    if (std::find(mAll.begin(), mAll.end(), c) != mAll.end()) c->RunClose();
  }
  if (mModalLoop) mModalLoop->quit();
  // A retained window goes once the event that closed it is over (its handlers may still run).
  Window* closed = this;
  // Tied to the application, not the widget, so it runs even after the widget is gone. The window
  // is erased only if it is still closed, so one shown again in the meantime stays retained.
  QTimer::singleShot(0, QCoreApplication::instance(), [closed] {
    auto found = std::find_if(gRetained.begin(), gRetained.end(), [&](auto& w) { return w.get() == closed; });
    if (found != gRetained.end() && (*found)->IsClosed()) gRetained.erase(found);
  });
  return true;
}

void Window::Close() {
  // Hides only when the close was not cancelled; a user close is hidden by Qt accepting the close
  // event.
  if (CloseRequested()) mNative->hide();
}

namespace {
// Counts nested modal waits; ModalScope raises and lowers it.
int gModalDepth = 0;
}  // namespace

Window::ModalScope::ModalScope() { ++gModalDepth; }
Window::ModalScope::~ModalScope() { --gModalDepth; }
bool Window::ModalShowing() { return gModalDepth > 0; }

void Window::RunModal() {
  ModalScope modal;
  Show();
  QEventLoop loop;
  mModalLoop = &loop;
  // mModalLoop is set only after Show, so a close during Open could not quit this loop. Without
  // the check, exec would wait with nothing left to end it.
  if (mNative->isVisible() && !mClosed) loop.exec();
  // The loop is a local, so the pointer must not outlive it.
  mModalLoop = nullptr;
}

void Window::ShowModal() {
  mNative->setWindowModality(Qt::ApplicationModal);
  RunModal();
}

void Window::ShowModalWithin(Window& parent) {
  // Makes it a dialog window of the parent; window modality blocks only that parent.
  mNative->setParent(parent.mNative, Qt::Dialog);
  mNative->setWindowModality(Qt::WindowModal);
  RunModal();
}

void Window::ActivationChanged(bool active) {
  // Only gaining focus reorders the list; losing it does not.
  if (active) MoveToFront(this);
  Unhandled::RunGuarded([&] { active ? OnActivate() : OnDeactivate(); });
}

void Window::NativeMoved() {
  Unhandled::RunGuarded([&] { OnMoved(); });
}

void Window::NativeShown() { ReportFirstWindowShown(); }

void Window::NativeHidden() {
  // A window may be hidden while no application exists, so App is not touched then.
  if (AppExists()) App().WindowHidden();
}

void Window::RunEnableMenuItems() {
  Unhandled::RunGuarded([&] { OnEnableMenuItems(); });
}

void Window::MenuBar(std::shared_ptr<::MenuBar> bar) {
  mMenuBar = std::move(bar);
  int before = mNative->menuWidget() ? mNative->menuWidget()->sizeHint().height() : 0;
  mNative->setMenuBar(mMenuBar ? mMenuBar->MakeNativeBar() : nullptr);
  // The content keeps its size: the window grows by the bar.
  if (!mNative->isVisible()) {
    int after = mNative->menuWidget() ? mNative->menuWidget()->sizeHint().height() : 0;
    if (after != before) Resize(mWidth, mHeight);
  }
}

void Window::AddMenuShortcuts(const std::vector<std::string>& itemNames) {
  ::MenuBar* bar = ::MenuBar::Current();
  if (!bar) return;
  for (const std::string& name : itemNames)
    if (auto item = bar->Child(name); item && item->NativeAction()) mNative->addAction(item->NativeAction());
}

void Window::Minimize() { mNative->showMinimized(); }
void Window::Maximize() { mNative->showMaximized(); }
void Window::Restore() { mNative->showNormal(); }
bool Window::Minimized() const { return mNative->windowState() & Qt::WindowMinimized; }
bool Window::Maximized() const { return mNative->windowState() & Qt::WindowMaximized; }

void Window::Resizable(bool value) {
  if (value == mResizable) return;
  mResizable = value;
  mNative->setWindowFlag(Qt::WindowMaximizeButtonHint, value);
  if (value) {
    // Lifts the bounds that setFixedSize left; the Resize below then applies either resize or
    // setFixedSize.
    mNative->setMinimumSize(0, 0);
    mNative->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  Resize(mWidth, mHeight);
}

void Window::MakePopup(const ::Control& anchor) {
  mPopup = true;
  mNative->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
  QWidget* owner = anchor.NativeWidget() ? anchor.NativeWidget()->window() : nullptr;
  if (!owner) return;
  // winId forces native windows, so both handles exist for the transient parent.
  mNative->winId();
  owner->winId();
  if (mNative->windowHandle() && owner->windowHandle())
    mNative->windowHandle()->setTransientParent(owner->windowHandle());
}

// Returns a copy: windows made or destroyed later do not change it.
std::vector<Window*> Window::List() { return gWindows; }

Window* Window::Front() {
  // A minimised window is out of the user's sight even where the desktop leaves it active.
  for (Window* w : gWindows)
    if (w->Visible() && !w->mPopup && !w->Minimized()) return w;
  return nullptr;
}

void Window::RetainUntilClosed(std::shared_ptr<Window> window) {
  // A null pointer, or a window already retained, is ignored.
  if (window && std::find(gRetained.begin(), gRetained.end(), window) == gRetained.end())
    gRetained.push_back(std::move(window));
}

void Window::ReleaseRetained() {
  // gRetained is already empty before any window is destroyed, whatever their destructors do.
  auto windows = std::move(gRetained);
  gRetained.clear();
  windows.clear();
}

namespace {

// Returns the first flagged button in creation order that is visible and enabled, so hidden or
// disabled buttons never take the key.
PushButton* FindButton(const std::vector<Control*>& controls, bool cancel) {
  for (Control* c : controls) {
    auto* button = dynamic_cast<PushButton*>(c);
    if (!button || !(cancel ? button->Cancel() : button->Default())) continue;
    QWidget* w = button->NativeWidget();
    if (w->isVisible() && w->isEnabled()) return button;
  }
  return nullptr;
}

}  // namespace

bool Window::PressDefaultButton() {
  PushButton* button = FindButton(mAll, false);
  if (button) button->Push();
  return button != nullptr;
}

bool Window::PressCancelButton() {
  PushButton* button = FindButton(mAll, true);
  if (button) button->Push();
  return button != nullptr;
}

void Window::OnOpen() { RaiseEvent(Open); }
// Empty: subclasses handle Close by overriding this.
void Window::OnClose() {}
bool Window::OnCancelClose() { return RaiseBoolEvent(CancelClose); }
void Window::OnResized() { RaiseEvent(Resized); }
void Window::OnMoved() { RaiseEvent(Moved); }
void Window::OnEnableMenuItems() { RaiseEvent(EnableMenuItems); }
void Window::OnActivate() { RaiseEvent(Activate); }
void Window::OnDeactivate() { RaiseEvent(Deactivate); }
