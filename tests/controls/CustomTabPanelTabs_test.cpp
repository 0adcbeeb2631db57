// The tab strip as the database window drives it: appending tabs with their pages, bringing tabs
// to the front by value and by click, closing them with the slide, the overflow menu, and the
// faults it guards against. Real mouse events on an offscreen window.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/CustomTab.h"
#include "controls/CustomTabPanelTabs.h"
#include "framework/ContainerControl.h"
#include "framework/PagePanel.h"
#include "framework/Picture.h"
#include "framework/PopupMenu.h"
#include "framework/Window.h"
#include "prefs/ProjectPictures.h"
#include "support/UiEvents.h"

namespace {

// Counts every paint, including frames the strip draws synchronously inside a call such as
// removeTab, and then draws exactly as the base strip would.
class CountingStrip : public CustomTabPanelTabs {
public:
  using CustomTabPanelTabs::CustomTabPanelTabs;
  int paints = 0;

protected:
  void OnPaint(Graphics& g) override {
    ++paints;
    CustomTabPanelTabs::OnPaint(g);
  }
};

// The width of the right tab outline is the amount by which neighbouring tabs overlap, so each tab
// starts that much before the previous one ends; kThickness, the tab background's height, is the
// strip's depth across and centres the close box.
const int kOverlap = rightTabOutline()->Width();
const int kThickness = tabBackground()->Height();

// A tab's length in a strip with room to spare: its optimum, but at least 80 once laid out.
int Length(const std::string& caption, bool closeBox) {
  // The strip lays a tab out at no less than 80, so a caption whose optimum is 64 counts as 80,
  // while one of 120 stays 120.
  return std::max(80, CustomTab(caption, table16(), closeBox, 0, "").width());
}

// The strip sits above its page panel, and every hook appends a short string to the log, so tests
// compare events in the order they were raised.
class TabStripTest : public ::testing::Test {
protected:
  void SetUp() override {
    strip.SetBounds(0, 0, 557, 30);
    pages.SetBounds(0, 31, 557, 150);
    // The panel is attached only when the window opens the strip, so each later appendTab raises
    // PanelPageAdded for its page.
    strip.Open = [this] { strip.attachPanel(&pages); };
    strip.PanelPageAdded = [this](PagePanel& p, int i) {
      // The panel's value is logged at the moment the page is added, which shows whether the new
      // page is already on display; the caption-to-page map lets later tests check that pages stay
      // with their tabs after removals.
      log.push_back("added " + std::to_string(i) + " showing " + std::to_string(p.Value()));
      pageOf[strip.caption(i)] = &p.Page(i);
    };
    strip.TabChanged = [this](int i) { log.push_back("changed " + std::to_string(i)); };
    strip.TabRemoved = [this](int i) { log.push_back("removed " + std::to_string(i)); };
    // Returning true vetoes the removal; tests set keepTabs to check that the tab then stays.
    strip.CancelRemoveTab = [this](int i) {
      log.push_back("cancel " + std::to_string(i));
      return keepTabs;
    };
    window.Show();
    UiEvents::Process();
  }
  // The popup responder captures test locals by reference, so it is cleared before they go out of
  // scope.
  void TearDown() override { PopupMenu::SetResponderForTests(nullptr); }

  // Appends closable table tabs (the first without a close box, as the Database tab) and paints.
  void Append(const std::vector<std::string>& captions) {
    for (const std::string& c : captions) {
      // Only the first tab lacks a close box, as a Database tab does; captionsInOrder mirrors the
      // strip so the geometry helpers can rebuild each tab's length.
      strip.appendTab(c, table16(), strip.tabCount() > 0, "Table");
      captionsInOrder.push_back(c);
    }
    UiEvents::Process();
    // Events raised while appending are dropped, so each test's log holds only what its own
    // actions raise.
    log.clear();
  }
  // Where tab i starts while every tab has its optimum length.
  int StartOf(int index) const {
    int x = 0;
    // Each earlier tab adds its length minus the overlap; with two 80-long tabs and an overlap of
    // 10, tab 2 would start at 70 + 70 = 140.
    for (int i = 0; i < index; ++i) x += Length(captionsInOrder[size_t(i)], i > 0) - kOverlap;
    return x;
  }
  int MiddleOf(int index) const { return StartOf(index) + Length(captionsInOrder[size_t(index)], index > 0) / 2; }
  // The middle of tab i's close box.
  std::pair<int, int> CloseBoxOf(int index) const {
    const int box = closeBoxData()->Width();
    // The box's left edge lies one overlap and one box width before the tab's end, and its top is
    // centred in the strip's thickness and moved down one pixel; the pair returned is the box's
    // middle.
    const int right = StartOf(index) + Length(captionsInOrder[size_t(index)], true) - kOverlap - box;
    return {right + box / 2, (kThickness - closeBoxData()->Height()) / 2 + 1 + box / 2};
  }
  // Press and release at the same point, with no move in between.
  void Click(int x, int y) {
    UiEvents::Press(strip, x, y);
    UiEvents::Release(strip, x, y);
  }
  std::vector<std::string> Captions() const {
    std::vector<std::string> out;
    for (int i = 0; i < strip.tabCount(); ++i) out.push_back(strip.caption(i));
    return out;
  }

  // The window is wider than the 557-long strip so the strip and its pages fit inside it.
  Window window{600, 200};
  CountingStrip strip{window};
  PagePanel pages{window};
  std::vector<std::string> log;
  std::vector<std::string> captionsInOrder;
  std::map<std::string, ContainerControl*> pageOf;
  bool keepTabs = false;
};

using Log = std::vector<std::string>;

}  // namespace

// With no tabs every per-index getter answers an empty or false default; removeTab still asks
// CancelRemoveTab but removes nothing.
TEST_F(TabStripTest, ANewStripHasNoTabsAndFitsItsThickness) {
  EXPECT_EQ(strip.Height(), 30);
  EXPECT_EQ(strip.tabCount(), 0);
  EXPECT_EQ(strip.value(), -1);
  EXPECT_EQ(strip.caption(0), "");
  EXPECT_EQ(strip.type(0), "");
  EXPECT_EQ(strip.Screen(0), nullptr);
  EXPECT_FALSE(strip.enabled(0));
  EXPECT_FALSE(strip.closeBox(0));
  strip.removeTab(0);
  EXPECT_EQ(log, (Log{"cancel 0"}));
  strip.Facing(0);
  EXPECT_EQ(strip.Height(), 30);
  strip.Facing(2);
  EXPECT_EQ(strip.Width(), 30) << "a vertical strip is as wide as a horizontal one is high";
}

// Each append adds the page while the panel still shows the earlier page, then fronts the new tab,
// which raises TabChanged and moves the panel.
TEST_F(TabStripTest, AppendingAddsAPageBeforeShowingItAndBringsTheTabToTheFront) {
  strip.appendTab("Database", database16(), false, "Database");
  strip.appendTab("SQL Editor 1", cog16(), true, "SQLEditor");
  EXPECT_EQ(log, (Log{"added 0 showing 0", "changed 0", "added 1 showing 0", "changed 1"}))
      << "the new page shows only after PanelPageAdded";
  EXPECT_EQ(pages.PanelCount(), 2);
  EXPECT_EQ(pages.Value(), 1);
  EXPECT_EQ(strip.value(), 1);
  EXPECT_EQ(strip.type(1), "SQLEditor");
  EXPECT_TRUE(strip.closeBox(1));
  EXPECT_FALSE(strip.closeBox(0));
  auto screen = std::make_shared<ContainerControl>(ControlHost(pages.Page(1)));
  strip.Screen(1, screen);
  EXPECT_EQ(strip.Screen(1), screen);
  strip.type(1, "Table");
  EXPECT_EQ(strip.type(1), "Table");

  // This strip is opened without being shown and is never given a panel, so appending raises
  // TabChanged alone.
  CustomTabPanelTabs loose(window);
  Log looseLog;
  loose.TabChanged = [&](int i) { looseLog.push_back("changed " + std::to_string(i)); };
  window.OpenControls();
  loose.appendTab("Alone");
  EXPECT_EQ(looseLog, (Log{"changed 0"})) << "without a panel only TabChanged";
}

TEST_F(TabStripTest, SettingTheValueSelectsWrapsAndSkipsDisabledTabs) {
  Append({"A", "B", "C"});
  struct Step {
    int set;
    int front;
    Log events;
  } steps[] = {{2, 2, {}}, {3, 0, {"changed 0"}}, {-1, 2, {"changed 2"}}, {1, 1, {"changed 1"}}};
  for (const Step& s : steps) {
    log.clear();
    strip.value(s.set);
    EXPECT_EQ(strip.value(), s.front) << "value " << s.set;
    EXPECT_EQ(pages.Value(), s.front);
    EXPECT_EQ(log, s.events) << "value " << s.set;
  }
  // Reselecting the front tab is checked through the paint count, not the log.
  strip.paints = 0;
  strip.value(1);
  EXPECT_EQ(strip.paints, 0) << "the front tab's own index: not even a repaint";
  // A disabled tab ignores both value and clicks, and nothing is raised.
  strip.enabled(0, false);
  log.clear();
  strip.value(0);
  EXPECT_EQ(strip.value(), 1) << "a disabled tab cannot come to the front";
  EXPECT_TRUE(log.empty());
  Click(MiddleOf(0), 12);
  EXPECT_EQ(strip.value(), 1) << "nor by a click";
}

// Appending fronted A, B, then C, and value(1) fronted B again; removing B fronts C, the tab
// fronted most recently before it, which is now index 1.
TEST_F(TabStripTest, RemovingTheFrontTabFrontsTheOneBeforeItAndKeepsPagesWithTheirTabs) {
  Append({"A", "B", "C"});
  strip.value(1);
  log.clear();
  strip.removeTab(1);
  EXPECT_EQ(log, (Log{"cancel 1", "removed 1"})) << "no TabChanged";
  EXPECT_EQ(Captions(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(strip.value(), 1) << "C, fronted most recently before B";
  ASSERT_EQ(pages.PanelCount(), 2);
  EXPECT_EQ(&pages.Page(0), pageOf["A"]);
  EXPECT_EQ(&pages.Page(1), pageOf["C"]);
  EXPECT_EQ(pages.Value(), 1);

  // The veto leaves both tabs, and only the cancel question is logged.
  keepTabs = true;
  log.clear();
  strip.removeTab(0);
  EXPECT_EQ(log, (Log{"cancel 0"}));
  EXPECT_EQ(strip.tabCount(), 2);
  keepTabs = false;
  strip.removeTab(0);
  strip.removeTab(0);
  EXPECT_EQ(strip.value(), -1);
  EXPECT_EQ(pages.PanelCount(), 0);
  EXPECT_EQ(pages.Value(), -1);
}

// Removing a tab with tabs after it draws seven frames before removeTab returns, counted by
// CountingStrip; removing the last tab draws once.
TEST_F(TabStripTest, ClosingATabSlidesTheLaterOnesInSevenFramesDrawnAtOnce) {
  Append({"Database", "Orders", "Customers", "Invoices"});
  strip.paints = 0;
  strip.removeTab(1);
  EXPECT_EQ(strip.paints, 7) << "seven synchronous frames";
  UiEvents::Process();
  // captionsInOrder is refreshed so StartOf and MiddleOf measure the remaining tabs.
  captionsInOrder = Captions();
  // Every tab stands where the layout puts it: a click in each selects it.
  for (int i = 0; i < strip.tabCount(); ++i) {
    Click(MiddleOf(i), 12);
    EXPECT_EQ(strip.value(), i);
  }
  strip.paints = 0;
  strip.removeTab(strip.tabCount() - 1);
  EXPECT_EQ(strip.paints, 1) << "nothing follows the last tab: one repaint";
  strip.paints = 0;
  strip.removeTab(0);
  EXPECT_EQ(strip.paints, 7);
  UiEvents::Process();
  captionsInOrder = Captions();
  Click(2, 12);
  EXPECT_EQ(strip.value(), 0) << "the tabs slid to the start";
}

// A press alone selects nothing; a release after a small drag inside the same tab still selects
// it, while a release off the tab does not.
TEST_F(TabStripTest, AClickSelectsOnReleaseOverTheSameTab) {
  Append({"A", "B", "C"});
  UiEvents::Press(strip, MiddleOf(0), 12);
  EXPECT_EQ(strip.value(), 2) << "nothing on the press";
  UiEvents::Drag(strip, MiddleOf(0) + 3, 14);
  UiEvents::Release(strip, MiddleOf(0) + 3, 14);
  EXPECT_EQ(strip.value(), 0);
  EXPECT_EQ(log, (Log{"changed 0"}));
  UiEvents::Press(strip, MiddleOf(1), 12);
  UiEvents::Drag(strip, 550, 20);
  UiEvents::Release(strip, 550, 20);
  EXPECT_EQ(strip.value(), 0) << "released off the tab";
  // Wheel returns false when the strip does not handle the event.
  EXPECT_FALSE(UiEvents::Wheel(strip, 20, 10, 0, -120)) << "the wheel is not taken";
}

// This point lies where A's end overlaps B's start; the tab fronted later is painted on top and
// takes the press.
TEST_F(TabStripTest, WhereTabsOverlapThePressGoesToTheOnePaintedOnTop) {
  Append({"A", "B", "C"});
  const int overlapX = StartOf(1) + kOverlap / 2, y = kThickness - 4;
  Click(overlapX, y);
  EXPECT_EQ(strip.value(), 1) << "B was fronted after A";
  strip.value(0);
  strip.value(2);
  Click(overlapX, y);
  EXPECT_EQ(strip.value(), 0) << "A was fronted after B";
}

// The pointer moves over the box first, so the click starts from the hover look.
TEST_F(TabStripTest, TheCloseBoxClosesOnlyOnAReleaseOverIt) {
  Append({"Database", "Orders", "Customers"});
  auto [bx, by] = CloseBoxOf(1);
  UiEvents::Move(strip, bx, by);
  Click(bx, by);
  EXPECT_EQ(log, (Log{"cancel 1", "removed 1"}));
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Database", "Customers"}));
  captionsInOrder = Captions();
  std::tie(bx, by) = CloseBoxOf(1);
  log.clear();
  // Dragging off and releasing closes nothing; dragging back onto the box before releasing does
  // close it.
  UiEvents::Press(strip, bx, by);
  UiEvents::Drag(strip, bx + 60, by);
  UiEvents::Release(strip, bx + 60, by);
  EXPECT_EQ(strip.tabCount(), 2) << "dragged off before letting go";
  EXPECT_TRUE(log.empty()) << "and nothing selected";
  UiEvents::Press(strip, bx, by);
  UiEvents::Drag(strip, bx + 60, by);
  UiEvents::Drag(strip, bx, by);
  UiEvents::Release(strip, bx, by);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Database"}));
}

TEST_F(TabStripTest, TabsThatDoNotFitAreReachedThroughTheMoreTabsMenu) {
  std::vector<std::string> names;
  for (int i = 1; i <= 9; ++i) names.push_back("Table " + std::to_string(i));
  Append(names);
  std::vector<PopupMenu::Item> shown;
  int menuX = -1, menuY = -1, answer = -1;
  // The responder records the items and the position the menu is shown at, then answers with the
  // chosen item's index, -1 for none.
  PopupMenu::SetResponderForTests([&](const PopupMenu& menu, int x, int y) {
    shown = menu.Items();
    menuX = x;
    menuY = y;
    return answer;
  });
  auto openMenu = [&] {
    shown.clear();
    // The more-tabs button starts 17 from the strip's right end and 2 from its top; the click
    // lands 7 into it each way.
    Click(strip.Width() - 17 + 7, 2 + 7);
    return shown;
  };
  strip.Width(300);
  UiEvents::Process();
  std::vector<PopupMenu::Item> items = openMenu();
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(menuX, 300);
  EXPECT_EQ(menuY, 2);
  const int firstHidden = items.front().tag;
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].tag, firstHidden + int(i)) << "every later tab, in index order";
    EXPECT_EQ(items[i].text, strip.caption(items[i].tag));
    EXPECT_EQ(items[i].checked, items[i].tag == strip.value());
  }
  EXPECT_EQ(items.back().tag, 8);
  // The shown tabs shrank (more fit than at their optimum) but not below 80.
  int fitAtOptimum = 0;
  while (StartOf(fitAtOptimum) + Length(names[size_t(fitAtOptimum)], fitAtOptimum > 0) <= 300) ++fitAtOptimum;
  EXPECT_GT(firstHidden, fitAtOptimum);
  // If every shown tab were 80 long with an overlap of 10, 1 + 220 / 70 = 4 tabs would fit, an
  // upper bound for the first hidden tab.
  EXPECT_LE(firstHidden, 1 + (300 - 80) / (80 - kOverlap));

  log.clear();
  // Answer 0 picks the menu's first item, the first hidden tab, which is then fronted.
  answer = 0;
  openMenu();
  EXPECT_EQ(strip.value(), firstHidden);
  EXPECT_EQ(log, (Log{"changed " + std::to_string(firstHidden)}));
  items = openMenu();
  EXPECT_TRUE(items.front().checked) << "the hidden front tab is listed with its check mark";

  // The window widens first so the 1200-long strip fits inside it.
  window.Resize(1300, 200);
  strip.Width(1200);
  UiEvents::Process();
  EXPECT_TRUE(openMenu().empty()) << "all fit again: no more-tabs button";
}

TEST_F(TabStripTest, TheMoreTabsButtonStartsHidden) {
  Window fresh(600, 100);
  CustomTabPanelTabs unpainted(fresh);
  unpainted.SetBounds(0, 0, 557, 30);
  // The strip is opened but never painted, so no paint has laid out a more-tabs button: a press
  // near its start reaches tab 0.
  fresh.OpenControls();  // opened, never shown or painted
  unpainted.appendTab("Database");
  unpainted.appendTab("Orders");
  int menus = 0;
  PopupMenu::SetResponderForTests([&](const PopupMenu&, int, int) { return ++menus, -1; });
  int changed = -1;
  unpainted.TabChanged = [&](int i) { changed = i; };
  UiEvents::Press(unpainted, 3, 4);
  UiEvents::Release(unpainted, 3, 4);
  EXPECT_EQ(menus, 0) << "the press reaches the tab under it, not an empty menu";
  EXPECT_EQ(changed, 0);
}

TEST_F(TabStripTest, RemovalsWithoutAPaintStayWithinTheTabsThereAre) {
  std::vector<std::string> names;
  for (int i = 1; i <= 9; ++i) names.push_back("Table " + std::to_string(i));
  Append(names);
  strip.Width(300);
  UiEvents::Process();
  std::vector<PopupMenu::Item> shown;
  PopupMenu::SetResponderForTests([&](const PopupMenu& menu, int, int) {
    shown = menu.Items();
    return -1;
  });
  // With the window hidden no paint updates the layout, so the menu is built from what the last
  // paint left while tabs are removed and renamed; every item it lists must still be an existing
  // tab.
  window.Hide();  // nothing paints from here on
  while (strip.tabCount() > 2) strip.removeTab(strip.tabCount() - 1);
  strip.caption(1, "Renamed");  // lays out with what the last paint left
  UiEvents::Press(strip, strip.Width() - 10, 9);
  UiEvents::Release(strip, strip.Width() - 10, 9);
  ASSERT_FALSE(shown.empty()) << "the button the last paint showed still lists a tab";
  for (const PopupMenu::Item& item : shown) EXPECT_LT(item.tag, strip.tabCount());
  window.Show();
  UiEvents::Process();
  captionsInOrder = Captions();
  Click(MiddleOf(0), 12);
  EXPECT_EQ(strip.value(), 0);
  Click(StartOf(1) + 20, 12);
  EXPECT_EQ(strip.value(), 1);
}

TEST_F(TabStripTest, ClearRemovesThePagesToo) {
  Append({"A", "B", "C"});
  // clear removes every page with its tab and raises no events; the next append starts again at
  // index 0.
  strip.clear();
  EXPECT_EQ(strip.tabCount(), 0);
  EXPECT_EQ(pages.PanelCount(), 0);
  EXPECT_TRUE(log.empty()) << "raises nothing";
  strip.appendTab("Again");
  EXPECT_EQ(log, (Log{"added 0 showing 0", "changed 0"}));
  EXPECT_EQ(pages.PanelCount(), 1);
}

TEST_F(TabStripTest, TheMenuOutlivingTheStripTouchesNothing) {
  auto owned = std::make_unique<CustomTabPanelTabs>(window);
  owned->SetBounds(0, 40, 300, 30);
  window.OpenControls();
  for (int i = 1; i <= 9; ++i) owned->appendTab("Table " + std::to_string(i), true);
  UiEvents::Process();
  int changed = 0;
  owned->TabChanged = [&](int) { ++changed; };
  CustomTabPanelTabs* raw = owned.get();
  // The responder destroys the strip while its menu is open; raw keeps the pointer only to send
  // the press, and no TabChanged follows the menu's answer.
  PopupMenu::SetResponderForTests([&](const PopupMenu&, int, int) {
    owned.reset();  // the window closed the strip while the menu was open
    return 0;
  });
  UiEvents::Press(*raw, 300 - 10, 9);
  EXPECT_EQ(owned, nullptr);
  EXPECT_EQ(changed, 0);
  UiEvents::Process();
}

TEST(TabStripFacings, EveryFacingLaysOutSelectsAndSlidesAlongItsOwnAxis) {
  // Facing 1 lays tabs along x; facings 2 and 3 lay them along y, so lengths are measured down the
  // strip.
  for (int facing : {1, 2, 3}) {
    Window window(500, 500);
    CountingStrip strip(window);
    strip.Facing(facing);
    const bool alongX = facing == 1;
    if (alongX)
      strip.SetBounds(0, 0, 450, 30);
    else
      strip.SetBounds(0, 0, 30, 450);
    window.Show();
    UiEvents::Process();
    EXPECT_EQ(alongX ? strip.Height() : strip.Width(), 30) << "facing " << facing;
    for (const char* c : {"Orders", "Customers", "Invoices"}) strip.appendTab(c, table16(), true, "Table");
    UiEvents::Process();
    // The middle of tab i along the strip, and a point across it inside the tab.
    auto middle = [&](int i) {
      int at = 0;
      for (int k = 0; k < i; ++k) at += Length(strip.caption(k), true) - kOverlap;
      // 40 past a tab's start stays clear of its close box, which facing 3 places at the top end.
      return at + 40;  // clear of the close box, which facing 3 puts at the top end
    };
    auto click = [&](int along) {
      // Facings 1 and 2 press 8 from the strip's far side and facing 3 presses 8 from its near
      // side, each inside the tab's depth.
      const int across = facing == 1 ? 30 - 8 : facing == 2 ? 30 - 8 : 8;
      UiEvents::Press(strip, alongX ? along : across, alongX ? across : along);
      UiEvents::Release(strip, alongX ? along : across, alongX ? across : along);
    };
    click(middle(0));
    EXPECT_EQ(strip.value(), 0) << "facing " << facing;
    click(middle(1));
    EXPECT_EQ(strip.value(), 1) << "facing " << facing;
    strip.paints = 0;
    strip.removeTab(0);
    EXPECT_EQ(strip.paints, 7) << "facing " << facing;
    UiEvents::Process();
    click(middle(1));
    EXPECT_EQ(strip.value(), 1) << "facing " << facing << ": the tabs slid to the start";
  }
}
