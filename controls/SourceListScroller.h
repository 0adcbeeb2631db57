// SourceListScroller: the schema tree's vertical scroll bar. The window makes it with the tree it
// belongs to; at open the tree adopts it and places it along its right edge, and from then on
// every change of its value becomes the tree's scrollY. The tree alone shows, hides and sizes it.
#pragma once

#include "framework/ScrollBar.h"

class SourceList;

class SourceListScroller : public ScrollBar {
public:
  // list: the tree it belongs to (the design-time parent); nil makes a plain scroll bar.
  SourceListScroller(ControlHost host, SourceList* list);
  ~SourceListScroller() override;

  // The tree the bar drives, once it has opened.
  SourceList* target() const { return mTarget; }

protected:
  void OnOpen() override;
  void OnValueChanged() override;

private:
  friend class SourceList;
  // The tree it was made for, until its own open detaches it.
  SourceList* mParentList = nullptr;
  SourceList* mTarget = nullptr;
};
