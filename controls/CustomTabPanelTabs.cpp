// CustomTabPanelTabs: tabs, the front tab and the pages: appending, selecting, removing with the
// closing slide, the per-tab accessors, the panel and the strip's opening.
#include "controls/CustomTabPanelTabs.h"

#include <algorithm>
#include <chrono>

#include "controls/CustomTab.h"
#include "controls/LittleMiscButton.h"
#include "controls/TabStripPictures.h"
#include "framework/Clock.h"
#include "framework/ContainerControl.h"
#include "framework/Numbers.h"
#include "framework/PagePanel.h"
#include "framework/Picture.h"
#include "framework/System.h"
#include "prefs/ProjectPictures.h"

namespace {

constexpr int kSlideFrames = 7;

}  // namespace

CustomTabPanelTabs::CustomTabPanelTabs(ControlHost host) : Canvas(host) {}

CustomTabPanelTabs::~CustomTabPanelTabs() = default;

// mDoubleBuffer changes only when the Gestalt query succeeds, on for versions below &h1000 and off
// otherwise; a failed query leaves it as it was.
void CustomTabPanelTabs::OnOpen() {
  int32_t version = 0;
  if (System::Gestalt("sysv", version)) mDoubleBuffer = version < 0x1000;
  // The strip is fitted before Open is raised.
  fitSize();
  scrollRightIcn = std::make_unique<LittleMiscButton>(TabPicture(moreTabsData), TabPicture(moreTabsMask),
                                                      TabPicture(moreTabsMaskOver), TabPicture(moreTabsMaskClicked));
  // Hidden until a paint finds a tab that does not fit: a press at the strip's corner before that
  // would open an empty menu.
  scrollRightIcn->visible = false;
  lastWidth = Width();
  lastHeight = Height();
  RaiseEvent(Open);
}

// Only the strip is refitted; tabs already appended keep the facing their constructor got.
void CustomTabPanelTabs::Facing(int value) {
  if (value == tabFacing) return;
  tabFacing = value;
  fitSize();
}

// The front tab is the last one in drawOrder; -1 with no tabs.
int CustomTabPanelTabs::value() const { return drawOrder.empty() ? -1 : drawOrder.back()->index(); }

// Out-of-range values wrap: with 4 tabs, 5 selects tab 0 and -1 selects tab 3. An in-range value
// equal to the front tab does nothing, but a wrap to 0 selects again and raises TabChanged even
// with tab 0 in front. A disabled target, or no tabs, only repaints.
void CustomTabPanelTabs::value(int n) {
  const int last = tabCount() - 1;
  const int current = value();
  int target;
  if (n >= 0 && n <= last) {
    if (n == current) return;
    target = n;
  } else if (n > last) {
    target = 0;
  } else {
    if (n == current) return;
    target = last;
  }
  if (target >= 0 && target <= last && tabs[size_t(target)]->enabled) {
    moveTabToFront(target);
    doTabChange(target);
  }
  Repaint();
}

CustomTab* CustomTabPanelTabs::tabAt(int index) const {
  if (index < 0 || index >= tabCount()) return nullptr;
  return tabs[size_t(index)].get();
}

// By pointer identity; -1 when the tab is not in the strip.
int CustomTabPanelTabs::indexOf(const std::shared_ptr<CustomTab>& tab) const {
  auto it = std::find(tabs.begin(), tabs.end(), tab);
  return it == tabs.end() ? -1 : int(it - tabs.begin());
}

void CustomTabPanelTabs::appendTab(const std::string& caption) { appendTab(caption, nullptr, false, ""); }

void CustomTabPanelTabs::appendTab(const std::string& caption, bool closeBox) {
  appendTab(caption, nullptr, closeBox, "");
}

void CustomTabPanelTabs::appendTab(const std::string& caption, std::shared_ptr<Picture> icon) {
  appendTab(caption, std::move(icon), false, "");
}

void CustomTabPanelTabs::appendTab(const std::string& caption, std::shared_ptr<Picture> icon, bool closeBox,
                                   const std::string& type) {
  appendTab(std::make_shared<CustomTab>(caption, std::move(icon), closeBox, tabFacing, type, mScale));
}

// Places the tab at nextLoc along the strip and at an offset across it that depends on the facing:
// below the S separator on facing 1, right of the W separator on facing 2.
void CustomTabPanelTabs::appendTab(std::shared_ptr<CustomTab> tab) {
  switch (tabFacing) {
    case 0:
      tab->x(nextLoc);
      tab->y(0);
      break;
    case 1:
      tab->x(nextLoc);
      tab->y(TabPicture(tabSeparatorS)->Height());
      break;
    case 2:
      tab->x(TabPicture(tabSeparatorW)->Width());
      tab->y(nextLoc);
      break;
    case 3:
      tab->x(0);
      tab->y(nextLoc);
      break;
    default:
      break;
  }
  // Pushed to both lists first so tabCount includes it; as the last of drawOrder the new tab is in
  // front, so value() answers its index and it is selected below.
  tabs.push_back(tab);
  drawOrder.push_back(tab);
  tab->index(tabCount() - 1);
  sizeChanged();
  Repaint();
  // A page is appended to keep page k matched with tab k.
  if (panel) {
    panel->Append();
    RaiseEvent(PanelPageAdded, *panel, value());
  }
  doTabChange(value());
}

// A null panel is ignored; only detachPanel drops one.
void CustomTabPanelTabs::attachPanel(PagePanel* newPanel) {
  if (newPanel) panel = newPanel;
}

void CustomTabPanelTabs::detachPanel() { panel = nullptr; }

// By identity: a numbering out of step can never leave a removed tab in the painting order.
void CustomTabPanelTabs::moveTabToFront(int index) {
  // The index must be within tabs; only emptiness is checked.
  if (tabs.empty()) return;
  const std::shared_ptr<CustomTab>& tab = tabs[size_t(index)];
  drawOrder.erase(std::remove(drawOrder.begin(), drawOrder.end(), tab), drawOrder.end());
  drawOrder.push_back(tab);
}

void CustomTabPanelTabs::doTabChange(int index) {
  if (panel) panel->Value(index);
  RaiseEvent(TabChanged, index);
}

void CustomTabPanelTabs::removeTab(int i) {
  // A handler answering true cancels before the index is checked, so handlers can see out-of-range
  // indexes.
  if (RaiseBoolEvent(CancelRemoveTab, i)) return;
  if (i < 0 || i >= tabCount()) return;
  const std::shared_ptr<CustomTab> removed = tabs[size_t(i)];
  tabs.erase(tabs.begin() + i);
  drawOrder.erase(std::remove(drawOrder.begin(), drawOrder.end(), removed), drawOrder.end());
  // The tab and the screen stored with it go now, not at the next press.
  if (currentActionTab == removed) currentActionTab.reset();
  const bool alongX = tabFacing == 0 || tabFacing == 1;
  int target = 0;
  if (i > 0) {
    const CustomTab& before = *tabs[size_t(i - 1)];
    const int overlap = TabPicture(rightTabOutline)->Width();
    // The slide target is where the previous tab ends, less the right outline width neighbours
    // overlap by: a previous tab at x 0, 120 wide, with an 8-pixel outline gives 112. Removing tab
    // 0 slides to 0.
    target = alongX ? before.x() + before.width() - overlap : before.y() + before.height() - overlap;
  }
  if (alongX)
    animateTabsLeft(i, target);
  else if (tabFacing == 2 || tabFacing == 3)
    animateTabsUp(i, target);
  else
    Repaint();
  doTabRemove(i);
}

void CustomTabPanelTabs::animateTabsLeft(int first, int target) { slide(first, target, true); }

void CustomTabPanelTabs::animateTabsUp(int first, int target) { slide(first, target, false); }

// Seven frames at least a tick apart, drawn at once: the event loop gets no turn meanwhile.
void CustomTabPanelTabs::slide(int first, int target, bool alongX) {
  // Removing the last tab leaves nothing to slide.
  if (first > tabCount() - 1) return Repaint();
  const CustomTab& lead = *tabs[size_t(first)];
  // One seventh of the distance, rounded: from 232 to 112 gives 17 per frame, 119 in all, one
  // pixel short.
  const int step = Numbers::RealToInt32(((alongX ? lead.x() : lead.y()) - target) / double(kSlideFrames));
  int64_t lastTick = 0;
  for (int frame = 0; frame < kSlideFrames; ++frame) {
    for (size_t k = size_t(first); k < tabs.size(); ++k) {
      CustomTab& tab = *tabs[k];
      if (alongX)
        tab.x(tab.x() - step);
      else
        tab.y(tab.y() - step);
    }
    if (frame > 0) {
      // A clock held still by a test never advances: real time bounds the wait too.
      const auto start = std::chrono::steady_clock::now();
      // From the second frame on, busy-waits until Ticks passes the previous frame's tick or 50 ms
      // go by.
      while (Ticks() < lastTick + 1 && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(50)) {
      }
    }
    lastTick = Ticks();
    Repaint();
  }
}

// Page i goes with tab i; after the layout the panel shows the page of the new front tab.
void CustomTabPanelTabs::doTabRemove(int i) {
  if (panel) panel->Remove(i);
  sizeChanged();
  if (panel) panel->Value(value());
  // The slide may stop a few pixels short; the layout above puts the tabs in place on screen.
  Refresh(false);
  RaiseEvent(TabRemoved, i);
}

// Drops every tab without raising CancelRemoveTab, TabRemoved or TabChanged.
void CustomTabPanelTabs::clear() {
  tabs.clear();
  drawOrder.clear();
  currentActionTab.reset();
  // Page k belongs to tab k: with no tabs there are no pages.
  if (panel)
    while (panel->PanelCount() > 0) panel->Remove(panel->PanelCount() - 1);
  Repaint();
}

// Out-of-range indexes answer empty, nil or false, and the setters ignore them.
std::string CustomTabPanelTabs::caption(int index) const {
  const CustomTab* tab = tabAt(index);
  return tab ? tab->caption() : std::string();
}

// Caption, close box and icon change a tab's length, so the strip is laid out again; enabled only
// repaints, and Screen and type neither lay out nor repaint.
void CustomTabPanelTabs::caption(int index, const std::string& text) {
  CustomTab* tab = tabAt(index);
  if (!tab) return;
  tab->caption(text);
  sizeChanged();
  Repaint();
}

bool CustomTabPanelTabs::closeBox(int index) const {
  const CustomTab* tab = tabAt(index);
  return tab && tab->closeBox();
}

void CustomTabPanelTabs::closeBox(int index, bool flag) {
  CustomTab* tab = tabAt(index);
  if (!tab) return;
  tab->closeBox(flag);
  sizeChanged();
  Repaint();
}

bool CustomTabPanelTabs::enabled(int index) const {
  const CustomTab* tab = tabAt(index);
  return tab && tab->enabled;
}

void CustomTabPanelTabs::enabled(int index, bool flag) {
  CustomTab* tab = tabAt(index);
  if (!tab) return;
  tab->enabled = flag;
  Repaint();
}

std::shared_ptr<Picture> CustomTabPanelTabs::icon(int index) const {
  const CustomTab* tab = tabAt(index);
  return tab ? tab->icon() : nullptr;
}

void CustomTabPanelTabs::icon(int index, std::shared_ptr<Picture> picture) {
  CustomTab* tab = tabAt(index);
  if (!tab) return;
  tab->icon(std::move(picture));
  sizeChanged();
  Repaint();
}

std::shared_ptr<ContainerControl> CustomTabPanelTabs::Screen(int index) const {
  const CustomTab* tab = tabAt(index);
  return tab ? tab->Screen : nullptr;
}

void CustomTabPanelTabs::Screen(int index, std::shared_ptr<ContainerControl> screen) {
  if (CustomTab* tab = tabAt(index)) tab->Screen = std::move(screen);
}

std::string CustomTabPanelTabs::type(int index) const {
  const CustomTab* tab = tabAt(index);
  return tab ? tab->type : std::string();
}

void CustomTabPanelTabs::type(int index, const std::string& text) {
  if (CustomTab* tab = tabAt(index)) tab->type = text;
}

void CustomTabPanelTabs::Repaint() { RepaintNow(); }
