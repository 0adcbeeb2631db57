// A long line of shaded runs holding placeholders, in the editor: scrolled anywhere it draws as a
// fresh editor with the same text does, with each shade where a walk of the runs from the line's
// start puts it; clicks and drags land where the widths measured from that walk put them; and typing
// in, before and after a placeholder, deleting one and undoing keep all of that (nothing kept goes
// stale).
#include "EditorFixture.h"

#include "editor/model/GapBuffer.h"
#include "editor/model/LineManager.h"
#include "editor/model/PlaceholderLines.h"
#include "editor/model/TextLine.h"
#include "editor/model/UndoManager.h"
#include "framework/Graphics.h"
#include "framework/Picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace pl = placeholder_lines;

namespace {

class PlaceholderLineTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    definition = pl::Definition();
    ASSERT_TRUE(definition);
    for (TestField* f : {&field, &fresh}) {
      f->SetBounds(0, 0, 480, 120);
      f->TextFont("System");
      f->TextSize(10);
      f->BackColor(Color::FromRGB(0xFFFFFF));
      f->TextColor(Color::FromRGB(0x000000));
      f->CaretColor(Color::FromRGB(0xFFFFFF));
      f->SyntaxDefinition(definition);
    }
    made = pl::Make(11, 2500, {0, 63, 64, 65, 1250, 2499}, 90);
    field.Text(made.text + "\nSELECT ab;");
    Show();
    Highlight();
    measure = std::make_shared<Picture>(2, 2, 32);
    measure->Graphics().TextFont("System");
    measure->Graphics().TextSize(10);
  }

  TextLine& Line() { return *field.lines()->getLine(0); }
  std::vector<pl::Run> Walk() { return pl::Walk(Line(), *field.TextStorage(), measure->Graphics(), field.TabWidth()); }
  static int32_t X(TestField& f, int32_t offset) {
    int32_t x = 0, y = 0;
    f.XYAtCharPos(offset, x, y);
    return x;
  }
  // The first placeholder run at or after the index.
  static const pl::Run& PlaceholderFrom(const std::vector<pl::Run>& runs, size_t index) {
    while (index < runs.size() - 1 && !runs[index].segment) ++index;
    return runs[index];
  }

  // A click at a text x and the offset it must land on.
  struct Click {
    int32_t x = 0;
    int32_t offset = 0;
    std::string what;
  };

  // Clicks placed where the widths measured here leave no doubt of the answer: a character's edges are
  // the widths of the text before it and through it, a placeholder's box the width of the text before it
  // and the width of its label drawn with two spaces each side. In a character's left quarter a click
  // lands before it, in its right quarter after it (a character is passed once the click reaches its
  // middle); anywhere in a placeholder's box on its middle (so the placeholder is selected whole); left
  // of the line as on its left edge; past its end on the end of its text. No click is made within a
  // rounding's worth (whole pixels, a character measured alone) of an edge or a middle. Characters are
  // taken near the line's ends, beside every placeholder and spread between.
  // `characters` counts the characters taken, `characterClicks` the clicks made on them.
  std::vector<Click> Clicks(const std::vector<pl::Run>& runs, int& characters, int& characterClicks) {
    TextLine& line = Line();
    const GapBuffer& buffer = *field.TextStorage();
    Graphics& g = measure->Graphics();
    const int32_t length = line.length(), start = line.offset();
    std::vector<Click> clicks;
    std::vector<bool> nearPlaceholder(static_cast<size_t>(length) + 1, false);
    for (const pl::Run& run : runs)
      if (run.kind == TextSegment::KindPlaceholder)
        for (int32_t k = std::max(run.offset - 4, 0); k < std::min(run.EndOffset() + 4, length); ++k)
          nearPlaceholder[static_cast<size_t>(k)] = true;
    characters = characterClicks = 0;
    int placeholderClicks = 0;
    for (const pl::Run& run : runs) {
      if (run.kind == TextSegment::KindPlaceholder) {
        for (const double part : {0.1, 0.5, 0.9}) {
          const auto x = static_cast<int32_t>(std::lround(run.start + part * run.width));
          if (x - run.start < 1 || run.start + run.width - x < 1) continue;
          ++placeholderClicks;
          clicks.push_back({x, start + run.offset + run.length / 2,
                            "in the placeholder at " + std::to_string(run.offset) + ", " +
                                std::to_string(static_cast<int>(part * 100)) + "% across its box"});
        }
        continue;
      }
      for (int32_t k = run.offset; k < run.EndOffset() && k < length - line.delimiterLength; ++k) {
        if (!(k < 120 || k > length - 120 || k % 29 == 0 || nearPlaceholder[static_cast<size_t>(k)])) continue;
        ++characters;
        const double left = pl::WidthTo(runs, line, buffer, g, k), right = pl::WidthTo(runs, line, buffer, g, k + 1);
        const double middle = (left + right) / 2;
        const auto before = static_cast<int32_t>(std::lround(left + (right - left) / 4));
        const auto after = static_cast<int32_t>(std::lround(left + 3 * (right - left) / 4));
        const std::string of = "the character at " + std::to_string(k);
        if (before - left >= 0.6 && middle - before >= 1.3) clicks.push_back({before, start + k, "left in " + of});
        if (right - after >= 0.6 && after - middle >= 1.3) clicks.push_back({after, start + k + 1, "right in " + of});
      }
    }
    characterClicks = static_cast<int>(clicks.size()) - placeholderClicks;
    const double total = runs.back().start + runs.back().width;
    const int32_t textEnd = start + length - line.delimiterLength;
    // Left of the line is its left edge: its start, or the middle of a placeholder that opens it.
    const pl::Run& opening = runs.front();
    clicks.push_back({-7, start + (opening.kind == TextSegment::KindPlaceholder ? opening.length / 2 : 0),
                      "left of the line"});
    clicks.push_back({static_cast<int32_t>(total) + 5, textEnd, "just past the line's end"});
    clicks.push_back({static_cast<int32_t>(total) + 400, textEnd, "far past the line's end"});
    return clicks;
  }

  // Widths to a spread of offsets, the run under a spread of x and the offsets clicks there land
  // on, against the walk; `when` names the state in failures.
  void ExpectMeasuredAsWalked(const std::string& when) {
    SCOPED_TRACE(when);
    TextLine& line = Line();
    const auto runs = Walk();
    const int32_t length = line.length();
    for (int32_t n = 0; n <= length; n += (n < 80 || n > length - 80 ? 1 : 37)) {
      const double expected = pl::WidthTo(runs, line, *field.TextStorage(), measure->Graphics(), n);
      const double measured = field.XposForOffset(line, line.offset() + n);
      if (std::fabs(measured - expected) > 0.02) {
        ADD_FAILURE() << "width to " << n << " is " << measured << ", walked " << expected;
        return;
      }
    }
    int characters = 0, characterClicks = 0, failures = 0;
    const auto clicks = Clicks(runs, characters, characterClicks);
    for (const Click& click : clicks) {
      const int32_t found = field.offsetForXPos(line, click.x);
      if (found == click.offset) continue;
      // Each failing click by name, the first few dozen of them.
      if (++failures <= 40)
        ADD_FAILURE() << "a click at " << click.x << ", " << click.what << ", lands on " << found << ", not "
                      << click.offset;
    }
    EXPECT_EQ(failures, 0) << "clicks landing wrong, of " << clicks.size();
    // Most characters are wide enough for a sure click in each half.
    EXPECT_GT(characterClicks, characters) << "clicks made on " << characters << " characters";
  }

  // The field and a fresh editor with its text, scrolled alike, drawn whole: the same picture.
  void ExpectDrawnAsFresh(int32_t scroll, const std::string& when) {
    fresh.Text(field.Text());
    freshWindow.Show();
    UiEvents::Process();
    while (Thread::RunNextSlice()) {
    }
    fresh.CaretPos(field.CaretPos());
    if (fresh.HasFocus() != field.HasFocus()) field.HasFocus() ? fresh.OnGotFocus() : fresh.OnLostFocus();
    // The longest line's width, which bounds the scroll, is measured when its length changes,
    // coloured or not yet (a slower machine colours less first): both are drawn at the nearer end.
    for (TestField* f : {&fresh, &field}) f->ScrollPositionX(scroll);
    const int32_t common = std::min(fresh.ScrollPositionX(), field.ScrollPositionX());
    for (TestField* f : {&fresh, &field}) {
      f->ScrollPositionX(common);
      f->InvalidateAllLines();
      f->Redraw(false);
    }
    const QImage edited = UiEvents::Snapshot(field), made = UiEvents::Snapshot(fresh);
    // ORVANE_EDITOR_SHOTS names a folder to keep both pictures in, for looking at them.
    if (const char* folder = std::getenv("ORVANE_EDITOR_SHOTS")) {
      edited.save(QString(folder) + "/placeholder-line-" + QString::number(scroll) + ".png");
      made.save(QString(folder) + "/placeholder-line-" + QString::number(scroll) + "-fresh.png");
    }
    EXPECT_TRUE(edited == made) << when << ", scrolled to " << scroll;
  }

  std::shared_ptr<HighlightDefinition> definition;
  pl::Line made;
  std::shared_ptr<Picture> measure;
  Window freshWindow{500, 300};
  TestField fresh{freshWindow};
};

TEST_F(PlaceholderLineTest, ScrolledAnywhereItDrawsAsAFreshEditorWithEachShadeWhereTheWalkPutsIt) {
  const auto runs = Walk();
  ASSERT_EQ(static_cast<int32_t>(runs.size()), made.runs + 1) << "the runs asked and the line end";
  const double total = runs.back().start + runs.back().width;
  const int width = field.Width();
  for (double at : {0.0, runs[64].start - 200, total / 2, total - width + 60}) {
    const auto scroll = static_cast<int32_t>(at);
    ExpectDrawnAsFresh(scroll, "as loaded");
    // Each shaded run in sight is filled with its shade along the row's top, where no letter reaches.
    const QImage shot = UiEvents::Snapshot(field);
    const int32_t left = X(field, 0);
    int checked = 0;
    for (const pl::Run& run : runs) {
      if (!run.background || run.width < 6) continue;
      const int x = left + static_cast<int>(run.start + run.width / 2);
      if (x < field.LineNumOffset() + 4 || x >= width - 4) continue;
      const uint32_t shade = field.HasFocus() ? run.background : 0xE1E1E1;
      EXPECT_EQ(shot.pixel(x, 1), Rgb(shade)) << "the shaded run at " << run.offset << ", scrolled to " << scroll;
      ++checked;
    }
    EXPECT_GT(checked, 0) << "scrolled to " << scroll;
  }
}

TEST_F(PlaceholderLineTest, ClicksAndDragsLandWhereAWalkFromTheStartPutsThem) {
  ExpectMeasuredAsWalked("as loaded");
  // A drag onto a placeholder's box takes its near end: its left half the start, its right half
  // the end. Each placeholder is dragged to in view, wherever in the line it lies.
  const auto runs = Walk();
  int64_t ticks = 0;
  for (size_t from : {size_t(0), size_t(60), runs.size() / 2, runs.size() - 3}) {
    const pl::Run& placeholder = PlaceholderFrom(runs, from);
    EXPECT_TRUE(placeholder.segment) << "from run " << from;
    if (!placeholder.segment) continue;
    const auto scroll = static_cast<int32_t>(std::max(0.0, placeholder.start - 150));
    for (const bool rightHalf : {false, true}) {
      field.changeSelection(0, 0, false);  // which scrolls to the caret
      field.ScrollPositionX(scroll);
      field.Redraw(false);
      const int32_t box = X(field, placeholder.offset);
      const int y = field.TextHeight() / 2;
      const int x = box + static_cast<int>(placeholder.width * (rightHalf ? 0.75 : 0.25));
      const int pressAt = box - 40 > field.LineNumOffset() + 10 ? box - 40 : box - 1;
      SetTicks(ticks += 600);  // no double click
      UiEvents::Press(field, pressAt, y);
      UiEvents::Drag(field, x, y);
      UiEvents::Release(field, x, y);
      const int32_t end = field.SelStart() + field.SelLength();
      const int32_t want = placeholder.offset + (rightHalf ? placeholder.length : 0);
      EXPECT_TRUE(end == want || field.SelStart() == want)
          << "a drag to the " << (rightHalf ? "right" : "left") << " half of the placeholder at " << placeholder.offset
          << " selects " << field.SelStart() << "+" << field.SelLength();
    }
  }
}

TEST_F(PlaceholderLineTest, EditsInBeforeAndAfterPlaceholdersAndUndoKeepItMeasuredAsWalked) {
  // The line's k-th placeholder run (the last for k < 0) as the line stands when the edit is made.
  auto placeholder = [&](int k) {
    const auto runs = Walk();
    std::vector<pl::Run> found;
    for (const auto& run : runs)
      if (run.segment) found.push_back(run);
    return found[static_cast<size_t>(k < 0 ? static_cast<int>(found.size()) + k : k)];
  };
  auto runAt = [&](size_t index) { return Walk()[index]; };
  struct Step {
    const char* name;
    std::function<void()> edit;
  };
  const std::vector<Step> steps = {
      {"typed inside the last placeholder's label", [&] { field.Insert(placeholder(-1).offset + 3, "qq"); }},
      {"typed right before a placeholder at the first mark",
       [&] {
         field.CaretPos(placeholder(1).offset);
         field.HandleKeyDown("x");
       }},
      {"typed right after a placeholder in the middle",
       [&] {
         field.CaretPos(placeholder(5).EndOffset());
         field.HandleKeyDown("y");
       }},
      {"a space typed inside an early word, splitting its run (every run after moves on)",
       [&] {
         size_t i = 1;
         while (runAt(i).kind != TextSegment::KindText || runAt(i).length < 2) ++i;
         field.CaretPos(runAt(i).offset + 1);
         field.HandleKeyDown(" ");
       }},
      {"the first placeholder deleted",
       [&] {
         const pl::Run first = placeholder(0);
         field.Remove(first.offset, first.length, false);
       }},
      {"a placeholder in the middle deleted with Backspace",
       [&] {
         const int32_t at = placeholder(4).offset;
         field.changeSelection(at, 0, false);
         field.changeSelection(at + 1, 0, false);  // one step in: selected whole
         field.HandleKeyDown("\x08");
       }},
      {"a placeholder typed in the middle",
       [&] {
         field.CaretPos(runAt(Walk().size() / 2 + 7).offset);
         for (const char* key : {"<", "#", "n", "#", ">"}) field.HandleKeyDown(key);
       }},
      {"undone once", [&] { field.Undo(); }},
      {"undone again", [&] { field.Undo(); }},
      {"undone to the start",
       [&] {
         while (field.UndoMgr()->CanUndo()) field.Undo();
       }},
  };
  int64_t ticks = 0;
  for (const Step& step : steps) {
    SetTicks(ticks += 600);  // each edit an undo step of its own
    step.edit();
    ExpectMeasuredAsWalked(std::string(step.name) + ", before highlighting");
    Highlight();
    ExpectMeasuredAsWalked(std::string(step.name) + ", highlighted");
    const auto now = Walk();
    ExpectDrawnAsFresh(static_cast<int32_t>(now[now.size() / 2].start), step.name);
    ExpectDrawnAsFresh(static_cast<int32_t>(now[70].start), step.name);
  }
  EXPECT_EQ(field.Text(), made.text + "\nSELECT ab;");
}

}  // namespace
