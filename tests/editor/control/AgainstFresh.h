// The differential fixture of the editor tests: an edited editor against a fresh one given the same
// text. Every line must come out with the same runs, the same context open at its end, block marks
// and symbols, and the same layout (its width, the caret's x, the character under a click); and as
// PCRE2, called directly with none of the project's search code, colours the whole line.
#pragma once

#include "EditorFixture.h"
#include "editor/highlight/OutsideOracle.h"

#include "editor/highlight/HighlightContext.h"
#include "editor/highlight/RunText.h"
#include "editor/model/GapBuffer.h"
#include "editor/model/MessageCenter.h"
#include "editor/model/TextLine.h"
#include "framework/Dictionary.h"
#include "framework/Unhandled.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

inline std::string ContextName(const std::shared_ptr<HighlightContext>& context) { return context ? context->Name() : "none"; }

// Where two pictures differ: the box around the pixels that differ ("" when none do).
inline std::string Differing(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return "pictures of different sizes";
  int left = a.width(), top = a.height(), right = -1, bottom = -1;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  if (right < 0) return {};
  char first[80];
  std::snprintf(first, sizeof first, "; at (%d, %d) #%06X, not #%06X", left, top, a.pixel(left, top) & 0xFFFFFF,
                b.pixel(left, top) & 0xFFFFFF);
  return std::string(first) + "; pixels differ from (" + std::to_string(left) + ", " + std::to_string(top) + ") to (" + std::to_string(right) +
         ", " + std::to_string(bottom) + ")";
}

// What colouring left in a line, as one comparable text; a long line's runs are told from the first
// that differs from the other editor's, so a failure names it rather than printing them all.
inline std::string Colouring(const TextLine& line, const TextLine* other = nullptr) {
  std::string out = line.RunsProblem();
  const auto runs = RunTexts(line.Words());
  size_t from = 0;
  if (other && runs.size() > 40) {
    const auto theirs = RunTexts(other->Words());
    while (from < runs.size() && from < theirs.size() && runs[from] == theirs[from]) ++from;
    out += std::to_string(runs.size()) + " runs, from run " + std::to_string(from) + ":\n";
  }
  for (size_t i = from; i < runs.size() && i < from + 40; ++i) out += runs[i] + "\n";
  out += "context " + ContextName(line.Context);
  out += line.isBlockStart ? ", block start" : "";
  out += line.isBlockEnd ? ", block end" : "";
  if (line.LineSymbols) {
    for (const Variant& value : line.LineSymbols->Values()) {
      const auto symbol = value.As<DocumentSymbol>();
      out += ", symbol " + symbol->Name + " " + symbol->Type + " at " + std::to_string(symbol->Offset);
    }
  }
  return out;
}

class AgainstFreshTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    for (TestField* f : {&field, &fresh}) {
      f->SetBounds(0, 0, 480, 160);
      f->TextFont("System");
      f->TextSize(10);
      f->SyntaxDefinition(SqlDefinition());
    }
  }
  void Load(const std::string& text) {
    field.Text(text);
    Show();
    Settle();
  }
  // The highlighter done and the messages it queued delivered (the last one has the longest line
  // measured again in its final colours), unless the test does not look at the layout.
  void Settle() {
    if (!deliverQueuedMessages) {
      Highlight();
      return;
    }
    for (int i = 0; i < 1000; ++i) {
      Highlight();
      if (!MessageCenter::HasQueuedMessages()) break;
      UiEvents::Process(20);
    }
  }
  // Every line of the edited editor against a fresh one given its text: its colouring, and on
  // long lines, and the lines near `near`, its layout. True when all agree.
  bool ExpectAsFresh(const std::string& what, int32_t near = -1) {
    Settle();
    fresh.Text(field.Text());
    freshWindow.Show();
    UiEvents::Process();
    Settle();
    EXPECT_EQ(field.lines()->Count(), fresh.lines()->Count()) << what;
    if (field.lines()->Count() != fresh.lines()->Count()) return false;
    const std::string differs = outside::LinesDiffer(*field.lines(), *field.TextStorage(), *field.SyntaxDefinition());
    EXPECT_EQ(differs, "") << what << ": not as PCRE2 called directly on the whole line colours it";
    bool same = differs.empty();
    const int32_t nearLine = near >= 0 ? field.LineNumAtCharPos(near) : -1;
    if (near >= 0) same = ExpectDrawnAsFresh(what, near) && same;
    for (int32_t i = 0; i < field.lines()->Count(); ++i) {
      auto line = field.lines()->getLine(i), made = fresh.lines()->getLine(i);
      const std::string mine = Colouring(*line, made.get()), theirs = Colouring(*made, line.get());
      EXPECT_EQ(mine, theirs) << what << ", line " << i;
      same = same && mine == theirs;
      if (line->length() >= TextLine::kRecolourFrom / 2 || std::abs(i - nearLine) <= 1) same = ExpectLaidOutAsFresh(what, i, near) && same;
    }
    return same;
  }
  // Both editors with the caret at `near` and the same view draw the same picture (but for the
  // caret, which blinks in its own time), and the lines they drew are as wide.
  bool ExpectDrawnAsFresh(const std::string& what, int32_t near) {
    // The same view: the edited editor may still be scrolled past a line end or a last line that
    // went.
    const int32_t row = field.ScrollPosition(), x = field.ScrollPositionX();
    for (TestField* f : {&field, &fresh}) {
      f->changeSelection(near, 0, false);
      f->ScrollPosition(0);
      f->ScrollPosition(row);
      f->ScrollPositionX(0);
      f->ScrollPositionX(x);
    }
    int32_t caretX = 0, caretY = 0;
    field.XYAtCharPos(near, caretX, caretY);
    // A run's background is drawn darker while its editor has no focus: both as the edited one.
    if (fresh.HasFocus() != field.HasFocus()) field.HasFocus() ? fresh.OnGotFocus() : fresh.OnLostFocus();
    auto drawn = [&](TestField& f) {
      f.InvalidateAllLines();
      f.Redraw(false);
      QImage picture = UiEvents::Snapshot(f);
      for (int y = std::max(0, caretY - f.TextHeight() - 2); y < std::min(picture.height(), caretY + 4); ++y)
        for (int x = std::max(0, caretX - 3); x < std::min(picture.width(), caretX + 4); ++x) picture.setPixel(x, y, 0);
      return picture;
    };
    const QImage mine = drawn(field), theirs = drawn(fresh);
    EXPECT_EQ(Differing(mine, theirs), "") << what << ": the view around " << near << " is drawn differently"
                                           << " (rows from " << field.ScrollPosition() << " and " << fresh.ScrollPosition()
                                           << ", x from " << field.ScrollPositionX() << " and " << fresh.ScrollPositionX() << ")"
;
    // ORVANE_EDITOR_SHOTS names a folder to keep both pictures in when they differ.
    if (const char* folder = std::getenv("ORVANE_EDITOR_SHOTS"); folder && mine != theirs) {
      mine.save(QString(folder) + "/edited.png");
      theirs.save(QString(folder) + "/fresh.png");
    }
    bool same = mine == theirs;
    for (int32_t i = field.ScrollPosition(); i < field.ScrollPosition() + field.LinesOnScreen(); ++i) {
      auto line = field.lines()->getLine(i), made = fresh.lines()->getLine(i);
      if (!line || !made) break;
      EXPECT_EQ(line->TotalWidth(), made->TotalWidth()) << what << ", line " << i << " as drawn";
      same = same && line->TotalWidth() == made->TotalWidth();
    }
    return same;
  }
  // The line's width, the caret's x at characters across it (and around `near`) and the
  // character under clicks across it.
  bool ExpectLaidOutAsFresh(const std::string& what, int32_t index, int32_t near) {
    auto line = field.lines()->getLine(index), made = fresh.lines()->getLine(index);
    const int32_t start = line->offset(), end = line->EndOffset() - line->delimiterLength;
    std::vector<int32_t> offsets = {start, end, start + (end - start) / 3, start + (end - start) / 2};
    for (int32_t d = -3; d <= 3; ++d)
      if (near + d >= start && near + d <= end) offsets.push_back(near + d);
    bool same = true;
    for (int32_t at : offsets) {
      const float x = field.XposForOffset(*line, at), freshX = fresh.XposForOffset(*made, at);
      EXPECT_EQ(x, freshX) << what << ", line " << index << ", the caret's x at " << at;
      same = same && x == freshX;
      const int32_t under = field.offsetForXPos(*line, static_cast<int32_t>(x) + 2);
      const int32_t freshUnder = fresh.offsetForXPos(*made, static_cast<int32_t>(x) + 2);
      EXPECT_EQ(under, freshUnder) << what << ", line " << index << ", a click right of " << at;
      same = same && under == freshUnder;
    }
    return same;
  }

  Window freshWindow{500, 300};
  TestField fresh{freshWindow};
  // The queue delivers a message every 50 ms: a test of many short texts that checks no layout need
  // not wait for the last one.
  bool deliverQueuedMessages = true;
};

// What escapes a fiber or an event while it lives (the program would show its internal error and
// quit), as text; nothing but tests sees it.
struct Escaped {
  Escaped() {
    Unhandled::SetHandler([this](std::exception_ptr error) {
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        text += std::string(e.what()) + "\n";
      } catch (...) {
        text += "an exception of no known kind\n";
      }
    });
  }
  ~Escaped() { Unhandled::SetHandler(nullptr); }
  Escaped(const Escaped&) = delete;
  Escaped& operator=(const Escaped&) = delete;
  std::string text;
};

inline std::string Lines(int count, const std::string& line) {
  std::string out;
  for (int i = 0; i < count; ++i) out += line + "\n";
  return out;
}

