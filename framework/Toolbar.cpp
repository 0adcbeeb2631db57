#include "framework/Toolbar.h"

#include "framework/Control.h"
#include "framework/Exceptions.h"
#include "framework/Picture.h"
#include "framework/Window.h"

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QToolBar>

namespace {
// About the width of one button, as a fixed space is elsewhere.
constexpr int kFixedSpaceWidth = 24;
}  // namespace

ToolButton::ToolButton() : mAction(new QAction) {}

ToolButton::~ToolButton() {
  // The action may be delivering the click that ends this item.
  if (QCoreApplication::instance()) mAction->deleteLater();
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
  if (mIcon)
    mAction->setIcon(QIcon(QPixmap::fromImage(mIcon->ComposedImage(0, 0, mIcon->Width(), mIcon->Height()))));
  else
    mAction->setIcon(QIcon());
}

bool ToolButton::Enabled() const { return mAction->isEnabled(); }
void ToolButton::Enabled(bool value) { mAction->setEnabled(value); }
bool ToolButton::Pushed() const { return mAction->isChecked(); }
void ToolButton::Pushed(bool value) { mAction->setChecked(value); }

Toolbar::Toolbar(Window& window) : mWindow(window), mBar(new QToolBar) {
  mBar->setMovable(false);
  mBar->setFloatable(false);
  mBar->setContextMenuPolicy(Qt::PreventContextMenu);
  mBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  mBar->setIconSize(QSize(32, 32));
  mBar->toggleViewAction()->setVisible(false);
  QObject::connect(mBar, &QToolBar::actionTriggered, [this](QAction* action) {
    for (const auto& item : mItems) {
      if (item->NativeAction() != action) continue;
      std::shared_ptr<ToolButton> keep = item;  // the handler may let the toolbar go
      Unhandled::RunGuarded([&] { OnAction(*keep); });
      return;
    }
  });
  // The window's widget owns the bar and may go first.
  QObject::connect(mBar, &QObject::destroyed, [this] { mBar = nullptr; });
  window.NativeWidget()->addToolBar(Qt::TopToolBarArea, mBar);
  window.Resize(window.Width(), window.Height());  // the content keeps its size
}

Toolbar::~Toolbar() {
  if (!mBar) return;
  QObject::disconnect(mBar, nullptr, nullptr, nullptr);
  mBar->hide();
  mBar->deleteLater();
}

void Toolbar::Append(std::shared_ptr<ToolButton> item) {
  if (!item || !mBar) return;
  if (item->Style() == ToolButton::FixedSpace || item->Style() == ToolButton::FlexibleSpace) {
    auto* space = new QWidget;
    if (item->Style() == ToolButton::FixedSpace)
      space->setFixedWidth(kFixedSpaceWidth);
    else
      space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    mBar->addWidget(space);
  } else {
    mBar->addAction(item->NativeAction());
  }
  mItems.push_back(std::move(item));
  if (!mWindow.Visible()) mWindow.Resize(mWindow.Width(), mWindow.Height());
}

const std::shared_ptr<ToolButton>& Toolbar::Item(int index) const {
  if (index < 0 || index >= Count()) throw OutOfBoundsException();
  return mItems[size_t(index)];
}

bool Toolbar::Visible() const { return mBar && mBar->isVisibleTo(mBar->parentWidget()); }
void Toolbar::Visible(bool value) {
  if (!mBar) return;
  mBar->setVisible(value);
  if (!mWindow.Visible()) mWindow.Resize(mWindow.Width(), mWindow.Height());
}

void Toolbar::OnAction(ToolButton& item) { RaiseEvent(Action, item); }
