// Typing on a long line, which keeps the measured widths of the runs the keys did not touch: the
// line must still draw, place the caret and map clicks exactly as a fresh editor with the same
// text does.
#include "EditorFixture.h"

#include "editor/model/LineManager.h"
#include "editor/model/TextLine.h"
#include "framework/Clipboard.h"
#include "framework/Graphics.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// One INSERT of a few thousand runs, long enough for the line's marks, and a short line after it.
std::string LongInsert() {
  std::string text = "INSERT INTO t VALUES ";
  for (int i = 0; i < 900; ++i) text += "(" + std::to_string(i) + ", 'v" + std::to_string(i % 7) + "'),";
  return text + "(0, 'end');\nSELECT 1;";
}

class LongLineTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    for (TestField* f : {&field, &fresh}) {
      f->SetBounds(0, 0, 480, 120);
      f->TextFont("System");
      f->TextSize(10);
      f->BackColor(Color::FromRGB(0xFFFFFF));
      f->TextColor(Color::FromRGB(0x000000));
      f->CaretColor(Color::FromRGB(0xFF00FF));
      f->SyntaxDefinition(SqlDefinition());
    }
    field.Text(LongInsert());
    Show();
    Highlight();
  }
  // The fresh editor with the edited editor's text, caret and view.
  void ShowFresh() {
    fresh.Text(field.Text());
    freshWindow.Show();
    UiEvents::Process();
    Highlight();
    fresh.CaretPos(field.CaretPos());
    fresh.ScrollPositionX(field.ScrollPositionX());
    fresh.InvalidateAllLines();
    fresh.Redraw(false);
    field.InvalidateAllLines();
    field.Redraw(false);
  }
  static int32_t X(TestField& f, int32_t offset) {
    int32_t x = 0, y = 0;
    f.XYAtCharPos(offset, x, y);
    return x;
  }

  Window freshWindow{500, 300};
  TestField fresh{freshWindow};
};

TEST_F(LongLineTest, KeysTypedAndDeletedAcrossTheLineDrawAndMapAsAFreshEditor) {
  const int32_t length = field.lines()->getLine(0)->length() - 1;
  // Keys in several runs: inside a number, at a word's end, inside a string, at the line's end.
  for (int32_t at : {5, length / 3, length / 2 + 3, length - 2}) {
    field.CaretPos(at);
    field.HandleKeyDown("x");
    field.HandleKeyDown("y");
    field.HandleKeyDown("\x08");
    Highlight();
  }
  field.CaretPos(length / 2);
  field.HandleKeyDown("z");
  Highlight();
  ShowFresh();
  EXPECT_EQ(field.Text(), fresh.Text());
  for (int32_t offset : {0, 7, length / 3, length / 2 + 1, length - 1, length + 4})
    EXPECT_EQ(X(field, offset), X(fresh, offset)) << "offset " << offset;
  auto line = field.lines()->getLine(0);
  auto freshLine = fresh.lines()->getLine(0);
  for (int x : {3, 800, 5000, 20000})
    EXPECT_EQ(field.offsetForXPos(*line, x), fresh.offsetForXPos(*freshLine, x)) << "x " << x;
  EXPECT_EQ(line->TotalWidth(), freshLine->TotalWidth());
  const QImage typed = UiEvents::Snapshot(field), made = UiEvents::Snapshot(fresh);
  // ORVANE_EDITOR_SHOTS names a folder to keep both pictures in, for looking at them.
  if (const char* folder = std::getenv("ORVANE_EDITOR_SHOTS")) {
    typed.save(QString(folder) + "/long-line-typed.png");
    made.save(QString(folder) + "/long-line-fresh.png");
  }
  EXPECT_TRUE(typed == made);
}

TEST_F(LongLineTest, TheKeyIsDrawnInItsRunBeforeTheHighlighterColoursItAgain) {
  field.ScrollPositionX(0);
  field.CaretPos(12);  // inside "INTO"
  field.HandleKeyDown("O");
  // Drawn at once, without highlighting: the caret stands right of the new character, where a
  // fresh editor with the highlighted text puts it.
  const int32_t caretX = X(field, field.CaretPos());
  ShowFresh();
  EXPECT_EQ(caretX, X(fresh, fresh.CaretPos()));
}

TEST_F(LongLineTest, TheLongestLineWidthFollowsTypingWithoutMeasuringTheLineAgain) {
  float reported = 0;
  field.MaxLineLengthChanged = [&](float width) { reported = width; };
  const int32_t end = field.lines()->getLine(0)->length() - 1;
  field.CaretPos(end);
  for (int i = 0; i < 6; ++i) field.HandleKeyDown("w");
  Highlight();
  ShowFresh();
  EXPECT_EQ(static_cast<int32_t>(reported), fresh.lines()->getLine(0)->TotalWidth());
}

// A definition that shades a word, and a long line of that word among letters of several bytes:
// every shaded run is a coloured range the paint places before it draws the line.
std::shared_ptr<HighlightDefinition> ShadingDefinition() {
  auto definition = std::make_shared<HighlightDefinition>();
  const bool loaded = definition->loadFromXml(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><highlightDefinition version=\"1.2\"><name>Shade</name>"
      "<placeholders highlightColor=\"1F3A93\">&lt;#([^#\\r\\n]+)#&gt;</placeholders><contexts defaultColor=\"000000\" caseSensitive=\"yes\"><highlightContext name=\"w\" highlightColor=\"0000FF\""
      " backgroundColor=\"EEEEEE\"><keywords><string>ab</string></keywords></highlightContext></contexts>"
      "</highlightDefinition>");
  return loaded ? definition : nullptr;
}

TEST_F(LongLineTest, ALongLineOfShadedRunsIsMeasuredOnceAPaintAndDrawnAsAFreshEditorDrawsIt) {
  auto definition = ShadingDefinition();
  ASSERT_TRUE(definition);
  // A placeholder keeps the runs' widths from being added up by character advances.
  std::string text;
  for (int i = 0; i < 700; ++i) text += i == 3 ? "<#p#> " : "ab \u00E9e\u0301\u4E2D\U0001F600 ";
  field.SyntaxDefinition(definition);
  field.CaretColor(Color::FromRGB(0xFFFFFF));
  // A line first drawn, and one whose runs a paste replaced: neither has widths kept, and each
  // shaded range's ends were measured from the line's start, run by run (two million measures).
  auto measuresOfAPaint = [&] {
    Graphics::ResetCounts();
    field.Redraw(false);
    return Graphics::MeasureCount();
  };
  field.Text(text);
  Highlight();
  const int32_t runs = static_cast<int32_t>(field.lines()->getLine(0)->Words().size());
  ASSERT_GE(runs, 1400);
  EXPECT_LT(measuresOfAPaint(), 4 * runs);
  field.changeSelection(40, 300, false);
  Clipboard::Text("ab \u4E2D ab");
  field.Paste();
  Highlight();
  EXPECT_LT(measuresOfAPaint(), 4 * runs);
  // The shaded ranges stand where a fresh editor given the same text draws them, with the same
  // focus (a run's background is drawn darker without it).
  fresh.SyntaxDefinition(definition);
  fresh.CaretColor(Color::FromRGB(0xFFFFFF));
  ShowFresh();
  if (fresh.HasFocus() != field.HasFocus()) field.HasFocus() ? fresh.OnGotFocus() : fresh.OnLostFocus();
  for (TestField* f : {&field, &fresh}) {
    f->InvalidateAllLines();
    f->Redraw(false);
  }
  const QImage edited = UiEvents::Snapshot(field), made = UiEvents::Snapshot(fresh);
  if (const char* folder = std::getenv("ORVANE_EDITOR_SHOTS")) {
    edited.save(QString(folder) + "/shaded-edited.png");
    made.save(QString(folder) + "/shaded-fresh.png");
  }
  EXPECT_TRUE(edited == made);
}

}  // namespace
