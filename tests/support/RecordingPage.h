// A paint device for tests of printing: it draws nothing and notes each text (with its baseline
// point) and each filled rectangle it gets, at the resolution a test asks for (96 like a screen,
// 1200 like a fine PDF page). Used by the editor's line and printer tests.
#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QTextItem>

#include <climits>
#include <string>
#include <vector>

struct DrawnText {
  std::string text;
  double x, y;  // baseline
  bool operator==(const DrawnText&) const = default;
};

class RecordingEngine : public QPaintEngine {
public:
  RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawRects(const QRectF* rects, int count) override {
    for (int i = 0; i < count; ++i) filled.push_back(rects[i]);
  }
  void drawRects(const QRect* rects, int count) override {
    for (int i = 0; i < count; ++i) filled.push_back(QRectF(rects[i]));
  }
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    texts.push_back({item.text().toStdString(), p.x(), p.y()});
  }
  Type type() const override { return QPaintEngine::User; }

  std::vector<DrawnText> texts;
  std::vector<QRectF> filled;  // lines are drawn as one-pixel rectangles
};

class RecordingPage : public QPaintDevice {
public:
  RecordingPage(int width, int height, int dpi = 96) : mWidth(width), mHeight(height), mDpi(dpi) {}
  QPaintEngine* paintEngine() const override { return &engine; }
  mutable RecordingEngine engine;

protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth: return mWidth;
      case PdmHeight: return mHeight;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return mDpi;
      case PdmDepth: return 32;
      case PdmNumColors: return INT_MAX;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
      default: return 0;
    }
  }

private:
  int mWidth, mHeight, mDpi;
};
