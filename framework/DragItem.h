// DragItem: one drag of text out of a control (the editor's text drag), over QDrag. The picture
// shown under the pointer is optional: without one the drag goes on with the platform's own look.
// Made, run and dropped within one mouse handler; never kept across drags.
#pragma once

#include <memory>
#include <string>

class Control;
class Picture;

class DragItem {
public:
  // The drag starts from the control; (x, y, width, height) is the dragged area in its coordinates.
  DragItem(Control& source, int x, int y, int width, int height);
  ~DragItem();
  DragItem(const DragItem&) = delete;
  DragItem& operator=(const DragItem&) = delete;

  const std::string& Text() const { return mText; }
  void Text(const std::string& value) { mText = value; }
  // The picture shown while dragging, centred on the pointer; nil leaves the drag without one.
  void SetImage(const std::shared_ptr<Picture>& picture);
  bool HasImage() const { return mImage != nullptr; }
  // The picture's offset from the pointer (half its size).
  int HotSpotX() const { return mHotX; }
  int HotSpotY() const { return mHotY; }
  // Runs the drag until it is dropped or cancelled; true when the text was moved (a move drop).
  bool Drag();

private:
  Control& mSource;
  int mX, mY, mWidth, mHeight;
  std::string mText;
  std::shared_ptr<Picture> mImage;
  int mHotX = 0, mHotY = 0;
};
