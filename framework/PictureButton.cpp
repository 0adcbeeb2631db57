/*
 * Wraps a QToolButton and turns its clicks into the Action event unless a menu is attached. Icon,
 * Caption, HasMenu and Menu each reapply the Qt state they affect. Setting an icon composes the
 * picture through its mask into a pixmap and fits its size. Setting the caption re-runs Icon so
 * the tool-button style follows. ApplyMenu attaches or detaches the menu item's QMenu and picks
 * the pop-up mode.
 */
#include "framework/PictureButton.h"

#include "framework/MenuItem.h"
#include "framework/Picture.h"

#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QToolButton>
#include <algorithm>

namespace {
QToolButton* B(QWidget* w) { return static_cast<QToolButton*>(w); }
}  // namespace

PictureButton::PictureButton(ControlHost host) : Control(host, new QToolButton) {
  QToolButton* button = B(NativeWidget());
  // The button never takes the keyboard focus.
  button->setFocusPolicy(Qt::NoFocus);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  QObject::connect(button, &QToolButton::clicked, [this] {
    // A button with a menu raises no Action; otherwise the event runs through
    // Unhandled::RunGuarded.
    if (!mHasMenu) Unhandled::RunGuarded([&] { OnAction(); });
  });
}

PictureButton::~PictureButton() {
  // The menu's Qt side belongs to the item, not to the button.
  if (NativeWidget()) B(NativeWidget())->setMenu(nullptr);
}

void PictureButton::Icon(std::shared_ptr<Picture> picture) {
  mIcon = std::move(picture);
  QToolButton* button = B(NativeWidget());
  if (mIcon) {
    // The pixmap is composed once here, through the picture's mask and transparency, when the icon
    // is set.
    QPixmap pixmap = QPixmap::fromImage(mIcon->ComposedImage(0, 0, mIcon->Width(), mIcon->Height()));
    button->setIcon(QIcon(pixmap));
    FitIcon();
  } else {
    button->setIcon(QIcon());
  }
  // No icon gives text only; an icon with a caption puts the text under it; an icon alone shows
  // only the icon.
  bool text = !button->text().isEmpty();
  button->setToolButtonStyle(!mIcon ? Qt::ToolButtonTextOnly
                                    : text ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
}

void PictureButton::FitIcon() {
  if (!mIcon) return;
  // The frame takes a few pixels: an icon as large as the button is drawn a little smaller.
  constexpr int kFrame = 6;
  // A 48x48 icon in a 40x30 button is drawn at 34x24.
  QSize size(std::min(mIcon->Width(), Width() - kFrame), std::min(mIcon->Height(), Height() - kFrame));
  // A button with no size yet uses the icon's own size; expandedTo keeps a button smaller than the
  // frame from giving a negative size.
  if (Width() == 0 || Height() == 0) size = QSize(mIcon->Width(), mIcon->Height());
  B(NativeWidget())->setIconSize(size.expandedTo(QSize(0, 0)));
}

std::string PictureButton::Caption() const { return B(NativeWidget())->text().toStdString(); }

void PictureButton::Caption(const std::string& value) {
  B(NativeWidget())->setText(QString::fromStdString(value));
  Icon(mIcon);  // the style follows what there is to show
}

void PictureButton::HasMenu(bool value) {
  mHasMenu = value;
  ApplyMenu();
}

void PictureButton::Menu(std::shared_ptr<MenuItem> menu) {
  mMenu = std::move(menu);
  ApplyMenu();
}

void PictureButton::ApplyMenu() {
  QToolButton* button = B(NativeWidget());
  if (mHasMenu && mMenu) {
    button->setMenu(mMenu->NativeMenu());
    // With a menu, a press opens it at once; without one, the mode falls back to DelayedPopup.
    button->setPopupMode(QToolButton::InstantPopup);
  } else {
    button->setMenu(nullptr);
    button->setPopupMode(QToolButton::DelayedPopup);
  }
}

void PictureButton::Push() {
  QToolButton* button = B(NativeWidget());
  // click() emits clicked, so Action runs through the same guarded path as a real click.
  if (button->isEnabled() && !mHasMenu) button->click();
}
