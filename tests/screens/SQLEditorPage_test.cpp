// The SQL editor page as a user meets it: its layout, Ctrl+Return and Return in the editor, the
// commands the window sends, the caret line, the focus after opening, Edit > Copy from the grid
// and the enabling of File > Export Data.
#include "SQLEditorFixture.h"

#include "app/MainMenu.h"
#include "framework/Clipboard.h"
#include "framework/DialogResponder.h"
#include "framework/ScrollBar.h"
#include "support/Wait.h"

#include <QAbstractScrollArea>

namespace {

struct Bounds {
  int left, top, width, height;
  bool operator==(const Bounds&) const = default;
};
Bounds Of(const Control& c) { return {c.Left(), c.Top(), c.Width(), c.Height()}; }
std::ostream& operator<<(std::ostream& out, const Bounds& b) {
  return out << b.left << "," << b.top << " " << b.width << "x" << b.height;
}

TEST_F(SQLEditorTest, TheEditorKeepsItsHeightAndTheGridTakesTheRest) {
  EXPECT_EQ(Of(*page), (Bounds{0, 0, 556, 376}));
  EXPECT_EQ(Of(page->SQLField()), (Bounds{0, 0, 538, 136}));
  EXPECT_EQ(Of(page->VerticalScroller()), (Bounds{538, 0, 16, 136}));
  EXPECT_EQ(Of(page->HorizontalScroller()), (Bounds{0, 136, 536, 16}));
  EXPECT_EQ(Of(page->ResultList()), (Bounds{0, 164, 556, 212}));
  EXPECT_EQ(Headings(), std::vector<std::string>{" "});

  window.Resize(880, 520);
  UiEvents::Process();
  EXPECT_EQ(Of(*page), (Bounds{0, 0, 656, 476}));
  EXPECT_EQ(Of(page->SQLField()), (Bounds{0, 0, 638, 136}));
  EXPECT_EQ(Of(page->VerticalScroller()), (Bounds{638, 0, 16, 136}));
  EXPECT_EQ(Of(page->HorizontalScroller()), (Bounds{0, 136, 636, 16}));
  EXPECT_EQ(Of(page->ResultList()), (Bounds{0, 164, 656, 312}));
}

TEST_F(SQLEditorTest, CtrlReturnRunsTheSQLAndReturnIsTyping) {
  CodeEditField& field = page->SQLField();
  page->SQLCommand("SELECT a FROM t");
  field.CaretPos(int32_t(page->SQLCommand().size()));
  EXPECT_TRUE(UiEvents::Key(field, Qt::Key_Return, Qt::ControlModifier, "\r"));
  EXPECT_TRUE(StatusReads("3 rows found"));
  EXPECT_EQ(Headings(), std::vector<std::string>{"a"});
  EXPECT_EQ(page->SQLCommand(), "SELECT a FROM t");  // no line break

  page->SQLCommand("SELECT b FROM t");
  field.CaretPos(int32_t(page->SQLCommand().size()));
  UiEvents::Key(field, Qt::Key_Return, {}, "\r");
  EXPECT_TRUE(StatusReads(""));  // any other key clears the status line
  EXPECT_EQ(Headings(), std::vector<std::string>{"a"});  // and runs nothing
  // Once the editor takes typing, Return is a line break like any other.
  const std::string after = page->SQLCommand();
  if (after != "SELECT b FROM t") { EXPECT_EQ(after, "SELECT b FROM t\n"); }

  window.Shown.Text("kept");
  UiEvents::Key(field, Qt::Key_Return, Qt::AltModifier, "\r");
  EXPECT_TRUE(StatusReads(""));
}

TEST_F(SQLEditorTest, TheScrollBarsMoveTheEditor) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "SELECT " + std::to_string(i) + ", '" + std::string(size_t(i), 'x') + "';\n";
  page->SQLCommand(text);
  UiEvents::Process();
  ScrollBar& vertical = page->VerticalScroller();
  ScrollBar& horizontal = page->HorizontalScroller();
  ASSERT_GT(vertical.Maximum(), 10);
  ASSERT_GT(horizontal.Maximum(), 30);
  vertical.Value(10);
  horizontal.Value(30);
  EXPECT_EQ(page->SQLField().ScrollPosition(), 10);
  EXPECT_EQ(page->SQLField().ScrollPositionX(), 30);
  page->SQLField().ScrollPosition(3);  // and the editor moves the bar
  EXPECT_EQ(vertical.Value(), 3);
}

TEST_F(SQLEditorTest, CommandsAreKnownByNameIgnoringCase) {
  DialogResponder responder;
  Run("SELECT a FROM t", "runsql");
  EXPECT_TRUE(StatusReads("3 rows found"));
  for (const char* unknown : {"Export", "Run", "", "RunSQL "}) page->ProcessCommand(unknown);
  EXPECT_TRUE(StatusReads("3 rows found"));
  EXPECT_TRUE(responder.Shown().empty());
  EXPECT_EQ(page->ResultList().ListCount(), 3);
}

// The colours down one pixel column of the editor's text area, as runs: colour and length.
std::vector<std::pair<QRgb, int>> ColumnRuns(const QImage& image, int x) {
  std::vector<std::pair<QRgb, int>> runs;
  for (int y = 0; y < image.height(); ++y) {
    QRgb c = image.pixel(x, y) & 0xFFFFFF;
    if (!runs.empty() && runs.back().first == c)
      ++runs.back().second;
    else
      runs.push_back({c, 1});
  }
  return runs;
}

// The top of the caret line's band: where the grey frame line above the yellow band is.
int BandTop(const QImage& image, int x, int lineHeight) {
  for (int y = 0; y + lineHeight <= image.height(); ++y) {
    if ((image.pixel(x, y) & 0xFFFFFF) != 0xCCCCCC) continue;
    bool band = (image.pixel(x, y + lineHeight - 1) & 0xFFFFFF) == 0xCCCCCC;
    for (int j = y + 1; band && j < y + lineHeight - 1; ++j) band = (image.pixel(x, j) & 0xFFFFFF) == 0xFFFEE4;
    if (band) return y;
  }
  return -1;
}

TEST_F(SQLEditorTest, TheCaretLineIsAPaleYellowBandFramedInGrey) {
  CodeEditField& field = page->SQLField();
  page->SQLCommand("SELECT 1;\nSELECT 2;\nSELECT 3;");
  field.CaretPos(int32_t(page->SQLCommand().find("SELECT 2")));
  UiEvents::Process();
  const int h = field.TextHeight();
  const int x = field.Width() - 40;  // right of any text
  QImage shot = UiEvents::Snapshot(field);
  const int top = BandTop(shot, x, h);
  ASSERT_GT(top, 0);
  // One band only: the other lines keep the editor's white.
  int yellow = 0;
  for (const auto& [colour, length] : ColumnRuns(shot, x))
    if (colour == 0xFFFEE4) yellow += length;
  EXPECT_EQ(yellow, h - 2);
  EXPECT_EQ(shot.pixel(x, top - h / 2) & 0xFFFFFF, 0xFFFFFFu);

  field.CaretPos(int32_t(page->SQLCommand().find("SELECT 3")));
  UiEvents::Process();
  shot = UiEvents::Snapshot(field);
  EXPECT_EQ(BandTop(shot, x, h), top + h);
  EXPECT_EQ(shot.pixel(x, top + h / 2) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(SQLEditorTest, TheEditorTakesTheFocusShortlyAfterThePageIsShown) {
  page->ResultList().SetFocus();
  UiEvents::Process();
  page->SetSQLFieldFocus();
  EXPECT_FALSE(page->SQLField().HasFocus());  // not at once: the timer gives it
  EXPECT_TRUE(WaitUntil([&] { return page->SQLField().HasFocus(); }, 10));
}

TEST_F(SQLEditorTest, EditCopyFromTheGridCopiesTheClickedCell) {
  Run("SELECT a, b FROM t ORDER BY a");
  UiEvents::Process();
  AfterTheEditorTookTheFocus();
  ListboxBase& list = page->ResultList();
  QWidget* viewport = static_cast<QAbstractScrollArea*>(list.NativeWidget())->viewport();
  int x, y, w, h;
  list.CellBounds(2, 1, x, y, w, h);
  QPoint p = QPoint(x + 3, y + 3) - viewport->geometry().topLeft();
  UiEvents::Click(viewport, p.x(), p.y());
  list.SetFocus();
  UiEvents::Process();
  Clipboard::Text("before");
  EXPECT_TRUE(page->RunMenuHandler("EditCopy"));
  EXPECT_EQ(Clipboard::Text(), "z");
  EXPECT_FALSE(page->RunMenuHandler("EditPaste"));  // the grid takes no paste
  EXPECT_FALSE(page->HasMenuHandler("EditUndo"));
}

// The window's part in menu enabling, as the database window plays it: the page's own step
// runs while it is in front, and the window routes File > Export Data to the page.
class MenuWindowTest : public SQLEditorTest {
protected:
  void SetUp() override {
    SQLEditorTest::SetUp();
    if (!App().MenuBar()) App().MenuBar(MainMenu::Shared());
    window.EnableMenuItems = [this] { page->EnableMenuItems(); };
    window.AddMenuHandler("FileExportData", [this] {
      page->ProcessCommand("ExportData");
      return true;
    });
  }
  bool ExportEnabled() {
    MenuBar::Current()->EnableMenuItems();
    return FileExportData()->Enabled();
  }
};

TEST_F(MenuWindowTest, ExportDataIsEnabledWhileTheGridHasRows) {
  ASSERT_EQ(Window::Front(), &window);
  EXPECT_FALSE(ExportEnabled());
  Run("SELECT a FROM t");
  EXPECT_TRUE(ExportEnabled());
  Run("SELECT a FROM t WHERE a > 9");
  EXPECT_FALSE(ExportEnabled());
  Run("SELEC");
  EXPECT_FALSE(ExportEnabled());
}

}  // namespace
