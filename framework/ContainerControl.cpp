/*
 * Holds the direct children in the list that Control::Attach and Detach maintain, and re-applies
 * each child's anchors whenever its own size changes.
 */
#include "framework/ContainerControl.h"

#include <QWidget>

#include "framework/Exceptions.h"

ContainerControl::ContainerControl(ControlHost host) : ::Control(host, new QWidget) {}

ContainerControl::ContainerControl(ControlHost host, QWidget* widget) : ::Control(host, widget) {}

ContainerControl::~ContainerControl() {
  // Iterates a copy because Orphan removes each child from mChildren; unparenting their widgets
  // keeps them from being deleted with this one.
  for (::Control* child : std::vector<::Control*>(mChildren)) child->Orphan();
}

::Control* ContainerControl::Control(int index) const {
  if (index < 0 || index >= ControlCount()) throw OutOfBoundsException();
  return mChildren[size_t(index)];
}

void ContainerControl::OnResized() {
  std::vector<::Control*> children = mChildren;
  for (::Control* child : children) child->ApplyAnchors(Width(), Height());
}
