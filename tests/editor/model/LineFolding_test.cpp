#include "TestEditor.h"

#include "support/Fibers.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A table of n one-letter lines whose block flags come from a pattern: '{' opens, '}' closes,
// '|' does both, anything else is plain.
std::unique_ptr<TestEditor> Table(const std::string& pattern) {
  auto editor = std::make_unique<TestEditor>();
  std::string text;
  for (size_t i = 0; i < pattern.size(); ++i) text += std::string(i ? "\n" : "") + "x";
  editor->SetText(text);
  for (size_t i = 0; i < pattern.size(); ++i) {
    auto line = editor->lines()->getLine(static_cast<int32_t>(i));
    line->isBlockStart = pattern[i] == '{' || pattern[i] == '|';
    line->isBlockEnd = pattern[i] == '}' || pattern[i] == '|';
  }
  editor->received.clear();
  return editor;
}

std::string Shown(LineManager& lines) {
  std::string out;
  for (int32_t i = 0; i < lines.Count(); ++i) out += lines.getLine(i)->visible ? 'v' : '-';
  return out;
}


}  // namespace

TEST(LineFolding, FoldingABlockHidesItsInnerAndClosingLines) {
  auto e = Table("..{..}....");
  auto& lines = *e->lines();
  EXPECT_EQ(lines.toggleLineFolding(2), 2);
  EXPECT_EQ(Shown(lines), "vvv---vvvv");
  EXPECT_EQ(e->Kinds(), (std::vector<std::string>{"1:10"}));
  EXPECT_EQ(lines.toggleLineFolding(5), 2);  // from the closing line: unfolds the same block
  EXPECT_EQ(Shown(lines), "vvvvvvvvvv");
  EXPECT_EQ(lines.toggleLineFolding(5), 2);
  EXPECT_TRUE(lines.getLine(2)->folded);
}

// Unfolding a block keeps the lines of a nested folded block hidden, and only those: also where the
// nested block ends on a line that opens the next, whose lines no folded block holds.
TEST(LineFolding, UnfoldingKeepsANestedFoldedBlockHidden) {
  struct Case {
    const char* marks;
    int32_t inner;  // folded first, then the block at line 0
    const char* folded;
    const char* unfolded;
  } cases[] = {
      {"{.{..}..}.", 2, "v--------v", "vvv---vvvv"},
      {"{{|}}.", 1, "v----v", "vv-vvv"},
  };
  for (const Case& c : cases) {
    auto e = Table(c.marks);
    auto& lines = *e->lines();
    lines.toggleLineFolding(c.inner);
    lines.toggleLineFolding(0);
    EXPECT_EQ(Shown(lines), c.folded) << c.marks;
    lines.toggleLineFolding(0);
    EXPECT_EQ(Shown(lines), c.unfolded) << c.marks;
  }
}

TEST(LineFolding, ABlockEdgeWithoutPartnerBecomesAPlainLine) {
  auto e = Table("..{...");
  EXPECT_EQ(e->lines()->toggleLineFolding(2), -1);
  EXPECT_FALSE(e->lines()->getLine(2)->isBlockStart);
  auto f = Table("..}...");
  EXPECT_EQ(f->lines()->toggleLineFolding(2), -1);
  EXPECT_FALSE(f->lines()->getLine(2)->isBlockEnd);
  EXPECT_EQ(f->lines()->toggleLineFolding(99), -1);
  EXPECT_TRUE(f->received.empty());
}

TEST(LineFolding, FindsPartnersThroughNesting) {
  auto e = Table("{.{.{..}.}.}");
  auto& lines = *e->lines();
  EXPECT_EQ(lines.previousBlockStartLine(5, true), 4);
  EXPECT_EQ(lines.nextBlockEndLine(5, true), 7);
  EXPECT_EQ(lines.nextBlockEndLine(0, false), 11);
  EXPECT_EQ(lines.previousBlockStartLine(9, false), 2);
  EXPECT_EQ(lines.nextBlockEndLine(1, false), -1);  // not a block start
  // A line that closes one block and opens the next ends the search of the first.
  auto f = Table("{..|..}");
  EXPECT_EQ(f->lines()->nextBlockEndLine(0, false), 3);
  EXPECT_EQ(f->lines()->previousBlockStartLine(6, false), 3);
}

TEST(LineFolding, MapsRowsAndLinesAroundHiddenLines) {
  auto e = Table("..{..}....");
  auto& lines = *e->lines();
  EXPECT_EQ(lines.getNumberOfLinesNeededToView(50), 50);
  EXPECT_EQ(lines.getNumberOfVisibleLinesUpToLine(50), 50);
  lines.toggleLineFolding(2);  // hides 3..5
  EXPECT_EQ(lines.invisibleLines(), 3);
  EXPECT_EQ(lines.getNumberOfLinesNeededToView(3), 6);
  EXPECT_EQ(lines.getNumberOfVisibleLinesUpToLine(6), 3);
  EXPECT_EQ(lines.getNumberOfVisibleLinesUpToLine(4), 2);
  EXPECT_EQ(lines.getNumberOfLinesNeededToView(40), 9);
  EXPECT_EQ(lines.nextVisibleLine(4), 6);
  EXPECT_EQ(lines.previousVisibleLine(4), 2);
}

TEST(LineFolding, EditsThatChangeTheLineCountForgetTheMappings) {
  auto e = Table("..{..}....");
  auto& lines = *e->lines();
  lines.toggleLineFolding(2);
  ASSERT_EQ(lines.getNumberOfLinesNeededToView(4), 7);
  ASSERT_EQ(lines.getNumberOfVisibleLinesUpToLine(4), 2);
  e->Insert(0, "a\nb\n");  // every line moves down by two; the fold now starts at line 4
  EXPECT_EQ(lines.getNumberOfLinesNeededToView(4), 4);
  EXPECT_EQ(lines.getNumberOfVisibleLinesUpToLine(4), 4);
  EXPECT_EQ(lines.invisibleLines(), 3);
}

TEST(LineFolding, FoldAllAndUnfoldAll) {
  auto e = Table("{.{.}.}.{.}");
  auto& lines = *e->lines();
  lines.foldAll();
  EXPECT_EQ(Shown(lines), "v------vv--");
  e->received.clear();
  lines.unfoldAll();
  EXPECT_EQ(Shown(lines), "vvvvvvvvvvv");
  EXPECT_EQ(e->Kinds(), (std::vector<std::string>{"1:11"}));
  EXPECT_FALSE(lines.getLine(0)->folded);
  e->received.clear();
  lines.unfoldAll();
  EXPECT_TRUE(e->received.empty());
}

TEST(LineFolding, RevealingAHiddenLineUnfoldsEveryBlockAroundIt) {
  auto e = Table("{.{..}..}.");
  auto& lines = *e->lines();
  lines.toggleLineFolding(2);
  lines.toggleLineFolding(0);
  lines.revealLine(3);
  EXPECT_EQ(Shown(lines), "vvvvvvvvvv");
  EXPECT_FALSE(lines.getLine(0)->folded);
  EXPECT_FALSE(lines.getLine(2)->folded);
}

TEST(LineFolding, RebuildingAFoldedLineUnfoldsItsBlockFirst) {
  auto e = Table("{..}..");
  auto& lines = *e->lines();
  lines.toggleLineFolding(0);
  ASSERT_EQ(lines.invisibleLines(), 3);
  e->Insert(1, "\n");  // at the end of the folded line's text
  EXPECT_EQ(lines.invisibleLines(), 0);
  auto f = Table("{..}..");
  f->lines()->toggleLineFolding(0);
  f->Insert(0, "ab");  // a paste at its start rebuilds it too
  EXPECT_EQ(f->lines()->invisibleLines(), 0);
}

// A fold walks its block a line at a time on the highlighter's thread, letting the editor run
// after each line; lines put in or taken out above it meanwhile have the walk find its block again.
TEST(LineFolding, AFoldWalkedWhileLinesAboveItComeAndGoHidesItsOwnLines) {
  struct Case {
    const char* what;
    int32_t offset, removed;
    const char* inserted;
    const char* shown;  // after the edit and the fold
  } cases[] = {
      {"two lines taken out above", 0, 4, "", "vvv----vvv"},
      {"three lines put in above", 0, 0, "a\nb\nc\n", "vvvvvvvv----vvv"},
  };
  for (const Case& c : cases) {
    auto e = Table("....{...}...");
    auto& lines = *e->lines();
    auto fold = std::make_shared<FnThread>([&] { lines.toggleLineFolding(4); });
    SliceGuard slices(0);
    fold->Run();
    Thread::RunNextSlice();
    Thread::RunNextSlice();
    e->Replace(c.offset, c.removed, c.inserted, -1);
    while (fold->State() == Thread::Running) Thread::RunNextSlice();
    EXPECT_EQ(Shown(lines), c.shown) << c.what;
  }
}

// The block marks as they are now decide what a folded line hides, whatever changed them since it
// was folded: a settling hides exactly the lines inside folded blocks and unfolds a line that
// opens no block, or one that nothing closes.
TEST(LineFolding, SettledFoldsHideWhatTheFoldedBlocksHoldNow) {
  struct Case {
    const char* what;
    const char* before;           // the marks the lines were folded with
    std::vector<int32_t> folded;  // in this order
    const char* now;              // the marks now
    const char* shown;
    std::vector<int32_t> stillFolded;
  } cases[] = {
      {"a block that ends earlier now", "{....}..", {0}, "{..}.}..", "v---vvvv", {0}},
      {"a block that ends later now", "{..}..}.", {0}, "{.....}.", "v------v", {0}},
      {"a start line that opens no block now", "{...}.", {0}, "....}.", "vvvvvv", {}},
      {"a block that nothing closes now", "{...}.", {0}, "{.....", "vvvvvv", {}},
      {"an outer block gone, the inner one folded", "{.{.}.}", {2, 0}, "..{.}.}", "vvv--vv", {2}},
      {"the same marks", "{.{.}.}.", {2, 0}, "{.{.}.}.", "v------v", {0, 2}},
  };
  for (const Case& c : cases) {
    auto e = Table(c.before);
    auto& lines = *e->lines();
    for (int32_t line : c.folded) lines.toggleLineFolding(line);
    for (int32_t i = 0; i < lines.Count(); ++i) {
      lines.getLine(i)->isBlockStart = c.now[i] == '{' || c.now[i] == '|';
      lines.getLine(i)->isBlockEnd = c.now[i] == '}' || c.now[i] == '|';
    }
    lines.SettleFolds();
    EXPECT_EQ(Shown(lines), c.shown) << c.what;
    std::vector<int32_t> folded;
    for (int32_t i = 0; i < lines.Count(); ++i)
      if (lines.getLine(i)->folded) folded.push_back(i);
    EXPECT_EQ(folded, c.stillFolded) << c.what;
  }
}

// An edit or another fold that comes while a fold walks its block (on the highlighter's thread, a
// line per wait) has every fold settled at once: no line stays hidden that no folded block holds,
// and no line of a folded block stays shown.
TEST(LineFolding, AFoldWalkThatAnEditOrAnotherFoldComesIntoLeavesTheFoldsSettled) {
  struct Case {
    const char* what;
    bool unfold;  // the walk unfolds the block at line 0; otherwise it folds it
    std::function<void(TestEditor&)> meanwhile;
    const char* shown;
  } cases[] = {
      {"the start line no longer a block start, then a key below, during an unfold", true,
       [](TestEditor& e) {
         e.lines()->getLine(0)->isBlockStart = false;
         e.Insert(e.TextLength(), "y");
       },
       "vvvvvvvvv"},
      {"the block unfolded on this thread during a fold", false,
       [](TestEditor& e) { e.lines()->toggleLineFolding(0); }, "vvvvvvvvv"},
      {"a key below during a fold", false, [](TestEditor& e) { e.Insert(e.TextLength(), "y"); }, "v-------v"},
  };
  for (const Case& c : cases) {
    auto e = Table("{......}.");
    auto& lines = *e->lines();
    if (c.unfold) lines.toggleLineFolding(0);
    auto walk = std::make_shared<FnThread>([&] { lines.toggleLineFolding(0); });
    SliceGuard slices(0);
    walk->Run();
    Thread::RunNextSlice();
    Thread::RunNextSlice();
    EXPECT_EQ(walk->State(), Thread::Running) << c.what;
    if (walk->State() != Thread::Running) continue;
    c.meanwhile(*e);
    while (walk->State() == Thread::Running) Thread::RunNextSlice();
    EXPECT_EQ(Shown(lines), c.shown) << c.what;
  }
}
