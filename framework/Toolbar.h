// Toolbar and ToolButton: a window's toolbar over one QToolBar along the top of the window, with
// text under 32-pixel icons, and its items: push buttons, fixed-width spaces and a flexible space
// that takes the spare width. The toolbar takes no room among the window's controls: the window
// grows by its height. A click on an enabled push button raises the toolbar's Action with that
// item; the owner tells the items apart by name. Spaces never raise anything.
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
  enum class Kind { PushButton, Space, FlexibleSpace };

  ToolButton() = default;
  ToolButton(const ToolButton&) = delete;
  ToolButton& operator=(const ToolButton&) = delete;

  const std::string& Name() const { return mName; }
  void Name(const std::string& value) { mName = value; }
  // Set before the item is appended; a space shows no caption, help tag or icon.
  Kind Style() const { return mKind; }
  void Style(Kind value) { mKind = value; }
  const std::string& Caption() const { return mCaption; }
  void Caption(const std::string& value);
  const std::string& HelpTag() const { return mHelpTag; }
  void HelpTag(const std::string& value);
  bool Enabled() const { return mEnabled; }
  void Enabled(bool value);
  // Nil shows no picture (the caption alone).
  const std::shared_ptr<Picture>& Icon() const { return mIcon; }
  void Icon(std::shared_ptr<Picture> value);

  // Clicks the item as the user does: raises the toolbar's Action when it is an enabled push
  // button on a toolbar, nothing otherwise.
  void Push();

  // Framework and tests: the action that shows a push button; nullptr for a space or before the
  // item is appended.
  QAction* NativeAction() const { return mAction; }

private:
  friend class Toolbar;
  void Apply();

  std::string mName;
  Kind mKind = Kind::PushButton;
  std::string mCaption;
  std::string mHelpTag;
  bool mEnabled = true;
  std::shared_ptr<Picture> mIcon;
  Toolbar* mToolbar = nullptr;
  QAction* mAction = nullptr;
};

class Toolbar {
public:
  // Adds an empty toolbar to the window; the window's content keeps its size.
  explicit Toolbar(Window& window);
  virtual ~Toolbar();
  Toolbar(const Toolbar&) = delete;
  Toolbar& operator=(const Toolbar&) = delete;

  // Appends the item at the right end; an item belongs to one toolbar only (a second append of
  // the same item is ignored).
  void Append(const std::shared_ptr<ToolButton>& item);
  int Count() const { return int(mItems.size()); }
  // The item at index, nil outside the items.
  std::shared_ptr<ToolButton> Item(int index) const;
  // The item of that name (compared ignoring case), nil when there is none.
  std::shared_ptr<ToolButton> Item(const std::string& name) const;

  // Raised by a click on an enabled push button.
  std::function<void(ToolButton& item)> Action;

  // Framework and tests only.
  QToolBar* NativeWidget() const { return mBar; }

protected:
  virtual void OnAction(ToolButton& item);

private:
  friend class ToolButton;
  void Grow();

  Window* mWindow;
  QToolBar* mBar;
  std::vector<std::shared_ptr<ToolButton>> mItems;
};
