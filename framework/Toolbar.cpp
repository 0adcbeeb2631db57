#include "framework/Toolbar.h"

#include <QAction>
#include <QIcon>
#include <QMainWindow>
#include <QPixmap>
#include <QToolBar>
#include <QWidget>

#include "framework/Picture.h"
#include "framework/TextCompare.h"
#include "framework/Unhandled.h"
#include "framework/Window.h"

namespace {

constexpr int kIconSize = 32;
constexpr int kFixedSpaceWidth = 24;

QIcon IconOf(const std::shared_ptr<Picture>& picture) {
  if (!picture || picture->Width() <= 0 || picture->Height() <= 0) return {};
  return QIcon(QPixmap::fromImage(picture->ComposedImage(0, 0, picture->Width(), picture->Height())));
}

}  // namespace

void ToolButton::Caption(const std::string& value) {
  mCaption = value;
  Apply();
}

void ToolButton::HelpTag(const std::string& value) {
  mHelpTag = value;
  Apply();
}

void ToolButton::Enabled(bool value) {
  mEnabled = value;
  Apply();
}

void ToolButton::Icon(std::shared_ptr<Picture> value) {
  mIcon = std::move(value);
  Apply();
}

void ToolButton::Apply() {
  if (!mAction) return;
  mAction->setText(QString::fromStdString(mCaption));
  mAction->setToolTip(mHelpTag.empty() ? QString() : QString::fromStdString(mHelpTag));
  mAction->setEnabled(mEnabled);
  mAction->setIcon(IconOf(mIcon));
}

void ToolButton::Push() {
  if (mToolbar && mAction && mEnabled && mKind == Kind::PushButton) mAction->trigger();
}

Toolbar::Toolbar(Window& window) : mWindow(&window), mBar(new QToolBar) {
  mBar->setMovable(false);
  mBar->setFloatable(false);
  mBar->setIconSize(QSize(kIconSize, kIconSize));
  mBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  // The toolbar stays: no menu that would hide it.
  mBar->setContextMenuPolicy(Qt::PreventContextMenu);
  mBar->toggleViewAction()->setVisible(false);
  window.NativeWidget()->addToolBar(Qt::TopToolBarArea, mBar);
  Grow();
}

Toolbar::~Toolbar() {
  for (auto& item : mItems) {
    item->mToolbar = nullptr;
    item->mAction = nullptr;
  }
  delete mBar;
}

void Toolbar::Grow() {
  // The content area keeps its size; the window takes the bar's height on top.
  if (mWindow) mWindow->Resize(mWindow->Width(), mWindow->Height());
}

void Toolbar::Append(const std::shared_ptr<ToolButton>& item) {
  if (!item || item->mToolbar) return;
  item->mToolbar = this;
  mItems.push_back(item);
  switch (item->mKind) {
    case ToolButton::Kind::PushButton: {
      QAction* action = mBar->addAction(QString());
      action->setObjectName(QString::fromStdString(item->mName));
      ToolButton* raw = item.get();
      QObject::connect(action, &QAction::triggered, mBar, [this, raw] {
        Unhandled::RunGuarded([&] { OnAction(*raw); });
      });
      item->mAction = action;
      item->Apply();
      break;
    }
    case ToolButton::Kind::Space: {
      auto* space = new QWidget;
      space->setFixedWidth(kFixedSpaceWidth);
      mBar->addWidget(space);
      break;
    }
    case ToolButton::Kind::FlexibleSpace: {
      auto* space = new QWidget;
      space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
      mBar->addWidget(space);
      break;
    }
  }
  Grow();
}

std::shared_ptr<ToolButton> Toolbar::Item(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return mItems[size_t(index)];
}

std::shared_ptr<ToolButton> Toolbar::Item(const std::string& name) const {
  for (const auto& item : mItems)
    if (TextEquals(item->Name(), name)) return item;
  return nullptr;
}

void Toolbar::OnAction(ToolButton& item) {
  if (Action) Action(item);
}
