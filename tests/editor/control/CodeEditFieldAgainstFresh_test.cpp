// After any edit, every line of the editor must be what a fresh editor given the same text makes
// of it: the same runs, the same context open at its end, block marks and symbols, and the same
// layout (its width, the caret's x, the character under a click).
#include "EditorFixture.h"

#include "editor/highlight/HighlightContext.h"
#include "editor/highlight/RunText.h"
#include "editor/highlight/SymbolsDefinition.h"
#include "editor/model/GapBuffer.h"
#include "editor/model/TextLine.h"
#include "framework/Dictionary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string ContextName(const std::shared_ptr<HighlightContext>& context) { return context ? context->Name() : "none"; }

// What colouring left in a line, as one comparable text; a long line's runs are told from the first
// that differs from the other editor's, so a failure names it rather than printing them all.
std::string Colouring(const TextLine& line, const TextLine* other = nullptr) {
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
    Highlight();
  }
  // Every line of the edited editor against a fresh one given its text: its colouring, and on
  // long lines, and the lines near `near`, its layout. True when all agree.
  bool ExpectAsFresh(const std::string& what, int32_t near = -1) {
    Highlight();
    fresh.Text(field.Text());
    freshWindow.Show();
    UiEvents::Process();
    Highlight();
    EXPECT_EQ(field.lines()->Count(), fresh.lines()->Count()) << what;
    if (field.lines()->Count() != fresh.lines()->Count()) return false;
    bool same = true;
    const int32_t nearLine = near >= 0 ? field.LineNumAtCharPos(near) : -1;
    for (int32_t i = 0; i < field.lines()->Count(); ++i) {
      auto line = field.lines()->getLine(i), made = fresh.lines()->getLine(i);
      const std::string mine = Colouring(*line, made.get()), theirs = Colouring(*made, line.get());
      EXPECT_EQ(mine, theirs) << what << ", line " << i;
      same = same && mine == theirs;
      if (line->length() >= TextLine::kRecolourFrom / 2 || std::abs(i - nearLine) <= 1) same = ExpectLaidOutAsFresh(what, i, near) && same;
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
};

// The last line emptied by an edit is a new empty line: it leaves no string open and marks no block.
TEST_F(AgainstFreshTest, ALastLineEmptiedByAnEditIsANewEmptyLine) {
  struct Case {
    const char* what;
    const char* text;
    const char* selected;  // the last line's text, selected and deleted
  } cases[] = {
      {"an open string", "SELECT 1;\n'open", "'open"},
      {"an open comment", "SELECT 1;\n/* open", "/* open"},
      {"a block's end", "CASE x\nEND", "END"},
      {"a block's start", "SELECT 1;\nCASE x", "CASE x"},
  };
  for (const Case& c : cases) {
    Load(c.text);
    const std::string text = c.text, selected = c.selected;
    const int32_t at = static_cast<int32_t>(text.size() - selected.size());
    field.SelStart(at);
    field.SelLength(static_cast<int32_t>(selected.size()));
    field.HandleKeyDown("\x7f");
    ASSERT_EQ(field.Text(), text.substr(0, static_cast<size_t>(at))) << c.what;
    ExpectAsFresh(c.what);
    auto last = field.lines()->getLine(field.lines()->Count() - 1);
    EXPECT_EQ(last->Context, nullptr) << c.what;
    EXPECT_FALSE(last->isBlockStart || last->isBlockEnd) << c.what;
  }
}

}  // namespace
