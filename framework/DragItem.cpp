#include "framework/DragItem.h"

#include <QDrag>
#include <QMimeData>
#include <QPixmap>
#include <QWidget>

#include "framework/Canvas.h"
#include "framework/Control.h"
#include "framework/Picture.h"

namespace {

std::function<bool(DragItem&)>& Runner() {
  static std::function<bool(DragItem&)> runner;
  return runner;
}

}  // namespace

DragItem::DragItem(Control& source, int x, int y, int width, int height)
    : mSource(&source), mX(x), mY(y), mWidth(width), mHeight(height) {}

DragItem::DragItem(std::optional<std::string> text) : mText(text.value_or("")), mHasText(text.has_value()) {}

DragItem::~DragItem() = default;

void DragItem::SetImage(const std::shared_ptr<Picture>& picture) {
  mImage = picture;
  mHotX = picture ? picture->Width() / 2 : 0;
  mHotY = picture ? picture->Height() / 2 : 0;
}

void DragItem::SetRunnerForTests(std::function<bool(DragItem&)> runner) { Runner() = std::move(runner); }

bool DragItem::Drag() {
  if (!mSource) return false;
  // The release that ends the press comes inside the platform's drag loop and never reaches the
  // canvas; left tracking, it would go on repeating drags of a press that is over.
  if (auto* canvas = dynamic_cast<Canvas*>(mSource)) canvas->EndMouseTracking();
  if (Runner()) {
    auto runner = Runner();
    return runner(*this);
  }
  auto* drag = new QDrag(mSource->NativeWidget());
  auto* data = new QMimeData;
  data->setText(QString::fromStdString(mText));
  drag->setMimeData(data);
  if (mImage && mImage->Width() > 0 && mImage->Height() > 0) {
    drag->setPixmap(QPixmap::fromImage(mImage->ComposedImage(0, 0, mImage->Width(), mImage->Height())));
    drag->setHotSpot(QPoint(mHotX, mHotY));
  }
  return drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction) == Qt::MoveAction;
}
