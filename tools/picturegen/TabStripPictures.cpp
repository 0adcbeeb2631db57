// The tab strip's bitmaps: sloped tab ends that overlap their neighbours by the end width, a
// light gradient body with a grey top border, the separator band the tabs stand on, and the close
// and more-tabs glyphs with their three masks. Facing 0 is drawn; S is its mirror image top to
// bottom, E and W its quarter turns (clockwise and counter-clockwise).
#include "PictureGen.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <functional>

namespace PictureGen {

namespace {

constexpr int kThickness = 26;  // height of tabBackground: every tab's thickness
constexpr int kEnd = 10;        // width of each tab end; neighbouring tabs overlap by it
constexpr int kBand = 4;        // height of the separator band under the tabs (strip: 30 px)
constexpr int kPattern = 8;     // length of the stretched patterns

const QColor kBorder(0x8E, 0x8E, 0x8E);
const QColor kTabTop(0xFD, 0xFD, 0xFD);
const QColor kPage(0xEC, 0xEC, 0xEC);
const QColor kGlyph(0x3A, 0x3A, 0x3A);

// Alpha coverage of what draw paints in black with antialiasing.
QImage Coverage(int width, int height, const std::function<void(QPainter&)>& draw) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  draw(p);
  return image;
}

// The sloped left end, from the bottom left corner up to the top border at the inner edge.
QPainterPath LeftEdge(double shift) {
  QPainterPath edge;
  edge.moveTo(shift, kThickness);
  edge.lineTo(kEnd - 3.2 + shift, 2.2);
  edge.quadTo(kEnd - 1.8 + shift, 0.0, kEnd + shift, 0.0);
  return edge;
}

QImage MirrorLeftRight(const QImage& image) { return image.mirrored(true, false); }
QImage MirrorTopBottom(const QImage& image) { return image.mirrored(false, true); }
QImage TurnClockwise(const QImage& image) { return image.transformed(QTransform().rotate(90)); }
QImage TurnCounterClockwise(const QImage& image) { return image.transformed(QTransform().rotate(-90)); }

void SaveFacings(const QImage& facing0, const QString& folder, const QString& name, bool withTurns) {
  SaveBmp(facing0, folder, name);
  SaveBmp(MirrorTopBottom(facing0), folder, name + "S");
  if (withTurns) {
    SaveBmp(TurnClockwise(facing0), folder, name + "E");
    SaveBmp(TurnCounterClockwise(facing0), folder, name + "W");
  }
}

QImage TabBackground() {
  QImage image = Blank(kPattern, kThickness, kPage);
  QPainter p(&image);
  QLinearGradient body(0, 1, 0, kThickness);
  body.setColorAt(0, kTabTop);
  body.setColorAt(1, kPage);
  p.fillRect(0, 1, kPattern, kThickness - 1, body);
  p.fillRect(0, 0, kPattern, 1, kBorder);
  return image;
}

// Mask caps: black inside the tab, white (clear) outside its sloped end.
QImage LeftCap() {
  QImage coverage = Coverage(kEnd, kThickness, [](QPainter& p) {
    QPainterPath inside = LeftEdge(0);
    inside.lineTo(kEnd, kThickness);
    inside.closeSubpath();
    p.drawPath(inside);
  });
  return MaskFromCoverage(coverage);
}

// The end's outline stroke, a hair inside the cap so the cap does not shave it.
QImage LeftOutlineMask() {
  QImage coverage = Coverage(kEnd, kThickness, [](QPainter& p) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 1.15));
    p.drawPath(LeftEdge(0.75));
  });
  return MaskFromCoverage(coverage);
}

QImage Separator() {
  QImage image = Blank(kPattern, kBand, kPage);
  QPainter p(&image);
  p.fillRect(0, 0, kPattern, 1, kBorder);
  return image;
}

// Close box: an "x"; more-tabs button: two chevrons. The glyph picture is one flat colour and the
// masks give it its shape: faint at rest, solid under the pointer, on a dark disc when pressed.
using GlyphShape = std::function<void(QPainter&, double size)>;

void CrossShape(QPainter& p, double size) {
  const double m = size * 0.31;
  p.setPen(QPen(Qt::black, 1.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(m, m), QPointF(size - m, size - m));
  p.drawLine(QPointF(size - m, m), QPointF(m, size - m));
}

void ChevronsShape(QPainter& p, double size) {
  p.setPen(QPen(Qt::black, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  const double top = size * 0.3, bottom = size * 0.7, mid = size / 2;
  for (double x : {size * 0.28, size * 0.52}) {
    QPainterPath chevron;
    chevron.moveTo(x, top);
    chevron.lineTo(x + size * 0.2, mid);
    chevron.lineTo(x, bottom);
    p.drawPath(chevron);
  }
}

void WriteButton(const QString& folder, const QString& prefix, int size, const GlyphShape& shape) {
  SaveBmp(Blank(size, size, kGlyph), folder, prefix + "Data");
  const QImage glyph = Coverage(size, size, [&](QPainter& p) { shape(p, size); });
  const QImage disc = Coverage(size, size, [&](QPainter& p) { p.drawEllipse(QRectF(1, 1, size - 2, size - 2)); });
  // The glyph lies over the disc; each keeps its own opacity.
  auto mask = [&](double glyphOpacity, double discOpacity) {
    QImage m(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const double a = qAlpha(glyph.pixel(x, y)) / 255.0 * glyphOpacity;
        const double d = qAlpha(disc.pixel(x, y)) / 255.0 * discOpacity;
        const int v = 255 - qRound((a + d * (1 - a)) * 255);
        m.setPixel(x, y, qRgb(v, v, v));
      }
    }
    return m;
  };
  SaveBmp(mask(0.5, 0), folder, prefix + "Mask");
  SaveBmp(mask(1.0, 0), folder, prefix + "MaskOver");
  SaveBmp(mask(1.0, 0.45), folder, prefix + "MaskClicked");
}

}  // namespace

void WriteTabStripPictures(const QString& folder) {
  SaveBmp(TabBackground(), folder, "tabBackground");
  SaveBmp(MirrorTopBottom(TabBackground()), folder, "tabBackgroundS");

  SaveFacings(LeftCap(), folder, "leftTabMask", true);
  SaveFacings(MirrorLeftRight(LeftCap()), folder, "rightTabMask", true);

  const QImage outline = Blank(kEnd, kThickness, kBorder);
  SaveFacings(outline, folder, "leftTabOutline", false);
  SaveFacings(outline, folder, "rightTabOutline", false);
  SaveBmp(LeftOutlineMask(), folder, "leftTabOutlineMask");
  SaveBmp(MirrorTopBottom(LeftOutlineMask()), folder, "leftTabOutlineMaskS");
  SaveBmp(MirrorLeftRight(LeftOutlineMask()), folder, "rightTabOutlineMask");
  SaveBmp(MirrorTopBottom(MirrorLeftRight(LeftOutlineMask())), folder, "rightTabOutlineMaskS");

  SaveFacings(Separator(), folder, "tabSeparator", true);
  // The front tab's piece covers the band's line so the tab runs into its page.
  SaveFacings(Blank(kPattern, kBand, kPage), folder, "tabTopMostSeparator", true);

  WriteButton(folder, "closeBox", 12, CrossShape);
  WriteButton(folder, "moreTabs", 14, ChevronsShape);
}

}  // namespace PictureGen
