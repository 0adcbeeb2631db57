// The code editor's gutter marks, each written as image and mask side by side: boxed minus and
// plus for an open and a folded block start, a corner for a block end, an ellipsis badge drawn
// after a folded line, and a blue bookmark ribbon.
#include "PictureGen.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace PictureGen {

namespace {

const QColor kFrame(0x8A, 0x8A, 0x8A);
const QColor kSign(0x40, 0x40, 0x40);

// Draws the same shapes twice: in colour for the image, in black on white for the mask.
void WriteMarker(const QString& folder, const QString& name, int width, int height,
                 const std::function<void(QPainter&, bool forMask)>& draw) {
  QImage image = Blank(width, height, Qt::white);
  QImage mask = Blank(width, height, Qt::white);
  {
    QPainter p(&image);
    draw(p, false);
  }
  {
    QPainter p(&mask);
    draw(p, true);
  }
  SaveBmp(SideBySide(image, mask), folder, name);
}

QColor Pick(bool forMask, QColor color) { return forMask ? QColor(Qt::black) : color; }

void Box(QPainter& p, bool forMask, int size) {
  p.fillRect(0, 0, size, size, Pick(forMask, kFrame));
  p.fillRect(1, 1, size - 2, size - 2, Pick(forMask, Qt::white));
}

void BoxedSign(QPainter& p, bool forMask, int size, bool plus) {
  Box(p, forMask, size);
  const int mid = size / 2;
  p.fillRect(2, mid, size - 4, 1, Pick(forMask, kSign));
  if (plus) p.fillRect(mid, 2, 1, size - 4, Pick(forMask, kSign));
}

}  // namespace

void WriteGutterPictures(const QString& folder) {
  constexpr int kFold = 9;
  WriteMarker(folder, "blockStartMarker", kFold, kFold,
              [&](QPainter& p, bool forMask) { BoxedSign(p, forMask, kFold, false); });
  WriteMarker(folder, "blockFoldedMarker", kFold, kFold,
              [&](QPainter& p, bool forMask) { BoxedSign(p, forMask, kFold, true); });
  WriteMarker(folder, "blockEndMarker", kFold, kFold, [&](QPainter& p, bool forMask) {
    const int mid = kFold / 2;
    p.fillRect(mid, 0, 1, mid + 1, Pick(forMask, kFrame));
    p.fillRect(mid, mid, kFold - mid, 1, Pick(forMask, kFrame));
  });

  WriteMarker(folder, "blockFoldedTrailMarker", 20, 11, [](QPainter& p, bool forMask) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Pick(forMask, QColor(0xC9, 0xA2, 0x27)), 1));
    p.setBrush(Pick(forMask, QColor(0xFF, 0xF3, 0xC4)));
    p.drawRoundedRect(QRectF(0.5, 0.5, 19, 10), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(Pick(forMask, QColor(0x6B, 0x55, 0x10)));
    for (int i = 0; i < 3; ++i) p.drawEllipse(QRectF(4.5 + i * 4, 5, 2, 2));
  });

  WriteMarker(folder, "bookmarksimg", 11, 12, [](QPainter& p, bool forMask) {
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath ribbon;
    ribbon.moveTo(1.5, 0.5);
    ribbon.lineTo(9.5, 0.5);
    ribbon.lineTo(9.5, 11.5);
    ribbon.lineTo(5.5, 8.0);
    ribbon.lineTo(1.5, 11.5);
    ribbon.closeSubpath();
    p.setPen(QPen(Pick(forMask, QColor(0x1F, 0x4E, 0x9C)), 1));
    p.setBrush(Pick(forMask, QColor(0x3D, 0x7B, 0xD9)));
    p.drawPath(ribbon);
  });
}

}  // namespace PictureGen
