/*
 * Draws the icon motifs with QPainter on a 32-unit design grid and leaves the pixel scale to the
 * caller's transform. Each public shape either fits a box the caller gives or draws at fixed
 * 32-unit coordinates. The badge signs (plus, cross, small arrow, circular arrow) are private and
 * reached only through DrawBadge, which paints a white ring and a shiny disc before the sign.
 * Outline reads the painter's current transform, so it has to be called after any scale or
 * rotation is set. Most shapes set the pen and brush they use and do not restore them.
 */
#include "IconShapes.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace IconShapes {

namespace {

// A pen at least one device pixel wide, so small icons keep their outlines.
QPen Outline(const QPainter& p, QColor color, double units) {
  // The pen has a floor of one device pixel, worked out from the horizontal scale. At 16 px the
  // scale is 0.5, so the floor is 2 units and a 1.1-unit outline widens to 2. At 128 px the scale
  // is 4, the floor is 0.25, and 1.1 stays as it is.
  const double scale = p.transform().m11();
  QPen pen(color, std::max(units, 1.0 / scale));
  pen.setJoinStyle(Qt::RoundJoin);
  pen.setCapStyle(Qt::RoundCap);
  return pen;
}

QLinearGradient Vertical(QRectF box, QColor top, QColor bottom) {
  // The gradient runs from the top of box to its bottom in logical coordinates. Parts of a shape
  // above or below the box take the end colours under Qt's default pad spread.
  QLinearGradient g(box.topLeft(), box.bottomLeft());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  return g;
}

QPainterPath CirclePath(QPointF centre, double r) {
  QPainterPath path;
  path.addEllipse(centre, r, r);
  return path;
}

void Plus(QPainter& p, QRectF box) {
  // w is the bar thickness and half is the arm length, both taken from the box width. A 14-unit
  // badge gives 2.8-unit bars, each 8.96 units long and centred on the box.
  const double w = box.width() * 0.2, c = box.center().x(), m = box.center().y();
  const double half = box.width() * 0.32;
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(c - half, m - w / 2, 2 * half, w));
  p.drawRect(QRectF(c - w / 2, m - half, w, 2 * half));
}

void Cross(QPainter& p, QRectF box) {
  const double half = box.width() * 0.22;
  const QPointF c = box.center();
  // Each stroke runs from the centre along both diagonals by 0.22 of the width. With a 14-unit
  // badge that is 3.08 units each way with a 2.52-wide pen, and the round caps reach further than
  // that.
  p.setPen(QPen(Qt::white, box.width() * 0.18, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(c + QPointF(-half, -half), c + QPointF(half, half));
  p.drawLine(c + QPointF(half, -half), c + QPointF(-half, half));
}

void SmallArrow(QPainter& p, QRectF box) {
  const double w = box.width();
  const QPointF o = box.topLeft();
  QPolygonF arrow;
  // Every coordinate, the vertical ones included, is a fraction of the width, so the arrow assumes
  // a square box. The shaft spans 0.2 to 0.5 across, and the head runs from 0.5 to its tip at
  // 0.82.
  arrow << o + QPointF(w * 0.2, w * 0.41) << o + QPointF(w * 0.5, w * 0.41) << o + QPointF(w * 0.5, w * 0.22)
        << o + QPointF(w * 0.82, w * 0.5) << o + QPointF(w * 0.5, w * 0.78) << o + QPointF(w * 0.5, w * 0.59)
        << o + QPointF(w * 0.2, w * 0.59);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawPolygon(arrow);
}

void CircularArrow(QPainter& p, QRectF box, QColor color) {
  const QPointF c = box.center();
  const double r = box.width() * 0.26;
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(color, box.width() * 0.14, Qt::SolidLine, Qt::FlatCap));
  const QRectF ring(c.x() - r, c.y() - r, 2 * r, 2 * r);
  // Qt arc angles are in sixteenths of a degree, counter-clockwise from three o'clock. The ring
  // starts at 110 degrees and turns 280, leaving an 80-degree gap.
  p.drawArc(ring, 110 * 16, 280 * 16);
  // Arrow head at the arc's end (110 degrees: upper left), pointing along the turn.
  const double a = 110 * M_PI / 180;
  // Screen y grows downward, so the sine is subtracted to follow Qt's counter-clockwise angles.
  const QPointF tip(c.x() + r * std::cos(a), c.y() - r * std::sin(a));
  const double s = box.width() * 0.2;
  QPolygonF head;
  // The head's point lies 0.9 s to the right of tip, and its 1.5 s tall base stands 0.3 s to the
  // left of tip. For a 14-unit badge s is 2.8.
  head << tip + QPointF(s * 0.9, 0) << tip + QPointF(-s * 0.3, -s * 0.75) << tip + QPointF(-s * 0.3, s * 0.75);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPolygon(head);
}

}  // namespace

void Table(QPainter& p, QRectF box) {
  const double radius = box.width() * 0.06;
  QPainterPath shape;
  shape.addRoundedRect(box, radius, radius);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawPath(shape);

  const double header = box.height() * 0.27;
  p.save();
  // Clipping to the rounded shape gives the square header its rounded top corners. The save and
  // restore pair drops the clip again before the grid is ruled.
  p.setClipPath(shape);
  p.setBrush(Vertical(QRectF(box.left(), box.top(), box.width(), header), QColor(0x8C, 0xB8, 0xEA),
                      QColor(0x45, 0x78, 0xBA)));
  p.drawRect(QRectF(box.left(), box.top(), box.width(), header));
  p.restore();

  p.setPen(Outline(p, QColor(0xA9, 0xBC, 0xD6), 0.9));
  const double bodyTop = box.top() + header;
  // For the toolbar box (1.5, 3.5, 25, 21), the header is 5.67 high, the body starts at 9.17, and
  // the two lines cut it into rows 5.11 tall.
  const double rowHeight = (box.bottom() - bodyTop) / 3;
  for (int i = 1; i < 3; ++i) p.drawLine(QPointF(box.left(), bodyTop + i * rowHeight), QPointF(box.right(), bodyTop + i * rowHeight));
  for (int i = 1; i < 3; ++i) {
    // The column lines sit at fixed fractions of the width, 0.36 and 0.68, so the first column is
    // the widest.
    const double x = box.left() + box.width() * (i == 1 ? 0.36 : 0.68);
    p.drawLine(QPointF(x, bodyTop), QPointF(x, box.bottom()));
  }
  p.setBrush(Qt::NoBrush);
  // The outline is stroked last so it covers the grid line ends and the header's edge.
  p.setPen(Outline(p, QColor(0x3E, 0x5F, 0x8E), 1.3));
  p.drawPath(shape);
}

void Database(QPainter& p, QRectF box) {
  // eh is each ellipse's height, and topC and bottomC are the centres of the top and bottom
  // ellipses. For database.png (22 by 29), eh is 7.48, topC 5.24 and bottomC 26.76.
  const double w = box.width(), eh = w * 0.34;
  const double left = box.left(), right = box.right();
  const double topC = box.top() + eh / 2, bottomC = box.bottom() - eh / 2;
  QLinearGradient side(QPointF(left, 0), QPointF(right, 0));
  side.setColorAt(0, QColor(0x3F, 0x63, 0xA0));
  side.setColorAt(0.35, QColor(0xA4, 0xC2, 0xEE));
  side.setColorAt(1, QColor(0x37, 0x58, 0x92));

  QPainterPath body;
  body.moveTo(left, topC);
  body.lineTo(left, bottomC);
  // The path goes down the left side, then around the lower half of the bottom ellipse, then up
  // the right side. It closes with a straight line across the top, which the lid later covers.
  body.arcTo(QRectF(left, bottomC - eh / 2, w, eh), 180, 180);
  body.lineTo(right, topC);
  body.closeSubpath();
  p.setPen(Outline(p, QColor(0x2C, 0x47, 0x78), 1.1));
  p.setBrush(side);
  p.drawPath(body);

  p.setBrush(Qt::NoBrush);
  p.setPen(Outline(p, QColor(0x2C, 0x47, 0x78), 0.9));
  for (int i = 1; i < 3; ++i) {
    // The bands sit at one third and two thirds of the way between the ellipse centres. Each draws
    // only the lower half ellipse (start 180, span 180).
    const double y = topC + (bottomC - topC) * i / 3;
    p.drawArc(QRectF(left, y - eh / 2, w, eh), 180 * 16, 180 * 16);
  }
  QRadialGradient lid(QPointF(left + w * 0.4, topC), w * 0.6);
  lid.setColorAt(0, QColor(0xE6, 0xEF, 0xFC));
  lid.setColorAt(1, QColor(0xA9, 0xC3, 0xEA));
  p.setBrush(lid);
  p.setPen(Outline(p, QColor(0x2C, 0x47, 0x78), 1.1));
  p.drawEllipse(QRectF(left, box.top(), w, eh));
}

void Cog(QPainter& p, QPointF centre, double radius) {
  constexpr int kTeeth = 8;
  // root is the radius of the valleys between teeth. half is the tip's half-width as an angle (π/8
  // × 0.52 ≈ 0.204 rad), and each flank widens to 1.35 × half at the root.
  const double root = radius * 0.74;
  QPainterPath gear;
  for (int i = 0; i < kTeeth; ++i) {
    const double a = 2 * M_PI * i / kTeeth;
    const double half = M_PI / kTeeth * 0.52;
    auto at = [&](double angle, double r) { return centre + QPointF(r * std::cos(angle), r * std::sin(angle)); };
    // Each pass adds two flanks, a tip and a straight valley to the next tooth. The last pass ends
    // at 2π − 1.35 × half, the same point the moveTo started from, so closeSubpath adds no visible
    // edge.
    if (i == 0) gear.moveTo(at(a - half * 1.35, root));
    gear.lineTo(at(a - half, radius));
    gear.lineTo(at(a + half, radius));
    gear.lineTo(at(a + half * 1.35, root));
    gear.lineTo(at(a + 2 * M_PI / kTeeth - half * 1.35, root));
  }
  gear.closeSubpath();
  // The axle hole is cut out of the path, so the background shows through it.
  gear = gear.subtracted(CirclePath(centre, radius * 0.33));
  QRadialGradient metal(centre - QPointF(radius * 0.3, radius * 0.3), radius * 1.4);
  metal.setColorAt(0, QColor(0xD2, 0xD2, 0xD2));
  metal.setColorAt(1, QColor(0x6A, 0x6A, 0x6A));
  p.setBrush(metal);
  p.setPen(Outline(p, QColor(0x47, 0x47, 0x47), 1.0));
  p.drawPath(gear);
}

void Key(QPainter& p) {
  QPainterPath key;
  key.addEllipse(QPointF(9, 16), 7, 7);
  key.addRect(QRectF(15, 13.5, 15, 5));
  key.addRect(QRectF(25, 17, 3.2, 6));
  key.addRect(QRectF(19.5, 17, 3.2, 4.5));
  // simplified() merges the ring, shaft and bits into one outline, so the stroke does not trace
  // where they overlap. The hole is then cut 1.5 units left of the ring's centre.
  key = key.simplified().subtracted(CirclePath(QPointF(7.5, 16), 2.4));
  p.setBrush(Vertical(QRectF(0, 9, 32, 15), QColor(0xF6, 0xD8, 0x6A), QColor(0xC4, 0x93, 0x16)));
  p.setPen(Outline(p, QColor(0x86, 0x64, 0x0E), 1.1));
  p.drawPath(key);
}

void Tick(QPainter& p, QRectF box) {
  QPainterPath mark;
  mark.moveTo(box.left() + box.width() * 0.06, box.top() + box.height() * 0.55);
  mark.lineTo(box.left() + box.width() * 0.38, box.top() + box.height() * 0.88);
  mark.lineTo(box.left() + box.width() * 0.96, box.top() + box.height() * 0.1);
  p.setBrush(Qt::NoBrush);
  // The same path is stroked twice, first wide and dark, then narrower and light. That leaves a
  // dark border of 0.05 of the width on each side, which is 1.3 units for the 26-wide tick box.
  p.setPen(QPen(QColor(0x25, 0x73, 0x1B), box.width() * 0.26, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(mark);
  p.setPen(QPen(QColor(0x4F, 0xBD, 0x3C), box.width() * 0.16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(mark);
}

void Arrow(QPainter& p, bool pointsLeft) {
  QPolygonF arrow;
  arrow << QPointF(3, 11.5) << QPointF(16, 11.5) << QPointF(16, 4) << QPointF(29.5, 16) << QPointF(16, 28)
        << QPointF(16, 20.5) << QPointF(3, 20.5);
  if (pointsLeft) {
    // Mirroring to 32 − x moves the tip from 29.5 to 2.5. The vertical gradient needs no change.
    for (QPointF& pt : arrow) pt.setX(32 - pt.x());
  }
  p.setBrush(Vertical(QRectF(0, 4, 32, 24), QColor(0x8F, 0xBE, 0xF6), QColor(0x2A, 0x66, 0xC8)));
  p.setPen(Outline(p, QColor(0x1C, 0x47, 0x92), 1.2));
  p.drawPolygon(arrow);
}

void House(QPainter& p) {
  p.setPen(Outline(p, QColor(0x8A, 0x6C, 0x3C), 1.1));
  p.setBrush(Vertical(QRectF(6, 14, 20, 16), QColor(0xFA, 0xEC, 0xC8), QColor(0xE2, 0xC8, 0x92)));
  p.drawRect(QRectF(6.5, 14.5, 19, 15));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x8B, 0x5A, 0x2B));
  p.drawRect(QRectF(14, 20, 5.5, 9.5));
  p.setBrush(QColor(0x9C, 0xC3, 0xEC));
  p.setPen(Outline(p, QColor(0x5C, 0x7F, 0xA8), 0.8));
  p.drawRect(QRectF(8.5, 17.5, 4, 4));
  p.drawRect(QRectF(21, 17.5, 3, 4));
  QPolygonF roof;
  // The roof is a thick chevron: the outer edge rises to the ridge at (16, 3.5) and the inner edge
  // comes back down through (16, 7). It is drawn after the walls so it covers their top.
  roof << QPointF(2, 16) << QPointF(16, 3.5) << QPointF(30, 16) << QPointF(26.5, 16) << QPointF(16, 7)
       << QPointF(5.5, 16);
  p.setBrush(Vertical(QRectF(2, 3, 28, 13), QColor(0xE8, 0x5E, 0x50), QColor(0xB3, 0x32, 0x28)));
  p.setPen(Outline(p, QColor(0x7E, 0x22, 0x1A), 1.1));
  p.drawPolygon(roof);
  // The chimney keeps the roof's pen and brush and is drawn after the roof, so it lies over the
  // roof's outline.
  p.drawRect(QRectF(22, 5, 3.5, 5));
}

void Wrench(QPainter& p) {
  p.save();
  // The wrench is built upright around the origin and comes out diagonal. restore then undoes the
  // transform, the pen and the brush.
  p.translate(16, 16);
  p.rotate(45);
  QPainterPath wrench;
  wrench.addRoundedRect(QRectF(-2.8, -4, 5.6, 18.5), 2.8, 2.8);
  wrench.addEllipse(QPointF(0, -8), 7.2, 7.2);
  // The jaw runs from y −17 to −7.5. It starts above the head's top at −15.2 and ends just past
  // the head's centre at −8, which cuts an open slot.
  wrench = wrench.simplified().subtracted([] {
    QPainterPath jaw;
    jaw.addRect(QRectF(-2.6, -17, 5.2, 9.5));
    return jaw;
  }());
  QLinearGradient steel(QPointF(-7, 0), QPointF(7, 0));
  steel.setColorAt(0, QColor(0xE0, 0xE0, 0xE0));
  steel.setColorAt(1, QColor(0x7C, 0x7C, 0x7C));
  p.setBrush(steel);
  p.setPen(Outline(p, QColor(0x45, 0x45, 0x45), 1.1));
  p.drawPath(wrench);
  p.restore();
}

void RoundSign(QPainter& p, QRectF box, QColor color) {
  QRadialGradient shine(box.center() - QPointF(box.width() * 0.18, box.height() * 0.22), box.width() * 0.75);
  shine.setColorAt(0, color.lighter(165));
  shine.setColorAt(1, color);
  p.setBrush(shine);
  p.setPen(Outline(p, color.darker(160), 1.1));
  p.drawEllipse(box);
}

void Letter(QPainter& p, QRectF box, const QString& text, QColor color) {
  QFont font("DejaVu Sans");
  font.setBold(true);
  font.setPixelSize(100);
  QPainterPath path;
  path.addText(0, 0, font, text);
  const QRectF bounds = path.boundingRect();
  // The text path is laid out at 100 px and fitted by its ink bounds. Taking the smaller ratio
  // keeps the aspect and fits both width and height.
  const double scale = std::min(box.width() / bounds.width(), box.height() / bounds.height());
  QTransform t;
  // QTransform applies these steps to points in reverse order. A point is first moved so the
  // bounds' centre sits at the origin, then scaled, then moved to the box's centre.
  t.translate(box.center().x(), box.center().y());
  t.scale(scale, scale);
  t.translate(-bounds.center().x(), -bounds.center().y());
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPath(t.map(path));
}

void InfoMark(QPainter& p, QRectF box) {
  const double w = box.width();
  const QPointF c = box.center();
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  // On the 28-unit information disc, the dot sits at y 9.56 with radius 2.38, and the 4.2-wide
  // stem runs from y 13.76 to 24.4.
  p.drawEllipse(QPointF(c.x(), box.top() + w * 0.27), w * 0.085, w * 0.085);
  p.drawRoundedRect(QRectF(c.x() - w * 0.075, box.top() + w * 0.42, w * 0.15, w * 0.38), w * 0.04, w * 0.04);
}

void DrawBadge(QPainter& p, Badge badge, QRectF box) {
  QColor color;
  switch (badge) {
    case Badge::Add:
    case Badge::Go:
    // Add, Go and Refresh share this colour. All five enumerators are listed, so color is always
    // set.
    case Badge::Refresh: color = QColor(0x34, 0x9E, 0x3A); break;
    case Badge::Delete: color = QColor(0xD4, 0x36, 0x2B); break;
    case Badge::Info: color = QColor(0x2F, 0x6F, 0xD0); break;
  }
  // A white ring parts the badge from the shape under it.
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  // The white disc is one unit larger on every side, so a one-unit ring stays visible around the
  // coloured disc painted over it.
  p.drawEllipse(box.adjusted(-1, -1, 1, 1));
  RoundSign(p, box, color);
  switch (badge) {
    case Badge::Add: Plus(p, box); break;
    case Badge::Delete: Cross(p, box); break;
    case Badge::Go: SmallArrow(p, box); break;
    case Badge::Refresh: CircularArrow(p, box, Qt::white); break;
    case Badge::Info: InfoMark(p, box); break;
  }
}

}  // namespace IconShapes
