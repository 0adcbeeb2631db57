// DragItem: one drag of text, over QDrag. Out of a control (the editor's text drag) it is made, run
// and dropped within one mouse handler; arriving at a canvas it tells the drop handlers what the
// drag carries. The picture shown under the pointer is optional. Never kept across drags.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

class Control;
class Picture;

class DragItem {
public:
  // What a drop asks for (the drop handlers' action argument).
  static constexpr int ActionCopy = 1;
  static constexpr int ActionMove = 2;

  // The drag starts from the control; (x, y, width, height) is the dragged area in its coordinates.
  DragItem(Control& source, int x, int y, int width, int height);
  // A drag arriving at a control, with its text (nothing when it carries none).
  explicit DragItem(std::optional<std::string> text);
  ~DragItem();
  DragItem(const DragItem&) = delete;
  DragItem& operator=(const DragItem&) = delete;

  const std::string& Text() const { return mText; }
  void Text(const std::string& value) {
    mText = value;
    mHasText = true;
  }
  bool TextAvailable() const { return mHasText; }
  // The picture shown while dragging, centred on the pointer; nil leaves the drag without one.
  void SetImage(const std::shared_ptr<Picture>& picture);
  bool HasImage() const { return mImage != nullptr; }
  // The picture's offset from the pointer (half its size).
  int HotSpotX() const { return mHotX; }
  int HotSpotY() const { return mHotY; }
  // Runs the drag until it is dropped or cancelled; true when the text was moved (a move drop).
  // The source's press ends as the drag starts: the platform keeps the mouse, and its release.
  bool Drag();

  // Tests: while set, Drag runs this in place of the platform's drag (which needs a real mouse);
  // it answers what Drag answers.
  static void SetRunnerForTests(std::function<bool(DragItem&)> runner);

private:
  Control* mSource = nullptr;
  int mX = 0, mY = 0, mWidth = 0, mHeight = 0;
  std::string mText;
  bool mHasText = false;
  std::shared_ptr<Picture> mImage;
  int mHotX = 0, mHotY = 0;
};
