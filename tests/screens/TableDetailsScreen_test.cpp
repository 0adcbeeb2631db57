// The details page as a whole: its tabs, the Columns, SQL, Indexing and Triggers tabs filled from
// the schema, its commands and menu enabling, on real files.
#include <QImage>

#include "app/MainMenu.h"
#include "framework/Picture.h"
#include "prefs/ProjectPictures.h"
#include "screens/DetailsFixture.h"

namespace {

// Three indexes and two triggers on orders, and one trigger on other. orders_b names its table in
// capitals, and the third row's qty is NULL.
const char* kSchema = R"(
  CREATE TABLE orders (id INTEGER PRIMARY KEY, city TEXT NOT NULL DEFAULT 'Oslo', qty REAL, code TEXT);
  CREATE INDEX orders_qty ON orders (qty);
  CREATE INDEX orders_city ON orders (city);
  CREATE UNIQUE INDEX orders_code ON orders (code, city);
  CREATE TRIGGER orders_a AFTER INSERT ON orders BEGIN SELECT 1; END;
  CREATE TRIGGER orders_b AFTER DELETE ON ORDERS BEGIN SELECT 2; END;
  CREATE TABLE other (x);
  CREATE TRIGGER other_t AFTER INSERT ON other BEGIN SELECT 3; END;
  INSERT INTO orders VALUES (1, 'Bergen', 2.5, 'A'), (2, 'Oslo', 1, 'B'), (3, 'Tromsø', NULL, 'C');
)";

class DetailsScreenTest : public DetailsFixture {};

TEST_F(DetailsScreenTest, ATableFillsEveryTabAndLoadingAgainDuplicatesNothing) {
  Open(kSchema);
  // The second pass shows the same table again, so it must refill each tab rather than append to
  // it; every count below holds on both passes.
  for (int pass = 0; pass < 2; ++pass) {
    Show("orders");
    TabPanel& tabs = page().DetailsTab();
    // Five tabs, all enabled, with the first in front after each Show.
    ASSERT_EQ(tabs.PanelCount(), 5);
    EXPECT_EQ(tabs.Caption(3), "Indexing");
    for (int tab = 0; tab < 5; ++tab) EXPECT_TRUE(tabs.TabEnabled(tab));
    EXPECT_EQ(tabs.Value(), 0);

    ListboxBase& columns = page().ColumnList();
    ASSERT_EQ(columns.ListCount(), 4);
    EXPECT_EQ(columns.Cell(1, 0), "city");
    EXPECT_EQ(columns.Cell(1, 1), "TEXT");
    // Column 4 of the column list holds the default as the schema writes it, quotes included.
    EXPECT_EQ(columns.Cell(1, 4), "'Oslo'");
    EXPECT_EQ(page().ColumnMenu().ListCount(), 4);
    // 19 is the length of "CREATE TABLE orders".
    EXPECT_EQ(page().SQLField().Text().substr(0, 19), "CREATE TABLE orders");

    ListboxBase& indexes = page().IndexList();
    ASSERT_EQ(indexes.ListCount(), 3);  // newest first, as the engine lists them
    EXPECT_EQ(indexes.Cell(0, 0), "orders_code");
    EXPECT_EQ(indexes.Cell(0, 2), "code, city");

    ListboxBase& triggers = page().TriggerList();
    ASSERT_EQ(triggers.ListCount(), 2);  // the one on "ORDERS" too, not the one on "other"
    EXPECT_EQ(triggers.ListIndex(), 0);
    EXPECT_EQ(page().TriggerSQLField().Text(), "CREATE TRIGGER orders_a AFTER INSERT ON orders BEGIN SELECT 1; END");
    // Choosing the second trigger puts that trigger's own statement in the trigger SQL field.
    triggers.ListIndex(1);
    EXPECT_EQ(page().TriggerSQLField().Text().substr(0, 23), "CREATE TRIGGER orders_b");

    EXPECT_EQ(grid().ListCount(), 3);
    EXPECT_EQ(grid().Cell(2, 1), "Tromsø");
    // A NULL cell shows the word NULL.
    EXPECT_EQ(grid().Cell(2, 2), "NULL");
  }
}

TEST_F(DetailsScreenTest, KeyAndTickPicturesStandCentredInTheirCells) {
  Open(kSchema);
  Show("orders");
  ListboxBase& columns = page().ColumnList();
  ListboxBase& indexes = page().IndexList();
  // Cuts the cell's rectangle out of a snapshot of the list, so that two cells can be compared
  // pixel by pixel.
  auto cell = [](ListboxBase& list, int row, int column) {
    int x, y, w, h;
    list.CellBounds(row, column, x, y, w, h);
    return UiEvents::Snapshot(list).copy(x, y, w, h);
  };
  // Rows 0 and 2 are both striped; only the key column (row 0) and the not-null column (row 1)
  // carry a picture.
  page().DetailsTab().Value(0);
  UiEvents::Process();
  const QImage key = cell(columns, 0, 2), noKey = cell(columns, 2, 2);
  EXPECT_NE(key, noKey);
  EXPECT_NE(cell(columns, 1, 3), cell(columns, 3, 3));
  EXPECT_EQ(cell(columns, 0, 3), cell(columns, 2, 3));
  // The picture's columns lie in the middle of the cell.
  int first = -1, last = -1;
  // Scans column by column, so first and last end as the leftmost and rightmost x where the key
  // cell differs from the plain one.
  for (int x = 0; x < key.width(); ++x)
    for (int y = 0; y < key.height(); ++y)
      if (key.pixel(x, y) != noKey.pixel(x, y)) {
        if (first < 0) first = x;
        last = x;
      }
  ASSERT_GE(first, 0);
  // The picture is centred when first + last is near width - 1. In a 20-pixel cell, a picture over
  // x 8..11 gives 19 - 19 = 0, and up to 3 either way passes.
  EXPECT_LE(std::abs((first + last) - (key.width() - 1)), 3) << first << ".." << last << " of " << key.width();

  page().DetailsTab().Value(3);
  UiEvents::Process();
  EXPECT_NE(cell(indexes, 0, 1), cell(indexes, 2, 1));  // unique, then not (both striped)
}

TEST_F(DetailsScreenTest, ClicksOnTheKeyAndDefaultCellsDoNotSelectAColumn) {
  Open(kSchema);
  Show("orders");
  ListboxBase& columns = page().ColumnList();
  // A click on column 2 (the key picture) or column 4 (the default) leaves the selection at -1,
  // while the other columns select row 1.
  for (const auto& [column, selects] : std::vector<std::pair<int, bool>>{{2, false}, {4, false}, {0, true}, {1, true}, {3, true}}) {
    // Clears the selection first, so each click's result stands on its own.
    columns.ListIndex(-1);
    ClickCell(columns, 1, column);
    EXPECT_EQ(columns.ListIndex(), selects ? 1 : -1) << column;
  }
}

TEST_F(DetailsScreenTest, CommandsShowTheDataTabAndExportTheGrid) {
  Open(kSchema);
  Show("orders");
  page().RowLimitField().Text("2");
  // The command is matched whatever its case. Loading brings the Data tab (1) to the front, cut to
  // the 2-row limit.
  page().ProcessCommand("load");
  EXPECT_EQ(page().DetailsTab().Value(), 1);
  EXPECT_EQ(grid().ListCount(), 2);

  page().DetailsTab().Value(2);
  // An unknown command changes nothing, so the SQL tab stays in front.
  page().ProcessCommand("Unknown");
  EXPECT_EQ(page().DetailsTab().Value(), 2);

  // The first export is cancelled in its chooser and the second goes to data.txt. Both choosers
  // count in Shown.
  dialogs.CancelChooser();
  page().ProcessCommand("ExportData");
  auto target = FolderItem::Create(folder / "data.txt");
  dialogs.ChooseFile(target);
  page().ProcessCommand("EXPORTDATA");
  ASSERT_EQ(dialogs.Shown().size(), 2u);
  EXPECT_EQ(dialogs.Shown()[0].suggestedName, "data.txt");
  // The file holds the headings and only the 2 rows the limit let the grid hold, separated by
  // tabs. Exporting leaves the tab in front as it was.
  EXPECT_EQ(TempFolder::Read(target->NativePath()), "id\tcity\tqty\tcode\n1\tBergen\t2.5\tA\n2\tOslo\t1\tB\n");
  EXPECT_EQ(page().DetailsTab().Value(), 2);

  // File > Export Data is the page's to enable, only while the Data tab is in front.
  App().MenuBar(MainMenu::Shared());
  auto exportItem = FileExportData();
  ASSERT_NE(exportItem, nullptr);
  // The item is disabled first, so any enabling seen below can only come from the page.
  exportItem->Enabled(false);
  page().Event_EnableMenuItems();
  EXPECT_FALSE(exportItem->Enabled());
  page().DetailsTab().Value(1);
  page().Event_EnableMenuItems();
  EXPECT_TRUE(exportItem->Enabled());
}

TEST_F(DetailsScreenTest, TheSQLTabsScrollBarsScrollItsEditor) {
  std::string columns;
  // Sixty columns, one per line, make the statement taller than the editor, which gives the
  // scroller a maximum above 0.
  for (int i = 0; i < 60; ++i) columns += (i ? ",\n  c" : "c") + std::to_string(i) + " TEXT";
  Open("CREATE TABLE tall (" + columns + ");");
  Show("tall");
  page().DetailsTab().Value(2);
  UiEvents::Process();
  EXPECT_GT(page().VerticalScroller().Maximum(), 0);
  page().VerticalScroller().Value(5);
  // The vertical scroller's value becomes the editor's scroll position, while the horizontal
  // position stays at 0.
  EXPECT_EQ(page().SQLField().ScrollPosition(), 5);
  EXPECT_EQ(page().SQLField().ScrollPositionX(), 0);
}

}  // namespace
