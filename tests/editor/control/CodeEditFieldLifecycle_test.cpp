// The code editor's lifecycle and bookkeeping: opening defaults, closing while the highlighter
// works, properties and metrics, partial refresh, highlighted ranges, notifications and Save.
#include "EditorFixture.h"

#include "editor/control/CharSelectionManager.h"
#include "editor/model/GapBuffer.h"
#include "framework/Clipboard.h"
#include "framework/FolderItem.h"
#include "framework/Graphics.h"
#include "framework/Picture.h"
#include "framework/SystemColors.h"
#include "framework/TextEncoding.h"
#include "support/TempFolder.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <functional>
#include <stdexcept>
#include <set>

namespace {

// Builds a script of trigger blocks. Each index divisible by 50 opens a trigger and the other
// indexes are INSERT lines. After indexes 49, 99 and so on, an END; line closes the block. So
// Script(120) holds two closed blocks and an open third one of 20 lines, and Script(3000) holds
// 3060 lines.
std::string Script(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    text += i % 50 == 0 ? "CREATE TRIGGER t" + std::to_string(i) + " AFTER INSERT ON c BEGIN\n"
                        : "  INSERT INTO c VALUES (" + std::to_string(i) + ", 'text');\n";
    if (i % 50 == 49) text += "END;\n";
  }
  return text;
}

}  // namespace

TEST_F(EditorTest, OpeningGivesTheDefaultFontAndTheSystemSelectionColour) {
  Window w(200, 100);
  TestField plain(w);
  plain.SetBounds(0, 0, 200, 100);
  TestField styled(w);
  // The Open handler runs when the window is shown, and what it sets there wins over the opening
  // defaults that plain receives.
  styled.Open = [&] {
    styled.TextFont("Monospace");
    styled.TextSelectionColor(Color::FromRGB(0x123456));
  };
  w.Show();
  EXPECT_EQ(plain.TextFont(), "SmallSystem");
  EXPECT_EQ(plain.TextSelectionColor(), SystemColors::Highlight());
  EXPECT_EQ(styled.TextFont(), "Monospace");
  EXPECT_EQ(styled.TextSelectionColor(), Color::FromRGB(0x123456));
  EXPECT_TRUE(plain.AcceptFocus());
  EXPECT_TRUE(plain.AcceptTabs());
  // A default-constructed colour does not stay: the selection colour falls back to the system
  // highlight.
  plain.TextSelectionColor(Color());
  EXPECT_EQ(plain.TextSelectionColor(), SystemColors::Highlight());
}

TEST_F(EditorTest, PropertiesMeasureAndClampAsDocumented) {
  field.Text("a\r\nb\nlast");
  // Line indexes outside 0 to 2 answer an empty string rather than failing. Each line keeps its
  // own end, CR LF included, and the last line has none.
  EXPECT_EQ(field.GetLine(-1), "");
  EXPECT_EQ(field.GetLine(3), "");
  EXPECT_EQ(field.GetLine(0), "a\r\n");
  EXPECT_EQ(field.GetLine(2), "last");
  field.TextHeight(14);
  EXPECT_EQ(field.TextHeight(), 15);
  field.SetBounds(0, 0, 300, 100);
  EXPECT_EQ(field.MaxVisibleLines(), 3) << "at most the line count";
  field.Text(Script(20));
  EXPECT_EQ(field.MaxVisibleLines(), 6);
  // Zero height and zero tab width are not kept: the height falls back to one above 1 and the tab
  // width to 1.
  field.TextHeight(0);
  EXPECT_GT(field.TextHeight(), 1);
  field.TabWidth(0);
  EXPECT_EQ(field.TabWidth(), 1);
  EXPECT_EQ(field.GutterWidth(), 0);
  field.EnableLineFoldings(true);
  EXPECT_EQ(field.GutterWidth(), 0) << "no gutter without line numbers, folding or not";
  field.DisplayLineNumbers(true);
  const int32_t withFolding = field.GutterWidth();
  field.EnableLineFoldings(false);
  // With line numbers on, the folding column adds the block-start picture's width plus two pixels
  // to the gutter.
  EXPECT_EQ(withFolding - field.GutterWidth(), CodeEditField::BlockStartImage()->Width() + 2);
  EXPECT_EQ(field.FoldingOffset(), 0);
  EXPECT_EQ(field.RightMarginAtPixel(), 559) << "an A4 page less its margins";
  EXPECT_NE(field.Stats().find("Sel start: 0, Sel length: 0, CaretPos:0"), std::string::npos);
}

TEST_F(EditorTest, AMissingFoldMarkerPictureCountsAsNoWidthAndIsNotDrawn) {
  // The marker source answers no picture, so the folding offset shrinks to the bare 2 pixels and
  // the paint must still produce an image.
  CodeEditField::SetMarkerSourceForTests([](const std::string&) { return std::shared_ptr<Picture>(); });
  field.DisplayLineNumbers(true);
  field.EnableLineFoldings(true);
  field.SyntaxDefinition(SqlDefinition());
  field.Text(Script(10));
  Show();
  Highlight();
  EXPECT_EQ(field.FoldingOffset(), 2);
  EXPECT_FALSE(Shot().isNull());
  // The source is set on the class, not on this field, so it is put back here; a null source
  // brings back the built-in picture.
  CodeEditField::SetMarkerSourceForTests(nullptr);
  EXPECT_TRUE(CodeEditField::BlockStartImage());
}

TEST_F(EditorTest, SettingTextResetsCaretAndUndoAndRaisesTextChangedOnce) {
  int changed = 0;
  field.TextChanged = [&] { ++changed; };
  field.Text("first text");
  // The insert makes the field dirty and the selection change moves the caret, so the checks below
  // show that setting the text resets both.
  field.Insert(5, "!");
  EXPECT_TRUE(field.IsDirty());
  field.changeSelection(3, 2, false);
  changed = 0;
  field.Text("second");
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(field.CaretPos(), 0);
  EXPECT_EQ(field.SelLength(), 0);
  EXPECT_FALSE(field.IsDirty());
  EXPECT_EQ(field.Text(), "second");
}

TEST_F(EditorTest, OnlyRecordedRowsAreRepainted) {
  field.Text(Script(30));
  Show();
  std::set<int32_t> painted;
  // The hook is called for each line drawn, so the set collects exactly the rows a Redraw touched.
  field.PaintBelowLine = [&](int32_t line, Graphics&, int, int, int, int) { painted.insert(line); };
  field.Redraw(false);
  EXPECT_TRUE(painted.empty()) << "nothing recorded, nothing repainted";
  field.InvalidateLine(5);
  field.Redraw(false);
  EXPECT_EQ(painted, (std::set<int32_t>{5}));
  painted.clear();
  field.changeSelection(field.CharPosAtLineNum(3), field.CharPosAtLineNum(6) - field.CharPosAtLineNum(3), false);
  field.Redraw(false);
  EXPECT_EQ(painted, (std::set<int32_t>{0, 3, 4, 5, 6}));  // the old caret line and the selection
  painted.clear();
  field.changeSelection(field.CharPosAtLineNum(3), 2, false);
  field.Redraw(false);
  EXPECT_EQ(painted, (std::set<int32_t>{3, 4, 5, 6})) << "the lines of the old selection are cleared";
  painted.clear();
  field.IgnoreRepaint(true);
  field.InvalidateLine(9);
  field.Redraw(false);
  EXPECT_TRUE(painted.empty());
  field.IgnoreRepaint(false);
  field.Redraw(false);
  EXPECT_TRUE(painted.count(9));
}

// Each of the control's own steps holds drawing while it works and ends the hold when it is done,
// even one the owner had set; re-indenting draws nothing itself and leaves an owner's hold alone.
TEST_F(EditorTest, EachStepEndsTheHoldOnDrawingAndReindentingLeavesTheOwnersHold) {
  field.Text("first\nsecond");
  Show();
  struct Case {
    const char* step;
    std::function<void()> run;
    bool heldAfter;
  } cases[] = {
      {"setting the text", [&] { field.Text("a\nb"); }, false},
      {"a typed key", [&] { field.HandleKeyDown("x"); }, false},
      {"a key left to the framework", [&] { EXPECT_FALSE(field.HandleKeyDown("\x1b")); }, false},
      {"undo", [&] { field.Undo(); }, false},
      {"redo", [&] { field.Redo(); }, false},
      {"re-indenting", [&] { field.ReindentText(); }, true},
  };
  for (const Case& c : cases) {
    // The test sets the hold before each case, as an owner would; only re-indenting is expected to
    // leave it set.
    field.IgnoreRepaint(true);
    c.run();
    EXPECT_EQ(field.IgnoreRepaint(), c.heldAfter) << c.step;
  }
}

// A step that throws midway (here the owner's handler of the change it reports) still ends its
// hold on drawing: the editor then draws what it holds, as an editor given that text draws it.
TEST_F(EditorTest, AStepThatThrowsLeavesTheEditorDrawn) {
  Window otherWindow(500, 300);
  TestField other(otherWindow);
  // Both fields get the same bounds, font and colours, so any difference in their pictures comes
  // from how each one was drawn.
  for (TestField* f : {&field, &other}) {
    f->SetBounds(0, 0, 400, 200);
    f->TextFont("System");
    f->TextSize(10);
    f->BackColor(Color::FromRGB(0xFFFFFF));
    f->TextColor(Color::FromRGB(0x000000));
  }
  otherWindow.Show();
  Show();
  struct Case {
    const char* step;
    std::function<void()> run;
  } cases[] = {
      {"setting the text", [&] { field.Text("SELECT 2;\nthrown"); }},
      {"a typed key", [&] { field.HandleKeyDown("x"); }},
      {"a pasted text", [&] {
         Clipboard::Text("pasted");
         field.Paste();
       }},
      {"undo", [&] { field.Undo(); }},
      {"redo", [&] { field.Redo(); }},
  };
  field.Text("SELECT 1;\nfirst");
  for (const Case& c : cases) {
    // The throwing handler is installed just for the step and removed straight after, so
    // other.Text and the redraws below run without it.
    field.TextChanged = [] { throw std::runtime_error("the owner's handler failed"); };
    EXPECT_THROW(c.run(), std::runtime_error) << c.step;
    field.TextChanged = nullptr;
    // Both show the same text with the caret at its start, neither focused: only drawing differs.
    other.Text(field.Text());
    for (TestField* f : {&field, &other}) {
      f->changeSelection(0, 0, false);
      f->OnLostFocus();
      f->InvalidateAllLines();
      f->Redraw(false);
    }
    // What the window shows, read from its backing store (a grab of the control would paint it anew).
    QWidget* widget = field.NativeWidget();
    // grabWindow takes a region of the top-level window, so the widget's origin is mapped into
    // window coordinates first.
    const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
    const QImage shown = QGuiApplication::primaryScreen()
                             ->grabWindow(widget->window()->winId(), at.x(), at.y(), widget->width(), widget->height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    // Black is the text colour, so a black pixel shows that some text was drawn at all.
    EXPECT_TRUE(Has(shown, 0, 0, shown.width(), shown.height(), 0x000000)) << c.step << ": no text shows";
    EXPECT_TRUE(shown == UiEvents::Snapshot(other).convertToFormat(QImage::Format_RGB32))
        << c.step << ": the window does not show what the editor holds, \"" << field.Text() << "\"";
  }
}

TEST_F(EditorTest, HighlightedRangesAreClampedAndPaintedInTheirColour) {
  field.Text("SELECT 1;\nSELECT 2;\n");
  Show();
  // The text is 20 characters long. The range -3 to 2 clamps to characters 0 and 1. The zero,
  // negative and at-the-end ranges leave nothing, and 15 plus 100 clamps to the last five
  // characters.
  field.HighlightCharacterRange(-3, 5, Color::FromRGB(0x00FF00), false);
  field.HighlightCharacterRange(4, 0, Color::FromRGB(0xFF0000), false);
  field.HighlightCharacterRange(4, -2, Color::FromRGB(0xFF0000), false);
  field.HighlightCharacterRange(20, 5, Color::FromRGB(0xFF0000), false);
  field.HighlightCharacterRange(15, 100, Color::FromRGB(0x0000FF), false);
  field.Redraw(false);
  QImage image = Shot();
  int32_t x2 = 0, y = 0, x0 = 0;
  field.XYAtCharPos(2, x2, y);
  field.XYAtCharPos(0, x0, y);
  EXPECT_EQ(image.pixel(x0 + 1, 0), Rgb(0x00FF00)) << "from the clamped start";
  EXPECT_NE(image.pixel(x2 + 1, 0), Rgb(0x00FF00)) << "only the part inside the text";
  field.ClearHighlightedCharacterRanges();
  field.Redraw(false);
  EXPECT_NE(Shot().pixel(x0 + 1, 0), Rgb(0x00FF00));
  field.Insert(0, "x");  // with the default, every text change clears them
}

TEST_F(EditorTest, LongestLineIsMeasuredAgainOnlyAfterTwoCharactersMore) {
  std::vector<float> widths;
  field.MaxLineLengthChanged = [&](float w) { widths.push_back(w); };
  // The second line is the longest, at 40 characters, so the widths that follow track its growth.
  field.Text("short\n" + std::string(40, 'm'));
  ASSERT_FALSE(widths.empty());
  const float before = widths.back();
  widths.clear();
  field.Insert(field.TextLength(), "m");
  EXPECT_TRUE(widths.empty()) << "one character more changes nothing";
  // The second added character crosses the two-character threshold and brings exactly one new,
  // larger report.
  field.Insert(field.TextLength(), "m");
  ASSERT_EQ(widths.size(), 1u);
  EXPECT_GT(widths[0], before);
}

TEST_F(EditorTest, ClosingWhileTheHighlighterWorksStopsItAndNoReportArrivesAfterwards) {
  int completions = 0, closes = 0;
  field.HighlightingComplete = [&] { ++completions; };
  field.Close = [&] { ++closes; };
  field.SyntaxDefinition(SqlDefinition());
  Show();
  field.Text(Script(3000));
  // Script(3000) gives 3060 lines, so the check below can require the highlighter to still be
  // running when the window closes.
  Thread::RunNextSlice();  // part way through the text
  EXPECT_EQ(field.highlighter()->State(), Thread::Running);
  // The counter is reset so that only reports arriving after the close would count.
  completions = 0;
  window.Close();
  EXPECT_EQ(closes, 1);
  UiEvents::Process(200);
  EXPECT_EQ(completions, 0);
  // Closing also clears the focused field, so nothing keeps pointing at the closed editor.
  EXPECT_EQ(CodeEditField::CurrentFocusedField(), nullptr);
}

TEST_F(EditorTest, AReportQueuedBeforeClosingIsNotDeliveredAfterIt) {
  int completions = 0;
  field.HighlightingComplete = [&] { ++completions; };
  field.SyntaxDefinition(SqlDefinition());
  field.Text(Script(40));
  Highlight();  // done: its end-of-work report waits in the queue
  completions = 0;
  window.Close();
  UiEvents::Process(200);
  EXPECT_EQ(completions, 0);
}

TEST_F(EditorTest, HighlightingCompleteArrivesFromTheQueueAndAtOnceForNoDefinition) {
  int completions = 0;
  field.HighlightingComplete = [&] { ++completions; };
  field.SyntaxDefinition(SqlDefinition());
  field.Text(Script(40));
  Highlight();
  // Completion is not reported from within Highlight; it waits until the event queue is processed.
  EXPECT_EQ(completions, 0);
  UiEvents::Process(200);
  EXPECT_GE(completions, 1);
  completions = 0;
  // With no definition there is nothing to colour, so completion is reported at once without
  // processing the queue.
  field.SyntaxDefinition(nullptr);
  EXPECT_EQ(completions, 1);
}

TEST_F(EditorTest, SaveWritesTheTextAtomicallyAndClearsTheDirtyStateOnlyOnSuccess) {
  TempFolder folder;
  const std::string path = folder / "query.sql";
  // The old file is 500 bytes, longer than the new text, so the read after a good save also shows
  // that no old bytes are left over.
  TempFolder::Write(path, std::string(500, 'o'));
  field.Text("SELECT 'Zürich';\r\n-- end");
  field.Insert(0, " ");
  ASSERT_TRUE(field.IsDirty());
  // A null item, a path in a missing folder and a folder each fail. The dirty state and the old
  // file survive all three.
  EXPECT_FALSE(field.Save(nullptr, nullptr));
  EXPECT_FALSE(field.Save(FolderItem::Create(folder / "missing/query.sql"), nullptr));
  EXPECT_FALSE(field.Save(FolderItem::Create(folder.Path()), nullptr)) << "a folder is no file";
  EXPECT_TRUE(field.IsDirty());
  EXPECT_EQ(TempFolder::Read(path), std::string(500, 'o'));

  EXPECT_TRUE(field.Save(FolderItem::Create(path), nullptr));
  // The space inserted after loading is saved, and the CR LF line end and the non-ASCII letter are
  // written as the text holds them.
  EXPECT_EQ(TempFolder::Read(path), " SELECT 'Zürich';\r\n-- end");
  EXPECT_FALSE(field.IsDirty());
  EXPECT_TRUE(field.Save(FolderItem::Create(path), &Encodings::UTF16LE));
  // UTF-16LE puts each ASCII character's byte first with a zero after it. So the leading space and
  // S fill the first four bytes, with no byte-order mark before them.
  EXPECT_EQ(TempFolder::Read(path).substr(0, 4), std::string(" \0S\0", 4));
}

namespace {
// Each line's runs as text: offset, length, colour and weight, so two highlightings can be compared.
std::vector<std::string> Colours(TestField& f) {
  std::vector<std::string> out;
  auto table = f.lines();
  for (int32_t i = 0; i < table->Count(); ++i) {
    std::string line;
    // A run's colour is written as its RGB number and a trailing b marks bold, so equal strings
    // mean equal colouring.
    for (const auto& run : table->getLine(i)->Words())
      line += std::to_string(run->offset()) + "+" + std::to_string(run->length()) + ":" +
              std::to_string(run->TextColor().ToRGB()) + (run->bold ? "b " : " ");
    out.push_back(line);
  }
  return out;
}
}  // namespace

TEST_F(EditorTest, AnEditedLineIsColouredEvenWhenLinesAreInsertedAboveItBeforeTheHighlighterRuns) {
  std::string text;
  for (int i = 0; i < 12; ++i) text += "x y z\n";
  field.SyntaxDefinition(SqlDefinition());
  Show();
  field.Text(text);
  Highlight();
  field.Insert(field.lines()->getLine(10)->offset(), "SELECT ");
  field.Insert(0, "\n");
  Highlight();

  // A fresh field coloured from scratch is the reference. Slices run until RunNextSlice answers
  // false, so its highlighting is complete before the comparison.
  TestField fresh{window};
  fresh.SetBounds(0, 0, 400, 200);
  fresh.SyntaxDefinition(SqlDefinition());
  fresh.Text(field.Text());
  while (Thread::RunNextSlice()) {
  }
  EXPECT_EQ(Colours(field), Colours(fresh));
}
