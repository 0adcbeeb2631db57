// CustomTabPanelTabs: fitting and laying out the tabs, painting the strip, routing the pointer to
// the tabs and the more-tabs button, and the menu of the tabs that do not fit.
#include <algorithm>
#include <cmath>

#include "controls/CustomTab.h"
#include "controls/CustomTabPanelTabs.h"
#include "controls/LittleMiscButton.h"
#include "controls/TabStripPictures.h"
#include "framework/Graphics.h"
#include "framework/Picture.h"
#include "framework/PopupMenu.h"
#include "framework/SystemColors.h"
#include "framework/Window.h"
#include "prefs/ProjectPictures.h"

// hiddenIndex holds the lowest index of a tab that did not fit at the last paint. While the
// more-tabs button shows, the last shown tab is the one before that: five tabs with hiddenIndex 3
// give 2. Otherwise every tab counts as shown, and a strip without tabs gives -1.
int CustomTabPanelTabs::lastShownIndex() const {
  const int last = tabCount() - 1;
  if (!scrollRightIcn || !scrollRightIcn->visible) return last;
  // Painting left these; tabs removed since may have taken the indexes away.
  return std::min(hiddenIndex - 1, last);
}

// hiddenIndex is held to a real index, or 0 without tabs. With three tabs, a stale hiddenIndex of
// 5 gives 2.
int CustomTabPanelTabs::firstHiddenIndex() const { return std::clamp(hiddenIndex, 0, std::max(0, tabCount() - 1)); }

// Spreads the free space past the last shown tab over the tabs, then re-places them. Take a
// 600-wide strip whose last shown tab is at x 400 with width 120, a 10-wide outline and 4 tabs:
// room is 70 and 17.5 rounds to 18. That step goes to tabs 0 to k only, and a negative room
// shrinks them.
void CustomTabPanelTabs::sizeChanged() {
  const int k = lastShownIndex();
  // There is no tab to measure when there are no tabs, or when the button shows with hiddenIndex
  // 0.
  if (k < 0) return fixLocations();
  const bool alongX = tabFacing == 0 || tabFacing == 1;
  CustomTab& tab = *tabs[size_t(k)];
  const int extent = alongX ? Width() : Height();
  const int length = alongX ? tab.width() : tab.height();
  const int start = alongX ? tab.x() : tab.y();
  const int room = extent - length - start - TabPicture(rightTabOutline)->Width();
  // Halves go away from zero.
  const int step = int(std::lround(double(room) / tabCount()));
  if (step != 0) {
    for (int i = 0; i <= k; ++i) {
      CustomTab& t = *tabs[size_t(i)];
      if (alongX)
        t.width(t.width() + step);
      else
        t.height(t.height() + step);
    }
  }
  fixLocations();
}

void CustomTabPanelTabs::fixLocations() {
  // Each tab starts one outline width before the previous one ends, so neighbours overlap. Widths
  // 100 and 120 with a 10 overlap give x 0 and 90, and nextLoc ends at 200. Every tab's index is
  // set to its place in tabs, whatever the facing.
  const int overlap = TabPicture(rightTabOutline)->Width();
  nextLoc = 0;
  for (size_t i = 0; i < tabs.size(); ++i) {
    CustomTab& tab = *tabs[i];
    if (tabFacing == 0 || tabFacing == 1) {
      tab.x(nextLoc);
      nextLoc += tab.width() - overlap;
    } else if (tabFacing == 2 || tabFacing == 3) {
      tab.y(nextLoc);
      nextLoc += tab.height() - overlap;
    }
    tab.index(int(i));
  }
}

void CustomTabPanelTabs::fitSize() {
  // Only the cross-axis size is set, from the tab picture plus the band; the strip's length is
  // left to the owner.
  const int thickness = TabPicture(tabBackground)->Height() + TabPicture(tabSeparator)->Height();
  if (tabFacing == 0 || tabFacing == 1)
    Height(thickness);
  else if (tabFacing == 2 || tabFacing == 3)
    Width(thickness);
}

bool CustomTabPanelTabs::tabFits(const CustomTab& tab) const {
  if (tabFacing == 0 || tabFacing == 1) return Width() >= tab.x() + tab.width();
  if (tabFacing == 2 || tabFacing == 3) return Height() >= tab.y() + tab.height();
  return false;
}

void CustomTabPanelTabs::Repaint(Graphics& g) {
  const int w = g.Width(), h = g.Height();
  g.ForeColor(Color::FromRGB(0xAAAAAA));
  std::shared_ptr<Picture> band;
  // The band is stretched along its edge, with a grey line closing each end.
  switch (tabFacing) {
    case 0:
      band = TabPicture(tabSeparator);
      g.DrawPicture(band, 0, h - band->Height(), w, band->Height(), 0, 0, band->Width(), band->Height());
      g.DrawLine(0, h, 0, h - band->Height());
      g.DrawLine(w - 1, h, w - 1, h - band->Height());
      break;
    case 1:
      band = TabPicture(tabSeparatorS);
      g.DrawPicture(band, 0, 0, w, band->Height(), 0, 0, band->Width(), band->Height());
      g.DrawLine(0, 0, 0, band->Height() - 1);
      g.DrawLine(w - 1, 0, w - 1, band->Height() - 1);
      break;
    case 2:
      band = TabPicture(tabSeparatorE);
      g.DrawPicture(band, 0, 0, band->Width(), h, 0, 0, band->Width(), band->Height());
      g.DrawLine(0, 0, band->Width() - 1, 0);
      g.DrawLine(0, h - 1, band->Width() - 1, h - 1);
      break;
    case 3:
      band = TabPicture(tabSeparatorW);
      g.DrawPicture(band, w - band->Width(), 0, band->Width(), h, 0, 0, band->Width(), band->Height());
      g.DrawLine(w, 0, w - band->Width(), 0);
      g.DrawLine(w, h - 1, w - band->Width(), h - 1);
      break;
    default:
      break;
  }
  if (tabs.empty()) return;

  // The count starts at the last index and each tab that does not fit lowers it to its own index.
  // drawOrder ends with the front tab, so it is painted last, over its neighbours.
  hiddenIndex = int(drawOrder.size()) - 1;
  bool anyHidden = false;
  for (const std::shared_ptr<CustomTab>& tab : drawOrder) {
    tab->visible = tabFits(*tab);
    if (!tab->visible) {
      hiddenIndex = std::min(hiddenIndex, tab->index());
      anyHidden = true;
    }
    tab->paint(g, tab == drawOrder.back());
  }

  if (scrollRightIcn) {
    LittleMiscButton& more = *scrollRightIcn;
    more.x = w - 17;
    // The button sits 17 pixels from the far end, near the top for facing 0 and near the bottom
    // otherwise. Facing 3 moves it clear of the band on the right.
    more.y = tabFacing == 0 ? 2 : h - more.height() - 2;
    if (tabFacing == 3) more.x -= TabPicture(tabSeparatorW)->Width() + 1;
    more.visible = anyHidden;
    more.paint(g, 0, 0);
  }

  // A disabled strip, or one whose window is inactive or missing, is veiled in translucent white.
  if (!Enabled() || !Window() || !Window()->Active()) {
    // White at the strength of a &h888888 mask: the strip shows through.
    g.ForeColor(Color(0xFF, 0xFF, 0xFF, 0x88));
    g.FillRect(0, 0, w, h);
  }
}

void CustomTabPanelTabs::CheckBackBuffer(Graphics& g) {
  // A new device scale rebuilds every tab at that scale before anything is measured.
  const double scale = g.ScaleFactor();
  if (scale != mScale) {
    mScale = scale;
    for (const std::shared_ptr<CustomTab>& tab : tabs) tab->scale(scale);
  }
  // Refitting runs only on a change. With double buffering, a buffer of the wrong size or scale is
  // rebuilt and that triggers it; without, the last seen size is compared.
  if (mDoubleBuffer) {
    if (!mBackBuffer || mBackBuffer->Width() != Width() || mBackBuffer->Height() != Height() ||
        mBackBuffer->Scale() != scale) {
      mBackBuffer = std::make_shared<Picture>(Width(), Height(), 32, scale);
      sizeChanged();
    }
  } else if (Width() != lastWidth || Height() != lastHeight) {
    lastWidth = Width();
    lastHeight = Height();
    sizeChanged();
  }
}

void CustomTabPanelTabs::OnPaint(Graphics& g) {
  CheckBackBuffer(g);
  if (!mDoubleBuffer) return Repaint(g);
  // The buffer is cleared to the window background and the fore colour set to black. The strip is
  // then drawn into it and copied to the screen in one piece.
  Graphics& buffer = mBackBuffer->Graphics();
  buffer.ForeColor(SystemColors::WindowBackground());
  buffer.FillRect(0, 0, Width(), Height());
  buffer.ForeColor(RGB(0, 0, 0));
  Repaint(buffer);
  g.DrawPicture(*mBackBuffer, 0, 0, Width(), Height(), 0, 0, Width(), Height());
}

void CustomTabPanelTabs::doContextualMissingTabs() {
  PopupMenu menu;
  // The menu lists every tab from the first hidden one to the end and checks the front tab. listed
  // keeps the tabs themselves so the choice can be found again after the event loop.
  std::vector<std::shared_ptr<CustomTab>> listed;
  const int front = value(), first = firstHiddenIndex();
  for (int i = first; i < tabCount(); ++i) {
    menu.Append(caption(i), i, i == front);
    listed.push_back(tabs[size_t(i)]);
  }
  std::weak_ptr<bool> alive = mAlive;
  const std::optional<int> chosen = menu.Show(*this, Width(), scrollRightIcn->y);
  // The menu ran the event loop: the strip may be gone, its tabs removed or renumbered.
  if (alive.expired() || !chosen) return;
  // chosen is the index a tab had when the menu was built; indexOf gives its place now. A tab
  // removed meanwhile is not brought to the front.
  const int index = indexOf(listed[size_t(*chosen - first)]);
  if (index >= 0) value(index);
}

bool CustomTabPanelTabs::OnMouseDown(int x, int y) {
  if (!Enabled()) return false;
  currentActionTab.reset();
  if (scrollRightIcn && scrollRightIcn->mouseDown(x, y)) {
    Repaint();
    // Touches nothing of the strip afterwards: the menu may have outlived it.
    doContextualMissingTabs();
    return true;
  }
  // Hit-testing from the end of drawOrder lets the front tab, which is drawn on top, take the
  // press before the tabs it overlaps.
  for (auto it = drawOrder.rbegin(); it != drawOrder.rend(); ++it) {
    if ((*it)->mouseDown(x, y)) {
      currentActionTab = *it;
      break;
    }
  }
  Repaint();
  return currentActionTab != nullptr;
}

void CustomTabPanelTabs::OnMouseDrag(int x, int y) {
  if (currentActionTab && currentActionTab->mouseDrag(x, y)) Repaint();
}

void CustomTabPanelTabs::OnMouseUp(int x, int y) {
  if (currentActionTab) {
    // The local copy keeps the tab alive through removeTab. isClosing is read before mouseUp,
    // which may change it. A released closing press removes the tab; any other released press
    // brings it to the front.
    const std::shared_ptr<CustomTab> tab = currentActionTab;
    const bool closing = tab->isClosing();
    const bool released = tab->mouseUp(x, y);
    if (closing && released)
      removeTab(tab->index());
    else if (released && !closing)
      value(tab->index());
  } else if (scrollRightIcn) {
    // With no tab pressed, the release goes to the more-tabs button so its pressed look ends.
    scrollRightIcn->mouseUp(x, y);
  }
  Repaint();
}

void CustomTabPanelTabs::OnMouseMove(int x, int y) {
  bool changed = false;
  // The call comes before the ||, so every tab gets the move and can drop its hover look. The
  // more-tabs button is asked only when no tab changed.
  for (const std::shared_ptr<CustomTab>& tab : tabs) changed = tab->mouseMove(x, y) || changed;
  if (changed)
    Repaint();
  else if (scrollRightIcn && scrollRightIcn->mouseMove(x, y))
    Repaint();
}

void CustomTabPanelTabs::OnMouseExit() {
  // Passes (-1, -1), a point outside the strip, so the button's hover look can clear.
  if (scrollRightIcn && scrollRightIcn->mouseMove(-1, -1)) Repaint();
}
