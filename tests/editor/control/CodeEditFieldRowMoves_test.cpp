// Rows of the back buffer and of the gutter that move instead of being painted again, when lines are
// put in or taken out or the view scrolls: after every such edit the control must show exactly what
// a full repaint of it shows, and what a fresh editor with the same text, view and selection shows.
#include "EditorFixture.h"

#include "editor/model/TextLine.h"
#include "framework/Graphics.h"

#include <cstdlib>
#include <functional>

namespace {

// 120 lines of SQL: short and long lines, blocks to fold, strings and comments.
std::string Script(int lines = 120) {
  std::string text;
  for (int i = 0; text.size() < 1 || i < lines - 1; ++i) {
    switch (i % 6) {
      case 0: text += "-- step " + std::to_string(i) + "\n"; break;
      case 1: text += "SELECT name, total FROM customer WHERE id = " + std::to_string(i) + ";\n"; break;
      case 2: text += "CREATE TRIGGER t" + std::to_string(i) + " AFTER INSERT ON customer BEGIN\n"; break;
      case 3: text += "  UPDATE customer SET note = 'row " + std::to_string(i) + "';\n"; break;
      case 4: text += "END;\n"; break;
      default: text += "\n"; break;
    }
  }
  return text + "SELECT 1;";
}

const Color kCaretLine = Color::FromRGB(0xFFF8D0);
const Color kCaretFrame = Color::FromRGB(0xE0C060);

class RowMovesTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    for (TestField* f : {&field, &fresh}) {
      f->SetBounds(0, 0, 520, 230);  // a partly shown last row
      f->TextFont("System");
      f->TextSize(10);
      f->DisplayLineNumbers(true);
      f->GutterBackgroundColor(Color::FromRGB(0xEEEEEE));
      f->LineNumbersColor(Color::FromRGB(0x808080));
      f->BackColor(Color::FromRGB(0xFFFFFF));
      f->TextColor(Color::FromRGB(0x000000));
      f->TextSelectionColor(Color::FromRGB(0x99CCFF));
      f->Border(true);
      f->BorderColor(Color::FromRGB(0x888888));
      f->SyntaxDefinition(SqlDefinition());
      // As the SQL editor does: the caret's line on a band of its own, framed.
      f->UseBackgroundColorForLine = [f](int32_t line, Color& color) {
        if (line == f->CaretLine()) color = kCaretLine;
        return true;
      };
      f->PaintBelowLine = [f](int32_t line, Graphics& g, int x, int y, int w, int h) {
        if (line != f->CaretLine()) return;
        g.ForeColor(kCaretFrame);
        g.DrawLine(x, y + h - 1, x + w, y + h - 1);
        g.DrawLine(x, y, x + w, y);
      };
    }
  }
  // Neither editor has the focus: no caret, which blinks, and the selection in its colour without it.
  void Load(const std::string& text, int32_t top) {
    field.Text(text);
    Show();
    Settle();
    field.OnLostFocus();
    field.ScrollPosition(top);
    Settle();
  }
  // The highlighter run to its end and the events it left handled, as between two keys; nothing
  // asks for a full repaint.
  static void Settle() {
    while (Thread::RunNextSlice()) {
    }
    UiEvents::Process();
  }
  // The key's first line offset.
  int32_t Start(int32_t line) { return field.lines()->getLine(line)->offset(); }
  void Key(const std::string& key) { field.HandleKeyDown(key); }

  // What the control shows equals what it shows once every row is painted again, and what a fresh
  // editor with its text, bookmarks, view and selection shows.
  void ExpectDrawnAsAfresh(const std::string& what, bool againstFresh = true) {
    Settle();
    const QImage moved = Shot();
    field.InvalidateAllLines();
    field.Redraw(false);
    const QImage repainted = Shot();
    Keep(moved, what + "-moved");
    Keep(repainted, what + "-repainted");
    EXPECT_TRUE(moved == repainted) << what << ": " << Differing(moved, repainted);
    if (!againstFresh) return;
    fresh.Text(field.Text());
    for (int32_t line : field.BookmarkList()) fresh.AddBookmark(line);
    freshWindow.Show();
    Settle();
    fresh.OnLostFocus();
    fresh.changeSelection(field.SelStart(), field.SelLength(), false);
    fresh.ScrollPosition(field.ScrollPosition());
    Settle();
    const QImage made = UiEvents::Snapshot(fresh);
    Keep(made, what + "-fresh");
    EXPECT_TRUE(moved == made) << what << ": " << Differing(moved, made);
  }
  static std::string Differing(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return "sizes differ";
    int top = -1, bottom = -1, left = a.width(), right = -1, count = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x)
        if (a.pixel(x, y) != b.pixel(x, y)) {
          if (top < 0) top = y;
          bottom = y;
          left = std::min(left, x);
          right = std::max(right, x);
          ++count;
        }
    return std::to_string(count) + " pixels differ in x " + std::to_string(left) + " to " + std::to_string(right) +
           ", y " + std::to_string(top) + " to " + std::to_string(bottom);
  }
  // Saves the pictures when ORVANE_EDITOR_SHOTS names a folder (for looking at them).
  static void Keep(const QImage& image, const std::string& name) {
    if (const char* folder = std::getenv("ORVANE_EDITOR_SHOTS"))
      image.save(QString(folder) + "/rows-" + name.c_str() + ".png");
  }

  Window freshWindow{600, 300};
  TestField fresh{freshWindow};
};

struct Edit {
  const char* what;
  int32_t top;  // the first line shown before the edit
  std::function<void()> run;
};

}  // namespace

// Every edit that puts lines in or takes them out, each from a loaded text and a view.
TEST_F(RowMovesTest, EditsThatMoveLinesDrawAsAFullRepaintAndAFreshEditor) {
  auto caretAt = [&](int32_t line, int32_t column) {
    field.CaretPos(Start(line) + column);
    Settle();
  };
  const Edit edits[] = {
      {"Return inside a line in the middle", 10,
       [&] {
         caretAt(14, 6);
         Key("\r");
       }},
      {"Return at the start of the top line", 20,
       [&] {
         caretAt(20, 0);
         Key("\r");
       }},
      {"Returns on the last row scroll the view", 0,
       [&] {
         caretAt(12, 3);
         for (int i = 0; i < 3; ++i) Key("\r");
       }},
      {"Backspace joins a line to the one above", 30,
       [&] {
         caretAt(35, 0);
         Key("\x08");
       }},
      {"Delete at a line's end joins the next line", 30,
       [&] {
         caretAt(33, field.lines()->getLine(33)->length() - 1);
         Key("\x7f");
       }},
      {"Return then Undo", 10,
       [&] {
         caretAt(15, 4);
         Key("\r");
         Settle();
         field.Undo();
       }},
      {"Return, Undo and Redo", 10,
       [&] {
         caretAt(15, 4);
         Key("\r");
         Settle();
         field.Undo();
         Settle();
         field.Redo();
       }},
      {"Undo of three Returns in one step", 10,
       [&] {
         SetTicks(1000);
         caretAt(16, 2);
         for (int i = 0; i < 3; ++i) Key("\r");
         Settle();
         field.Undo();
       }},
      {"A selection over four lines deleted", 40,
       [&] {
         field.changeSelection(Start(42) + 3, Start(46) + 2 - (Start(42) + 3), false);
         Settle();
         Key("\x08");
       }},
      {"A selection over lines replaced by a typed key", 40,
       [&] {
         field.changeSelection(Start(41), Start(44) - Start(41), false);
         Settle();
         Key("x");
       }},
      {"Lines put in above the view", 60,
       [&] {
         field.Insert(Start(5), "-- a\n-- b\n-- c\n");
         field.Redraw(false);
       }},
      {"Lines taken out above the view", 60,
       [&] {
         field.Remove(Start(5), Start(9) - Start(5), false);
         field.Redraw(false);
       }},
      {"Lines put in above the caret's line", 10,
       [&] {
         caretAt(18, 2);
         field.Insert(Start(12), "\n\n");
         field.Redraw(false);
       }},
      {"Lines put in while a line is selected", 10,
       [&] {
         field.changeSelection(Start(13), Start(14) - Start(13), false);
         Settle();
         field.Insert(Start(11), "\n\n");
         field.Redraw(false);
       }},
      {"Scrolled down and up", 30,
       [&] {
         field.ScrollPosition(33);
         Settle();
         field.ScrollPosition(31);
       }},
      {"A word on another line replaced by one that styles alike", 10,
       [&] {
         caretAt(12, 0);
         field.Replace(Start(13) + 7, 4, "nick", 0);
         field.Redraw(false);
       }},
      {"Typing after a Return", 10,
       [&] {
         caretAt(12, 5);
         Key("\r");
         Settle();
         Key("q");
       }},
  };
  for (const Edit& edit : edits) {
    Load(Script(), edit.top);
    edit.run();
    ExpectDrawnAsAfresh(edit.what);
  }
}

// The text ends above the bottom edge once lines go: rows below it show the background only. (The
// view stays where it was, further down than a fresh editor would let it be scrolled.)
TEST_F(RowMovesTest, RowsBelowTheTextsNewEndShowOnlyTheBackground) {
  Load(Script(30), 14);
  field.changeSelection(Start(25), field.TextLength() - Start(25), false);
  Settle();
  Key("\x08");
  ExpectDrawnAsAfresh("end of text", false);
}

// A Return that takes the text to 100 lines widens the gutter by a digit: the whole text area moves.
TEST_F(RowMovesTest, AGutterWidenedByADigitRepaintsTheTextArea) {
  Load(Script(99), 85);
  const int32_t gutter = field.GutterWidth();
  field.CaretPos(Start(90));
  Settle();
  Key("\r");
  EXPECT_GT(field.GutterWidth(), gutter);
  ExpectDrawnAsAfresh("wider gutter");
}

// Marks of the gutter that stay on their line index (bookmarks) or go with their line (modified
// lines, fold markers) are right on every row after lines move.
TEST_F(RowMovesTest, GutterMarksFollowTheirRulesWhenLinesMove) {
  field.DisplayDirtyLines(true);
  field.EnableLineFoldings(true);
  Load(Script(), 20);
  field.AddBookmark(24);
  field.AddBookmark(27);
  field.CaretPos(Start(22) + 4);
  Settle();
  Key("\r");
  ExpectDrawnAsAfresh("gutter marks after Return", false);
  field.ScrollPosition(22);
  ExpectDrawnAsAfresh("gutter marks after a scroll", false);
  field.Undo();
  ExpectDrawnAsAfresh("gutter marks after Undo", false);
}

// The highlighter styles the lines on screen again after a scroll; lines that come out as they were
// are not painted again, so the next key paints little more than its own row.
TEST_F(RowMovesTest, AKeyAfterAScrollPaintsOnlyItsOwnRow) {
  Load(Script(), 0);
  field.ScrollPosition(30);
  Settle();
  field.CaretPos(Start(36) + 7);
  Settle();
  Graphics::ResetCounts();
  Key("x");
  Settle();
  // The row typed in (a few runs) and its line number; the screen holds 15 rows of several runs.
  EXPECT_LE(Graphics::DrawStringCount(), 12);
  ExpectDrawnAsAfresh("a key after a scroll");
}

// The highlighter colours the lines on screen on its own fiber, where nothing may draw: it asks the
// event loop for a paint, so an editor without the focus (no caret blinking) shows its colours
// without waiting for a key.
TEST_F(RowMovesTest, ColoursTheHighlighterFindsAreShownByTheEventLoop) {
  field.Text(Script());
  Show();
  field.OnLostFocus();
  UiEvents::Process();
  Graphics::ResetCounts();
  Settle();
  EXPECT_GT(Graphics::DrawStringCount(), 0);
  ExpectDrawnAsAfresh("coloured by the event loop", false);
}
