// The program's icons as PNG files with transparency: schema-tree and tab icons at 16 pixels,
// toolbar icons at 32, the chooser's buttons and the application icon at 128, and the
// application icon again at 64 for the update window. Every design is drawn on a 32-unit grid.
#include "IconShapes.h"
#include "PictureGen.h"

#include <QPainterPath>

#include <functional>

namespace PictureGen {

namespace {

using namespace IconShapes;

// The scale maps the 32-unit grid to size pixels: 0.5 at 16, 2 at 32, 4 at 128. The painter closes
// with its scope, before the image is saved.
void WriteIcon(const QString& folder, const QString& file, int size, const std::function<void(QPainter&)>& draw) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    draw(p);
  }
  SavePng(image, folder, file);
}

// These are badge boxes for the lower right corner. The large one starts a unit further up-left
// and reaches 31.5.
const QRectF kBadge(17, 17, 14, 14);
const QRectF kBadgeLarge(16, 16, 15.5, 15.5);

void TableWithBadge(QPainter& p, Badge badge) {
  // The table ends at (26.5, 24.5), so the badge starting at (17, 17) overlaps its lower right
  // corner.
  Table(p, QRectF(1.5, 3.5, 25, 21));
  DrawBadge(p, badge, kBadge);
}

void DatabaseWithBadge(QPainter& p, Badge badge, QRectF badgeBox = kBadge) {
  Database(p, QRectF(3.5, 1.5, 20, 27));
  DrawBadge(p, badge, badgeBox);
}

// The application: a database on a deep blue tile, with orange arrows carrying data round it.
void AppIcon(QPainter& p) {
  QPainterPath tile;
  tile.addRoundedRect(QRectF(1, 1, 30, 30), 6.5, 6.5);
  QLinearGradient sea(QPointF(0, 1), QPointF(0, 31));
  sea.setColorAt(0, QColor(0x2E, 0x8B, 0xC9));
  sea.setColorAt(1, QColor(0x17, 0x45, 0x73));
  p.setPen(QPen(QColor(0x10, 0x33, 0x57), 0.5));
  p.setBrush(sea);
  p.drawPath(tile);
  Database(p, QRectF(9.5, 6, 13, 17));
  const QColor orange(0xF5, 0x9E, 0x1B);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(orange, 2.2, Qt::SolidLine, Qt::RoundCap));
  // Both arcs lie on one circle centred at (16, 16.5) with radius 12. One runs from 200 to 340
  // degrees along the bottom and one from 20 to 160 along the top, leaving 40-degree gaps at the
  // right and the left.
  p.drawArc(QRectF(4, 4.5, 24, 24), 200 * 16, 140 * 16);
  p.drawArc(QRectF(4, 4.5, 24, 24), 20 * 16, 140 * 16);
  p.setPen(Qt::NoPen);
  p.setBrush(orange);
  QPolygonF right, left;
  // Each triangle sits in one gap of the ring. The right one points up and the left one points
  // down, so the two arrows run the same way round.
  right << QPointF(27.8, 14.5) << QPointF(24.2, 19.2) << QPointF(30.6, 19.5);
  left << QPointF(4.2, 18.5) << QPointF(7.8, 13.8) << QPointF(1.4, 13.5);
  p.drawPolygon(right);
  p.drawPolygon(left);
}

}  // namespace

void WriteIcons(const QString& folder) {
  // Schema tree, tabs and the details page.
  WriteIcon(folder, "table.png", 16, [](QPainter& p) { Table(p, QRectF(1.5, 4, 29, 24)); });
  WriteIcon(folder, "table_multiple.png", 16, [](QPainter& p) {
    Table(p, QRectF(9.5, 1.5, 21, 17));
    Table(p, QRectF(1.5, 12.5, 21, 17));
  });
  WriteIcon(folder, "database.png", 16, [](QPainter& p) { Database(p, QRectF(5, 1.5, 22, 29)); });
  WriteIcon(folder, "cog1.png", 16, [](QPainter& p) { Cog(p, QPointF(16, 16), 14.5); });
  WriteIcon(folder, "bullet_key.png", 16, [](QPainter& p) { Key(p); });
  WriteIcon(folder, "tick.png", 16, [](QPainter& p) { Tick(p, QRectF(3, 5, 26, 22)); });

  // Database window toolbar.
  WriteIcon(folder, "database_refresh.png", 32, [](QPainter& p) { DatabaseWithBadge(p, Badge::Refresh); });
  WriteIcon(folder, "table_add.png", 32, [](QPainter& p) { TableWithBadge(p, Badge::Add); });
  WriteIcon(folder, "table_go.png", 32, [](QPainter& p) { TableWithBadge(p, Badge::Go); });
  WriteIcon(folder, "cog.png", 32, [](QPainter& p) { Cog(p, QPointF(16, 16), 14.5); });
  WriteIcon(folder, "cog_go.png", 32, [](QPainter& p) {
    // The gear is smaller and shifted up-left, so the badge covers less of it.
    Cog(p, QPointF(13.5, 13.5), 12.5);
    DrawBadge(p, Badge::Go, kBadge);
  });
  WriteIcon(folder, "database_add.png", 32, [](QPainter& p) { DatabaseWithBadge(p, Badge::Add); });
  WriteIcon(folder, "database_delete.png", 32, [](QPainter& p) { DatabaseWithBadge(p, Badge::Delete); });
  WriteIcon(folder, "help.png", 32, [](QPainter& p) {
    RoundSign(p, QRectF(2, 2, 28, 28), QColor(0x2F, 0x6F, 0xD0));
    // The letter box is narrower than the disc, and Letter scales the question mark to fit inside
    // it.
    Letter(p, QRectF(10, 7, 12, 18), "?", Qt::white);
  });

  // Help window toolbar.
  WriteIcon(folder, "arrow_left.png", 32, [](QPainter& p) { Arrow(p, true); });
  WriteIcon(folder, "arrow_right.png", 32, [](QPainter& p) { Arrow(p, false); });
  WriteIcon(folder, "house.png", 32, [](QPainter& p) { House(p); });
  WriteIcon(folder, "information.png", 32, [](QPainter& p) {
    RoundSign(p, QRectF(2, 2, 28, 28), QColor(0x2F, 0x6F, 0xD0));
    InfoMark(p, QRectF(2, 2, 28, 28));
  });
  WriteIcon(folder, "wrench.png", 32, [](QPainter& p) { Wrench(p); });

  // Chooser buttons and the application icon.
  WriteIcon(folder, "database_add_128.png", 128, [](QPainter& p) { DatabaseWithBadge(p, Badge::Add, kBadgeLarge); });
  WriteIcon(folder, "database_info_128.png", 128, [](QPainter& p) { DatabaseWithBadge(p, Badge::Info, kBadgeLarge); });
  // AppIcon already matches the drawing signature, so it is passed directly, and the same design
  // is written at 128 and 64 pixels.
  WriteIcon(folder, "data_transport_128.png", 128, AppIcon);
  WriteIcon(folder, "kservices64.png", 64, AppIcon);
}

}  // namespace PictureGen
