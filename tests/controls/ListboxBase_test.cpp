// The data grid base: stripes and the clicked-cell highlight in pixels, the remembered cell, copy of
// selected rows, the tab-separated export and its failures, row filling and three-line cells.
#include <QImage>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "controls/ListboxBase.h"
#include "controls/ListboxExtensions.h"
#include "framework/Clipboard.h"
#include "framework/DialogResponder.h"
#include "framework/FolderItem.h"
#include "framework/Graphics.h"
#include "framework/Picture.h"
#include "framework/SystemColors.h"
#include "framework/Thread.h"
#include "framework/Window.h"
#include "support/TempFolder.h"
#include "support/UiEvents.h"

#include <QAbstractScrollArea>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The colour the list paints under even rows when AlternateHighlight is on.
const QColor kStripe(0xED, 0xF3, 0xFE);

QColor ToQ(Color c) { return QColor(c.Red, c.Green, c.Blue); }

// Reads tab-separated text as spreadsheets do: a field that starts with a double quote runs to the
// closing quote, "" inside standing for one quote.
Rows ParseTabSeparated(const std::string& text) {
  // Starts with one row that holds one empty field, so the first character has a field to go into.
  Rows rows(1, std::vector<std::string>(1));
  size_t i = 0;
  while (i < text.size()) {
    std::string& field = rows.back().back();
    // A double quote opens a quoted field only at the start of a field; anywhere else it is kept
    // as plain text.
    if (field.empty() && text[i] == '"') {
      for (++i; i < text.size(); ++i) {
        // A doubled quote adds one quote and skips its partner. For example, a, tab, "b""c" and a
        // line end parse to the single row {a, b"c}.
        if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else if (text[i] == '"') {
          ++i;
          break;
        } else {
          field += text[i];
        }
      }
      // After the closing quote, i already points past it, so the loop skips the ++i at the
      // bottom.
      continue;
    }
    // Outside quotes a tab opens a new field and a line end opens a new row; a carriage return is
    // kept as field text.
    if (text[i] == '\t') {
      rows.back().emplace_back();
    } else if (text[i] == '\n') {
      rows.emplace_back(1);
    } else {
      field += text[i];
    }
    ++i;
  }
  if (rows.back().size() == 1 && rows.back()[0].empty()) rows.pop_back();  // after the last line end
  return rows;
}

class ListboxBaseTest : public ::testing::Test {
protected:
  // Lays out a 400 by 200 list with a heading and three columns, then shows the window and
  // processes events so snapshots and clicks find a laid-out viewport.
  void SetUp() override {
    list.SetBounds(0, 0, 400, 200);
    list.HasHeading(true);
    list.ColumnCount(3);
    list.Heading(0, "id");
    list.Heading(1, "name");
    list.Heading(2, "note");
    window.Show();
    UiEvents::Process();
  }
  // Row r holds r, n followed by r, and an empty note, then pending events are processed so the
  // rows are drawn.
  void Fill(int rows) {
    for (int r = 0; r < rows; ++r) list.AddRowValues({std::to_string(r), "n" + std::to_string(r), ""});
    UiEvents::Process();
  }
  QWidget* Viewport() { return static_cast<QAbstractScrollArea*>(list.NativeWidget())->viewport(); }
  void ClickCell(int row, int column) {
    int x, y, w, h;
    list.CellBounds(row, column, x, y, w, h);
    // CellBounds gives list coordinates, so the viewport's top-left is subtracted to click in
    // viewport coordinates, 3 pixels inside the cell.
    QPoint p = QPoint(x + 3, y + 3) - Viewport()->geometry().topLeft();
    UiEvents::Click(Viewport(), p.x(), p.y());
  }
  // The colour near the right end of a cell, where no text is; rows past the end continue below.
  QColor Background(const QImage& image, int row, int column) {
    int x, y, w, h;
    // Row 0's bounds plus row times h assumes every row has the same height, which lets it probe
    // the empty area below the last row.
    list.CellBounds(0, column, x, y, w, h);
    return image.pixelColor(x + w - 3, y + row * h + h / 2);
  }

  // The window is declared first because members are built in declaration order and the list is
  // built on the window.
  Window window{400, 200};
  ListboxBase list{window};
};

}  // namespace

// Even rows 0 and 2 are striped, but selected row 2 shows the highlight instead. The stripes go on
// below the rows, so the empty row 4 is striped and row 5 is white. With AlternateHighlight off,
// no row or empty area is striped.
TEST_F(ListboxBaseTest, EvenRowsAreStripedUnlessSelectedAndDownToTheBottom) {
  Fill(4);
  list.ListIndex(2);
  QImage image = UiEvents::Snapshot(list);
  EXPECT_EQ(Background(image, 0, 0), kStripe);
  EXPECT_EQ(Background(image, 1, 0), QColor(Qt::white));
  EXPECT_NE(Background(image, 2, 0), kStripe);  // selected: the list's highlight instead
  EXPECT_NE(Background(image, 2, 0), QColor(Qt::white));
  EXPECT_EQ(Background(image, 3, 2), QColor(Qt::white));
  EXPECT_EQ(Background(image, 4, 1), kStripe);  // the empty area below the rows
  EXPECT_EQ(Background(image, 5, 1), QColor(Qt::white));

  list.AlternateHighlight = false;
  image = UiEvents::Snapshot(list);
  EXPECT_EQ(Background(image, 0, 0), QColor(Qt::white));
  EXPECT_EQ(Background(image, 4, 1), QColor(Qt::white));
}

// Only the clicked cell, column 2 of row 0, takes the dark bevel colour. Each case rebuilds three
// columns and four rows, clicks, makes its change, refills up to four rows and clears the
// selection, and then the remembered cell must be -1, -1 and drawn without the bevel.
TEST_F(ListboxBaseTest, TheClickedCellIsHighlightedUntilTheListChangesUnderIt) {
  Fill(4);
  list.HighlightSelectedCell = true;
  const QColor bevel = ToQ(SystemColors::DarkBevel());
  ClickCell(0, 2);
  QImage image = UiEvents::Snapshot(list);
  EXPECT_EQ(Background(image, 0, 2), bevel);
  EXPECT_NE(Background(image, 0, 1), bevel);

  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"DeleteAllRows", [&] { list.DeleteAllRows(); }},
      {"a new column count", [&] { list.ColumnCount(4); }},
      {"removing its row", [&] { list.RemoveRow(0); }},
      {"Clear", [&] { list.Clear(); }},
  };
  for (const Case& c : cases) {
    list.DeleteAllRows();
    list.ColumnCount(3);
    Fill(4);
    ClickCell(0, 2);
    EXPECT_EQ(list.LastClickedRow(), 0) << c.what;
    // The change is skipped when the click itself was not recorded, since the later checks would
    // then test nothing.
    if (list.LastClickedRow() != 0) continue;
    c.change();
    if (list.ListCount() < 4) Fill(4 - list.ListCount());
    list.ListIndex(-1);
    EXPECT_EQ(list.LastClickedRow(), -1) << c.what;
    EXPECT_EQ(list.LastClickedColumn(), -1) << c.what;
    image = UiEvents::Snapshot(list);
    EXPECT_NE(Background(image, 0, 2), bevel) << c.what;
  }
}

TEST_F(ListboxBaseTest, TheClickedCellIsRememberedEvenWhenTheOwnerConsumesTheClick) {
  Fill(4);
  list.HighlightSelectedCell = true;
  list.Cell(2, 1, "x\ty");
  // The handler answers true, so the owner consumes the click and no row gets selected.
  list.CellClick = [](int, int, int, int) { return true; };
  ClickCell(2, 1);
  EXPECT_EQ(list.ListIndex(), -1);
  EXPECT_EQ(list.LastClickedRow(), 2);
  // With no row selected, copy uses the remembered cell, and its tab is not quoted.
  EXPECT_TRUE(list.EditCopy_Action());
  EXPECT_EQ(Clipboard::Text(), "x\ty");  // one cell is copied as it is
  list.RemoveRow(0);
  EXPECT_EQ(list.LastClickedRow(), 1);  // it moves up with its row
  list.Clear();
  Fill(2);
  list.ListIndex(1);
  list.EditCopy_Action();
  // After Clear the remembered cell is gone, so copy takes selected row 1 and ends with a tab for
  // the empty note.
  EXPECT_EQ(Clipboard::Text(), "1\tn1\t");  // after Clear, the selected row
}

TEST_F(ListboxBaseTest, CellBackgroundPaintAnswersAsTheSettingsSay) {
  // Probe exists only to make the protected OnCellBackgroundPaint callable from the test.
  struct Probe : ListboxBase {
    using ListboxBase::ListboxBase;
    using ListboxBase::OnCellBackgroundPaint;
  };
  Probe probe(window);
  probe.AddRow("r");
  Picture picture(20, 10);
  struct Case {
    bool alternate, highlight;
    int owner;  // -1 no handler, else its answer
    bool expected;
  };
  // It answers true whenever AlternateHighlight or HighlightSelectedCell is set. With neither set,
  // it gives the handler's answer, or false when there is no handler.
  const Case cases[] = {
      {true, false, 0, true},  {false, true, 0, true},  {true, true, 0, true},
      {false, false, 1, true}, {false, false, 0, false}, {false, false, -1, false},
  };
  for (const Case& c : cases) {
    probe.AlternateHighlight = c.alternate;
    probe.HighlightSelectedCell = c.highlight;
    probe.CellBackgroundPaint = nullptr;
    if (c.owner >= 0) probe.CellBackgroundPaint = [&](Graphics&, int, int) { return c.owner == 1; };
    EXPECT_EQ(probe.OnCellBackgroundPaint(picture.Graphics(), 0, 0), c.expected)
        << c.alternate << c.highlight << c.owner;
  }
}

// One selected row is copied as its fields joined by tabs, with no line end after them. Several
// rows are joined by line ends in list order, not in the order they were selected. A field holding
// a tab, a quote or a line end is wrapped in quotes with its quotes doubled, and an empty field
// stays empty.
TEST_F(ListboxBaseTest, CopyPutsTheSelectedRowsOnTheClipboardAsTabSeparatedText) {
  list.AddRowValues({"a", "", "c"});
  list.AddRowValues({"x\ty", "say \"hi\"", "line1\nline2"});
  list.AddRowValues({"3", "4", "5"});
  list.SelectionType(Listbox::SelectionMultiple);

  Clipboard::Text("before");
  EXPECT_TRUE(list.EditCopy_Action());
  EXPECT_EQ(Clipboard::Text(), "before");  // nothing selected: untouched

  list.Selected(2, true);
  list.EditCopy_Action();
  EXPECT_EQ(Clipboard::Text(), "3\t4\t5");

  list.Selected(2, false);
  list.Selected(1, true);
  list.Selected(0, true);
  list.EditCopy_Action();
  EXPECT_EQ(Clipboard::Text(), "a\t\tc\n\"x\ty\"\t\"say \"\"hi\"\"\"\t\"line1\nline2\"");
}

// The export replaces the old file with the headings (a heading with a tab is quoted like a field)
// and then one line per row, writing non-ASCII text as it is. Parsing it back must give every
// value unchanged, including carriage returns. Only one entry is left in the folder afterwards.
TEST_F(ListboxBaseTest, ExportWritesWhatAnotherProgramReadsBack) {
  TempFolder folder;
  const std::string path = folder / "data.txt";
  TempFolder::Write(path, "old contents");
  list.Heading(1, "name\twith tab");
  const Rows rows = {
      {"1", "plain", "Zürich – 東京"},
      {"2", "tab\there", "line\nbreak"},
      {"3", "carriage\rreturn", "crlf\r\nend"},
      {"4", "\"quoted\"", "say \"hi\""},
      {"5", "", "  spaced  "},
  };
  for (const auto& r : rows) list.AddRowValues(r);
  DialogResponder responder;
  list.ExportData(FolderItem::Create(path));
  EXPECT_TRUE(responder.Shown().empty());

  const std::string text = TempFolder::Read(path);
  Rows expected = {{"id", "name\twith tab", "note"}};
  expected.insert(expected.end(), rows.begin(), rows.end());
  EXPECT_EQ(ParseTabSeparated(text), expected);
  // Plain fields are written as they are, one line per row.
  EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1) + 1),
            "id\t\"name\twith tab\"\tnote\n1\tplain\tZürich – 東京\n");
  EXPECT_EQ(folder.EntryCount(), 1u);

  // An empty list still writes the heading line, and a null file shows no dialog.
  list.DeleteAllRows();
  list.ExportData(FolderItem::Create(path));
  EXPECT_EQ(TempFolder::Read(path), "id\t\"name\twith tab\"\tnote\n");
  list.ExportData(nullptr);
  EXPECT_TRUE(responder.Shown().empty());
}

TEST_F(ListboxBaseTest, AFailedExportKeepsTheOldFileAndSaysSo) {
  TempFolder folder;
  const std::string path = folder / "data.txt";
  TempFolder::Write(path, "old contents");
  // 20000 rows make the output far larger than the 64 KiB limit set below.
  for (int r = 0; r < 20000; ++r) list.AddRowValues({std::to_string(r), "some text in a cell", "more text"});
  DialogResponder responder;

  {
    // No file can be made: every descriptor is in use.
    rlimit old{};
    getrlimit(RLIMIT_NOFILE, &old);
    rlimit low = old;
    // Lowering the limit to at most 256 keeps the loop of opens short; it opens /dev/null until an
    // open fails, so export has no descriptor left.
    low.rlim_cur = std::min<rlim_t>(old.rlim_cur, 256);
    setrlimit(RLIMIT_NOFILE, &low);
    std::vector<int> held;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) held.push_back(fd);
    list.ExportData(FolderItem::Create(path));
    for (int fd : held) ::close(fd);
    setrlimit(RLIMIT_NOFILE, &old);
  }
  {
    // The file is made, but the disk refuses the rest of it.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 64 * 1024;
    // SIGXFSZ is ignored so that writing past the size limit fails with an error instead of ending
    // the process; both the signal and the limit are restored.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    list.ExportData(FolderItem::Create(path));
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
  }
  // Each failure shows its own message, in order, while the old contents survive and no extra file
  // remains.
  EXPECT_EQ(responder.Messages(), (std::vector<std::string>{"There was an error creating the export file.",
                                                            "There was an error writing the export file."}));
  EXPECT_EQ(TempFolder::Read(path), "old contents");
  EXPECT_EQ(folder.EntryCount(), 1u);
}

TEST_F(ListboxBaseTest, ExportYieldsOncePerRowAndCopesWithAListEmptiedMeanwhile) {
  class ExportThread : public Thread {
  public:
    ExportThread(ListboxBase& list, std::string path) : mList(list), mPath(std::move(path)) {}
    // Kill stops the thread if it is still running when the test ends.
    ~ExportThread() override { Kill(); }

  protected:
    void Event_Run() override { mList.ExportData(FolderItem::Create(mPath)); }

  private:
    ListboxBase& mList;
    std::string mPath;
  };
  TempFolder folder;
  Fill(50);
  Thread::SetSliceMilliseconds(0);  // every yield point switches
  auto thread = std::make_shared<ExportThread>(list, folder / "data.txt");
  thread->Run();
  int slices = 0;
  while (Thread::RunNextSlice())
    if (++slices == 10) list.DeleteAllRows();  // the user empties the grid while the export waits
  Thread::SetSliceMilliseconds(5);
  EXPECT_EQ(thread->State(), Thread::NotRunning);
  EXPECT_LE(slices, 11);  // once per row written, never per cell
  EXPECT_EQ(ParseTabSeparated(TempFolder::Read(folder / "data.txt")).size(), 11u);  // headings and 10 rows

  // From ordinary code the export runs no event loop: a posted call waits until it is done.
  Fill(50);
  bool ran = false;
  // The queued call may run only when events are processed, so it must still be pending right
  // after ExportData returns.
  QMetaObject::invokeMethod(Viewport(), [&] { ran = true; }, Qt::QueuedConnection);
  list.ExportData(FolderItem::Create(folder / "data.txt"));
  EXPECT_FALSE(ran);
  UiEvents::Process();
  EXPECT_TRUE(ran);
}

TEST_F(ListboxBaseTest, RowsAreFilledFromValuesInEitherCellMode) {
  // Values beyond the column count are dropped.
  list.AddRowValues({"a", "b", "c", "dropped"});
  EXPECT_EQ(list.ListCount(), 1);
  EXPECT_EQ(list.Cell(0, 2), "c");
  list.Cell(0, 1, 1, "line one");  // single-line: the cell's own text
  EXPECT_EQ(list.Cell(0, 1), "line one");

  list.MultilineRows = true;
  list.AddRowValues({"x", "y", "z"});
  EXPECT_EQ(list.Cell(1, 0), "");
  auto lines = list.CellTag(1, 0).As<ListboxBase::CellLines>();
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(lines->Values[1].StringValue(), "x");
  list.Cell(1, 0, 2, "second");
  EXPECT_EQ(lines->Values[2].StringValue(), "second");
  EXPECT_NE(list.CellTag(1, 0).As<ListboxBase::CellLines>(), list.CellTag(1, 1).As<ListboxBase::CellLines>());
  EXPECT_TRUE(list.CellTag(0, 2).As<ListboxBase::CellLines>()->Values[1].IsNull());

  // The extension on a plain two-column Listbox likewise drops the third value.
  Listbox plain(window);
  plain.ColumnCount(2);
  ListboxExtensions::AddRowValues(plain, {"Database Name", "x.sqlite", "dropped"});
  EXPECT_EQ(plain.Cell(plain.LastIndex(), 1), "x.sqlite");
}

TEST_F(ListboxBaseTest, ThreeLineCellsDrawTheirLinesInTheirColours) {
  list.MultilineRows = true;
  list.DefaultRowHeight(48);
  list.ColumnCount(5);
  list.ColumnWidths("60,60,60,60,60");
  list.AddRowValues({"WWW"});
  list.Cell(0, 3, 2, "WWW");
  list.Cell(0, 4, 2, "WWW");
  UiEvents::Process();
  QImage image = UiEvents::Snapshot(list);
  auto count = [&](int column, int top, int bottom, auto test) {
    int x, y, w, h, n = 0;
    list.CellBounds(0, column, x, y, w, h);
    for (int py = y + top; py < y + bottom; ++py)
      for (int px = x; px < x + w; ++px) n += test(image.pixelColor(px, py));
    return n;
  };
  auto red = [](QColor c) { return c.red() > 200 && c.green() < 90 && c.blue() < 90; };
  auto green = [](QColor c) { return c.green() > 90 && c.red() < 60 && c.blue() < 60; };
  auto grey = [](QColor c) { return c.red() < 200 && std::abs(c.red() - c.blue()) < 12 && std::abs(c.red() - c.green()) < 12; };
  EXPECT_GT(count(3, 14, 32, red), 5);
  EXPECT_GT(count(4, 14, 32, green), 5);
  EXPECT_GT(count(0, 0, 14, grey), 5);
  EXPECT_EQ(count(1, 0, 48, grey), 0);
}
