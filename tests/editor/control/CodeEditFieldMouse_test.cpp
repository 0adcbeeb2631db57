// The code editor under real mouse events: clicks, Shift-clicks, double clicks on each class of
// character, gutter clicks and drags, the drag threshold, drag selection with auto-scroll while the
// pointer is held still below the control, the wheel, folding from the gutter and the contextual menu.
#include "EditorFixture.h"

#include "framework/Application.h"
#include "framework/Clipboard.h"
#include "framework/ContextualMenu.h"
#include "framework/MenuBar.h"
#include "framework/MenuItem.h"

#include <string>
#include <vector>

namespace {

// Fixture that shows the field and starts the tick clock at 1000, the same value `ticks` starts
// from, so tests that move time with SetTicks begin from a known point.
class MouseTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    Show();
    SetTicks(1000);
  }
  void Load(const std::string& text) {
    field.Text(text);
    // Highlighting runs after every load, so each test clicks on text that has already been
    // coloured.
    Highlight();
  }
  // A point on the character at the offset: its left or its right half, in the middle of its row.
  QPoint On(int32_t offset, bool rightHalf = false) {
    // The x of the offset and of the next offset bound the character; the y the call gives minus
    // half a row is the row's middle.
    int32_t x0 = 0, x1 = 0, y = 0;
    field.XYAtCharPos(offset, x0, y);
    field.XYAtCharPos(offset + 1, x1, y);
    const int h = field.TextHeight();
    // Pixels are kept just inside the character's edges: for a character spanning x 10 to 17, the
    // left half gives 11 and the right half gives 15.
    const int x = rightHalf ? x1 - 2 : x0 + 1;
    return {x, y - h / 2};
  }
  // A point in the gutter on the line's row.
  QPoint Gutter(int32_t line, int x = 2) {
    const int h = field.TextHeight();
    return {x, (line - field.ScrollPosition()) * h + h / 2};
  }
  void Click(QPoint p, Qt::KeyboardModifiers mods = {}) {
    UiEvents::Press(field, p.x(), p.y(), Qt::LeftButton, mods);
    UiEvents::Release(field, p.x(), p.y());
  }
  // Two clicks 5 ticks apart, well after any click before.
  void DoubleClick(QPoint p) {
    // Moving 100 ticks past the last double click keeps the first click from pairing with an
    // earlier one; 5 ticks is close enough to pair, while 600 is too slow.
    ticks += 100;
    SetTicks(ticks);
    Click(p);
    SetTicks(ticks + 5);
    Click(p);
  }
  int64_t ticks = 1000;
  std::string Sel() {
    // Shown as start..end, so a selection starting at 2 with length 4 reads "2..6".
    return std::to_string(field.SelStart()) + ".." + std::to_string(field.SelStart() + field.SelLength());
  }
};

TEST_F(MouseTest, ClicksPlaceTheCaretAndShiftClicksSelectFromIt) {
  Load("hello world\nsecond line");
  Click(On(6));
  EXPECT_EQ(Sel(), "6..6");
  // The Shift-click keeps the caret at 6 as the anchor and selects back to the pointer.
  Click(On(2), Qt::ShiftModifier);
  EXPECT_EQ(Sel(), "2..6");
  EXPECT_EQ(field.CaretPos(), 6) << "the caret is the anchor";
  Click(On(15), Qt::ShiftModifier);
  EXPECT_EQ(Sel(), "6..15");
  // Ctrl+Right after a click renews the column Down aims at; a click does too.
  Click(On(3));
  Press(Qt::Key_Down);
  EXPECT_EQ(field.CaretPos(), 15);
}

TEST_F(MouseTest, ADoubleClickSelectsTheRunOfTheCharacterUnderThePointer) {
  struct Case {
    const char* what;
    const char* text;
    int32_t offset;
    bool rightHalf;
    const char* want;
  };
  // `want` is the selected start..end; for example, a double click on the first '(' of "f((a) +
  // b)" selects what lies between it and its matching ')' at 9, so 2..9.
  const Case cases[] = {
      {"a word's first letter", "one two three", 4, false, "4..7"},
      {"a word's last letter, right half", "one two three", 6, true, "4..7"},
      {"inside a word", "one two three", 5, false, "4..7"},
      {"a run of blanks", "one    two", 5, false, "3..7"},
      {"punctuation between words", "a+=-b", 2, false, "1..4"},
      {"inside brackets, from the opening one", "f((a) + b)", 1, false, "2..9"},
      {"inside brackets, from the closing one", "f((a) + b)", 9, true, "2..9"},
      {"an unmatched bracket: just the bracket", "x ( y", 2, false, "2..3"},
      {"past the end of a line: its last word", "SELECT abc\nnext", 9, true, "7..10"},
      {"a dotted name is two words", "main.tbl", 1, false, "0..4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(c.text);
    QPoint p = On(c.offset, c.rightHalf);
    if (std::string(c.what).find("past the end") != std::string::npos) p.setX(p.x() + 60);
    DoubleClick(p);
    EXPECT_EQ(Sel(), c.want);
  }
}

TEST_F(MouseTest, ADoubleClickOnAPlaceholderSelectsItAsDoubleClicked) {
  field.SyntaxDefinition(SqlDefinition());
  Load("SELECT <#column#> FROM t");
  bool doubleClicked = false;
  // Only the last call's flag is kept, so the check below sees how the placeholder was last
  // selected.
  field.PlaceholderSelected = [&](const std::string&, int32_t, const std::shared_ptr<TextLine>&,
                                  const std::shared_ptr<TextPlaceholder>&, bool dbl) { doubleClicked = dbl; };
  // The placeholder shows only its label, in a box: aim at the box's middle.
  const QPoint start = On(7), end = On(17);
  // Offsets 7 to 17 hold the ten characters of "<#column#>", so the midpoint of their x values
  // falls inside its box.
  DoubleClick({(start.x() + end.x()) / 2, start.y()});
  EXPECT_EQ(Sel(), "7..17");
  EXPECT_TRUE(doubleClicked);
}

TEST_F(MouseTest, TwoClicksFarApartOrSlowAreNoDoubleClick) {
  Load("one two three");
  Click(On(5));
  // Same time window but 5 pixels to the right, so this is not a double click.
  SetTicks(1005);
  QPoint p = On(5);
  p.setX(p.x() + 5);
  Click(p);
  EXPECT_EQ(field.SelLength(), 0) << "5 pixels apart";
  // 600 ticks after the previous click, at the same point, is too slow to pair.
  SetTicks(1005 + 600);
  Click(p);
  EXPECT_EQ(field.SelLength(), 0) << "too slow";
}

TEST_F(MouseTest, TheGutterSelectsWholeLinesAndAGutterDragSpansThem) {
  field.DisplayLineNumbers(true);
  Load("l0\nl1\nl2\nl3\nl4\nl5\nl6");
  std::vector<int32_t> clicked;
  field.GutterClicked = [&](int32_t line, int, int) { clicked.push_back(line); };
  Click(Gutter(3));
  EXPECT_EQ(Sel(), "9..11") << "the line without its line end";
  EXPECT_EQ(clicked, std::vector<int32_t>{3});

  const QPoint from = Gutter(5), to = Gutter(2);
  UiEvents::Press(field, from.x(), from.y());
  UiEvents::Drag(field, to.x(), to.y());
  EXPECT_EQ(Sel(), "6..17") << "lines 2 to 5, without line 5's line end";
  // Leaving the gutter the drag goes on from the caret, character by character.
  const QPoint text = On(4);
  UiEvents::Drag(field, text.x(), text.y());
  UiEvents::Release(field, text.x(), text.y());
  EXPECT_EQ(Sel(), "4..15");
  EXPECT_EQ(field.CaretPos(), 15);
}

TEST_F(MouseTest, ADragStartsFourPixelsFromThePress) {
  Load("one two three four");
  const QPoint p = On(2);
  UiEvents::Press(field, p.x(), p.y());
  // A 3 pixel move is under the threshold and selects nothing.
  UiEvents::Drag(field, p.x() + 3, p.y());
  EXPECT_EQ(field.SelLength(), 0);
  const QPoint far = On(9);
  // The 3 pixel vertical offset stays in the same row, so only the x decides the end at 9.
  UiEvents::Drag(field, far.x(), p.y() + 3);
  EXPECT_EQ(Sel(), "2..9");
  UiEvents::Release(field, far.x(), p.y());
}

TEST_F(MouseTest, HoldingThePointerBelowTheControlScrollsAndExtendsTheSelection) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "row " + std::to_string(i) + "\n";
  Load(text);
  const int h = field.TextHeight();
  const QPoint p = On(2);
  UiEvents::Press(field, p.x(), p.y());
  // One extra pixel makes the distance more than three whole rows.
  const int below = field.Height() + 3 * h + 1;  // three rows' height below the edge
  UiEvents::Drag(field, p.x(), below);
  const int32_t first = field.ScrollPosition();
  // The first drag event scrolls by the three rows the pointer is below the edge.
  EXPECT_EQ(first, 3);
  // Held still: the control repeats the drag; one step per more than 5 ticks.
  for (int step = 1; step <= 4; ++step) {
    // Each step is 6 ticks after the last, just over the 5 tick limit, so all four steps repeat
    // the drag: 4 * 3 = 12 rows.
    SetTicks(1000 + 6 * step);
    UiEvents::Process(100);
  }
  EXPECT_EQ(field.ScrollPosition(), first + 12);
  EXPECT_EQ(field.SelStart(), 2);
  // The selection's end follows the scroll, landing below the new top line.
  EXPECT_GT(field.LineNumAtCharPos(field.SelStart() + field.SelLength()), field.ScrollPosition());
  UiEvents::Release(field, p.x(), below);
  const int32_t stopped = field.ScrollPosition();
  SetTicks(2000);
  // Time passing and events being processed after release must leave the scroll alone.
  UiEvents::Process(80);
  EXPECT_EQ(field.ScrollPosition(), stopped) << "released: no more scrolling";
}

TEST_F(MouseTest, APointerRightOfTheControlScrollsSidewaysAtEveryDragStep) {
  Load(std::string(400, 'x') + "\nshort");
  const QPoint p = On(2);
  UiEvents::Press(field, p.x(), p.y());
  // The sideways scroll equals how far the pointer is past the right edge: 30 pixels.
  UiEvents::Drag(field, field.Width() + 30, p.y());
  EXPECT_EQ(field.ScrollPositionX(), 30);
  UiEvents::Drag(field, field.Width() + 30, p.y());
  EXPECT_EQ(field.ScrollPositionX(), 60) << "no rate limit sideways";
  // From 60, a pointer 20 pixels left of the text area scrolls back by 20, to 40.
  UiEvents::Drag(field, -20, p.y());
  EXPECT_EQ(field.ScrollPositionX(), 40) << "left of the text area it goes back";
  UiEvents::Release(field, -20, p.y());
  EXPECT_EQ(field.CaretPos(), 2) << "the press stays the anchor";
}

TEST_F(MouseTest, TheWheelScrollsALinePerStepAndFivePixelsSideways) {
  std::string text;
  for (int i = 0; i < 50; ++i) text += std::string(200, 'x') + "\n";
  Load(text);
  // A delta of -120 is one wheel notch down: one line vertically, or 5 pixels horizontally when
  // given as x.
  UiEvents::Wheel(field, 50, 50, 0, -120);
  EXPECT_EQ(field.ScrollPosition(), 1);
  UiEvents::Wheel(field, 50, 50, -120, 0);
  EXPECT_EQ(field.ScrollPositionX(), 5);
}

TEST_F(MouseTest, ClickingTheFoldStripFoldsAndUnfoldsTheBlock) {
  field.DisplayLineNumbers(true);
  field.EnableLineFoldings(true);
  field.SyntaxDefinition(SqlDefinition());
  Load("SELECT 1;\nCREATE TRIGGER t AFTER INSERT ON a BEGIN\n  SELECT 2;\n  SELECT 3;\nEND;\nSELECT 4;");
  field.CaretPos(field.lines()->getLine(2)->offset() + 3);  // inside the block
  std::vector<int32_t> clicked;
  field.GutterClicked = [&](int32_t line, int, int) { clicked.push_back(line); };
  const QPoint strip = Gutter(1, field.LineNumOffset() - 2);
  Click(strip);
  EXPECT_TRUE(field.lines()->getLine(1)->folded);
  EXPECT_FALSE(field.lines()->getLine(3)->visible);
  EXPECT_EQ(field.CaretPos(), field.lines()->getLine(1)->offset()) << "a hidden caret goes to the block's start";
  // Clicks on the fold strip do not report a gutter click.
  EXPECT_TRUE(clicked.empty());
  // The line below the fold is now on the next row.
  EXPECT_EQ(field.CharPosAtXY(On(0).x(), Gutter(2).y()), field.lines()->getLine(5)->offset());
  Click(strip);
  EXPECT_FALSE(field.lines()->getLine(1)->folded);
  EXPECT_TRUE(field.lines()->getLine(3)->visible);
}

TEST_F(MouseTest, TheContextualMenuOffersTheMenuBarsEditCommands) {
  Application app;
  // The menu bar's Edit menu holds six commands; the contextual menu is built from them.
  auto bar = std::make_shared<MenuBar>();
  auto edit = std::make_shared<MenuItem>("EditMenu", "Edit");
  for (const char* name : {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"})
    edit->Append(std::make_shared<MenuItem>(name, name));
  bar->Append(edit);
  app.MenuBar(bar);
  Load("alpha beta");
  field.SetFocus();
  UiEvents::Process();
  // "alpha" is selected so Cut, Copy and Clear have something to act on.
  field.changeSelection(0, 5, false);

  // A right press leaves the caret and selection alone.
  const QPoint p = On(7);
  UiEvents::Press(field, p.x(), p.y(), Qt::RightButton);
  UiEvents::Release(field, p.x(), p.y(), Qt::RightButton);
  EXPECT_EQ(Sel(), "0..5");

  std::vector<std::string> shown;
  // The responder records every entry, marking disabled ones "(off)" and separators as empty
  // names, then picks EditCopy as if the user chose it.
  ContextualMenu::SetResponderForTests([&](MenuItem& base, int, int) {
    shown.clear();
    for (int i = 0; i < base.Count(); ++i)
      shown.push_back(base.Item(i)->Name() + (base.Item(i)->Enabled() ? "" : "(off)"));
    for (int i = 0; i < base.Count(); ++i)
      if (base.Item(i)->Name() == "EditCopy") return base.Item(i);
    return std::shared_ptr<MenuItem>();
  });
  // Presetting "old" proves the copy of "alpha" really happened.
  Clipboard::Text("old");
  UiEvents::ContextMenu(field, p.x(), p.y());
  // EditUndo is not offered, and a separator comes before EditSelectAll.
  EXPECT_EQ(shown, (std::vector<std::string>{"EditCut", "EditCopy", "EditPaste", "EditClear", "", "EditSelectAll"}));
  EXPECT_EQ(Clipboard::Text(), "alpha") << "choosing an entry runs the same command";
  EXPECT_EQ(bar->Child("EditCut")->Parent(), edit.get()) << "the menu bar keeps its own items";

  // Items the owner put in come first, then a separator.
  field.ConstructContextualMenu = [](MenuItem& base, int, int) {
    base.Append(std::make_shared<MenuItem>("Mine", "Mine"));
    return false;
  };
  // With no selection, Cut, Copy and Clear are off; Paste stays on because the clipboard holds
  // text.
  field.changeSelection(0, 0, false);
  UiEvents::ContextMenu(field, p.x(), p.y());
  EXPECT_EQ(shown, (std::vector<std::string>{"Mine", "", "EditCut(off)", "EditCopy(off)", "EditPaste", "EditClear(off)",
                                             "", "EditSelectAll"}));
  // Cleared so later tests fall back to the real menu.
  ContextualMenu::SetResponderForTests(nullptr);
}

}  // namespace
