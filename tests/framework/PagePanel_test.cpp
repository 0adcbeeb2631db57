// The page panel: pages added and removed by index, the shown page, and what happens to the
// controls on a page that goes.
#include <QWidget>
#include <gtest/gtest.h>

#include "framework/ContainerControl.h"
#include "framework/Exceptions.h"
#include "framework/PagePanel.h"
#include "framework/Window.h"
#include "support/UiEvents.h"

// Pages are counted from 0, and Value is the index of the shown page, or -1 while there are none.
// Page throws on a bad index.
TEST(PagePanel, PagesAreAddedRemovedAndShownByIndex) {
  Window window(400, 300);
  PagePanel panel(window);
  panel.SetBounds(10, 20, 300, 200);
  window.Show();
  EXPECT_EQ(panel.PanelCount(), 0);
  EXPECT_EQ(panel.Value(), -1);
  EXPECT_THROW(panel.Page(0), OutOfBoundsException);
  for (int i = 0; i < 3; ++i) panel.Append();
  EXPECT_EQ(panel.PanelCount(), 3);
  EXPECT_EQ(panel.Value(), 0) << "the first page shows until told otherwise";
  ContainerControl* third = &panel.Page(2);
  panel.Value(2);
  EXPECT_EQ(panel.Value(), 2);
  // Value(7) is past the three pages, so it is ignored and page 2 stays shown.
  panel.Value(7);
  EXPECT_EQ(panel.Value(), 2) << "out of range changes nothing";
  EXPECT_TRUE(third->NativeWidget()->isVisible());
  EXPECT_FALSE(panel.Page(0).NativeWidget()->isVisible());
  // After removing index 1, the old page 2 becomes page 1 and is still the same object, so the
  // pointer taken earlier still matches.
  panel.Remove(1);
  EXPECT_EQ(panel.PanelCount(), 2);
  EXPECT_EQ(&panel.Page(1), third) << "later pages move down by one";
  // Remove with a bad index does nothing, unlike Page, which throws. Removing the last two pages
  // brings Value back to -1.
  panel.Remove(5);
  EXPECT_EQ(panel.PanelCount(), 2);
  panel.Remove(0);
  panel.Remove(0);
  EXPECT_EQ(panel.Value(), -1);
}

// A page takes the panel's size: 300 wide, then 350 after the panel's width changes, and 200 high
// throughout.
TEST(PagePanel, PagesFollowThePanelAndTheirControlsOutliveARemovedPage) {
  Window window(400, 300);
  PagePanel panel(window);
  panel.SetBounds(0, 0, 300, 200);
  panel.Append();
  EXPECT_EQ(panel.Page(0).Width(), 300);
  panel.Width(350);
  EXPECT_EQ(panel.Page(0).Width(), 350);
  EXPECT_EQ(panel.Page(0).Height(), 200);
  // The screen is held by a unique_ptr so it can outlive its page: removing the page clears the
  // screen's parent without destroying it. It is destroyed afterwards, and pending events are
  // processed after that.
  auto screen = std::make_unique<ContainerControl>(ControlHost(panel.Page(0)));
  screen->SetBounds(0, 0, 350, 200);
  EXPECT_EQ(screen->Parent(), &panel.Page(0));
  panel.Remove(0);
  EXPECT_EQ(screen->Parent(), nullptr) << "the screen stays, shown nowhere";
  screen.reset();
  UiEvents::Process();
}

TEST(PagePanel, ControlsOnAPageFollowThePanelInAShownWindow) {
  // The stack resizes its pages itself once shown; the controls locked on a page follow all the same.
  Window window(400, 300);
  PagePanel panel(window);
  panel.SetBounds(0, 0, 300, 200);
  panel.LockRight(true);
  panel.LockBottom(true);
  panel.Append();
  ContainerControl screen{ControlHost(panel.Page(0))};
  screen.SetBounds(0, 0, 300, 200);
  screen.LockRight(true);
  screen.LockBottom(true);
  window.Show();
  // The window grows by 100 by 150. The panel, locked right and bottom, goes from 300 by 200 to
  // 400 by 350. The page takes the panel's width, and the screen locked on the page follows to 400
  // by 350.
  window.Resize(500, 450);
  UiEvents::Process();
  EXPECT_EQ(panel.Page(0).Width(), 400);
  EXPECT_EQ(screen.Width(), 400);
  EXPECT_EQ(screen.Height(), 350);
}
