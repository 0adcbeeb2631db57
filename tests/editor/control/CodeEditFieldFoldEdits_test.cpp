// Folds and the edits around them: whatever is edited while the highlighter folds or unfolds a block
// a line per wait, and whatever Fold All or Unfold All meets right after an edit, the editor ends
// with no line hidden that no fold mark opens, and with the folds a fresh editor given the same text
// makes of the same commands.
#include "AgainstFresh.h"

#include "framework/Clipboard.h"
#include "support/Fibers.h"

#include <functional>
#include <string>
#include <vector>

namespace {

class FoldEditsTest : public AgainstFreshTest {
protected:
  void SetUp() override {
    AgainstFreshTest::SetUp();
    deliverQueuedMessages = false;
    field.EnableLineFoldings(true);
    fresh.EnableLineFoldings(true);
  }
  void Type(int32_t at, const std::string& keys) {
    field.changeSelection(at, 0, false);
    for (char c : keys) field.HandleKeyDown(std::string(1, c));
  }
  void PasteOver(int32_t at, int32_t length, const std::string& text) {
    field.changeSelection(at, length, false);
    Clipboard::Text(text);
    field.Paste();
  }
  int32_t LineStart(int32_t line) { return field.lines()->getLine(line)->offset(); }
  int32_t LineTextEnd(int32_t line) {
    auto l = field.lines()->getLine(line);
    return l->offset() + l->length() - l->delimiterLength;
  }

  // The folded and the hidden lines, as "3 folded" and "4 hidden" for each such line.
  static std::string Folds(TestField& f) {
    std::string out;
    auto table = f.lines();
    for (int32_t i = 0; i < table->Count(); ++i) {
      auto line = table->getLine(i);
      if (line->folded) out += std::to_string(i) + " folded, ";
      if (!line->visible) out += std::to_string(i) + " hidden, ";
    }
    return out;
  }
  // How many lines stay hidden once every fold mark in sight is clicked open, over and over.
  int32_t HiddenAfterOpeningEveryFoldMark(TestField& f) {
    auto table = f.lines();
    for (bool opened = true; opened;) {
      opened = false;
      for (int32_t i = 0; i < table->Count(); ++i) {
        auto line = table->getLine(i);
        if (line->visible && line->folded) {
          f.ToggleLineFold(i);
          opened = true;
        }
      }
    }
    int32_t hidden = 0;
    for (int32_t i = 0; i < table->Count(); ++i) hidden += table->getLine(i)->visible ? 0 : 1;
    return hidden;
  }
  // The edited editor, settled, against a fresh one: colours as fresh; the lines it keeps folded,
  // folded in a fresh editor given its text, hide the same lines; and opening every fold mark shows
  // every line.
  void ExpectFoldsAsFresh(const std::string& what) {
    Settle();
    if (!ExpectAsFresh(what)) return;
    std::vector<int32_t> folded;
    for (int32_t i = 0; i < field.lines()->Count(); ++i)
      if (field.lines()->getLine(i)->folded) folded.push_back(i);
    for (int32_t line : folded) fresh.ToggleLineFold(line);
    EXPECT_EQ(Folds(field), Folds(fresh)) << what << ": the lines folded hide what they hide in a fresh editor";
    EXPECT_EQ(HiddenAfterOpeningEveryFoldMark(field), 0) << what << ": lines hidden that no fold mark opens";
  }
  // Runs the highlighter a slice at a time until it has waited `waits` times at `place`; false
  // when it ended first.
  bool RunToWait(const char* place, int waits) {
    SliceGuard slices(0);
    for (int seen = 0; field.highlighter()->State() == Thread::Running;) {
      Thread::RunNextSlice();
      const char* at = field.highlighter()->Place();
      if (field.highlighter()->State() == Thread::Running && at && std::string(at) == place && ++seen == waits)
        return true;
    }
    return false;
  }
};

const std::string kBody = Lines(30, "select x, y from ta;");
const std::string kBlock = "SELECT 1;\nBEGIN\n" + kBody + "END;\nselect 2;\n";

// The start line of a folded block stops opening it (a key after BEGIN), so the highlighter unfolds
// the block a line per wait; a second edit of that line meanwhile leaves no line hidden.
TEST_F(FoldEditsTest, ASecondEditOfTheStartLineWhileTheHighlighterUnfoldsItsBlockLeavesNoLineHidden) {
  struct Case {
    const char* what;
    std::function<void()> edit;
  };
  const std::vector<Case> cases = {
      {"a second key on that line", [&] { Type(LineTextEnd(1), "y"); }},
      {"a space at its start", [&] { Type(LineStart(1), " "); }},
      {"a paste over it", [&] { PasteOver(LineStart(1), LineTextEnd(1) - LineStart(1), "BEGINz"); }},
      {"deleting it", [&] {
         field.changeSelection(LineStart(1), LineStart(2) - LineStart(1), false);
         field.HandleKeyDown("\x7f");
       }},
  };
  for (const Case& c : cases) {
    Load(kBlock);
    field.ToggleLineFold(1);
    Type(LineTextEnd(1), "x");
    if (!RunToWait(LineHighlighter::kFolding, 3)) {
      ADD_FAILURE() << c.what << ": the highlighter never waited at the folding";
      continue;
    }
    c.edit();
    ExpectFoldsAsFresh(c.what);
  }
}

// Fold All before the highlighter has coloured what an edit changed, then the highlighter colours
// it: the folds end where the blocks end now.
TEST_F(FoldEditsTest, FoldAllRightAfterAnEditThatChangesWhereABlockEndsLeavesNoLineHidden) {
  struct Case {
    const char* what;
    std::string text;
    std::function<void()> edit;
  };
  const std::vector<Case> cases = {
      {"a paste that ends the block early", "BEGIN\n" + Lines(4, "select 1;") + "END;\n",
       [&] { PasteOver(LineStart(3), 0, "x;\nEND;\n"); }},
      {"a key that makes a line end the block", "BEGIN\nselect 1;\nEN\nselect 2;\nEND;\nselect 3;\n",
       [&] { Type(LineTextEnd(2), "D"); }},
      {"every \"ta\" replaced by \"ta END\"", "BEGIN\n" + Lines(3, "select x from ta;") + "END;\nBEGIN\n" +
                                                  Lines(2, "select y from ta;") + "END;\n",
       [&] {
         const std::string text = field.Text();
         for (size_t at = text.rfind("ta;"); at != std::string::npos; at = at ? text.rfind("ta;", at - 1) : std::string::npos)
           field.Replace(static_cast<int32_t>(at), 2, "ta END", 1);
       }},
  };
  for (const Case& c : cases) {
    Load(c.text);
    c.edit();
    field.FoldAllLines();
    Settle();
    if (!ExpectAsFresh(c.what)) continue;
    fresh.FoldAllLines();
    EXPECT_EQ(Folds(field), Folds(fresh)) << c.what << ": folded as Fold All folds a fresh editor";
    EXPECT_EQ(HiddenAfterOpeningEveryFoldMark(field), 0) << c.what << ": lines hidden that no fold mark opens";
  }
}

// Fold All over a block start that nothing closes takes its mark away; an end put in below it later
// gives the line its mark back once the highlighter is done, as a fresh editor marks it: a short line
// and a long one, which is otherwise coloured again only near its edits.
TEST_F(FoldEditsTest, AMarkFoldAllTookFromABlockStartComesBackWhenSomethingClosesItLater) {
  std::string longLine = "BEGIN";
  while (longLine.size() <= static_cast<size_t>(TextLine::kRecolourFrom)) longLine += " select x, y from ta;";
  for (const std::string& start : {std::string("BEGIN"), longLine}) {
    const std::string what = std::to_string(start.size()) + " characters";
    Load("SELECT 1;\n" + start + "\nselect 2;\n");
    EXPECT_TRUE(field.lines()->getLine(1)->isBlockStart) << what;
    if (!field.lines()->getLine(1)->isBlockStart) continue;
    field.FoldAllLines();
    EXPECT_FALSE(field.lines()->getLine(1)->isBlockStart) << what;
    if (field.lines()->getLine(1)->isBlockStart) continue;
    PasteOver(field.TextLength(), 0, "END;\n");
    Settle();
    EXPECT_TRUE(field.lines()->getLine(1)->isBlockStart) << what;
    ExpectFoldsAsFresh("an end put in below a start of " + what + " that Fold All found unpaired");
  }
}

// A new definition without block marks: a fold toggled at once, on a line still marked as a block
// start by the old one, leaves no line folded or hidden once the highlighter is done.
TEST_F(FoldEditsTest, AFoldToggledRightAfterTheDefinitionLostItsBlockMarksIsUndone) {
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><highlightDefinition version=\"1.2\"><name>T</name>"
      "<contexts defaultColor=\"000000\" caseSensitive=\"no\"><highlightContext name=\"k\" highlightColor=\"0000CC\">"
      "<keywords><string>select</string></keywords></highlightContext></contexts></highlightDefinition>";
  auto plain = std::make_shared<HighlightDefinition>();
  ASSERT_TRUE(plain->loadFromXml(xml));
  Load(kBlock);
  ASSERT_TRUE(field.lines()->getLine(1)->isBlockStart);
  field.SyntaxDefinition(plain);
  fresh.SyntaxDefinition(plain);
  field.ToggleLineFold(1);
  Settle();
  EXPECT_EQ(Folds(field), "");
  ExpectFoldsAsFresh("a fold toggled right after the definition changed");
}

// Every wait of a fold and of an unfold that the highlighter makes, and each kind of edit there; and
// Fold All and Unfold All right after each kind of edit: the editor ends as a fresh editor given the
// same text and the same folds, and no line stays hidden that no fold mark opens.
TEST_F(FoldEditsTest, FoldEditsAtEveryWaitAndFoldAllRightAfterThemEndAsInAFreshEditor) {
  struct Scenario {
    const char* what;
    std::string text;
    int32_t start;                // the line of the block folded or unfolded
    std::function<void()> begin;  // sets the highlighter folding or unfolding it
  };
  const std::string inner = "SELECT 1;\nBEGIN\n" + Lines(3, "select x;") + "CASE x\n" + Lines(12, "WHEN 1 THEN 2") +
                            "END\n" + Lines(3, "select y;") + "END;\nselect 2;\n";
  const std::vector<Scenario> scenarios = {
      // The start line stops opening the block: it is unfolded.
      {"an unfold", kBlock, 1,
       [&] {
         field.ToggleLineFold(1);
         Type(LineTextEnd(1), "x");
       }},
      // A block inside a folded one, coloured again while its end is hidden: it is folded.
      {"a fold", inner, 5,
       [&] {
         field.ToggleLineFold(1);
         field.ReHighlight();
       }},
  };
  struct Edit {
    const char* what;
    std::function<void(int32_t)> make;  // given the block's start line
  };
  const std::vector<Edit> edits = {
      {"a key on the start line", [&](int32_t line) { Type(LineTextEnd(line), "y"); }},
      {"a key on the last line", [&](int32_t) { Type(field.TextLength(), "y"); }},
      {"a space at the start line's start", [&](int32_t line) { Type(LineStart(line), " "); }},
      {"a paste over the start line",
       [&](int32_t line) { PasteOver(LineStart(line), LineTextEnd(line) - LineStart(line), "x;\nEND;"); }},
      {"the start line deleted",
       [&](int32_t line) {
         field.changeSelection(LineStart(line), LineStart(line + 1) - LineStart(line), false);
         field.HandleKeyDown("\x7f");
       }},
      {"a paste of a block at the end", [&](int32_t) { PasteOver(field.TextLength(), 0, "CASE y\nWHEN 1 THEN 2\nEND\n"); }},
      {"a paste ending the block early", [&](int32_t line) { PasteOver(LineStart(line + 2), 0, "x;\nEND;\n"); }},
      {"Undo", [&](int32_t) { field.Undo(); }},
  };
  for (const Scenario& scenario : scenarios) {
    // Every wait the fold or unfold makes.
    Load(scenario.text);
    scenario.begin();
    int waits = 0;
    while (RunToWait(LineHighlighter::kFolding, 1)) ++waits;
    EXPECT_GE(waits, 10) << scenario.what << ": the highlighter walks the block a line per wait";
    for (int wait = 1; wait <= waits; ++wait) {
      for (const Edit& edit : edits) {
        const std::string what = std::string(scenario.what) + ", " + edit.what + " at wait " + std::to_string(wait);
        Load(scenario.text);
        scenario.begin();
        if (!RunToWait(LineHighlighter::kFolding, wait)) {
          ADD_FAILURE() << what << ": the highlighter goes as it went before";
          continue;
        }
        edit.make(scenario.start);
        ExpectFoldsAsFresh(what);
      }
    }
    // Fold All and Unfold All right after each kind of edit, with the block folded before it.
    for (const Edit& edit : edits) {
      for (bool all : {true, false}) {
        const std::string what = std::string(scenario.what) + ", " + (all ? "Fold All" : "Unfold All") +
                                 " right after " + edit.what;
        Load(scenario.text);
        field.ToggleLineFold(1);
        edit.make(scenario.start);
        all ? field.FoldAllLines() : field.UnfoldAllLines();
        Settle();
        if (!ExpectAsFresh(what)) continue;
        if (all) fresh.FoldAllLines();
        EXPECT_EQ(Folds(field), Folds(fresh)) << what << ": folded as in a fresh editor";
        EXPECT_EQ(HiddenAfterOpeningEveryFoldMark(field), 0) << what << ": lines hidden that no fold mark opens";
      }
    }
  }
}

}  // namespace
