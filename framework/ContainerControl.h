// ContainerControl: a control that holds other controls (dialog button pairs, pages). Its
// children are placed in its coordinates and follow its size through their lock flags. It draws
// nothing of its own: it shows its host's background.
#pragma once

#include <vector>

#include "framework/Control.h"

class ContainerControl : public Control {
public:
  explicit ContainerControl(ControlHost host);
  ~ContainerControl() override;

  // Direct children in creation order.
  int ControlCount() const { return int(mChildren.size()); }
  ::Control* Control(int index) const;

protected:
  // A container over a widget of its own kind (a page panel's stack); takes ownership of it.
  ContainerControl(ControlHost host, QWidget* widget);
  void OnResized() override;

private:
  friend class ::Control;
  std::vector<::Control*> mChildren;
};
