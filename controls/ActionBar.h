// ActionBar: the thin button bar under a list: add, remove and action (gear) buttons, custom icon
// buttons, a caption and an optional resize thumb. It reports presses and thumb drags through its
// events and decides nothing itself. Owned by the database window, the details page and the table
// designer. Model and input in ActionBar.cpp, pixel drawing in ActionBarDrawing.cpp.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/ActionBarButton.h"
#include "controls/BufferedCanvas.h"

class ActionBar : public BufferedCanvas {
public:
  explicit ActionBar(ControlHost host);

  bool hasActionMenu() const { return mHasActionMenu; }
  void hasActionMenu(bool value) { mHasActionMenu = value; }
  bool hasAddButton() const { return mHasAddButton; }
  void hasAddButton(bool value) { mHasAddButton = value; }
  bool hasRemovebutton() const { return mHasRemovebutton; }
  void hasRemovebutton(bool value) { mHasRemovebutton = value; }
  bool hasResizeThumb() const { return mHasResizeThumb; }
  void hasResizeThumb(bool value) { mHasResizeThumb = value; }
  int minimumWidth() const { return mMinimumWidth; }
  void minimumWidth(int value) { mMinimumWidth = value; }
  int maximumWidth() const { return mMaximumWidth; }
  void maximumWidth(int value) { mMaximumWidth = value; }
  // The caption after the last button; setting it repaints.
  const std::string& text() const { return mtext; }
  void text(const std::string& value);

  void AddButton(std::shared_ptr<ActionBarButton> button);
  // Removes every custom button with this identifier, compared ignoring case.
  void RemoveButton(const std::string& identifier);

  std::function<void()> ActionButtonAction;
  std::function<void()> AddButtonPressed;
  std::function<void(const std::string&)> CustomButtonPressed;
  std::function<void()> RemoveButtonPressed;
  std::function<void(int)> Resized;

protected:
  void OnOpen() override;
  void OnPaint(Graphics& g) override;
  bool OnMouseDown(int x, int y) override;
  void OnMouseDrag(int x, int y) override;
  void OnMouseMove(int x, int y) override;
  void OnMouseUp(int x, int y) override;
  void OnMouseExit() override;
  bool OnKeyDown(const std::string& key) override;
  void OnGotFocus() override {}
  void OnLostFocus() override {}

private:
  enum class Cell { Add, Remove, Action, Custom };

  int StandardButtonCount() const;
  int RemoveLeft() const;
  int ActionLeft() const;
  int CustomLeft(int index) const;
  bool InAddZone(int x, int y) const;
  bool InSlot(int left, int x, int y) const;
  bool InThumbZone(int x, int y) const;
  void EndPress(bool& over, bool& down, const std::function<void()>& pressed);

  // Drawing (ActionBarDrawing.cpp).
  void gDrawControlBar(Graphics& g);
  void gDrawResizeThumb(Graphics& g);
  void gDrawAddButton(Graphics& g);
  void gDrawRemoveButton(Graphics& g);
  void gDrawActionButton(Graphics& g);
  void gDrawCustomButtons(Graphics& g);
  void gDrawBorder(Graphics& g);
  void gDrawCell(Graphics& g, int x, bool pressed, Cell cell);

  std::vector<std::shared_ptr<ActionBarButton>> customButtons;
  int downX = 0;
  bool mHasActionMenu = false;
  bool mHasAddButton = false;
  bool mHasRemovebutton = false;
  bool mHasResizeThumb = false;
  int mMaximumWidth = 0;
  int mMinimumWidth = 0;
  bool mouseDownOnActionButton = false;
  bool mouseDownOnAddButton = false;
  int mouseDownOnCustomButton = 0;
  bool mouseDownOnRemoveButton = false;
  bool mouseOverAddButton = false;
  int mouseOverCustomButton = 0;
  bool mouseOverRemoveButton = false;
  bool mouseOverResizeThumb = false;
  std::string mtext;
  int startWidth = 0;
};
