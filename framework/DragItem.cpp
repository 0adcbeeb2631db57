#include "framework/DragItem.h"

#include <QDrag>
#include <QMimeData>
#include <QPixmap>
#include <QWidget>

#include "framework/Control.h"
#include "framework/Picture.h"

DragItem::DragItem(Control& source, int x, int y, int width, int height)
    : mSource(source), mX(x), mY(y), mWidth(width), mHeight(height) {}

DragItem::~DragItem() = default;

void DragItem::SetImage(const std::shared_ptr<Picture>& picture) {
  mImage = picture;
  mHotX = picture ? picture->Width() / 2 : 0;
  mHotY = picture ? picture->Height() / 2 : 0;
}

bool DragItem::Drag() {
  auto* drag = new QDrag(mSource.NativeWidget());
  auto* data = new QMimeData;
  data->setText(QString::fromStdString(mText));
  drag->setMimeData(data);
  if (mImage && mImage->Width() > 0 && mImage->Height() > 0) {
    drag->setPixmap(QPixmap::fromImage(mImage->ComposedImage(0, 0, mImage->Width(), mImage->Height())));
    drag->setHotSpot(QPoint(mHotX, mHotY));
  }
  return drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction) == Qt::MoveAction;
}
