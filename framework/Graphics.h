// Graphics: the framework's drawing context, over a QPainter. A canvas hands one to its Paint
// event; every Picture owns one for its pixels. Used by every owner-drawn control and by the
// editor's line painting. Integer pixel coordinates only; shapes are drawn without anti-aliasing.
// Never keep a widget's Graphics beyond the paint that handed it out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <span>
#include <string_view>
#include <vector>

#include "framework/Color.h"

class Picture;
class QFont;
class QPainter;
class QPaintDevice;
class QImage;

// The advance of each character in one font at one resolution, measured once and kept for the
// whole run: a text is about as wide as the sum of its characters' advances (StringWidth also
// applies the kerning and shaping between them). Graphics hands these out; shared, never freed.
class CharacterAdvances {
public:
  explicit CharacterAdvances(const QFont& font, QPaintDevice* device);
  ~CharacterAdvances();
  CharacterAdvances(const CharacterAdvances&) = delete;
  CharacterAdvances& operator=(const CharacterAdvances&) = delete;

  double Of(char32_t c);
  // Characters as bytes (codes below 256) or as 32-bit units.
  template <class Unit>
  double Sum(std::span<const Unit> text) {
    double sum = 0;
    for (Unit c : text) sum += c < 128 && mAscii[c] >= 0 ? mAscii[c] : Of(c);
    return sum;
  }

private:
  struct Metrics;
  std::unique_ptr<Metrics> mMetrics;
  double mAscii[128];
};

class Graphics {
public:
  // Over a painter that someone else has begun (a widget's paint); width and height are the
  // context's size as the drawing code sees it.
  Graphics(QPainter& painter, int width, int height);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  Color ForeColor() const { return mForeColor; }
  void ForeColor(Color value) { mForeColor = value; }
  bool Bold() const { return mBold; }
  void Bold(bool value);
  bool Italic() const { return mItalic; }
  void Italic(bool value);
  bool Underline() const { return mUnderline; }
  void Underline(bool value);
  // The font name as set; "System" and "SmallSystem" (and "") are the application's fonts.
  const std::string& TextFont() const { return mTextFont; }
  void TextFont(const std::string& name);
  // Points; 0 means the default size of the font.
  double TextSize() const { return mTextSize; }
  void TextSize(double points);
  int PenWidth() const { return mPenWidth; }
  void PenWidth(int value) { mPenWidth = value < 1 ? 1 : value; }
  int PenHeight() const { return mPenHeight; }
  void PenHeight(int value) { mPenHeight = value < 1 ? 1 : value; }

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  // Device pixels per logical pixel of what this context draws on (2 on a high-density screen).
  double ScaleFactor() const;
  // Dots per inch text is measured in (the screen's logical resolution; a PDF page's own): the
  // same font and size measure wider on a finer device. 0 when there is no device.
  int Resolution() const;

  // Text measures in the current font (whole pixels for ascent and height).
  int TextAscent();
  int TextHeight();
  double StringWidth(const std::string& text);
  // The current font's character advances: a width that costs no measuring once each character
  // was seen, for text that is placed but not drawn.
  CharacterAdvances& Advances();
  // Height of the text wrapped at wrapWidth (0: no wrapping): rows times TextHeight.
  int StringHeight(const std::string& text, int wrapWidth);
  // y is the baseline of the first row. wrapWidth > 0 wraps at that width, rows TextHeight apart;
  // with condense the text stays on one row and is cut to fit wrapWidth.
  void DrawString(const std::string& text, int x, int y, int wrapWidth = 0, bool condense = false);

  // Lines cover both end points; the pen hangs right of and below the path.
  void DrawLine(int x1, int y1, int x2, int y2);
  // Outlines lie inside the w x h box: DrawRect(0, 0, 10, 10) covers pixels 0..9.
  void DrawRect(int x, int y, int w, int h);
  void FillRect(int x, int y, int w, int h);
  void ClearRect(int x, int y, int w, int h);
  // Corner sizes are the corner ellipse's diameters.
  void DrawRoundRect(int x, int y, int w, int h, int cornerWidth, int cornerHeight);
  void FillRoundRect(int x, int y, int w, int h, int cornerWidth, int cornerHeight);
  void DrawOval(int x, int y, int w, int h);
  void FillOval(int x, int y, int w, int h);
  // Element 0 is ignored; then x, y pairs.
  void FillPolygon(const std::vector<int>& points);

  // Draws the picture through its mask (black opaque, white clear) and its own transparency.
  void DrawPicture(const Picture& picture, int x, int y);
  void DrawPicture(const Picture& picture, int x, int y, int destWidth, int destHeight, int srcX, int srcY,
                   int srcWidth, int srcHeight);
  // Raises NilObjectException for a missing picture.
  void DrawPicture(const std::shared_ptr<Picture>& picture, int x, int y);
  void DrawPicture(const std::shared_ptr<Picture>& picture, int x, int y, int destWidth, int destHeight,
                   int srcX, int srcY, int srcWidth, int srcHeight);

  // Reading a pixel works on a picture's graphics only (black elsewhere).
  Color Pixel(int x, int y);
  void Pixel(int x, int y, Color value);

  // Counts of text measurements (StringWidth, StringHeight) and of DrawString calls since the
  // last reset, so tests can see what a cache saved.
  static int64_t MeasureCount();
  static int64_t DrawStringCount();
  static void ResetCounts();

  // Framework only: ends a picture's painter so its image can be read or copied.
  void Flush();
  // Framework only: the font a font name and size stand for ("System", "SmallSystem" and "" are
  // the application's fonts; 0 points is the font's default size).
  static QFont NamedFont(const std::string& name, double points);

  // A context that measures text exactly as this one does now (same font settings, same
  // resolution) and draws into a scratch image nobody sees: for a layout pass before drawing.
  std::unique_ptr<Graphics> MeasuringCopy();

private:
  friend class Picture;
  explicit Graphics(QImage& image);  // a picture's own context
  QPainter& P();
  const QFont& Font();
  void FontChanged();
  QPaintDevice* Device() const;
  void FillPixels(int x, int y, int w, int h, Color c);

  QPainter* mPainter = nullptr;                // the painter in use
  std::unique_ptr<QPainter> mOwnPainter;       // set for a picture's context
  std::unique_ptr<QImage> mOwnImage;           // set for a measuring copy
  QImage* mImage = nullptr;                    // the picture's pixels, or null
  std::unique_ptr<QFont> mFont;                // built from the settings below, reset when they change
  CharacterAdvances* mAdvances = nullptr;      // of mFont, found again when it changes
  int mWidth = 0, mHeight = 0;
  Color mForeColor;
  bool mBold = false, mItalic = false, mUnderline = false;
  std::string mTextFont = "System";
  double mTextSize = 0;
  int mPenWidth = 1, mPenHeight = 1;
};
