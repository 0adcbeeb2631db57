#include "controls/BufferedCanvas.h"

#include "framework/Exceptions.h"
#include "framework/FlagScope.h"
#include "framework/Graphics.h"
#include "framework/Picture.h"
#include "framework/System.h"

BufferedCanvas::BufferedCanvas(ControlHost host) : Canvas(host) {}

BufferedCanvas::~BufferedCanvas() = default;

void BufferedCanvas::DoOpen() {
  mIsBuffered = true;
  int32_t version = 0;
  if (System::Gestalt("sysv", version) && version >= 0x1000) mIsBuffered = false;
  OnOpen();
}

bool BufferedCanvas::NewBuffer() {
  try {
    mBuffer.reset();
    try {
      mBuffer = std::make_shared<Picture>(Width(), Height(), 32);
    } catch (const RuntimeException&) {
      mBuffer = std::make_shared<Picture>(Width(), Height(), 16);
    }
    return true;
  } catch (const RuntimeException&) {
    // "There is not enough free memory to create the double buffer.  Falling back to
    // non-buffered canvas." is not shown to anyone: the canvas simply draws directly from now on.
    mBuffer.reset();
    mIsBuffered = false;
    Canvas::Refresh(true);
    return false;
  }
}

// Rebuilds the buffer and draws the whole content into it; false when buffering had to stop.
bool BufferedCanvas::PaintBuffer() {
  if (!NewBuffer()) return false;
  std::shared_ptr<Picture> buffer = mBuffer;  // kept even if the paint asks for another one
  mStale = false;
  FlagScope painting(mPaintingBuffer);
  OnPaint(buffer->Graphics());
  return true;
}

bool BufferedCanvas::DeferWhilePainting() {
  if (!mPaintingBuffer) return false;
  // A repaint asked for by the paint itself: draw again at the next paint, after this one.
  mStale = true;
  Canvas::Refresh(false);
  return true;
}

void BufferedCanvas::DoPaint(Graphics& g) {
  if (!mIsBuffered) return OnPaint(g);
  if (!mBuffer || mStale || mBuffer->Width() != g.Width() || mBuffer->Height() != g.Height()) {
    if (!PaintBuffer()) return OnPaint(g);  // this paint goes on unbuffered
  }
  g.DrawPicture(*mBuffer, 0, 0);
}

void BufferedCanvas::Refresh(bool eraseBackground) {
  if (!mIsBuffered) return Canvas::Refresh(eraseBackground);
  if (DeferWhilePainting() || !PaintBuffer()) return;  // the fall-back already asked for an unbuffered repaint
  if (eraseBackground)
    Canvas::Refresh(true);
  else
    Update();
}

void BufferedCanvas::RefreshRect(int x, int y, int width, int height, bool eraseBackground) {
  if (!mIsBuffered) return Canvas::RefreshRect(x, y, width, height, eraseBackground);
  if (DeferWhilePainting() || !PaintBuffer()) return;
  if (eraseBackground)
    Canvas::RefreshRect(x, y, width, height, true);
  else
    RepaintNowRect(x, y, width, height);
}

void BufferedCanvas::Update() {
  if (mBuffer)
    RepaintNow();
  else
    Refresh(true);
}

void BufferedCanvas::UpdateRect(int x, int y, int width, int height) {
  if (mBuffer)
    RepaintNowRect(x, y, width, height);
  else
    RefreshRect(x, y, width, height, true);
}

Graphics* BufferedCanvas::Buffer() {
  if (!mIsBuffered) return nullptr;
  if (!mBuffer && !NewBuffer()) return nullptr;
  return &mBuffer->Graphics();
}

Graphics* BufferedCanvas::Mask() {
  if (!mIsBuffered || !mBuffer) return nullptr;
  return &mBuffer->Mask()->Graphics();
}
