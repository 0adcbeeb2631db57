// Toolbar and ToolButton: a window's toolbar, a row of items over one QToolBar along the window's
// top edge with text under 32-pixel icons, outside the content area (the window grows by the bar;
// its Width and Height stay the content's). Items are push buttons, toggle buttons (pushed stays
// down until clicked again), and fixed and flexible spaces; a click on an enabled button raises
// the toolbar's Action with that item, which the owner tells apart by name. Spaces never raise
// anything. Used by the help window and the database window.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Picture;
class QAction;
class QToolBar;
class Toolbar;
class Window;

class ToolButton {
public:
  // The framework's style codes.
  enum Style { PushButton = 0, ToggleButton = 2, FixedSpace = 5, FlexibleSpace = 6 };

  ToolButton();
  ~ToolButton();
  ToolButton(const ToolButton&) = delete;
  ToolButton& operator=(const ToolButton&) = delete;

  const std::string& Name() const { return mName; }
  void Name(const std::string& value);
  int Style() const { return mStyle; }
  // Set before the item is appended; a space shows no caption, help tag or icon.
  void Style(int value);
  std::string Caption() const;
  void Caption(const std::string& value);
  std::string HelpTag() const;
  void HelpTag(const std::string& value);
  // Nil shows no picture (the caption alone).
  const std::shared_ptr<Picture>& Icon() const { return mIcon; }
  void Icon(std::shared_ptr<Picture> picture);
  bool Enabled() const;
  void Enabled(bool value);
  // Whether a toggle button is down.
  bool Pushed() const;
  void Pushed(bool value);

  // Clicks the item as the user does: an enabled button on a toolbar (a toggle button changes
  // state first) raises the toolbar's Action; anything else does nothing.
  void Push();

  // Framework and tests: the action behind the button (a space has one too, never shown).
  QAction* NativeAction() const { return mAction; }

private:
  friend class Toolbar;
  bool IsButton() const { return mStyle == PushButton || mStyle == ToggleButton; }

  std::string mName;
  int mStyle = PushButton;
  std::shared_ptr<Picture> mIcon;
  QAction* mAction;
  Toolbar* mToolbar = nullptr;
};

class Toolbar {
public:
  // Puts an empty bar along the top of the window; the window's content keeps its size.
  explicit Toolbar(Window& window);
  virtual ~Toolbar();
  Toolbar(const Toolbar&) = delete;
  Toolbar& operator=(const Toolbar&) = delete;

  // Adds the item at the right end; the toolbar keeps it. An item belongs to one toolbar only (a
  // second append is ignored).
  void Append(std::shared_ptr<ToolButton> item);
  int Count() const { return int(mItems.size()); }
  // Raises OutOfBoundsException outside 0 .. Count() - 1.
  const std::shared_ptr<ToolButton>& Item(int index) const;
  // The item of that name (compared ignoring case), nil when there is none.
  std::shared_ptr<ToolButton> Item(const std::string& name) const;
  bool Visible() const;
  void Visible(bool value);

  // Raised after an enabled button was clicked (a toggle button has changed state by then).
  std::function<void(ToolButton& item)> Action;

  // Framework and tests only.
  QToolBar* NativeWidget() const { return mBar; }

protected:
  virtual void OnAction(ToolButton& item);

private:
  void Grow();

  Window& mWindow;
  QToolBar* mBar;
  std::vector<std::shared_ptr<ToolButton>> mItems;
};
