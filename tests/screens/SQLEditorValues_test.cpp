// The SQL page's result grid on values a careless grid would change or garble: BLOBs small and
// large, texts that are no UTF-8, NULs, a 10 MB text, a table as wide as the engine allows, and
// swapped keys. The grid shows every text byte for byte and a BLOB as a marked literal (in the
// copy and the export too); the file, read through the second connection, keeps what it held.
#include "framework/Clipboard.h"
#include "framework/DialogResponder.h"
#include "screens/SQLEditorFixture.h"

#include <QAbstractScrollArea>

namespace {

// Fixture for the result grid's value tests: its schema holds values a grid could alter, and its
// helpers read the file and click a cell.
class SQLEditorValuesTest : public SQLEditorTest {
protected:
  // In v, id 2 holds bytes FF FE, which are no UTF-8, cast to text; id 3 is a BLOB; id 4 is a text
  // with a NUL inside; id 5 is a real. The table s gets its keys swapped by the last test.
  std::string Schema() const override {
    return R"(CREATE TABLE v (id INTEGER PRIMARY KEY, val);
              INSERT INTO v VALUES (1, printf('%.*c', 40000, 'a')), (2, CAST(x'6162FFFE6364' AS TEXT)),
                                   (3, x'00FF10FE'), (4, CAST(x'61006263' AS TEXT)), (5, 12.5);
              CREATE TABLE s (id INTEGER PRIMARY KEY, name); INSERT INTO s VALUES (1, 'Ann'), (2, 'Bob');)";
  }
  // Reads each value's type and hex through the second connection, so equal results before and
  // after show the file kept every byte.
  std::string OnDisk() { return Committed("SELECT group_concat(typeof(val) || hex(val), ',') FROM v").at(0); }
  void ClickCell(int row, int column) {
    AfterTheEditorTookTheFocus();
    ListboxBase& list = page->ResultList();
    QWidget* viewport = static_cast<QAbstractScrollArea*>(list.NativeWidget())->viewport();
    int x, y, w, h;
    list.CellBounds(row, column, x, y, w, h);
    // Takes the viewport's offset off the cell's corner to get a point in the viewport, 3 pixels
    // inside so the click lands in the cell and not on its border.
    const QPoint p = QPoint(x + 3, y + 3) - viewport->geometry().topLeft();
    UiEvents::Click(viewport, p.x(), p.y());
    // Focus goes back to the list and events are processed, so the copy handler sees the clicked
    // cell as selected.
    list.SetFocus();
    UiEvents::Process();
  }
};

TEST_F(SQLEditorValuesTest, TextsShowByteForByteAndABlobAsAMarkedLiteralInTheCopyAndTheExport) {
  const std::string before = OnDisk();
  Run("SELECT id, val FROM v ORDER BY id");
  ASSERT_TRUE(StatusReads("5 rows found"));
  const ListboxBase& list = page->ResultList();
  // Each cell is compared in full: a 40000-byte text, the invalid bytes as they are, and the NUL
  // text with its explicit length of 4.
  EXPECT_EQ(list.CellView(0, 1), std::string(40000, 'a'));
  EXPECT_EQ(list.CellView(1, 1), std::string_view("ab\xff\xfe" "cd"));
  EXPECT_EQ(list.CellView(2, 1), "x'00FF10FE'");
  EXPECT_EQ(list.CellView(3, 1), std::string_view("a\0bc", 4));
  EXPECT_EQ(list.CellView(4, 1), "12.5");

  // Row index 2 is id 3, the BLOB. The clipboard is set first, so a copy that did nothing fails
  // the check.
  ClickCell(2, 1);
  Clipboard::Text("before");
  EXPECT_TRUE(page->RunMenuHandler("EditCopy"));
  EXPECT_EQ(Clipboard::Text(), "x'00FF10FE'");
  const std::string file = folder / "data.txt";
  DialogResponder responder;
  responder.ChooseFile(FolderItem::Create(file));
  page->ProcessCommand("ExportData");
  const std::string exported = TempFolder::Read(file);
  // The export writes tab-separated lines. The NUL row is searched with an explicit length of 7,
  // because a plain C string would end at the NUL.
  EXPECT_NE(exported.find("\n3\tx'00FF10FE'\n"), std::string::npos);
  EXPECT_NE(exported.find(std::string("\n4\ta\0bc\n", 7)), std::string::npos);
  EXPECT_EQ(OnDisk(), before);
}

TEST_F(SQLEditorValuesTest, ATenMegabyteTextAndAHundredMegabyteBlobFillThePage) {
  Run("CREATE TABLE big (t, b); INSERT INTO big VALUES (printf('%.*c', 10485760, 't'), randomblob(104857600))");
  Run("SELECT t, b, length(b) FROM big");
  ASSERT_TRUE(StatusReads("1 row found"));
  const ListboxBase& list = page->ResultList();
  EXPECT_EQ(list.CellView(0, 0).size(), 10485760u);
  const std::string blob(list.CellView(0, 1));
  // The 23 bytes checked are "BLOB " (5), "104857600" (9), " bytes " (7) and "x'" (2).
  EXPECT_EQ(blob.substr(0, 23), "BLOB 104857600 bytes x'");
  UiEvents::Snapshot(page->ResultList());  // painted, with both in view
  EXPECT_EQ(Committed("SELECT length(t) || typeof(b) || length(b) FROM big"),
            std::vector<std::string>{"10485760blob104857600"});
}

TEST_F(SQLEditorValuesTest, ATableAsWideAsTheEngineAllowsShowsEveryColumn) {
  std::string columns;
  // 2000 columns is SQLite's default limit on columns. Only c1 and c2000 get values, so column 1
  // shows "NULL".
  for (int i = 1; i <= 2000; ++i) columns += (i > 1 ? ", c" : "c") + std::to_string(i);
  Run("CREATE TABLE wide (" + columns + "); INSERT INTO wide (c1, c2000) VALUES ('first', 'last')");
  Run("SELECT * FROM wide");
  ASSERT_TRUE(StatusReads("1 row found"));
  const ListboxBase& list = page->ResultList();
  ASSERT_EQ(list.ColumnCount(), 2000);
  EXPECT_EQ(list.Heading(1999), "c2000");
  EXPECT_EQ(list.Cell(0, 1999), "last");
  EXPECT_EQ(list.Cell(0, 1), "NULL");
  UiEvents::Snapshot(page->ResultList());
}

TEST_F(SQLEditorValuesTest, SwappedKeysShowAsTheFileHoldsThem) {
  // Traced: Ann moves from id 1 to 3, then Bob from 2 to 1, then id 3's name becomes Anna. That
  // gives 1 Bob and 3 Anna in the grid and in the file.
  Run("UPDATE s SET id = 3 WHERE id = 1; UPDATE s SET id = 1 WHERE id = 2; UPDATE s SET name = 'Anna' WHERE id = 3;"
      "SELECT id, name FROM s ORDER BY id");
  EXPECT_EQ(Rows(), (std::vector<std::vector<std::string>>{{"1", "Bob"}, {"3", "Anna"}}));
  EXPECT_EQ(Committed("SELECT group_concat(id || name) FROM (SELECT * FROM s ORDER BY id)"),
            std::vector<std::string>{"1Bob,3Anna"});
}

}  // namespace
