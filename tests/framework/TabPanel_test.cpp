// The tab panel (pages in the panel's coordinates, one shown at a time, tabs enabled one by one) and
// the pop-up menu control (adding items chooses none).
#include <QTabBar>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "framework/Label.h"
#include "framework/PopupMenuControl.h"
#include "framework/TabPanel.h"
#include "framework/Window.h"
#include "support/UiEvents.h"

namespace {

QTabBar* Bar(TabPanel& panel) { return static_cast<QTabWidget*>(panel.NativeWidget())->tabBar(); }

void ClickTab(TabPanel& panel, int index) {
  QRect r = Bar(panel)->tabRect(index);
  UiEvents::Click(Bar(panel), r.center().x(), r.center().y());
}

TEST(TabPanel, PagesKeepThePanelsCoordinatesAndOnlyTheFrontOneShows) {
  Window window(300, 200);
  TabPanel panel(window, "One\rTwo\rThree");
  panel.SetBounds(0, 0, 300, 200);
  panel.LockRight(true);
  panel.LockBottom(true);
  Label first(panel.Page(0), "first");
  first.SetBounds(10, 40, 280, 150);
  first.LockRight(true);
  first.LockBottom(true);
  Label second(panel.Page(1), "second");
  second.SetBounds(10, 40, 100, 20);
  int changes = 0;
  panel.Change = [&] { ++changes; };
  window.Show();
  UiEvents::Process();

  ASSERT_EQ(panel.PanelCount(), 3);
  EXPECT_EQ(panel.Caption(2), "Three");
  EXPECT_EQ(panel.Caption(3), "");
  EXPECT_EQ(panel.Value(), 0);
  EXPECT_EQ(first.NativeWidget()->mapTo(panel.NativeWidget(), QPoint(0, 0)), QPoint(10, 40));
  EXPECT_TRUE(first.NativeWidget()->isVisible());
  EXPECT_FALSE(second.NativeWidget()->isVisible());
  // The tab bar stays clickable above the pages.
  EXPECT_EQ(panel.NativeWidget()->childAt(Bar(panel)->tabRect(1).center()), Bar(panel));

  ClickTab(panel, 1);
  EXPECT_EQ(panel.Value(), 1);
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(first.NativeWidget()->isVisible());
  EXPECT_TRUE(second.NativeWidget()->isVisible());

  // A disabled tab does not come to the front by a click; the others still do.
  panel.TabEnabled(2, false);
  EXPECT_FALSE(panel.TabEnabled(2));
  EXPECT_FALSE(panel.TabEnabled(7));
  ClickTab(panel, 2);
  EXPECT_EQ(panel.Value(), 1);
  panel.Value(0);
  EXPECT_EQ(changes, 2);
  panel.Value(9);
  EXPECT_EQ(panel.Value(), 0);

  // Resizing the window stretches the page's locked controls with the panel.
  window.Resize(400, 260);
  UiEvents::Process();
  EXPECT_EQ(first.Width(), 380);
  EXPECT_EQ(first.Height(), 210);
}

TEST(PopupMenuControl, AddingItemsChoosesNoneAndTheChoiceReadsAsText) {
  Window window(200, 60);
  PopupMenuControl menu(window);
  int changes = 0;
  menu.Change = [&] { ++changes; };
  window.Show();
  menu.AddRow("Name");
  menu.AddRow("City");
  EXPECT_EQ(menu.ListCount(), 2);
  EXPECT_EQ(menu.ListIndex(), -1);
  EXPECT_EQ(menu.Text(), "");
  EXPECT_EQ(changes, 0);
  menu.ListIndex(1);
  EXPECT_EQ(menu.Text(), "City");
  EXPECT_EQ(menu.List(0), "Name");
  EXPECT_EQ(changes, 1);
  menu.AddRow("Qty");
  EXPECT_EQ(menu.Text(), "City");
  menu.ListIndex(5);
  EXPECT_EQ(menu.ListIndex(), -1);
  menu.ListIndex(0);
  menu.DeleteAllRows();
  EXPECT_EQ(menu.ListCount(), 0);
  EXPECT_EQ(menu.Text(), "");
}

}  // namespace
