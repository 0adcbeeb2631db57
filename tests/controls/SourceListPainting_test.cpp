// The schema tree's look, read back pixel by pixel: background and frame, the selection gradient,
// disclosure triangles, icons, badges, row texts (one line unless the list opts in), and the
// records every paint leaves on the rows. Painting lets nothing else run in the middle.
#include "controls/SourceListFixture.h"

#include <QTimer>

#include "framework/Graphics.h"
#include "framework/Picture.h"
#include "framework/Thread.h"

namespace {

QRgb Rgb(uint32_t rgb) { return 0xFF000000u | rgb; }

class SourceListPaintingTest : public SourceListFixture {
protected:
  QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000u; }
  // DrawString calls of one paint.
  int DrawStringsOfAPaint() {
    Paint();
    Graphics::ResetCounts();
    UiEvents::Snapshot(list);
    return int(Graphics::DrawStringCount());
  }
  // Pixels of row band [top, top + 20) that are clearly red.
  int RedPixels(const QImage& image, int top) {
    int count = 0;
    for (int y = std::max(top, 0); y < top + 20 && y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        QColor c = image.pixelColor(x, y);
        if (c.red() > 200 && c.green() < 90 && c.blue() < 90) ++count;
      }
    return count;
  }
};

class CountingThread : public Thread {
public:
  ~CountingThread() override { Kill(); }
  int passes = 0;

protected:
  void Event_Run() override {
    for (;;) {
      ++passes;
      Thread::YieldPoint();
    }
  }
};

TEST_F(SourceListPaintingTest, BackgroundAndFrameFollowTheWindowsActivity) {
  Show();
  QImage active = Paint();
  EXPECT_EQ(At(active, 0, 0), Rgb(0xA5A5A5));
  EXPECT_EQ(At(active, 203, 199), Rgb(0xA5A5A5));
  EXPECT_EQ(At(active, 100, 100), Rgb(0xE6EDF5));
  list.BackgroundColor(RGB(1, 2, 3));
  EXPECT_EQ(At(Paint(), 100, 100), Rgb(0x010203));

  Window other(100, 100);
  other.Show();
  other.NativeWidget()->activateWindow();
  UiEvents::Process();
  ASSERT_FALSE(window.Active());
  EXPECT_EQ(At(Paint(), 100, 100), Rgb(0xE8E8E8));
}

TEST_F(SourceListPaintingTest, TheSelectedRowGetsAVerticalGradient) {
  Build(3, 0);
  Click(*tableItems[1]);
  QImage image = Paint();
  int top = tableItems[1]->rowTop;
  ASSERT_EQ(top, 40);
  // Line 0 ends in the finish colour; then start towards finish; the band reaches the next row's
  // top line. Channels are truncated.
  EXPECT_EQ(At(image, 3, top), Rgb(0x2755A0));
  EXPECT_EQ(At(image, 3, top + 1), qRgb(101, 143, 202));
  EXPECT_EQ(At(image, 3, top + 10), qRgb(72, 116, 182));
  EXPECT_EQ(At(image, 3, top + 20), Rgb(0x2755A0));
  EXPECT_EQ(At(image, 3, top - 1), Rgb(0xE6EDF5));
  EXPECT_EQ(At(image, 0, top + 10), Rgb(0xA5A5A5)) << "the frame lies over the band";

  Window other(100, 100);
  other.Show();
  other.NativeWidget()->activateWindow();
  UiEvents::Process();
  image = Paint();
  EXPECT_EQ(At(image, 3, top), Rgb(0x8A8A8A));
  EXPECT_EQ(At(image, 3, top + 10), qRgb((181 + 138) / 2, (181 + 138) / 2, (181 + 138) / 2));
}

TEST_F(SourceListPaintingTest, TrianglesPointDownWhenExpandedAndRightWhenCollapsed) {
  Build(1, 0);
  // TABLES is expanded: the points lie at (11, 7), (21, 7), (16, 15).
  EXPECT_EQ(tables->DisclosureArrow->Points.Values(), (std::vector<int32_t>{0, 11, 7, 21, 7, 16, 15}));
  QImage image = Paint();
  EXPECT_EQ(At(image, 16, 9), Rgb(0x939BA4));
  EXPECT_EQ(At(image, 16, 17), Rgb(0xE6EDF5));
  tables->expanded(false);
  image = Paint();
  EXPECT_EQ(tables->DisclosureArrow->Points.Values(), (std::vector<int32_t>{0, 11, 5, 19, 10, 11, 15}));
  EXPECT_EQ(At(image, 13, 10), Rgb(0x939BA4));
  EXPECT_EQ(At(image, 20, 12), Rgb(0xE6EDF5));
  EXPECT_FALSE(tableItems[0]->painted);
  // A title that cannot be collapsed has no triangle.
  auto plain = std::make_shared<SourceListTitle>(&list, "Plain", false);
  list.InsertTitle(0, plain);
  image = Paint();
  EXPECT_EQ(plain->DisclosureArrow, nullptr);
  for (int x = 1; x < 30; ++x)
    for (int y = 1; y < 20; ++y) ASSERT_NE(At(image, x, y), Rgb(0x939BA4)) << x << "," << y;
}

TEST_F(SourceListPaintingTest, BadgesSitAtTheRightEndAndLimitTheTextFromTheNextPaint) {
  Build(2, 0);
  tableItems[0]->AddBadge("rows", RGB(200, 0, 0), 42);
  tableItems[0]->AddBadge("new", RGB(0, 0, 200), "new");
  EXPECT_EQ(tableItems[1]->extrasWidths, 4);
  QImage image = Paint();
  int extras = tableItems[0]->extrasWidths;
  int h = tableItems[0]->rowTop + 3;
  // The last badge is rightmost, 4 pixels from the right edge; the first one to its left.
  EXPECT_EQ(At(image, 204 - 4 - 3, h + 7), qRgb(0, 0, 200));
  EXPECT_EQ(At(image, 204 - 2, h + 7), Rgb(0xE6EDF5));
  EXPECT_EQ(At(image, 204 - extras + 4 + 3, h + 7), qRgb(200, 0, 0));
  EXPECT_GT(extras, 4 + 14 + 4 + 14 + 4);
  // On a selected row the pills are white.
  Click(*tableItems[0]);
  image = Paint();
  EXPECT_EQ(At(image, 204 - 4 - 3, h + 7), Rgb(0xFFFFFF));
  // Same names: Remove and Update act on the first one only.
  tableItems[1]->AddBadge("n", RGB(0, 200, 0), 1);
  tableItems[1]->AddBadge("N", RGB(0, 200, 0), 2);
  tableItems[1]->UpdateBadge("n", 7);
  EXPECT_EQ(tableItems[1]->Badges[0]->display.StringValue(), "7");
  EXPECT_EQ(tableItems[1]->Badges[1]->display.StringValue(), "2");
  tableItems[1]->RemoveBadge("N");
  tableItems[1]->RemoveBadge("missing");
  ASSERT_EQ(tableItems[1]->Badges.size(), 1u);
  EXPECT_EQ(tableItems[1]->Badges[0]->display.StringValue(), "2");
}

TEST_F(SourceListPaintingTest, NamesFromAFileAreShownAsTheyAre) {
  Build(3, 0);
  tableItems[0]->text("a|b");
  tableItems[1]->text("x|(y");
  tableItems[2]->text("Zürich_café");
  // Two strings per title (shadow and text), one per item: no second lines.
  EXPECT_EQ(DrawStringsOfAPaint(), 2 + 2 + 3);
  QImage image = Paint();
  EXPECT_EQ(RedPixels(image, tableItems[1]->rowTop), 0);
  EXPECT_EQ(tableItems[2]->text(), "Zürich_café");

  list.splitRowText(true);
  EXPECT_EQ(DrawStringsOfAPaint(), 2 + 2 + 2 + 2 + 1);
  image = Paint();
  EXPECT_GT(RedPixels(image, tableItems[1]->rowTop), 5) << "a second line that begins with \"(\" is red";
}

TEST_F(SourceListPaintingTest, LongTextsAreCutToFitAndNoTextIsDrawnWithoutRoom) {
  Build(1, 0);
  tableItems[0]->text("a_table_name_that_is_far_too_long_for_this_narrow_tree");
  QImage image = Paint();
  int top = tableItems[0]->rowTop;
  for (int x = 204 - 10 - 4; x < 203; ++x)
    for (int y = top + 1; y < top + 19; ++y) ASSERT_EQ(At(image, x, y), Rgb(0xE6EDF5)) << x << "," << y;
  // A tree so narrow that the text has no room keeps its icon.
  list.Width(50);
  EXPECT_EQ(DrawStringsOfAPaint(), 2 + 2) << "only the titles";
  image = Paint();
  EXPECT_NE(At(image, 22, top + 2), Rgb(0xE6EDF5)) << "the placeholder icon's frame";
}

TEST_F(SourceListPaintingTest, RowsWithoutIconsShareOnePlaceholderWhilePainting) {
  Build(6, 0);
  EXPECT_EQ(DrawStringsOfAPaint(), 2 + 6 + 2) << "titles and items; no \"?\" drawn anew";
  // The getter still answers a new picture each time.
  EXPECT_NE(list.defaultItemIcon(), list.defaultItemIcon());
}

TEST_F(SourceListPaintingTest, IconsAreScaledIntoTheirBoxOnlyWhenAsked) {
  Build(1, 0);
  auto icon = std::make_shared<Picture>(4, 4);
  icon->Graphics().ForeColor(RGB(0, 160, 0));
  icon->Graphics().FillRect(0, 0, 4, 4);
  tableItems[0]->icon(icon);
  int top = tableItems[0]->rowTop;
  QImage image = Paint();
  EXPECT_EQ(At(image, 22, top + 2), qRgb(0, 160, 0));
  EXPECT_EQ(At(image, 30, top + 10), Rgb(0xE6EDF5));
  list.ScaleIcon = true;
  image = Paint();
  EXPECT_EQ(At(image, 30, top + 10), qRgb(0, 160, 0));
  EXPECT_EQ(At(image, 37, top + 17), qRgb(0, 160, 0));
  EXPECT_EQ(At(image, 38, top + 18), Rgb(0xE6EDF5));
}

TEST_F(SourceListPaintingTest, EveryPaintRecordsWhereEachShownRowLies) {
  Build(3, 0);
  list.AddDivider();
  Paint();
  EXPECT_EQ(views->rowTop, 80);
  auto divider = list.Item(2);
  EXPECT_EQ(divider->rowTop, 120) << "a divider records its bottom edge";
  list.scrollY(5);
  Paint();
  EXPECT_EQ(tables->rowTop, -5);
  EXPECT_EQ(tableItems[2]->rowTop, 55);
  // Rows far below the view are laid out but not drawn.
  list.scrollY(0);
  for (int i = 4; i <= 200; ++i) tables->AddItem("t" + std::to_string(i), nullptr, i);
  EXPECT_LT(DrawStringsOfAPaint(), 20);
  EXPECT_EQ(tables->Child(199)->rowTop, 200 * 20);
  EXPECT_TRUE(tables->Child(199)->painted);
}

TEST_F(SourceListPaintingTest, PaintingLetsNoOtherWorkRun) {
  Build(5, 0);
  for (const auto& item : tableItems) item->AddBadge("n", RGB(200, 0, 0), 3);
  CountingThread thread;
  thread.Run();
  bool timerRan = false;
  QTimer::singleShot(0, [&] { timerRan = true; });
  int before = thread.passes;
  UiEvents::Snapshot(list);
  EXPECT_FALSE(timerRan);
  EXPECT_EQ(thread.passes, before);
  UiEvents::Process(20);
  EXPECT_TRUE(timerRan);
  EXPECT_GT(thread.passes, before) << "the thread does run outside painting";
}

}  // namespace
