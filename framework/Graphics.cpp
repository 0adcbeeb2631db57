/*
 * Provides a drawing context over a QPainter: either one that a widget's paint has begun, or one
 * that P() opens lazily on a picture's QImage and Flush ends before its pixels are read. The font
 * setters drop the cached QFont and advances table, and Font() rebuilds them on next use.
 * Advances() hands out per-font, per-resolution tables from one static map that every context
 * shares for the whole run. Lines and rectangles are filled as whole-pixel rectangles, and other
 * shapes are drawn with anti-aliasing off. The measure and draw counters are file-wide statics
 * shared by all contexts.
 */
#include "framework/Graphics.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "framework/Exceptions.h"
#include "framework/Picture.h"

namespace {

int64_t gMeasureCount = 0;
int64_t gDrawStringCount = 0;

// Color's Alpha is inverted for Qt: Alpha 0 gives an opaque 255, and Alpha 255 gives a fully
// transparent 0.
QColor ToQColor(Color c) { return QColor(c.Red, c.Green, c.Blue, 255 - c.Alpha); }

QString ToQ(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The application's own font family; every system font name maps to it.
const char* const kSystemFamily = "DejaVu Sans";

// SmallSystem is fixed at 9 points; other names take the application font's point size, and fall
// back to 10 when that size is not positive (a font sized in pixels).
double DefaultSize(const std::string& name) {
  if (name == "SmallSystem") return 9;
  double size = QGuiApplication::font().pointSizeF();
  return size > 0 ? size : 10;
}

}  // namespace

Graphics::Graphics(QPainter& painter, int width, int height)
    : mPainter(&painter), mWidth(width), mHeight(height) {
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

// Width and height are in logical pixels: a 200x100 image at pixel ratio 2 gives a 100x50 context.
Graphics::Graphics(QImage& image)
    : mImage(&image),
      mWidth(qRound(image.width() / image.devicePixelRatio())),
      mHeight(qRound(image.height() / image.devicePixelRatio())) {}

// A picture's own ratio comes first, then the painter's device; with neither, 1.
double Graphics::ScaleFactor() const {
  if (mImage) return mImage->devicePixelRatio();
  return mPainter && mPainter->device() ? mPainter->device()->devicePixelRatio() : 1;
}

Graphics::~Graphics() { Flush(); }

// Only the context's own painter is ended; a borrowed painter belongs to whoever began it.
void Graphics::Flush() {
  if (mOwnPainter && mOwnPainter->isActive()) mOwnPainter->end();
}

// For a picture, the painter is begun again after every Flush, so drawing after a Pixel read still
// works; the hints are set again because begin resets the painter's settings.
QPainter& Graphics::P() {
  if (mImage) {
    if (!mOwnPainter) mOwnPainter = std::make_unique<QPainter>();
    if (!mOwnPainter->isActive()) {
      mOwnPainter->begin(mImage);
      mOwnPainter->setRenderHint(QPainter::Antialiasing, false);
      mOwnPainter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
    mPainter = mOwnPainter.get();
  }
  return *mPainter;
}

QPaintDevice* Graphics::Device() const {
  if (mImage) return mImage;
  return mPainter ? mPainter->device() : nullptr;
}

int Graphics::Resolution() const {
  QPaintDevice* device = Device();
  return device ? device->logicalDpiX() : 0;
}

// The advances table is not freed here: the static map in Advances() owns it.
void Graphics::FontChanged() {
  mFont.reset();
  mAdvances = nullptr;
}

void Graphics::Bold(bool value) {
  // Setting the current value again keeps the cached font.
  if (mBold != value) FontChanged();
  mBold = value;
}
void Graphics::Italic(bool value) {
  if (mItalic != value) FontChanged();
  mItalic = value;
}
void Graphics::Underline(bool value) {
  if (mUnderline != value) FontChanged();
  mUnderline = value;
}
void Graphics::TextFont(const std::string& name) {
  if (mTextFont != name) FontChanged();
  mTextFont = name;
}
void Graphics::TextSize(double points) {
  if (mTextSize != points) FontChanged();
  mTextSize = points;
}

// Every system name maps to kSystemFamily; a non-positive size takes DefaultSize.
QFont Graphics::NamedFont(const std::string& name, double points) {
  bool system = name.empty() || name == "System" || name == "SmallSystem";
  QFont font(system ? QString(kSystemFamily) : ToQ(name));
  font.setPointSizeF(points > 0 ? points : DefaultSize(name));
  return font;
}

// The 1x1 image gets the device's dots per meter, so metrics on it match the device: 96 dpi times
// 39.37 rounds to 3780 dots per meter.
std::unique_ptr<Graphics> Graphics::MeasuringCopy() {
  auto image = std::make_unique<QImage>(1, 1, QImage::Format_ARGB32_Premultiplied);
  if (QPaintDevice* device = Device()) {
    // Text is measured in the device's own resolution (a PDF page is much finer than a screen).
    constexpr double kInchesPerMeter = 39.37007874;
    image->setDotsPerMeterX(qRound(device->logicalDpiX() * kInchesPerMeter));
    image->setDotsPerMeterY(qRound(device->logicalDpiY() * kInchesPerMeter));
  }
  // The copy keeps this context's logical size rather than its image's, and owns the image through
  // mOwnImage, because a Graphics only points at its image.
  std::unique_ptr<Graphics> copy(new Graphics(*image));
  copy->mOwnImage = std::move(image);
  copy->mWidth = mWidth;
  copy->mHeight = mHeight;
  copy->mTextFont = mTextFont;
  copy->mTextSize = mTextSize;
  copy->mBold = mBold;
  copy->mItalic = mItalic;
  copy->mUnderline = mUnderline;
  copy->mForeColor = mForeColor;
  return copy;
}

// Built on first use after any font setting changes.
const QFont& Graphics::Font() {
  if (!mFont) {
    mFont = std::make_unique<QFont>(NamedFont(mTextFont, mTextSize));
    mFont->setBold(mBold);
    mFont->setItalic(mItalic);
    mFont->setUnderline(mUnderline);
  }
  return *mFont;
}

int Graphics::TextAscent() {
  QFontMetrics metrics(Font(), Device());
  return metrics.ascent();
}

int Graphics::TextHeight() {
  QFontMetrics metrics(Font(), Device());
  return metrics.height();
}

// Counted on each call, cached or not, so tests see every request.
double Graphics::StringWidth(const std::string& text) {
  ++gMeasureCount;
  QFontMetricsF metrics(Font(), Device());
  return metrics.horizontalAdvance(ToQ(text));
}

struct CharacterAdvances::Metrics {
  QFontMetricsF metrics;
  std::unordered_map<char32_t, double> others;
};

// An entry of -1 marks an ASCII character not yet measured, since real advances are never
// negative.
CharacterAdvances::CharacterAdvances(const QFont& font, QPaintDevice* device)
    : mMetrics(std::make_unique<Metrics>(Metrics{QFontMetricsF(font, device), {}})) {
  std::fill(std::begin(mAscii), std::end(mAscii), -1.0);
}

CharacterAdvances::~CharacterAdvances() = default;

// ASCII advances live in the flat array; other codes go to the hash map, measured once each.
double CharacterAdvances::Of(char32_t c) {
  if (c < 128) {
    if (mAscii[c] < 0) mAscii[c] = mMetrics->metrics.horizontalAdvance(QChar(static_cast<char16_t>(c)));
    return mAscii[c];
  }
  auto found = mMetrics->others.find(c);
  if (found != mMetrics->others.end()) return found->second;
  // fromUcs4 turns a code above 0xFFFF into a surrogate pair, so the whole character is measured.
  const double width = mMetrics->metrics.horizontalAdvance(QString::fromUcs4(&c, 1));
  mMetrics->others.emplace(c, width);
  return width;
}

CharacterAdvances& Graphics::Advances() {
  if (!mAdvances) {
    // One table per font and resolution, for the whole run.
    static std::unordered_map<std::string, std::unique_ptr<CharacterAdvances>> tables;
    // The key joins the font's key and the resolution, so one font on a 96 and a 300 dpi device
    // gets two tables.
    const std::string key = Font().key().toStdString() + "@" + std::to_string(Resolution());
    auto& table = tables[key];
    // Tables are never erased, so mAdvances stays valid after a font change; a later context with
    // the same key reuses the table built on the first one's device.
    if (!table) table = std::make_unique<CharacterAdvances>(Font(), Device());
    mAdvances = table.get();
  }
  return *mAdvances;
}

namespace {

// Lays the text out in rows no wider than width; returns the row count.
int LayOut(QTextLayout& layout, double width) {
  // Each createLine takes as much text as fits the width; an invalid line means the text is used
  // up. Wrapping anywhere splits a word longer than the width.
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  int rows = 0;
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    ++rows;
  }
  layout.endLayout();
  return rows;
}

}  // namespace

// An empty text, or no wrapping, still counts as one row; three wrapped rows at a TextHeight of 15
// give 45.
int Graphics::StringHeight(const std::string& text, int wrapWidth) {
  ++gMeasureCount;
  int height = TextHeight();
  if (wrapWidth <= 0 || text.empty()) return height;
  QTextLayout layout(ToQ(text), Font(), Device());
  return LayOut(layout, wrapWidth) * height;
}

void Graphics::DrawString(const std::string& text, int x, int y, int wrapWidth, bool condense) {
  ++gDrawStringCount;
  // Font and pen are set on each call because a borrowed painter may have been changed since.
  QPainter& p = P();
  p.setFont(Font());
  p.setPen(ToQColor(mForeColor));
  QString s = ToQ(text);
  if (wrapWidth <= 0) {
    p.drawText(QPoint(x, y), s);
    return;
  }
  // The text is cut with an ellipsis at the right to fit wrapWidth, on one row at baseline y.
  if (condense) {
    QFontMetricsF metrics(Font(), Device());
    p.drawText(QPoint(x, y), metrics.elidedText(s, Qt::ElideRight, wrapWidth));
    return;
  }
  QTextLayout layout(s, Font(), Device());
  LayOut(layout, wrapWidth);
  int rowHeight = TextHeight();
  for (int i = 0; i < layout.lineCount(); ++i) {
    QTextLine line = layout.lineAt(i);
    // Each line is placed at the origin and then drawn offset, so its baseline falls at y + i *
    // rowHeight; rows use TextHeight so they match StringHeight.
    line.setPosition(QPointF(0, 0));
    line.draw(&p, QPointF(x, y + i * rowHeight - line.ascent()));
  }
}

void Graphics::FillPixels(int x, int y, int w, int h, Color c) {
  // A zero or negative size draws nothing.
  if (w <= 0 || h <= 0) return;
  P().fillRect(QRect(x, y, w, h), ToQColor(c));
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2) {
  // A straight line is one rectangle that covers both ends plus the pen: (2,5) to (6,5) with pen 1
  // fills x 2..6 on row 5.
  if (x1 == x2 || y1 == y2) {
    int left = std::min(x1, x2), top = std::min(y1, y2);
    FillPixels(left, top, std::abs(x2 - x1) + mPenWidth, std::abs(y2 - y1) + mPenHeight, mForeColor);
    return;
  }
  // Bresenham, so both end points and every step are exact whatever the paint engine does.
  int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  // err tracks the distance from the ideal line; dy is negative, so each step moves x, y or both
  // toward the end point.
  int err = dx + dy;
  QPainter& p = P();
  QColor color = ToQColor(mForeColor);
  for (;;) {
    // A pen-sized block is stamped with its top left at each point.
    p.fillRect(QRect(x1, y1, mPenWidth, mPenHeight), color);
    if (x1 == x2 && y1 == y2) break;
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

void Graphics::DrawRect(int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  // The pen is clamped to the box, so a thick pen on a small box fills it. With pen 1, DrawRect(0,
  // 0, 10, 10) fills rows 0 and 9 and columns 0 and 9.
  int pw = std::min(mPenWidth, w), ph = std::min(mPenHeight, h);
  FillPixels(x, y, w, ph, mForeColor);
  FillPixels(x, y + h - ph, w, ph, mForeColor);
  FillPixels(x, y, pw, h, mForeColor);
  FillPixels(x + w - pw, y, pw, h, mForeColor);
}

void Graphics::FillRect(int x, int y, int w, int h) { FillPixels(x, y, w, h, mForeColor); }

void Graphics::ClearRect(int x, int y, int w, int h) { FillPixels(x, y, w, h, Color(255, 255, 255)); }

namespace {

// The outline path of a pen of the given size lying inside the box.
QRectF StrokeBox(int x, int y, int w, int h, int pen) {
  // Qt strokes centered on the path: for pen 1 the box 0, 0, 10, 10 becomes a 9x9 rect at 0, 0,
  // whose stroke spans -0.5..0.5 and 8.5..9.5, that is pixels 0 and 9.
  double inset = pen / 2.0;
  return QRectF(x + inset - 0.5, y + inset - 0.5, w - pen, h - pen);
}

}  // namespace

void Graphics::DrawRoundRect(int x, int y, int w, int h, int cornerWidth, int cornerHeight) {
  if (w <= 0 || h <= 0) return;
  QPainter& p = P();
  // A QPen has one width, so the larger pen size is used.
  int pen = std::max(mPenWidth, mPenHeight);
  p.setPen(QPen(ToQColor(mForeColor), pen, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.setBrush(Qt::NoBrush);
  // The corner sizes are diameters, so they are halved into radii.
  p.drawRoundedRect(StrokeBox(x, y, w, h, pen), cornerWidth / 2.0, cornerHeight / 2.0);
}

void Graphics::FillRoundRect(int x, int y, int w, int h, int cornerWidth, int cornerHeight) {
  if (w <= 0 || h <= 0) return;
  QPainter& p = P();
  // No pen, so the fill covers exactly the integer rectangle.
  p.setPen(Qt::NoPen);
  p.setBrush(ToQColor(mForeColor));
  p.drawRoundedRect(QRect(x, y, w, h), cornerWidth / 2.0, cornerHeight / 2.0);
}

void Graphics::DrawOval(int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  QPainter& p = P();
  int pen = std::max(mPenWidth, mPenHeight);
  p.setPen(QPen(ToQColor(mForeColor), pen));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(StrokeBox(x, y, w, h, pen));
}

void Graphics::FillOval(int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  QPainter& p = P();
  p.setPen(Qt::NoPen);
  p.setBrush(ToQColor(mForeColor));
  p.drawEllipse(QRect(x, y, w, h));
}

void Graphics::FillPolygon(const std::vector<int>& points) {
  QPolygon polygon;
  // Pairs start at index 1, and an odd last element is dropped: {0, 10, 10, 20, 10, 15, 20} gives
  // (10,10), (20,10), (15,20).
  for (size_t i = 1; i + 1 < points.size(); i += 2) polygon << QPoint(points[i], points[i + 1]);
  // Fewer than three points draw nothing.
  if (polygon.size() < 3) return;
  QPainter& p = P();
  p.setPen(Qt::NoPen);
  p.setBrush(ToQColor(mForeColor));
  // With odd-even fill, regions where the outline overlaps itself alternate between filled and
  // clear.
  p.drawPolygon(polygon, Qt::OddEvenFill);
}

void Graphics::DrawPicture(const Picture& picture, int x, int y) {
  DrawPicture(picture, x, y, picture.Width(), picture.Height(), 0, 0, picture.Width(), picture.Height());
}

void Graphics::DrawPicture(const Picture& constPicture, int x, int y, int destWidth, int destHeight, int srcX,
                           int srcY, int srcWidth, int srcHeight) {
  // Reading a picture finishes its drawing; the picture object itself does not change.
  auto& picture = const_cast<Picture&>(constPicture);
  // Any non-positive size on either side draws nothing.
  if (destWidth <= 0 || destHeight <= 0 || srcWidth <= 0 || srcHeight <= 0) return;
  QRect dest(x, y, destWidth, destHeight);
  const double scale = picture.Scale();
  // Logical source coordinates become image pixels: srcX 3 at scale 2 gives 6, and width 5 at
  // scale 1.5 rounds up to 8.
  QRect source = scale == 1 ? QRect(srcX, srcY, srcWidth, srcHeight)
                            : QRect(int(srcX * scale), int(srcY * scale), int(std::ceil(srcWidth * scale)),
                                    int(std::ceil(srcHeight * scale)));
  if (picture.NeedsComposing()) {
    // Composing takes the logical source rectangle and returns just that region, so the whole
    // result is drawn.
    QImage composed = picture.ComposedImage(srcX, srcY, srcWidth, srcHeight);
    P().drawImage(dest, composed, composed.rect());
  } else if (&picture.Graphics() == this) {
    QImage copy = picture.NativeImage().copy(source);
    P().drawImage(dest, copy, copy.rect());
  } else {
    const QImage& image = picture.NativeImage();
    P().drawImage(dest, image, source);
  }
}

void Graphics::DrawPicture(const std::shared_ptr<Picture>& picture, int x, int y) {
  if (!picture) throw NilObjectException();
  DrawPicture(*picture, x, y);
}

void Graphics::DrawPicture(const std::shared_ptr<Picture>& picture, int x, int y, int destWidth, int destHeight,
                           int srcX, int srcY, int srcWidth, int srcHeight) {
  if (!picture) throw NilObjectException();
  DrawPicture(*picture, x, y, destWidth, destHeight, srcX, srcY, srcWidth, srcHeight);
}

Color Graphics::Pixel(int x, int y) {
  // A context that is not a picture, or a point outside it, gives a default Color.
  if (!mImage || x < 0 || y < 0 || x >= mWidth || y >= mHeight) return Color();
  // Ending the painter puts pending drawing into the image before it is read.
  Flush();
  const double scale = mImage->devicePixelRatio();
  // Logical to image pixels: x 10 at ratio 2 reads image column 20; alpha is not returned.
  QRgb rgb = mImage->pixel(int(x * scale), int(y * scale));
  return Color(uint8_t(qRed(rgb)), uint8_t(qGreen(rgb)), uint8_t(qBlue(rgb)));
}

void Graphics::Pixel(int x, int y, Color value) { FillPixels(x, y, 1, 1, value); }

// Counters are shared by every context.
int64_t Graphics::MeasureCount() { return gMeasureCount; }
int64_t Graphics::DrawStringCount() { return gDrawStringCount; }
void Graphics::ResetCounts() {
  gMeasureCount = 0;
  gDrawStringCount = 0;
}
