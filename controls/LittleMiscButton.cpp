/*
 * Draws and hit-tests a small picture button for an owner that forwards the mouse and painting to
 * it. The mouse methods set mClicked and mToggle. paint then rewrites the glyph copy's mask with
 * the pressed, hover or normal mask those flags pick.
 */
#include "controls/LittleMiscButton.h"

#include "framework/Graphics.h"
#include "framework/Picture.h"

LittleMiscButton::LittleMiscButton(std::shared_ptr<Picture> data, std::shared_ptr<Picture> mask,
                                   std::shared_ptr<Picture> over, std::shared_ptr<Picture> down)
    : mData(std::move(data)), mDown(std::move(down)), mMask(std::move(mask)), mOver(std::move(over)) {
  if (!mData) return;
  // The copy is what gets a new mask, so the given glyph stays as it is.
  mPic = std::make_shared<Picture>(mData->Width(), mData->Height(), 32);
  mPic->Graphics().DrawPicture(*mData, 0, 0);
}

int LittleMiscButton::width() const { return mPic ? mPic->Width() : 0; }
int LittleMiscButton::height() const { return mPic ? mPic->Height() : 0; }

// Both far edges count: the hit area is one pixel wider and taller than the picture.
bool LittleMiscButton::hit(int px, int py) const {
  if (!visible || !mPic) return false;
  // A 16-pixel glyph at x 100 is hit from 100 to 116.
  return px >= x && px <= x + width() && py >= y && py <= y + height();
}

bool LittleMiscButton::mouseDown(int px, int py) {
  if (!visible) return false;
  mClicked = hit(px, py);
  return mClicked;
}

// The pressed look follows the pointer out of the button and back in.
bool LittleMiscButton::mouseDrag(int px, int py) { return mouseDown(px, py); }

bool LittleMiscButton::mouseMove(int px, int py) {
  if (!visible) return false;
  const bool h = hit(px, py);
  const bool changed = mToggle != h;
  mToggle = h;
  // Leaving the button ends the press; only mouseDown or mouseDrag back on it restores it.
  mClicked = mClicked && h;
  return changed;
}

bool LittleMiscButton::mouseUp(int px, int py) {
  mClicked = false;
  return mouseMove(px, py);
}

void LittleMiscButton::paint(Graphics& g, int dx, int dy) {
  if (!visible || !mPic) return;
  const Color fore = g.ForeColor();
  // Pressed wins over hover, and hover over normal.
  const std::shared_ptr<Picture>& look = mClicked ? mDown : mToggle ? mOver : mMask;
  if (look) mPic->Mask()->Graphics().DrawPicture(*look, 0, 0);
  const int left = dx + x, top = dy + y;
  g.ForeColor(RGB(0xEE, 0xEE, 0xEE));
  g.FillOval(left, top, width(), height());
  g.ForeColor(RGB(0xBB, 0xBB, 0xBB));
  g.DrawOval(left, top, width(), height());
  g.DrawPicture(*mPic, left, top);
  g.ForeColor(fore);
}
