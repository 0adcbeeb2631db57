// The schema tree under real mouse, key and wheel events: clicks, double clicks, disclosure
// clicks, contextual clicks, arrow keys, the wheel and the scroll bar, and which rows can be hit.
#include "controls/SourceListFixture.h"

#include "framework/Clock.h"
#include "framework/System.h"

namespace {

class SourceListInputTest : public SourceListFixture {
protected:
  void AtTick(int64_t tick) { Clock::SetTestMicroseconds(double(tick) * 1e6 / 60); }
  bool Key(int qtKey) { return UiEvents::Key(list, qtKey); }
};

TEST_F(SourceListInputTest, AClickSelectsAnItemWithTheEventsTheWindowCountsOn) {
  Build(3, 2);
  Click(*tableItems[0]);
  EXPECT_EQ(Log(), "selected t1");
  EXPECT_EQ(list.selectedRow, tableItems[0]);

  // Another item: the old one is deselected first, then the new one reported once.
  Click(*viewItems[1]);
  EXPECT_EQ(Log(), "selected t1 (off); selected v2");
  EXPECT_FALSE(tableItems[0]->selected());
  EXPECT_EQ(list.selectedRow, viewItems[1]);

  // The item that is already selected: one event, from the release.
  Click(*viewItems[1]);
  EXPECT_EQ(Log(), "selected v2");
}

TEST_F(SourceListInputTest, APressReleasedOverAnotherRowOrOnATitleSelectsNothing) {
  Build(3, 0);
  UiEvents::Press(list, 100, tableItems[0]->rowTop + 10);
  UiEvents::Drag(list, 100, tableItems[2]->rowTop + 10);
  UiEvents::Release(list, 100, tableItems[2]->rowTop + 10);
  Click(*tables, 100);
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(list.selectedRow, nullptr);
}

TEST_F(SourceListInputTest, TheWholeRowIsClickableFromItsTopPixel) {
  Build(3, 0);
  // rowTop is the first line of the row; the line below its last belongs to the next row.
  ClickAt(100, tableItems[1]->rowTop);
  EXPECT_EQ(Log(), "selected t2");
  ClickAt(100, tableItems[1]->rowTop + 19);
  EXPECT_EQ(Log(), "selected t2");
  ClickAt(100, tableItems[1]->rowTop + 20);
  EXPECT_EQ(Log(), "selected t2 (off); selected t3");
}

TEST_F(SourceListInputTest, RowsThatWereNotPaintedAreNeverHit) {
  Build(3, 2);
  // Collapsing TABLES through its triangle hides its items; nothing is selected on the way.
  ClickAt(15, tables->rowTop + 10);
  Paint();
  EXPECT_FALSE(tables->expanded());
  EXPECT_EQ(Log(), "");
  for (const auto& item : tableItems) EXPECT_FALSE(item->painted);
  // Nowhere in the list, the top line included, does a click reach a hidden item.
  for (int y = 0; y < 200; ++y) {
    ClickAt(100, y);
    for (const auto& line : log) ASSERT_EQ(line.find("selected t"), std::string::npos) << "y " << y;
  }
  // VIEWS moved up: its items are the third and fourth rows.
  EXPECT_EQ(views->rowTop, 20);
  EXPECT_EQ(viewItems[1]->rowTop, 60);
}

TEST_F(SourceListInputTest, APaintedRowWhoseTopIsMinusOneIsStillClickable) {
  Build(20, 0);
  bar.Value(21);  // the first item's top then lies one pixel above the list
  Paint();
  ASSERT_EQ(tableItems[0]->rowTop, -1);
  ASSERT_TRUE(tableItems[0]->painted);
  ClickAt(100, 5);
  EXPECT_EQ(Log(), "selected t1");
}

TEST_F(SourceListInputTest, DisclosureClicksToggleTitlesAndFoldersWithoutSelecting) {
  Build(2, 0);
  auto folder = std::make_shared<SourceListFolder>(&list, "archive", nullptr, 0);
  folder->AddItem("old one", nullptr, 0);
  list.AddFolder(folder);
  Paint();
  int rows = 1 + 2 + 1 + 1;  // TABLES, two items, VIEWS, the folder
  ASSERT_EQ(folder->rowTop, 80);
  ClickAt(15, folder->rowTop + 10);  // a level-1 folder's triangle spans x 9 to 17
  Paint();
  EXPECT_TRUE(folder->expanded());
  EXPECT_TRUE(folder->Child(0)->painted);
  EXPECT_EQ(folder->Child(0)->rowTop, rows * 20);
  // The same press on the title's text does not toggle it.
  ClickAt(60, tables->rowTop + 10);
  Paint();
  EXPECT_TRUE(tables->expanded());
  ClickAt(15, tables->rowTop + 10);
  Paint();
  EXPECT_FALSE(tables->expanded());
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(list.selectedRow, nullptr);
}

TEST_F(SourceListInputTest, DoubleClicksUseTheSystemInterval) {
  Build(3, 0);
  int interval = System::DoubleClickTicks();
  ASSERT_GT(interval, 1);
  int y1 = tableItems[0]->rowTop + 10, y2 = tableItems[1]->rowTop + 10;
  AtTick(1000);
  UiEvents::Click(list, 100, y1);
  AtTick(1000 + interval - 1);
  UiEvents::Click(list, 100, y1);
  EXPECT_EQ(Log(), "selected t1; double t1; selected t1");
  // A third press right after starts a new pair.
  UiEvents::Click(list, 100, y1);
  EXPECT_EQ(Log(), "selected t1");
  // A full interval later is a new single press.
  AtTick(5000);
  UiEvents::Click(list, 100, y1);
  AtTick(5000 + interval);
  UiEvents::Click(list, 100, y1);
  EXPECT_EQ(Log(), "selected t1; selected t1");
  // Two quick presses on different rows are two single clicks.
  AtTick(9000);
  UiEvents::Click(list, 100, y1);
  UiEvents::Click(list, 100, y2);
  EXPECT_EQ(Log(), "selected t1; selected t1 (off); selected t2");
}

TEST_F(SourceListInputTest, AContextualClickOnlyReportsTheRow) {
  Build(2, 0);
  Click(*tableItems[0]);
  Log();
  UiEvents::Press(list, 100, tableItems[1]->rowTop + 10, Qt::RightButton);
  UiEvents::Release(list, 100, tableItems[1]->rowTop + 10, Qt::RightButton);
  UiEvents::Press(list, 100, tables->rowTop + 10, Qt::RightButton);
  UiEvents::Press(list, 100, 150, Qt::RightButton);
  EXPECT_EQ(Log(), "context t2; context TABLES; context none");
  EXPECT_TRUE(tableItems[0]->selected());
  EXPECT_FALSE(tableItems[1]->selected());
}

TEST_F(SourceListInputTest, UpAndDownMoveThroughShownRowsAndStopAtTitles) {
  Build(3, 2);
  EXPECT_TRUE(Key(Qt::Key_Down)) << "with nothing selected the key is still taken";
  EXPECT_EQ(Log(), "");
  Click(*tableItems[0]);
  Log();
  EXPECT_TRUE(Key(Qt::Key_Down));
  Paint();
  EXPECT_EQ(Log(), "selected t1 (off); selected t2");
  Key(Qt::Key_Down);
  Paint();
  Log();
  // The last item of TABLES: VIEWS lies below, and the selection does not cross it.
  EXPECT_TRUE(Key(Qt::Key_Down));
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(list.selectedRow, tableItems[2]);
  Key(Qt::Key_Up);
  Paint();
  Key(Qt::Key_Up);
  Paint();
  EXPECT_TRUE(tableItems[0]->selected());
  Log();
  EXPECT_TRUE(Key(Qt::Key_Up));
  EXPECT_EQ(Log(), "");
  // The last row of the list.
  Click(*viewItems[1]);
  Log();
  EXPECT_TRUE(Key(Qt::Key_Down));
  EXPECT_EQ(Log(), "");
}

TEST_F(SourceListInputTest, ArrowsPassOverDividersAndHiddenRows) {
  list.AddItem("first", nullptr, 1);
  list.AddDivider();
  auto folder = std::make_shared<SourceListFolder>(&list, "group", nullptr, 0);
  folder->AddItem("inside", nullptr, 0);
  list.AddFolder(folder);
  list.AddItem("last", nullptr, 2);
  Show();
  auto first = std::dynamic_pointer_cast<SourceListItem>(list.Item(0));
  auto last = std::dynamic_pointer_cast<SourceListItem>(list.Item(3));
  Click(*first);
  Log();
  Key(Qt::Key_Down);
  Paint();
  EXPECT_EQ(Log(), "selected First (off); folder Group");
  EXPECT_EQ(list.selectedRow, folder);
  // The folder is collapsed: its item is passed over.
  Key(Qt::Key_Down);
  Paint();
  EXPECT_EQ(Log(), "selected Last");
  Key(Qt::Key_Up);
  Paint();
  Key(Qt::Key_Up);
  Paint();
  EXPECT_EQ(Log(), "selected Last (off); folder Group; selected First");
}

TEST_F(SourceListInputTest, LeftAndRightCollapseAndExpandTheSelectedFolderOnly) {
  Build(1, 0);
  auto folder = std::make_shared<SourceListFolder>(&list, "group", nullptr, 0);
  folder->AddItem("inside", nullptr, 0);
  list.AddFolder(folder);
  Paint();
  Click(*tableItems[0]);
  EXPECT_TRUE(Key(Qt::Key_Left)) << "an item: nothing happens, the key is taken";
  EXPECT_TRUE(tables->expanded());
  Click(*folder);
  EXPECT_TRUE(Key(Qt::Key_Right));
  EXPECT_TRUE(folder->expanded());
  EXPECT_TRUE(Key(Qt::Key_Right));
  EXPECT_TRUE(folder->expanded());
  EXPECT_TRUE(Key(Qt::Key_Left));
  EXPECT_FALSE(folder->expanded());
}

TEST_F(SourceListInputTest, OtherKeysGoToTheOwner) {
  Build(1, 0);
  EXPECT_FALSE(Key(Qt::Key_A)) << "unhandled by the owner";
  std::string seen;
  list.KeyDown = [&](const std::string& key) {
    seen = key;
    return true;
  };
  EXPECT_TRUE(UiEvents::Key(list, Qt::Key_B, {}, "b"));
  EXPECT_EQ(seen, "b");
}

TEST_F(SourceListInputTest, TheScrollBarShowsWhileRowsOverflowAndTheTreeNarrows) {
  Build(5, 0);  // 6 rows of 20 in 200 pixels
  EXPECT_FALSE(bar.Visible());
  EXPECT_EQ(list.Width(), 204);
  EXPECT_EQ(bar.Left(), 203);
  EXPECT_EQ(bar.Top(), 1);
  EXPECT_EQ(bar.Height(), 198);
  for (int i = 6; i <= 8; ++i) tableItems.push_back(tables->AddItem("t" + std::to_string(i), nullptr, i));
  Paint();  // 10 rows: exactly as tall as the list
  EXPECT_FALSE(bar.Visible());
  tables->AddItem("t9", nullptr, 9);
  Paint();
  Paint();  // painting again narrows only once
  EXPECT_TRUE(bar.Visible());
  EXPECT_EQ(list.Width(), 204 - 16);
  EXPECT_EQ(bar.Left(), 204 - 16 - 1);
  EXPECT_EQ(bar.Maximum(), 20);
  EXPECT_EQ(bar.LineStep(), 20);
  EXPECT_EQ(bar.PageStep(), 200);
  bar.Value(20);
  Paint();
  EXPECT_EQ(list.scrollY(), 20);
  EXPECT_EQ(tables->rowTop, -20);
  // Collapsing so the rest fits hides the bar, resets the offset and gives the width back.
  bar.Value(0);
  Paint();
  ClickAt(15, tables->rowTop + 10);
  Paint();
  Paint();
  EXPECT_FALSE(tables->expanded());
  EXPECT_FALSE(bar.Visible());
  EXPECT_EQ(list.Width(), 204);
  EXPECT_EQ(list.scrollY(), 0);
}

TEST_F(SourceListInputTest, TheWheelScrollsByRows) {
  Build(30, 0);
  EXPECT_FALSE(UiEvents::Wheel(list, 50, 50, 0, -3 * 120)) << "the wheel is never taken";
  EXPECT_EQ(bar.Value(), 60);
  Paint();
  EXPECT_EQ(tableItems[0]->rowTop, 20 - 60);
  UiEvents::Wheel(list, 50, 50, 0, 120);
  EXPECT_EQ(bar.Value(), 40);
  UiEvents::Wheel(list, 50, 50, 0, 50 * 120);
  EXPECT_EQ(bar.Value(), 0) << "kept in range by the bar";
}

TEST_F(SourceListInputTest, SelectingScrollsTheRowIntoViewFromItsPlaceInTheRows) {
  Build(30, 0);
  // Selected by the owner right after a rebuild, before any paint has placed the rows.
  list.RemoveAllRows();
  auto title = std::make_shared<SourceListTitle>(&list, "TABLES", true);
  std::vector<std::shared_ptr<SourceListItem>> rows;
  for (int i = 1; i <= 40; ++i) rows.push_back(title->AddItem("n" + std::to_string(i), nullptr, i));
  title->expanded(true);
  list.AddTitle(title);
  rows[19]->selected(true);  // content top 400: its bottom edge comes to the list's bottom edge
  EXPECT_EQ(list.scrollY(), 420 - 200);
  Paint();
  EXPECT_EQ(rows[19]->rowTop, 180);
  rows[4]->selected(true);  // above the view: its top comes to the top edge
  EXPECT_EQ(list.scrollY(), 100);
  // A row inside a collapsed title does not move the list.
  title->expanded(false);
  rows[30]->selected(true);
  EXPECT_EQ(list.scrollY(), 100);
}

TEST_F(SourceListInputTest, ArrowsScrollTheListToRowsBelowTheView) {
  Build(30, 0);
  Click(*tableItems[8]);  // the last whole row in view
  Log();
  Key(Qt::Key_Down);
  Paint();
  EXPECT_EQ(Log(), "selected t9 (off); selected t10");
  EXPECT_EQ(list.scrollY(), 20);
  EXPECT_EQ(tableItems[9]->rowTop, 180);
}

}  // namespace
