// PopupMenuControl: the framework's pop-up menu control (a closed list of texts to choose one
// from) over a non-editable QComboBox, as the details page's column chooser. Unlike a combo box
// nothing can be typed, and adding items selects none of them: the program or the user chooses.
// (The menu that pops up at a point and is gone afterwards is PopupMenu.)
#pragma once

#include <functional>
#include <string>

#include "framework/Control.h"

class PopupMenuControl : public Control {
public:
  explicit PopupMenuControl(ControlHost host);
  ~PopupMenuControl() override;

  void AddRow(const std::string& text);
  void DeleteAllRows();
  int ListCount() const;
  // "" for an index out of range.
  std::string List(int index) const;
  // The chosen item; -1 for none. Setting an index out of range chooses none.
  int ListIndex() const;
  void ListIndex(int index);
  // The chosen item's text; "" when none is chosen.
  std::string Text() const;

  // Raised when the chosen item changes, by the user or by the program.
  std::function<void()> Change;

protected:
  virtual void OnChange() { RaiseEvent(Change); }
};
