#include "framework/Toolbar.h"

#include "framework/Control.h"
#include "framework/Exceptions.h"
#include "framework/Picture.h"
#include "framework/TextCompare.h"
#include "framework/Unhandled.h"
#include "framework/Window.h"

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QToolBar>

namespace {
constexpr int kIconSize = 32;
// About the width of one button, as a fixed space is elsewhere.
constexpr int kFixedSpaceWidth = 24;
}  // namespace

ToolButton::ToolButton() : mAction(new QAction) {}

ToolButton::~ToolButton() {
  // The action may be delivering the click that ends this item.
  if (QCoreApplication::instance()) mAction->deleteLater();
}

void ToolButton::Name(const std::string& value) {
  mName = value;
  mAction->setObjectName(QString::fromStdString(value));
}

void ToolButton::Style(int value) {
  mStyle = value;
  mAction->setCheckable(value == ToggleButton);
}

std::string ToolButton::Caption() const { return mAction->text().toStdString(); }
void ToolButton::Caption(const std::string& value) { mAction->setText(QString::fromStdString(value)); }
std::string ToolButton::HelpTag() const { return mAction->toolTip().toStdString(); }
void ToolButton::HelpTag(const std::string& value) {
  // An empty help tag leaves Qt's default, the caption.
  mAction->setToolTip(QString::fromStdString(value));
}

void ToolButton::Icon(std::shared_ptr<Picture> picture) {
  mIcon = std::move(picture);
  if (mIcon && mIcon->Width() > 0 && mIcon->Height() > 0)
    mAction->setIcon(QIcon(QPixmap::fromImage(mIcon->ComposedImage(0, 0, mIcon->Width(), mIcon->Height()))));
  else
    mAction->setIcon(QIcon());
}

bool ToolButton::Enabled() const { return mAction->isEnabled(); }
void ToolButton::Enabled(bool value) { mAction->setEnabled(value); }
bool ToolButton::Pushed() const { return mAction->isChecked(); }
void ToolButton::Pushed(bool value) { mAction->setChecked(value); }

void ToolButton::Push() {
  if (mToolbar && IsButton() && Enabled()) mAction->trigger();
}

Toolbar::Toolbar(Window& window) : mWindow(window), mBar(new QToolBar) {
  mBar->setMovable(false);
  mBar->setFloatable(false);
  // The toolbar stays: no menu that would hide it.
  mBar->setContextMenuPolicy(Qt::PreventContextMenu);
  mBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  mBar->setIconSize(QSize(kIconSize, kIconSize));
  mBar->toggleViewAction()->setVisible(false);
  // The window's widget owns the bar and may go first.
  QObject::connect(mBar, &QObject::destroyed, [this] { mBar = nullptr; });
  window.NativeWidget()->addToolBar(Qt::TopToolBarArea, mBar);
  Grow();
}

Toolbar::~Toolbar() {
  for (auto& item : mItems) {
    item->mToolbar = nullptr;
    if (mBar) QObject::disconnect(item->mAction, nullptr, mBar, nullptr);
  }
  if (!mBar) return;
  QObject::disconnect(mBar, nullptr, nullptr, nullptr);
  mBar->hide();
  mBar->deleteLater();
}

void Toolbar::Grow() {
  // The window counts the bars above its content while it is hidden; once shown, Qt's layout
  // gives the room.
  if (!mWindow.Visible()) mWindow.Resize(mWindow.Width(), mWindow.Height());
}

void Toolbar::Append(std::shared_ptr<ToolButton> item) {
  if (!item || item->mToolbar || !mBar) return;
  item->mToolbar = this;
  if (item->IsButton()) {
    mBar->addAction(item->NativeAction());
    std::weak_ptr<ToolButton> weak = item;
    // The action's own signal, so a click and Push arrive the same way however the bar lays out.
    QObject::connect(item->NativeAction(), &QAction::triggered, mBar, [this, weak] {
      std::shared_ptr<ToolButton> keep = weak.lock();  // the handler may let the toolbar go
      if (keep) Unhandled::RunGuarded([&] { OnAction(*keep); });
    });
  } else {
    auto* space = new QWidget;
    if (item->Style() == ToolButton::FlexibleSpace)
      space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    else
      space->setFixedWidth(kFixedSpaceWidth);
    mBar->addWidget(space);
  }
  mItems.push_back(std::move(item));
  Grow();
}

const std::shared_ptr<ToolButton>& Toolbar::Item(int index) const {
  if (index < 0 || index >= Count()) throw OutOfBoundsException();
  return mItems[size_t(index)];
}

std::shared_ptr<ToolButton> Toolbar::Item(const std::string& name) const {
  for (const auto& item : mItems)
    if (TextEquals(item->Name(), name)) return item;
  return nullptr;
}

bool Toolbar::Visible() const { return mBar && mBar->isVisibleTo(mBar->parentWidget()); }
void Toolbar::Visible(bool value) {
  if (!mBar) return;
  mBar->setVisible(value);
  Grow();
}

void Toolbar::OnAction(ToolButton& item) { RaiseEvent(Action, item); }
