// Toolbar: a window's toolbar, a row of ToolButton items over a QToolBar along the window's top
// edge, outside its content area (the window grows by the bar; its Width and Height stay the
// content's). Items are push buttons, toggle buttons (pushed stays down until clicked again),
// or fixed and flexible spaces; clicking a button raises the toolbar's Action with that item.
// Used by the help window and the database window.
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
  void Name(const std::string& value) { mName = value; }
  int Style() const { return mStyle; }
  // Set before the item is appended.
  void Style(int value);
  std::string Caption() const;
  void Caption(const std::string& value);
  std::string HelpTag() const;
  void HelpTag(const std::string& value);
  const std::shared_ptr<Picture>& Icon() const { return mIcon; }
  void Icon(std::shared_ptr<Picture> picture);
  bool Enabled() const;
  void Enabled(bool value);
  // Whether a toggle button is down.
  bool Pushed() const;
  void Pushed(bool value);

  // Framework only.
  QAction* NativeAction() const { return mAction; }

private:
  std::string mName;
  int mStyle = PushButton;
  std::shared_ptr<Picture> mIcon;
  QAction* mAction;
};

class Toolbar {
public:
  // Puts an empty bar along the top of the window.
  explicit Toolbar(Window& window);
  virtual ~Toolbar();
  Toolbar(const Toolbar&) = delete;
  Toolbar& operator=(const Toolbar&) = delete;

  // Adds the item at the right end; the toolbar keeps it.
  void Append(std::shared_ptr<ToolButton> item);
  int Count() const { return int(mItems.size()); }
  // Raises OutOfBoundsException outside 0 .. Count() - 1.
  const std::shared_ptr<ToolButton>& Item(int index) const;
  bool Visible() const;
  void Visible(bool value);

  // Raised after a button was clicked (a toggle button has changed state by then).
  std::function<void(ToolButton& item)> Action;

  // Framework only.
  QToolBar* NativeToolbar() const { return mBar; }

protected:
  virtual void OnAction(ToolButton& item);

private:
  Window& mWindow;
  QToolBar* mBar;
  std::vector<std::shared_ptr<ToolButton>> mItems;
};
