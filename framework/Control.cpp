/*
 * Ties each control to one widget and one host. Construction registers the control with its window
 * and adds it to the window's or container's child list, Detach and Orphan undo that, and
 * destruction schedules the widget's deletion. Bounds and lock setters record the distances to the
 * host's right and bottom edges, and ApplyAnchors uses them to move or stretch the control when
 * the host resizes, cascading through OnResized. Open and Close run at most once each.
 */
#include "framework/Control.h"

#include <QWidget>
#include <algorithm>

#include "framework/ContainerControl.h"
#include "framework/Exceptions.h"
#include "framework/Window.h"

// A control inside a container belongs to that container's window.
ControlHost::ControlHost(ContainerControl& c) : window(c.Window()), container(&c) {}

Control::Control(ControlHost host, QWidget* widget)
    : mWidget(widget), mAppliedWidth(widget->width()), mAppliedHeight(widget->height()) {
  if (!host.window) throw NilObjectException("A control needs a window.");
  mWindow = host.window;
  mWindow->Register(this);
  Attach(host);
  mWidget->setVisible(true);
}

Control::~Control() {
  if (mWindow) mWindow->Unregister(this);
  Detach();
  if (mWidget) {
    // The widget may be delivering the event that destroys its control: let Qt delete it later.
    QObject::disconnect(mWidget, nullptr, nullptr, nullptr);
    mWidget->hide();
    mWidget->deleteLater();
  }
}

void Control::Attach(ControlHost host) {
  mParent = host.container;
  if (mParent) {
    mParent->mChildren.push_back(this);
    mWidget->setParent(mParent->NativeWidget());
  } else {
    mWindow->mChildren.push_back(this);
    mWidget->setParent(mWindow->ContentWidget());
  }
  // Reparenting hides a Qt widget, so the stored visibility is applied again.
  mWidget->setVisible(mVisible);
  // Distances are measured against the new host's current size.
  RecordAnchors();
}

void Control::Detach() {
  if (mParent || mWindow) {
    auto& siblings = mParent ? mParent->mChildren : mWindow->mChildren;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  mParent = nullptr;
}

void Control::Orphan() {
  // Out of its host's list too: a container that outlives the window must never reach a child
  // that is gone by then.
  Detach();
  mWidget->hide();
  mWidget->setParent(nullptr);
}

void Control::Parent(ControlHost host) {
  // Only hosts in the same window are accepted; the position numbers stay and the anchors are
  // measured again in the new host.
  if (!mWindow || host.window != mWindow) throw InvalidArgumentException("A control stays in its window.");
  Detach();
  Attach(host);
}

int Control::HostWidth() const {
  if (mParent) return mParent->Width();
  return mWindow ? mWindow->Width() : 0;
}
int Control::HostHeight() const {
  if (mParent) return mParent->Height();
  return mWindow ? mWindow->Height() : 0;
}

void Control::ApplyGeometry() {
  // Compared with the size last applied, not the widget's: a Qt layout (a page panel's stack) may
  // have resized the widget already, and the control's children must still follow.
  bool resized = mAppliedWidth != mWidth || mAppliedHeight != mHeight;
  mAppliedWidth = mWidth;
  mAppliedHeight = mHeight;
  mWidget->setGeometry(mLeft, mTop, mWidth, mHeight);
  if (resized) OnResized();
}

void Control::RecordAnchors() {
  mRightDistance = HostWidth() - (mLeft + mWidth);
  mBottomDistance = HostHeight() - (mTop + mHeight);
}

// Example: a host 400 wide with Left 10 and Width 100 gives a right distance of 290. When the host
// becomes 500, locking both sides widens the control to 200, while locking only the right moves
// Left to 110.
void Control::ApplyAnchors(int hostWidth, int hostHeight) {
  if (mLockRight) {
    if (mLockLeft)
      mWidth = std::max(0, hostWidth - mRightDistance - mLeft);
    else
      mLeft = hostWidth - mRightDistance - mWidth;
  }
  if (mLockBottom) {
    if (mLockTop)
      mHeight = std::max(0, hostHeight - mBottomDistance - mTop);
    else
      mTop = hostHeight - mBottomDistance - mHeight;
  }
  ApplyGeometry();
}

void Control::Left(int value) { SetBounds(value, mTop, mWidth, mHeight); }
void Control::Top(int value) { SetBounds(mLeft, value, mWidth, mHeight); }
void Control::Width(int value) { SetBounds(mLeft, mTop, value, mHeight); }
void Control::Height(int value) { SetBounds(mLeft, mTop, mWidth, value); }

void Control::SetBounds(int left, int top, int width, int height) {
  mLeft = left;
  mTop = top;
  // Negative sizes are clamped to 0 before the anchors are recorded, so later resizes keep the
  // distances of the clamped size.
  mWidth = std::max(0, width);
  mHeight = std::max(0, height);
  RecordAnchors();
  ApplyGeometry();
}

void Control::LockLeft(bool value) {
  // Measuring again from the host's current size makes the new lock keep the present placement.
  mLockLeft = value;
  RecordAnchors();
}
void Control::LockTop(bool value) {
  mLockTop = value;
  RecordAnchors();
}
void Control::LockRight(bool value) {
  mLockRight = value;
  RecordAnchors();
}
void Control::LockBottom(bool value) {
  mLockBottom = value;
  RecordAnchors();
}

void Control::Visible(bool value) {
  mVisible = value;
  mWidget->setVisible(value);
}

void Control::Enabled(bool value) {
  mEnabled = value;
  mWidget->setEnabled(value);
}

void Control::HelpTag(const std::string& text) {
  mHelpTag = text;
  // Escaped so the tag always shows as plain text, never as markup.
  QString plain = QString::fromStdString(text).toHtmlEscaped();
  // white-space:pre keeps the text's spaces and line breaks; an empty tag removes the tooltip.
  mWidget->setToolTip(text.empty() ? QString() : "<p style='white-space:pre'>" + plain + "</p>");
}

void Control::SetFocus() { mWidget->setFocus(Qt::OtherFocusReason); }

bool Control::HasFocus() const { return mWidget->hasFocus(); }

bool Control::Showing() const { return mWidget->isVisible(); }

void Control::ScreenPosition(int& x, int& y) const {
  const QPoint origin = mWidget->mapToGlobal(QPoint(0, 0));
  x = origin.x();
  y = origin.y();
}

void Control::RunClose() {
  // The flag is set before the guarded handler runs, so any call made during it or after it does
  // nothing.
  if (mClosed) return;
  mClosed = true;
  Unhandled::RunGuarded([&] { DoClose(); });
}

void Control::RunOpen() {
  if (mOpened) return;
  mOpened = true;
  Unhandled::RunGuarded([&] { DoOpen(); });
}
