/*
 * Lays out the bar's buttons in 30-pixel slots from the left edge (add, remove, action menu, then
 * custom buttons in the order added) and turns mouse events into the bar's events. Every hit test
 * derives slot positions from the has-flags, so turning a flag on or off shifts every later slot.
 * A press records which button is down, drags track whether the pointer is still over it, and
 * release raises the press event only when both still hold. State changes are followed by Refresh
 * so the painted look follows the flags.
 */
#include "controls/ActionBar.h"

#include <algorithm>

#include "framework/MouseCursor.h"
#include "framework/TextCompare.h"

namespace {
// Width of one button slot; ActionBarDrawing.cpp repeats the same 30 as a literal.
constexpr int kSlot = 30;
}

ActionBar::ActionBar(ControlHost host) : BufferedCanvas(host) {}

void ActionBar::text(const std::string& value) {
  mtext = value;
  Refresh(true);
}

void ActionBar::AddButton(std::shared_ptr<ActionBarButton> button) {
  customButtons.push_back(std::move(button));
  Refresh(false);
}

void ActionBar::RemoveButton(const std::string& identifier) {
  std::erase_if(customButtons, [&](const auto& b) { return TextEquals(b->identifier(), identifier); });
  Refresh(false);
}

int ActionBar::StandardButtonCount() const {
  return int(mHasAddButton) + int(mHasRemovebutton) + int(mHasActionMenu);
}
int ActionBar::RemoveLeft() const { return mHasAddButton ? kSlot : 0; }
// With add and remove shown, remove starts at 30 and the action menu at 60; with only remove
// shown, remove starts at 0 and the action menu at 30.
int ActionBar::ActionLeft() const { return kSlot * (int(mHasAddButton) + int(mHasRemovebutton)); }
// Custom buttons come after all standard ones: with all three standard buttons, custom button 0
// starts at 90 and button 1 at 120.
int ActionBar::CustomLeft(int index) const { return kSlot * StandardButtonCount() + kSlot * index; }

// Button zones have no lower limit on y, so a drag below the bar still counts.
bool ActionBar::InAddZone(int x, int y) const { return mHasAddButton && x < kSlot && y > Height() - 23; }
// Both bounds are strict, so the pixels at left and at left + 30 belong to no slot.
bool ActionBar::InSlot(int left, int x, int y) const { return left < x && x < left + kSlot && y > Height() - 23; }
bool ActionBar::InThumbZone(int x, int y) const {
  // Only the last 16 pixels of width and the bottom 22 rows react.
  return mHasResizeThumb && x > Width() - 16 && y > Height() - 22;
}

void ActionBar::OnOpen() {
  Height(22);
  // -1 means no custom button is held or hovered; the fields start at 0, which would name button
  // 0.
  mouseDownOnCustomButton = -1;
  mouseOverCustomButton = -1;
  mMinimumWidth = 120;
  // Open handlers run after the 120 default, so they can add buttons or set limits, and the width
  // check below counts their changes.
  RaiseEvent(Open);
  // One spare slot plus one per button: all three standard and two custom buttons give 30 + 30 * 5
  // = 180, which lifts the minimum above 120.
  int needed = kSlot + kSlot * (StandardButtonCount() + int(customButtons.size()));
  mMinimumWidth = std::max(mMinimumWidth, needed);
  Width(std::max(mMinimumWidth, Width()));
  // A maximum still at its default of 0 is below the minimum, so it becomes the current width,
  // which then caps later thumb drags.
  if (mMaximumWidth < mMinimumWidth) mMaximumWidth = Width();
}

void ActionBar::OnMouseMove(int x, int y) {
  // Saved here because OnMouseDown reads this flag instead of testing the point again.
  mouseOverResizeThumb = InThumbZone(x, y);
  ApplicationCursor::Set(mouseOverResizeThumb ? MouseCursor::SplitterEastWest : MouseCursor::StandardPointer);
  for (size_t i = 0; i < customButtons.size(); ++i) {
    if (InSlot(CustomLeft(int(i)), x, y)) {
      HelpTag(customButtons[i]->tooltip());
      break;
    }
    HelpTag("");
  }
}

void ActionBar::OnMouseExit() { ApplicationCursor::Set(MouseCursor::StandardPointer); }

// Zones are tried in the order thumb, add, remove, action, custom; the first hit wins and returns
// true, and a miss clears custom tracking.
bool ActionBar::OnMouseDown(int x, int y) {
  if (mouseOverResizeThumb) {
    downX = x;
    startWidth = Width();
    return true;
  }
  if (InAddZone(x, y)) {
    mouseDownOnAddButton = true;
    mouseOverAddButton = true;
    Refresh(false);
    return true;
  }
  if (mHasRemovebutton && InSlot(RemoveLeft(), x, y)) {
    mouseDownOnRemoveButton = true;
    mouseOverRemoveButton = true;
    Refresh(false);
    return true;
  }
  if (mHasActionMenu && InSlot(ActionLeft(), x, y)) {
    mouseDownOnActionButton = true;
    Refresh(false);
    // The action menu fires on press rather than release; its pressed look is cleared in
    // OnMouseUp.
    RaiseEvent(ActionButtonAction);
    return true;
  }
  for (size_t i = 0; i < customButtons.size(); ++i) {
    if (InSlot(CustomLeft(int(i)), x, y)) {
      mouseDownOnCustomButton = int(i);
      mouseOverCustomButton = int(i);
      Refresh(false);
      return true;
    }
  }
  mouseDownOnCustomButton = -1;
  mouseOverCustomButton = -1;
  return false;
}

void ActionBar::OnMouseDrag(int x, int y) {
  if (mouseOverResizeThumb) {
    // Width follows the pointer's step since the last accepted move: width 200, downX 190 and
    // pointer at 195 give 205.
    int newWidth = Width() + (x - downX);
    if (newWidth == Width()) return;
    if (mMinimumWidth <= newWidth && newWidth <= mMaximumWidth) {
      Width(newWidth);
      downX = x;
      // Resized gets only this step's change, 5 in the example, because startWidth is moved up
      // right after.
      RaiseEvent(Resized, Width() - startWidth);
      startWidth = Width();
      return;
    }
    // A step beyond the limits is dropped whole; the pointer must come back first.
  }
  // A button shows pressed only while it is held and the pointer stays in its zone; a button not
  // held is never marked over.
  mouseOverAddButton = InAddZone(x, y) && mouseDownOnAddButton;
  mouseOverRemoveButton = mHasRemovebutton && InSlot(RemoveLeft(), x, y) && mouseDownOnRemoveButton;
  // Dragging off a held custom button sets the hover to -1, so release raises nothing; coming back
  // restores it.
  if (mouseDownOnCustomButton >= 0)
    mouseOverCustomButton = InSlot(CustomLeft(mouseDownOnCustomButton), x, y) ? mouseDownOnCustomButton : -1;
  Refresh(false);
}

// Ends a press on the add or remove button: its event only when released over it.
void ActionBar::EndPress(bool& over, bool& down, const std::function<void()>& pressed) {
  if (over && down) {
    over = down = false;
    RaiseEvent(pressed);
    Refresh(false);
  } else if (down) {
    down = false;
    Refresh(false);
  }
}

void ActionBar::OnMouseUp(int, int) {
  EndPress(mouseOverAddButton, mouseDownOnAddButton, AddButtonPressed);
  EndPress(mouseOverRemoveButton, mouseDownOnRemoveButton, RemoveButtonPressed);
  if (mouseDownOnActionButton) {
    mouseDownOnActionButton = false;
    Refresh(false);
  }
  if (mouseDownOnCustomButton >= 0 && mouseDownOnCustomButton == mouseOverCustomButton) {
    // A button removed while it was held raises nothing.
    if (size_t(mouseDownOnCustomButton) < customButtons.size()) {
      std::string identifier = customButtons[size_t(mouseDownOnCustomButton)]->identifier();
      RaiseEvent(CustomButtonPressed, identifier);
    }
    mouseDownOnCustomButton = mouseOverCustomButton = -1;
    Refresh(false);
  } else if (mouseDownOnCustomButton >= 0) {
    mouseDownOnCustomButton = mouseOverCustomButton = -1;
    Refresh(false);
  }
}

bool ActionBar::OnKeyDown(const std::string&) { return false; }
