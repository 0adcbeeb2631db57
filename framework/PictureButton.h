// PictureButton: a button that shows a large icon, a caption, or a caption with a pop-up menu, over
// QToolButton. Used by the database chooser. A button with a menu pops the menu up when pressed
// and raises no Action; choosing an entry runs that entry as the menu bar would. It never takes the
// keyboard focus.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/Control.h"

class MenuItem;
class Picture;

class PictureButton : public Control {
public:
  explicit PictureButton(ControlHost host);
  ~PictureButton() override;

  // The icon, drawn at its own size; none shows no icon.
  const std::shared_ptr<Picture>& Icon() const { return mIcon; }
  void Icon(std::shared_ptr<Picture> picture);
  std::string Caption() const;
  void Caption(const std::string& value);
  bool HasMenu() const { return mHasMenu; }
  void HasMenu(bool value);
  // The entries of this item pop up under the button (when HasMenu is set); the button keeps it.
  const std::shared_ptr<MenuItem>& Menu() const { return mMenu; }
  void Menu(std::shared_ptr<MenuItem> menu);
  // Presses the button as a click would (nothing when it is disabled or has a menu).
  void Push();

  std::function<void()> Action;

protected:
  virtual void OnAction() { RaiseEvent(Action); }
  void OnResized() override { FitIcon(); }

private:
  void ApplyMenu();
  void FitIcon();

  std::shared_ptr<Picture> mIcon;
  std::shared_ptr<MenuItem> mMenu;
  bool mHasMenu = false;
};
