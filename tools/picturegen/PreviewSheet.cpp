// A contact sheet of the drawn pictures for a developer to look at: every icon enlarged, the
// gutter marks through their masks, and a small tab strip put together from the strip's bitmaps the
// way the tab strip combines them (caps, edges, veils, close box, separator band).
#include "PictureGen.h"

#include <QDir>
#include <QPainter>

namespace PictureGen {

namespace {

QImage Load(const QString& folder, const QString& file) {
  QImage image(QDir(folder).filePath(file));
  return image.convertToFormat(QImage::Format_ARGB32);
}

// The picture with the mask's darkness as its opacity (black opaque, white clear).
QImage Masked(const QImage& image, const QImage& mask, int maskX = 0) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    for (int x = 0; x < out.width(); ++x) {
      const QRgb c = out.pixel(x, y);
      // Mask grey 255 makes the pixel clear, black keeps the picture's own alpha, and grey 128
      // over an opaque pixel gives alpha 127. maskX reads the mask further to the right in a wider
      // image.
      const int a = (255 - qGray(mask.pixel(x + maskX, y))) * qAlpha(c) / 255;
      out.setPixel(x, y, qRgba(qRed(c), qGreen(c), qBlue(c), a));
    }
  }
  return out;
}

QImage Marker(const QString& folder, const QString& name) {
  QImage both = Load(folder, name + ".bmp");
  const int half = both.width() / 2;
  // A marker file holds the image and its mask side by side. The left half is cut out, and its
  // mask is read from the same picture at x = half.
  return Masked(both.copy(0, 0, half, both.height()), both, half);
}

QImage Veil(QSize size, QColor color) {
  QImage veil(size, QImage::Format_ARGB32);
  // The alpha is 255 − 0x88 = 119, a partly see-through film laid over the whole tab.
  veil.fill(QColor(color.red(), color.green(), color.blue(), 255 - 0x88));
  return veil;
}

// One tab of facing 0, as the strip paints it.
QImage Tab(const QString& folder, const QString& caption, int length, bool front, bool closeBox, bool pressed) {
  auto bmp = [&](const char* name) { return Load(folder, QString(name) + ".bmp"); };
  const QImage background = bmp("tabBackground");
  const int thickness = background.height();
  QImage data(length, thickness, QImage::Format_ARGB32);
  {
    QPainter p(&data);
    // The background is stretched to the tab's length. The right outline is aligned to the bottom
    // right corner.
    p.drawImage(QRect(0, 0, length, thickness), background);
    p.drawImage(0, 0, Masked(bmp("leftTabOutline"), bmp("leftTabOutlineMask")));
    const QImage right = Masked(bmp("rightTabOutline"), bmp("rightTabOutlineMask"));
    p.drawImage(length - right.width(), thickness - right.height(), right);
    p.setFont(QFont("DejaVu Sans", 8));
    p.setPen(Qt::black);
    // The caption starts three pixels past the left outline. A baseline at (thickness + ascent) /
    // 2 centres the capitals vertically.
    p.drawText(bmp("leftTabOutline").width() + 3, (thickness + p.fontMetrics().ascent()) / 2, caption);
    if (!front) p.drawImage(0, 0, Veil(data.size(), pressed ? Qt::black : QColor(0x88, 0x88, 0x88)));
  }
  QImage mask(length, thickness, QImage::Format_RGB32);
  // The mask starts black, which is fully opaque, so only the two cap masks can clear the corners.
  mask.fill(Qt::black);
  {
    QPainter p(&mask);
    p.drawImage(0, 0, bmp("leftTabMask"));
    const QImage rightCap = bmp("rightTabMask");
    p.drawImage(length - rightCap.width(), 0, rightCap);
  }
  QImage tab = Masked(data, mask);
  // The close box is drawn after the mask is applied, so the mask never clips it. It sits just
  // left of the right outline, one pixel below centre, and uses the over mask when pressed.
  if (closeBox) {
    const QImage glyph = bmp("closeBoxData");
    const int x = length - bmp("rightTabOutline").width() - glyph.width();
    const int y = (thickness - glyph.height()) / 2 + 1;
    QPainter p(&tab);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0xBB, 0xBB, 0xBB));
    p.setBrush(QColor(0xEE, 0xEE, 0xEE));
    p.drawEllipse(QRect(x, y, glyph.width(), glyph.height()));
    p.drawImage(x, y, Masked(glyph, bmp(pressed ? "closeBoxMaskOver" : "closeBoxMask")));
  }
  return tab;
}

QImage Strip(const QString& folder, int width) {
  const QImage separator = Load(folder, "tabSeparator.bmp");
  const int thickness = Load(folder, "tabBackground.bmp").height();
  const int overlap = Load(folder, "rightTabOutline.bmp").width();
  QImage strip(width, thickness + separator.height(), QImage::Format_ARGB32);
  strip.fill(QColor(0xEC, 0xEC, 0xEC));
  QPainter p(&strip);
  p.drawImage(QRect(0, strip.height() - separator.height(), width, separator.height()), separator);
  struct Item { QString caption; int length; };
  const Item items[] = {{"Database", 90}, {"SQL Editor 1", 110}, {"Orders", 95}};
  int x[3], at = 0;
  for (int i = 0; i < 3; ++i) {
    x[i] = at;
    // Neighbouring tabs overlap by the right outline's width, so tab 1 starts at 90 − overlap and
    // tab 2 at 200 − 2 × overlap.
    at += items[i].length - overlap;
  }
  // Back tabs first, the front tab (the second) last, as the strip paints them.
  for (int i : {0, 2, 1}) {
    const bool front = i == 1;
    // The second and third tabs get close boxes, and only the third is drawn pressed.
    p.drawImage(x[i], 0, Tab(folder, items[i].caption, items[i].length, front, i != 0, i == 2));
    if (front) {
      const QImage piece = Load(folder, "tabTopMostSeparator.bmp");
      // This piece is stretched across the front tab, less one pixel at each side, over the
      // separator band at the bottom.
      p.drawImage(QRect(x[i] + 1, strip.height() - piece.height(), items[i].length - 2, piece.height()), piece);
    }
  }
  const QImage more = Masked(Load(folder, "moreTabsData.bmp"), Load(folder, "moreTabsMask.bmp"));
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(0xBB, 0xBB, 0xBB));
  p.setBrush(QColor(0xEE, 0xEE, 0xEE));
  // The more-tabs button sits 17 pixels in from the right edge, on a grey disc the size of its own
  // image.
  p.drawEllipse(QRect(width - 17, 2, more.width(), more.height()));
  p.drawImage(width - 17, 2, more);
  return strip;
}

}  // namespace

void WritePreviewSheet(const QString& folder, const QString& sheetFile) {
  QImage sheet(1100, 560, QImage::Format_ARGB32);
  sheet.fill(QColor(0xF4, 0xF4, 0xF4));
  QPainter p(&sheet);
  int x = 10, y = 10;
  // Each icon four (16 px) or two (32 px) times its size, with the icon itself at the offset beside it.
  auto enlargedRow = [&](const QStringList& names, QPoint actual, int step) {
    x = 10;
    for (const QString& name : names) {
      // Each icon is drawn stretched to 64 by 64 and again at its own size at the offset. For the
      // 16-pixel row the offset is to the right, with a step of 100. For the 32-pixel row it is
      // below, with a step of 80, and the thirteenth copy ends at x 1034 inside the 1100 width.
      p.drawImage(QRect(x, y, 64, 64), Load(folder, name));
      p.drawImage(x + actual.x(), y + actual.y(), Load(folder, name));
      x += step;
    }
  };
  enlargedRow({"table.png", "table_multiple.png", "database.png", "cog1.png", "bullet_key.png", "tick.png"},
              QPoint(70, 24), 100);
  y += 80;
  enlargedRow({"database_refresh.png", "table_add.png", "table_go.png", "cog.png", "cog_go.png", "database_add.png",
               "database_delete.png", "help.png", "arrow_left.png", "arrow_right.png", "house.png",
               "information.png", "wrench.png"},
              QPoint(8, 70), 80);
  x = 10;
  y += 120;
  for (const char* name : {"database_add_128.png", "database_info_128.png", "data_transport_128.png"}) {
    p.drawImage(x, y, Load(folder, name));
    x += 140;
  }
  // The 64-pixel application icon follows the three 128-pixel icons, at x 430.
  p.drawImage(x, y, Load(folder, "kservices64.png"));
  x += 80;
  const QStringList markers = {"blockStartMarker", "blockFoldedMarker", "blockEndMarker", "blockFoldedTrailMarker",
                               "bookmarksimg"};
  for (const QString& name : markers) {
    const QImage m = Marker(folder, name);
    // Markers are enlarged four times and drawn through their masks, so their clear parts show the
    // sheet's grey.
    p.drawImage(QRect(x, y, m.width() * 4, m.height() * 4), m);
    x += m.width() * 4 + 12;
  }
  y += 140;
  const QImage strip = Strip(folder, 340);
  // The strip is drawn three times enlarged, then at its own size ten pixels below.
  p.drawImage(QRect(10, y, strip.width() * 3, strip.height() * 3), strip);
  p.drawImage(10, y + strip.height() * 3 + 10, strip);
  p.end();
  sheet.save(sheetFile);
}

}  // namespace PictureGen
