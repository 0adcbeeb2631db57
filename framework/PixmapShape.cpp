/*
 * Draws a picture turned by Rotation about its centre. The picture is composed through its mask
 * and its device pixels are rotated with nearest-pixel sampling. The result is copied into a
 * transparent temporary Picture at the same scale. That picture is drawn at a corner placed so the
 * centre lands on (x + X, y + Y).
 */
#include "framework/PixmapShape.h"

#include <QImage>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "framework/Exceptions.h"
#include "framework/Graphics.h"
#include "framework/Numbers.h"
#include "framework/Picture.h"

void PixmapShape::Draw(Graphics& g, int x, int y) const {
  if (!mPicture) throw NilObjectException();
  Picture& source = *mPicture;
  // An empty picture draws nothing.
  if (source.Width() <= 0 || source.Height() <= 0) return;
  const double scale = source.Scale();
  QImage composed = source.ComposedImage(0, 0, source.Width(), source.Height());
  // Nearest pixels: quarter turns stay exact.
  QImage turned = composed.transformed(QTransform().rotateRadians(Rotation), Qt::FastTransformation)
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  turned.setDevicePixelRatio(1);
  // The turned device size goes back to logical size: a 20x10 picture at scale 2 is 40x20 device
  // pixels, a quarter turn makes it 20x40, which gives 10x20.
  const int width = int(std::lround(turned.width() / scale)), height = int(std::lround(turned.height() / scale));
  Picture shape(width, height, 32, scale);
  QImage& pixels = shape.NativeImage();
  pixels.fill(Qt::transparent);
  // The copy is limited to the smaller of both sizes, because rounding can make them differ by a
  // pixel.
  for (int row = 0; row < std::min(pixels.height(), turned.height()); ++row)
    std::copy_n(reinterpret_cast<const QRgb*>(turned.constScanLine(row)), std::min(pixels.width(), turned.width()),
                reinterpret_cast<QRgb*>(pixels.scanLine(row)));
  // Halving with 2.0 keeps the fraction until the end: a centre at 50 with width 15 gives 42.5,
  // which is truncated to 42.
  const int left = Numbers::RealToInt32(x + X - width / 2.0);
  const int top = Numbers::RealToInt32(y + Y - height / 2.0);
  g.DrawPicture(shape, left, top);
}
