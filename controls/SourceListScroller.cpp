/*
 * Connects a scroll bar to one SourceList. At open it moves from its design-time parent to
 * mTarget, and from then on each value change scrolls that list.
 */
#include "controls/SourceListScroller.h"

#include "controls/SourceList.h"

SourceListScroller::SourceListScroller(ControlHost host, SourceList* list) : ScrollBar(host), mParentList(list) {}

SourceListScroller::~SourceListScroller() {
  // Clears the list's pointer only while it still names this bar, so a list that has adopted
  // another bar keeps it.
  if (mTarget && mTarget->Scroller == this) mTarget->Scroller = nullptr;
}

void SourceListScroller::OnOpen() {
  if (mParentList) {
    SourceList* list = mParentList;
    Visible(false);
    mTarget = list;
    // AdoptScroller matches bars on mParentList, so once this is cleared no list can adopt this
    // bar again.
    mParentList = nullptr;
    if (list->Scroller) list->SetupScroller();
    LockTop(list->LockTop());
    LockBottom(list->LockBottom());
  }
  ScrollBar::OnOpen();
}

void SourceListScroller::OnValueChanged() {
  if (mTarget) mTarget->scrollY(Value());
  ScrollBar::OnValueChanged();
}
