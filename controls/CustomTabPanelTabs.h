// CustomTabPanelTabs: the owner-drawn tab strip of the database window. It keeps its tabs
// (CustomTab) in index order and in painting order (the front tab last), drives an attached page
// panel so that page k always belongs to tab k, fits the tabs to its length with a more-tabs menu
// for those that do not fit, and slides the tabs together when one closes. The owner learns of
// changes through the events below. Tabs, the front tab and pages are in CustomTabPanelTabs.cpp;
// layout, painting and the mouse in CustomTabPanelTabsLayout.cpp. Runs on the main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Canvas.h"

class ContainerControl;
class CustomTab;
class LittleMiscButton;
class PagePanel;
class Picture;

class CustomTabPanelTabs : public Canvas {
public:
  explicit CustomTabPanelTabs(ControlHost host);
  ~CustomTabPanelTabs() override;

  // 0: tabs above a separator band along the bottom edge (the database window's); 1: below a band
  // along the top edge; 2 and 3: vertical, the band along the left or right edge. A new value
  // refits the strip's thickness; tabs already there keep the facing they were made with.
  int Facing() const { return tabFacing; }
  void Facing(int value);
  // The front tab's index, -1 without tabs. Setting it brings an enabled tab to the front and shows
  // its page; past the last index it means tab 0, below 0 the last tab.
  int value() const;
  void value(int index);

  // Appends a tab and brings it to the front: with a panel attached a page is added and
  // PanelPageAdded raised, then the page shown and TabChanged raised. Call after the strip opened.
  void appendTab(const std::string& caption);
  void appendTab(const std::string& caption, bool closeBox);
  void appendTab(const std::string& caption, std::shared_ptr<Picture> icon);
  void appendTab(const std::string& caption, std::shared_ptr<Picture> icon, bool closeBox, const std::string& type);
  // Binds the page panel (nil is ignored); attach it before the first tab. The panel is not owned.
  void attachPanel(PagePanel* panel);
  void detachPanel();
  // Asks CancelRemoveTab, then removes the tab and its page, sliding the later tabs into place;
  // the most recently fronted remaining tab comes to the front. Raises TabRemoved.
  void removeTab(int index);
  // Removes every tab and every page of the attached panel; raises nothing.
  void clear();
  int tabCount() const { return int(tabs.size()); }

  // Per-tab values; out of range: readers answer "", false or nil, setters do nothing.
  std::string caption(int index) const;
  void caption(int index, const std::string& text);
  bool closeBox(int index) const;
  void closeBox(int index, bool flag);
  bool enabled(int index) const;
  void enabled(int index, bool flag);
  std::shared_ptr<Picture> icon(int index) const;
  void icon(int index, std::shared_ptr<Picture> picture);
  std::shared_ptr<ContainerControl> Screen(int index) const;
  void Screen(int index, std::shared_ptr<ContainerControl> screen);
  std::string type(int index) const;
  void type(int index, const std::string& text);

  // Redraws the strip now (deferred while a paint is running).
  void Repaint();

  // Owner events. An unassigned CancelRemoveTab answers false (the tab goes).
  std::function<bool(int index)> CancelRemoveTab;
  std::function<void(PagePanel& panel, int index)> PanelPageAdded;
  std::function<void(int index)> TabChanged;
  std::function<void(int index)> TabRemoved;

protected:
  void OnOpen() override;
  void OnPaint(Graphics& g) override;
  bool OnMouseDown(int x, int y) override;
  void OnMouseDrag(int x, int y) override;
  void OnMouseUp(int x, int y) override;
  void OnMouseMove(int x, int y) override;
  void OnMouseEnter() override {}
  void OnMouseExit() override;
  bool OnMouseWheel(int, int, int, int) override { return false; }
  void OnGotFocus() override {}
  void OnLostFocus() override {}

private:
  void appendTab(std::shared_ptr<CustomTab> tab);
  void moveTabToFront(int index);
  void doTabChange(int index);
  void doTabRemove(int index);
  void animateTabsLeft(int first, int target);
  void animateTabsUp(int first, int target);
  void slide(int first, int target, bool alongX);
  CustomTab* tabAt(int index) const;
  // The tab's place in tabs now, -1 when it is gone.
  int indexOf(const std::shared_ptr<CustomTab>& tab) const;

  // Layout and painting (CustomTabPanelTabsLayout.cpp).
  void CheckBackBuffer(Graphics& g);
  void doContextualMissingTabs();
  void fitSize();
  void fixLocations();
  void Repaint(Graphics& g);
  void sizeChanged();
  bool tabFits(const CustomTab& tab) const;
  // The last index that painting left visible, bounded by the tabs there are now.
  int lastShownIndex() const;
  int firstHiddenIndex() const;

  std::shared_ptr<CustomTab> currentActionTab;
  std::vector<std::shared_ptr<CustomTab>> drawOrder;
  int hiddenIndex = 0;
  int lastHeight = 0;
  int lastWidth = 0;
  std::shared_ptr<Picture> mBackBuffer;
  bool mDoubleBuffer = false;
  int nextLoc = 0;
  PagePanel* panel = nullptr;
  std::unique_ptr<LittleMiscButton> scrollRightIcn;
  int tabFacing = 0;
  std::vector<std::shared_ptr<CustomTab>> tabs;
  double mScale = 1;  // device-pixel ratio the tabs are built at
  std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};
