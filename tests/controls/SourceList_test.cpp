// The schema tree as a whole: building and removing top-level rows, the appearance properties
// and their defaults, opening (row height, events, adopting the scroll bar), deselection, and
// selectedRow, which never outlives its row's selection or its row.
#include "controls/SourceListFixture.h"

#include "framework/Graphics.h"
#include "framework/Picture.h"

namespace {

class SourceListTest : public SourceListFixture {
protected:
  // Joins the text of each top-level row in list order, each followed by ";"; a row that is
  // neither a SourceListItem nor a SourceListTitle adds nothing, and children of a title are never
  // visited.
  std::string Texts() {
    std::string all;
    for (int i = 0; i < list.ListCount(); ++i) {
      auto row = list.Item(i);
      if (auto* item = dynamic_cast<SourceListItem*>(row.get())) all += item->text() + ";";
      if (auto* title = dynamic_cast<SourceListTitle*>(row.get())) all += title->text() + ";";
    }
    return all;
  }
};

// Checks placement by index: 0 puts a row first, ListCount() appends, a negative index puts a
// title first, and ListCount() - 1 puts it just before the current last row.
TEST_F(SourceListTest, TopLevelRowsAreAddedInsertedAndRemoved) {
  list.AddItem("new orders", nullptr, 1);
  list.InsertItem(0, "old orders", nullptr, 2);
  list.InsertItem(list.ListCount(), "last orders", nullptr, 3);
  // The appended rows are compared as their text() returns them, which is not always the text
  // passed in.
  EXPECT_EQ(Texts(), "old orders;New Orders;Last Orders;");
  list.InsertTitle(-5, std::make_shared<SourceListTitle>(&list, "first", false));
  list.InsertTitle(list.ListCount(), std::make_shared<SourceListTitle>(&list, "end", false));
  // With six rows, index ListCount() - 1 places "before end" ahead of "end", so "end" stays last.
  list.InsertTitle(list.ListCount() - 1, std::make_shared<SourceListTitle>(&list, "before end", false));
  EXPECT_EQ(Texts(), "first;old orders;New Orders;Last Orders;before end;end;");
  // Out-of-range reads on either side give nullptr rather than a row.
  EXPECT_EQ(list.Item(-1), nullptr);
  EXPECT_EQ(list.Item(list.ListCount()), nullptr);
  // Out-of-range removals are ignored, so the count stays at 6 before the last row is removed.
  list.RemoveRow(list.ListCount());
  list.RemoveRow(-1);
  EXPECT_EQ(list.ListCount(), 6);
  list.RemoveRow(list.ListCount() - 1);
  EXPECT_EQ(Texts(), "first;old orders;New Orders;Last Orders;before end;");
  auto title = std::make_shared<SourceListTitle>(&list, "T", true);
  for (const char* name : {"a", "b", "c"}) title->AddItem(name, nullptr, 0);
  // The title and its three children are built before the reset, so RemoveAllRows does not touch
  // them.
  list.RemoveAllRows();
  list.AddTitle(title);
  EXPECT_EQ(list.ListCount(), 1) << "children are not counted";
}

// Each colour reads as its fallback both before any set and while the stored colour is pure black;
// RGB(0, 0, 1), one unit of blue away from black, is returned as set.
TEST_F(SourceListTest, ColoursReadTheirDefaultWhileBlack) {
  struct Case {
    // Getter and setter share one name, told apart by the member-pointer types.
    Color (SourceList::*get)() const;
    void (SourceList::*set)(Color);
    // The colour expected while black is stored, as 0xRRGGBB.
    uint32_t fallback;
  } cases[] = {
      {&SourceList::BackgroundColor, &SourceList::BackgroundColor, 0xE6EDF5},
      {&SourceList::BackgroundColorDisabled, &SourceList::BackgroundColorDisabled, 0xE8E8E8},
      {&SourceList::selectionGradientStart, &SourceList::selectionGradientStart, 0x6993CD},
      {&SourceList::selectionGradientFinish, &SourceList::selectionGradientFinish, 0x2755A0},
      {&SourceList::selectionGradientStartDisabled, &SourceList::selectionGradientStartDisabled, 0xB5B5B5},
      {&SourceList::selectionGradientFinishDisabled, &SourceList::selectionGradientFinishDisabled, 0x8A8A8A},
  };
  for (const Case& c : cases) {
    EXPECT_EQ((list.*c.get)().ToRGB(), c.fallback);
    (list.*c.set)(RGB(0, 0, 0));
    EXPECT_EQ((list.*c.get)().ToRGB(), c.fallback);
    (list.*c.set)(RGB(0, 0, 1));
    EXPECT_EQ((list.*c.get)().ToRGB(), 0x000001u);
  }
}

// With a row height of 20 the icon is still 16 pixels wide: a black one-pixel frame, white just
// inside it, and a drawn mark in the 12 by 12 square from 2 to 13.
TEST_F(SourceListTest, ThePlaceholderIconIsAFramedQuestionMark) {
  list.RowHeight(20);
  auto a = list.defaultItemIcon();
  auto b = list.defaultItemIcon();
  // Each call makes a new picture, so the two pointers differ.
  EXPECT_NE(a, b);
  ASSERT_EQ(a->Width(), 16);
  Graphics& g = a->Graphics();
  EXPECT_EQ(g.Pixel(0, 0).ToRGB(), 0x000000u);
  EXPECT_EQ(g.Pixel(15, 15).ToRGB(), 0x000000u);
  EXPECT_EQ(g.Pixel(1, 1).ToRGB(), 0xFFFFFFu);
  int dark = 0;
  // Counts the non-white pixels inside the frame's white margin; more than 8 is taken as the mark.
  for (int x = 2; x < 14; ++x)
    for (int y = 2; y < 14; ++y) dark += g.Pixel(x, y).ToRGB() != 0xFFFFFFu;
  EXPECT_GT(dark, 8) << "the question mark";
  auto stored = std::make_shared<Picture>(4, 4);
  // A folder icon that was set is returned as that same picture on every read, unlike the item
  // icon.
  list.defaultFolderIcon(stored);
  EXPECT_EQ(list.defaultFolderIcon(), stored);
  EXPECT_EQ(list.defaultFolderIcon(), stored);
}

// Initialise runs before Open and sees a row height of 0; the 30 it sets is still in place when
// Open runs, so the default of 22 only reaches the list that had none.
TEST_F(SourceListTest, OpeningGivesADefaultRowHeightAndRaisesItsEventsInOrder) {
  std::vector<int> seen;
  Window w(300, 300);
  SourceList fresh(w), preset(w), fromInitialise(w);
  preset.RowHeight(18);
  fromInitialise.Initialise = [&] {
    seen.push_back(fromInitialise.RowHeight());
    fromInitialise.RowHeight(30);
  };
  fromInitialise.Open = [&] { seen.push_back(fromInitialise.RowHeight()); };
  w.Show();
  EXPECT_EQ(fresh.RowHeight(), 22);
  EXPECT_EQ(preset.RowHeight(), 18);
  EXPECT_EQ(seen, (std::vector<int>{0, 30}));
  EXPECT_TRUE(fresh.AcceptFocus());
  // No scroll bar has been made for this list, so it has none.
  EXPECT_EQ(fresh.Scroller, nullptr);
  EXPECT_FALSE(UiEvents::Wheel(fresh, 5, 5, 0, 120)) << "no scroll bar: the wheel does nothing";
  EXPECT_EQ(fresh.scrollY(), 0);
}

// The tree is 10,20 204x460; the adopted bar sits one pixel inside its right edge (10 + 204 - 1 =
// 213), one pixel below its top (21) and is 2 shorter (458). It copies the bottom lock and starts
// hidden.
TEST_F(SourceListTest, TheTreeAdoptsTheFirstScrollBarMadeForIt) {
  Window w(300, 300);
  SourceListScroller early(w, nullptr);  // a plain scroll bar is never adopted
  SourceList tree(w);
  SourceListScroller first(w, &tree);
  SourceListScroller second(w, &tree);
  tree.SetBounds(10, 20, 204, 460);
  tree.LockBottom(true);
  // Explicit bounds on the second bar show that it keeps them, since it is not adopted.
  second.SetBounds(158, 20, 16, 420);
  w.Show();
  EXPECT_EQ(tree.Scroller, &first);
  EXPECT_EQ(first.target(), &tree);
  EXPECT_EQ(first.Left(), 10 + 204 - 1);
  EXPECT_EQ(first.Top(), 21);
  EXPECT_EQ(first.Height(), 458);
  EXPECT_TRUE(first.LockBottom());
  EXPECT_FALSE(first.Visible());
  EXPECT_EQ(second.Height(), 420) << "only the first is placed";
}

// Inside ItemSelected the list reports refreshing, and that flag is off again once DeselectAll
// returns.
TEST_F(SourceListTest, DeselectAllReportsEachItemAndClearsSelectedRow) {
  Build(2, 1);
  viewItems[0]->selected(true);
  EXPECT_EQ(Log(), "selected v1");
  EXPECT_EQ(list.selectedRow, viewItems[0]);
  bool refreshingInside = false;
  // Records the refreshing flag at the moment the deselection event is raised.
  list.ItemSelected = [&](const std::shared_ptr<SourceListItem>&) { refreshingInside = list.refreshing; };
  list.DeselectAll();
  EXPECT_TRUE(refreshingInside);
  EXPECT_FALSE(list.refreshing);
  EXPECT_FALSE(viewItems[0]->selected());
  EXPECT_EQ(list.selectedRow, nullptr) << "the window must not act on a row that is no longer selected";
  refreshingInside = false;
  list.DeselectAll();
  EXPECT_FALSE(refreshingInside) << "nothing selected: no event";
}

// Repeating the current state logs nothing; moving the selection logs the old row's deselection
// before the new row's selection.
TEST_F(SourceListTest, SettingTheSameSelectionAgainDoesNothing) {
  Build(2, 0);
  tableItems[0]->selected(true);
  Log();
  tableItems[0]->selected(true);
  tableItems[1]->selected(false);
  EXPECT_EQ(Log(), "");
  tableItems[1]->selected(true);
  EXPECT_EQ(Log(), "selected t1 (off); selected t2");
  tableItems[1]->selected(false);
  EXPECT_EQ(Log(), "selected t2 (off)");
  EXPECT_EQ(list.selectedRow, nullptr);
}

// The first RemoveRow(0) takes a row other than the selected one and leaves selectedRow alone; the
// second takes the selected row's title.
TEST_F(SourceListTest, RemovingTheSelectedRowClearsSelectedRow) {
  Build(2, 2);
  Click(*viewItems[0]);
  list.RemoveRow(0);
  EXPECT_EQ(list.selectedRow, viewItems[0]) << "another row went";
  list.RemoveRow(0);
  EXPECT_EQ(list.selectedRow, nullptr) << "its title went";
  // Builds rows again so that RemoveAllRows is tested with a table item selected.
  Build(1, 0);
  Click(*tableItems.back());
  list.RemoveAllRows();
  EXPECT_EQ(list.selectedRow, nullptr);
  // After a reload the arrow keys start from nothing.
  EXPECT_TRUE(UiEvents::Key(list, Qt::Key_Down));
  // The key is handled but selects nothing when no row was selected.
  EXPECT_EQ(list.selectedRow, nullptr);
}

}  // namespace
