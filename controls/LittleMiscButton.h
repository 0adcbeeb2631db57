// LittleMiscButton: a tiny push button that is not a control of its own: a tab's close box and the
// tab strip's more-tabs button. Its owner places it (x, y in the owner's coordinates), passes the
// mouse on to it and has it paint into the owner's graphics. One glyph on a light grey oval, with a
// normal, a hover and a pressed look made by swapping the glyph's mask. It never decides what a
// click means: mouseDown and mouseDrag answer whether the pointer is on it, mouseMove and mouseUp
// whether the hover look changed.
#pragma once

#include <memory>

class Graphics;
class Picture;

class LittleMiscButton {
public:
  // The glyph, then the masks of its normal, hover and pressed looks. A missing glyph gives a
  // button of no size that nothing hits; a missing mask leaves the glyph's last mask in place.
  LittleMiscButton(std::shared_ptr<Picture> data, std::shared_ptr<Picture> mask, std::shared_ptr<Picture> over,
                   std::shared_ptr<Picture> down);
  virtual ~LittleMiscButton() = default;

  virtual bool mouseDown(int px, int py);
  virtual bool mouseDrag(int px, int py);
  virtual bool mouseMove(int px, int py);
  virtual bool mouseUp(int px, int py);
  // (dx, dy) is where the owner's coordinate system lies in g.
  void paint(Graphics& g, int dx, int dy);

  int width() const;
  int height() const;
  // The look: pressed (a press that began on the button is over it), hover (the pointer was on it
  // at the last move).
  bool clicked() const { return mClicked; }
  bool toggle() const { return mToggle; }

  // A hidden button ignores the mouse (but mouseUp still ends a press) and paints nothing.
  bool visible = true;
  int x = 0;
  int y = 0;

private:
  bool hit(int px, int py) const;

  bool mClicked = false;
  std::shared_ptr<Picture> mData;
  std::shared_ptr<Picture> mDown;
  std::shared_ptr<Picture> mMask;
  std::shared_ptr<Picture> mOver;
  std::shared_ptr<Picture> mPic;  // the glyph copy that is drawn; its mask is rewritten at every paint
  bool mToggle = false;
};
