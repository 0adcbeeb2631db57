// BufferedCanvas: the base of the owner-drawn controls that repaint often (button bar, schema
// tree). It decides once, at open, whether drawing goes through an off-screen picture: never on a
// Mac OS X system (Gestalt "sysv" >= &h1000), always where the query fails or answers an older
// system. Subclasses draw everything in OnPaint and ask for repaints with Refresh. A failed buffer
// turns buffering off for good; nothing ever draws into a missing buffer.
#pragma once

#include <memory>

#include "framework/Canvas.h"

class Picture;

class BufferedCanvas : public Canvas {
public:
  explicit BufferedCanvas(ControlHost host);
  ~BufferedCanvas() override;

  void Refresh(bool eraseBackground = true) override;
  void RefreshRect(int x, int y, int width, int height, bool eraseBackground = true) override;
  // Copies the buffer to the screen at once (without Paint); with no buffer, Refresh(true).
  void Update();
  void UpdateRect(int x, int y, int width, int height);
  // The buffer's graphics, made when missing; nil when unbuffered (there is no drawing context
  // outside a paint here).
  Graphics* Buffer();
  // The buffer mask's graphics when buffered and a buffer exists; else nil. Never makes a buffer.
  Graphics* Mask();
  bool RequiresBuffering() const { return mIsBuffered; }

protected:
  // The buffering decision, then OnOpen; the subclass's Paint goes through DoPaint.
  void DoOpen() override;
  void DoPaint(Graphics& g) override;

private:
  // Replaces the buffer with a new picture of the control's size; false (and unbuffered from now
  // on) when none can be made.
  bool NewBuffer();
  bool PaintBuffer();
  bool DeferWhilePainting();

  bool mIsBuffered = false;
  bool mPaintingBuffer = false;
  bool mStale = false;
  std::shared_ptr<Picture> mBuffer;
};
