// A long line of shaded runs holding placeholders, in the editor: scrolled anywhere it draws as a
// fresh editor with the same text does, with each shade where a walk of the runs from the line's
// start puts it; clicks and drags map to the offsets that walk gives; and typing in, before and
// after a placeholder, deleting one and undoing keep all of that (nothing kept goes stale).
#include "EditorFixture.h"

#include "editor/model/GapBuffer.h"
#include "editor/model/LineManager.h"
#include "editor/model/PlaceholderLines.h"
#include "editor/model/TextLine.h"
#include "editor/model/UndoManager.h"
#include "framework/Graphics.h"
#include "framework/Numbers.h"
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

  // The offset a click at x (text pixels) lands on, from the walk: in a placeholder its middle, in
  // any other run the first character boundary whose width reaches x, or the one before it when x
  // is left of the middle of the character before. Unsure (false) where a rounding decides.
  bool ExpectedOffset(const std::vector<pl::Run>& runs, int32_t x, int32_t& offset) {
    TextLine& line = Line();
    const GapBuffer& buffer = *field.TextStorage();
    Graphics& g = measure->Graphics();
    x = std::max(x, 0);
    if (pl::DistanceToBorder(runs, x) < 0.02) return false;
    const pl::Run& run = runs[pl::RunAt(runs, x)];
    int32_t result;
    bool sure = true;
    auto width = [&](int32_t n) {
      if (n <= 0) return 0;
      const double w = pl::WidthTo(runs, line, buffer, g, n);
      if (std::fabs(w - std::round(w)) < 0.02) sure = false;
      return Numbers::RealToInt32(w);
    };
    if (run.kind == TextSegment::KindPlaceholder) {
      result = run.offset + Numbers::RealToInt32(run.length / 2.0);
    } else {
      const int32_t last = std::min(run.EndOffset(), line.length());
      int32_t lo = run.offset, hi = last + 1;
      while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (width(mid) >= x)
          hi = mid;
        else
          lo = mid + 1;
      }
      if (lo > last) {
        result = last;
      } else {
        const double C = width(lo);
        const int32_t at = line.offset() + (lo == 0 ? 0 : lo - 1);
        const char32_t c = buffer.UnitAt(at);
        const std::string shown = c == U' '                 ? " "
                                  : c == U'\t'              ? std::string(static_cast<size_t>(field.TabWidth()), ' ')
                                  : c == U'\n' || c == U'\r' ? ""
                                                             : buffer.getCharAt(at);
        g.Bold(run.bold);
        g.Italic(run.italic);
        g.Underline(run.underline);
        const int32_t W = Numbers::RealToInt32(g.StringWidth(shown));
        g.Bold(false);
        g.Italic(false);
        g.Underline(false);
        result = x < C - W / 2.0 ? std::max(lo - 1, 0) : lo;
      }
    }
    offset = line.offset() + std::min(result, line.length() - line.delimiterLength);
    return sure;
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
    const double total = runs.back().start + runs.back().width;
    int unsure = 0, samples = 0;
    for (double x = 0; x <= total + 10; x += (x < 200 || x > total - 200 ? 1 : 13)) {
      ++samples;
      int32_t expected = 0;
      if (!ExpectedOffset(runs, static_cast<int32_t>(x), expected)) {
        ++unsure;
        continue;
      }
      const int32_t found = field.offsetForXPos(line, static_cast<int32_t>(x));
      if (found != expected) {
        ADD_FAILURE() << "a click at " << x << " lands on " << found << ", walked " << expected;
        return;
      }
    }
    EXPECT_LT(unsure, samples / 5);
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
    ASSERT_TRUE(placeholder.segment);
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
