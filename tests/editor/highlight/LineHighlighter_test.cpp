#include "HighlightingEditor.h"
#include "RunText.h"

#include "editor/highlight/HighlightDefinition.h"
#include "editor/highlight/LineHighlighter.h"
#include "editor/model/TextLine.h"
#include "support/Fibers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

const Color kGreen = Color::FromRGB(0x00AA00), kBlue = Color::FromRGB(0x0000CC);

bool PumpUntil(const std::function<bool()>& condition, int ms = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!condition() && timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return condition();
}

// Runs the highlighter to its end without the event loop, so queued messages stay queued.
void RunToEnd(HighlightingEditor& editor) {
  while (editor.highlighter()->State() == Thread::Running) Thread::RunNextSlice();
}

std::shared_ptr<HighlightContext> Context(std::function<void(HighlightContext&)> fill) {
  auto c = std::make_shared<HighlightContext>(false, true);
  fill(*c);
  return c;
}

std::shared_ptr<HighlightDefinition> CommentsAndKeywords() {
  auto def = std::make_shared<HighlightDefinition>();
  def->addContext(Context([](HighlightContext& c) {
    c.Name("Comment");
    c.StartRegEx("/\\*");
    c.EndRegEx("\\*/");
    c.HighlightColor(kGreen);
  }));
  def->addContext(Context([](HighlightContext& c) {
    c.Name("Keyword");
    for (const char* k : {"select", "from", "where", "begin", "end"}) c.addKeyword(k);
    c.HighlightColor(kBlue);
  }));
  def->AddBlockStartMarker("^begin\\b", 1);
  def->AddBlockEndMarker("^end\\b");
  return def;
}

// The same with a line comment, which ends at the line end.
std::shared_ptr<HighlightDefinition> WithLineComments() {
  auto def = CommentsAndKeywords();
  def->addContext(Context([](HighlightContext& c) {
    c.Name("LineComment");
    c.EntryRegEx("--[^\\r\\n]*");
    c.HighlightColor(kGreen);
  }));
  return def;
}

// The same with strings, which run on to the next quote, across lines.
std::shared_ptr<HighlightDefinition> WithStrings() {
  auto def = CommentsAndKeywords();
  def->addContext(Context([](HighlightContext& c) {
    c.Name("String");
    c.StartRegEx("'");
    c.EndRegEx("'");
    c.HighlightColor(kGreen);
  }));
  return def;
}

// Every line's runs and the context it leaves open, as a fresh highlighting of the text gives them.
std::vector<std::vector<std::string>> AllRuns(HighlightingEditor& editor) {
  std::vector<std::vector<std::string>> out;
  for (int32_t i = 0; i < editor.lines()->Count(); ++i) {
    auto runs = editor.Runs(i);
    auto context = editor.lines()->getLine(i)->Context;
    runs.push_back(context ? "open " + context->Name() : "closed");
    out.push_back(runs);
  }
  return out;
}

std::vector<std::vector<std::string>> FreshRuns(const std::string& text,
                                                const std::shared_ptr<HighlightDefinition>& definition) {
  HighlightingEditor fresh;
  fresh.LoadText(text);
  fresh.SyntaxDefinition(definition);
  EXPECT_TRUE(PumpUntil([&] { return fresh.done == 1; }));
  return AllRuns(fresh);
}

// Fifteen lines "x 0" to "x 14", highlighted to the end.
bool LoadNumberedLines(HighlightingEditor& editor, const std::shared_ptr<HighlightDefinition>& definition) {
  std::string text;
  for (int i = 0; i < 15; ++i) text += "x " + std::to_string(i) + "\n";
  editor.LoadText(text);
  editor.SyntaxDefinition(definition);
  return PumpUntil([&] { return editor.done == 1; });
}


}  // namespace

TEST(LineHighlighter, BlockCommentOpenedAndClosedLaterThenRemovedAgain) {
  HighlightingEditor editor;
  editor.LoadText("select a\nfrom t\nwhere x\nselect b\nfrom u\n");
  editor.SyntaxDefinition(CommentsAndKeywords());
  ASSERT_TRUE(PumpUntil([&] { return editor.done == 1; }));
  EXPECT_EQ(editor.Runs(2), (std::vector<std::string>{"0+5 k0 #0000CC", "5+1 k1 #000000", "6+1 k0 #000000",
                                                      "7+1 k3 #000000"}));

  // Opening a comment on line 1 carries it down to the end of the text.
  editor.Insert(editor.LineStart(1), "/* é ");
  ASSERT_TRUE(PumpUntil([&] { return editor.done == 2; }));
  auto comment = editor.lines()->getLine(1)->Context;
  ASSERT_TRUE(comment);
  EXPECT_EQ(comment->Name(), "Comment");
  for (int line = 1; line <= 4; ++line) EXPECT_EQ(editor.lines()->getLine(line)->Context, comment) << line;
  EXPECT_EQ(editor.Runs(2).front(), "0+5 k0 #00AA00");
  EXPECT_EQ(editor.Runs(1)[4], "5+4 k0 #00AA00");  // "from" on the opening line, after "é"

  // Closing it at the end of line 3 (a pasted "*/": the table rebuilds that line) gives line 4 back
  // its keywords.
  const int32_t endOfLine3 = editor.LineStart(4) - 1;
  editor.Insert(endOfLine3, " */");
  ASSERT_TRUE(PumpUntil([&] { return editor.done == 3; }));
  EXPECT_EQ(editor.lines()->getLine(3)->Context, nullptr);
  EXPECT_EQ(editor.lines()->getLine(4)->Context, nullptr);
  EXPECT_EQ(editor.Runs(4).front(), "0+4 k0 #0000CC");
  EXPECT_EQ(editor.Runs(3).back(), "11+1 k3 #000000");
  EXPECT_EQ(editor.Runs(3)[4], "9+2 k0 #00AA00");  // the "*/"

  // Removing the opening again: nothing is a comment any more.
  editor.Remove(editor.LineStart(1), 5, false);
  ASSERT_TRUE(PumpUntil([&] { return editor.done == 4; }));
  for (int line = 0; line < editor.lines()->Count(); ++line)
    EXPECT_EQ(editor.lines()->getLine(line)->Context, nullptr) << line;
  EXPECT_EQ(editor.Runs(1).front(), "0+4 k0 #0000CC");
  EXPECT_EQ(editor.Runs(2).front(), "0+5 k0 #0000CC");
  EXPECT_EQ(editor.Text(), "select a\nfrom t\nwhere x\nselect b */\nfrom u\n");
}

TEST(LineHighlighter, LineRebuiltByAnEditThatNoLongerOpensAContextRedoesTheLineAfter) {
  HighlightingEditor editor;
  editor.LoadText("x /* a\nb */ select\nfrom\n");
  editor.SyntaxDefinition(CommentsAndKeywords());
  ASSERT_TRUE(PumpUntil([&] { return editor.done == 1; }));
  ASSERT_EQ(editor.Runs(1)[2], "2+2 k0 #00AA00");

  editor.Insert(3, "--");  // "x /--* a": two characters, so the table makes line 0 anew
  ASSERT_TRUE(PumpUntil([&] { return editor.done == 2; }));
  EXPECT_EQ(editor.lines()->getLine(0)->Context, nullptr);
  EXPECT_EQ(editor.Runs(1), (std::vector<std::string>{"0+1 k0 #000000", "1+1 k1 #000000", "2+2 k0 #000000",
                                                      "4+1 k1 #000000", "5+6 k0 #0000CC", "11+1 k3 #000000"}));
}

TEST(LineHighlighter, APasteWhoseLastLineNoLongerOpensTheCommentRedoesTheLinesThatWereInIt) {
  HighlightingEditor editor;
  editor.LoadText("a /* b\nc\nd */ select\nfrom\n");
  editor.SyntaxDefinition(CommentsAndKeywords());
  ASSERT_TRUE(PumpUntil([&] { return editor.done == 1; }));
  ASSERT_EQ(editor.Runs(1).front(), "0+1 k0 #00AA00");

  editor.Replace(2, 4, "x\ny", -1);  // the opening goes, and line 0 becomes two lines
  ASSERT_TRUE(PumpUntil([&] { return editor.done == 2; }));
  ASSERT_EQ(editor.Text(), "a x\ny\nc\nd */ select\nfrom\n");
  for (int line = 0; line < editor.lines()->Count(); ++line)
    EXPECT_EQ(editor.lines()->getLine(line)->Context, nullptr) << line;
  EXPECT_EQ(editor.Runs(2).front(), "0+1 k0 #000000");
  EXPECT_EQ(editor.Runs(3)[4], "5+6 k0 #0000CC");  // "select" after the stray "*/"
}

TEST(LineHighlighter, JoiningALineCommentWithTheOpeningOfABlockCommentEndsThatComment) {
  HighlightingEditor editor;
  editor.LoadText("x --\n/* y\nselect\nw */ from\n");
  editor.SyntaxDefinition(WithLineComments());
  ASSERT_TRUE(PumpUntil([&] { return editor.done == 1; }));
  ASSERT_EQ(editor.Runs(2).front(), "0+6 k0 #00AA00");

  editor.Remove(4, 1, false);  // "x --/* y": the line comment swallows the opening
  ASSERT_TRUE(PumpUntil([&] { return editor.done == 2; }));
  EXPECT_EQ(editor.lines()->getLine(0)->Context, nullptr);
  EXPECT_EQ(editor.lines()->getLine(1)->Context, nullptr);
  EXPECT_EQ(editor.Runs(1).front(), "0+6 k0 #0000CC");
  EXPECT_EQ(editor.Runs(2).back(), "9+1 k3 #000000");
  EXPECT_EQ(editor.Runs(2)[4], "5+4 k0 #0000CC");  // "from"
}

TEST(LineHighlighter, LinesOnScreenComeFirstAndTheEndIsReportedThroughTheQueue) {
  HighlightingEditor editor;
  std::string text;
  for (int i = 0; i < 30; ++i) text += "select " + std::to_string(i) + "\n";
  editor.LoadText(text);
  editor.SyntaxDefinition(CommentsAndKeywords());
  ASSERT_TRUE(PumpUntil([&] { return editor.done == 1; }));

  editor.events.clear();
  auto visible = editor.VisibleLineRange();
  visible->offset(20);
  visible->ResetIndex();
  visible->length(5);
  editor.modifiedLines()->AddRange(std::make_shared<ModifiedLineRange>(0, 31));
  editor.Highlight();
  RunToEnd(editor);

  std::vector<std::string> expected = {"L20", "L21", "L22", "L23", "L24", "screen"};
  for (int i = 0; i < 31; ++i)
    if (i < 20 || i > 24) expected.push_back("L" + std::to_string(i));
  EXPECT_EQ(editor.events, expected);
  EXPECT_EQ(editor.done, 1);  // the end-of-work message waits in the queue...
  EXPECT_TRUE(PumpUntil([&] { return editor.done == 2; }));  // ...and arrives from the event loop
}

TEST(LineHighlighter, KillStopsEveryMessage) {
  SliceGuard slices(0);
  HighlightingEditor editor;
  std::string text;
  for (int i = 0; i < 50; ++i) text += "from x\n";
  editor.LoadText(text);
  editor.SyntaxDefinition(CommentsAndKeywords());
  for (int i = 0; i < 5; ++i) Thread::RunNextSlice();
  ASSERT_FALSE(editor.events.empty());
  ASSERT_EQ(editor.highlighter()->State(), Thread::Running);
  editor.highlighter()->Kill();
  const auto seen = editor.events;
  EXPECT_EQ(editor.highlighter()->State(), Thread::NotRunning);
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_EQ(editor.events, seen);
  EXPECT_EQ(editor.done, 0);
}

TEST(LineHighlighter, EndsAtOnceWithNothingToDoOrOnlyLinesPastTheText) {
  HighlightingEditor editor;
  editor.LoadText("select\n");
  editor.SyntaxDefinition(CommentsAndKeywords());
  ASSERT_TRUE(PumpUntil([&] { return editor.done == 1; }));
  editor.events.clear();

  editor.Highlight();  // empty queue
  ASSERT_TRUE(PumpUntil([&] { return editor.done == 2; }));
  editor.modifiedLines()->AddRange(std::make_shared<ModifiedLineRange>(100, 5));
  editor.Highlight();
  ASSERT_TRUE(PumpUntil([&] { return editor.done == 3; }));
  EXPECT_TRUE(editor.events.empty());
}

TEST(LineHighlighter, StopsItselfWhenItsEditorIsGone) {
  HighlightingEditor editor;
  editor.LoadText("select\nfrom\n");
  editor.SyntaxDefinition(CommentsAndKeywords());
  editor.Vanish();
  RunToEnd(editor);
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_TRUE(editor.events.empty());
  EXPECT_EQ(editor.done, 0);
}

TEST(LineHighlighter, UnfoldsABlockWhoseStartLineLostItsMarker) {
  HighlightingEditor editor;
  editor.LoadText("begin\nselect\nend\nfrom\n");
  editor.SyntaxDefinition(CommentsAndKeywords());
  ASSERT_TRUE(PumpUntil([&] { return editor.done == 1; }));
  ASSERT_TRUE(editor.lines()->getLine(0)->isBlockStart);
  ASSERT_EQ(editor.lines()->toggleLineFolding(0), 0);
  ASSERT_FALSE(editor.lines()->getLine(1)->visible);

  editor.Replace(1, 1, "a", -1);  // "bagin": no longer a block start
  ASSERT_TRUE(PumpUntil([&] { return editor.done == 2; }));
  EXPECT_FALSE(editor.lines()->getLine(0)->folded);
  EXPECT_TRUE(editor.lines()->getLine(1)->visible);
  EXPECT_TRUE(editor.lines()->getLine(2)->visible);
}

// A hidden line of a folded block edited in place (a replace, an Undo) so that its block marks
// change: once highlighted, the fold hides its lines down to where its block ends now.
TEST(LineHighlighter, AFoldedBlockFollowsTheMarksOfItsHiddenLinesWhenTheyChange) {
  struct Case {
    const char* what;
    std::string text;
    int32_t line;         // the hidden line edited, its whole text replaced
    std::string becomes;  // its new text
    std::vector<bool> shown;
  };
  const Case cases[] = {
      {"a hidden line becomes the block's end", "begin\nx\nx\nx\nend\nfrom\n", 2, "end",
       {true, false, false, true, true, true, true}},
      {"a hidden line opens a nested block", "begin\nx\nend\nend\nfrom\n", 1, "begin",
       {true, false, false, false, true, true}},
      {"the block's end line loses its mark", "begin\nx\nend\nx\nend\nfrom\n", 2, "and",
       {true, false, false, false, false, true, true}},
  };
  for (const Case& c : cases) {
    HighlightingEditor editor;
    editor.LoadText(c.text);
    editor.SyntaxDefinition(CommentsAndKeywords());
    EXPECT_TRUE(PumpUntil([&] { return editor.done == 1; })) << c.what;
    EXPECT_EQ(editor.lines()->toggleLineFolding(0), 0) << c.what;
    EXPECT_FALSE(editor.lines()->getLine(c.line)->visible) << c.what;
    if (editor.done != 1 || editor.lines()->getLine(c.line)->visible) continue;

    const int32_t at = editor.LineStart(c.line);
    editor.Replace(at, editor.LineStart(c.line + 1) - 1 - at, c.becomes, -1);
    if (!PumpUntil([&] { return editor.done == 2; })) {
      ADD_FAILURE() << c.what << ": the highlighter never finished after the edit";
      continue;
    }
    std::vector<bool> shown;
    for (int32_t i = 0; i < editor.lines()->Count(); ++i) shown.push_back(editor.lines()->getLine(i)->visible);
    EXPECT_EQ(shown, c.shown) << c.what;
    EXPECT_TRUE(editor.lines()->getLine(0)->folded) << c.what;
  }
}

TEST(LineHighlighter, WithoutADefinitionLinesAreCutPlainly) {
  HighlightingEditor editor;
  editor.LoadText("select a\n");
  editor.SyntaxDefinition(nullptr);
  ASSERT_TRUE(PumpUntil([&] { return editor.done == 1; }));
  EXPECT_EQ(editor.Runs(0), (std::vector<std::string>{"0+6 k0 #000000", "6+1 k1 #000000", "7+1 k0 #000000",
                                                      "8+1 k3 #000000"}));
  EXPECT_FALSE(editor.lines()->getLine(0)->Highlighted());
}

TEST(LineHighlighter, AnEditedLineIsHighlightedAfterLinesAreAddedAboveItBeforeTheHighlighterRan) {
  HighlightingEditor editor;
  auto definition = CommentsAndKeywords();
  ASSERT_TRUE(LoadNumberedLines(editor, definition));

  // Line 10 gets a keyword (a pasted word: the table makes the line anew, still uncoloured), then
  // Return at the top moves it down before the highlighter had a turn.
  editor.Insert(editor.LineStart(10), "select ");
  editor.Insert(0, "\n");
  ASSERT_TRUE(PumpUntil([&] { return editor.done == 2; }));
  ASSERT_TRUE(editor.lines()->getLine(11)->Highlighted());
  EXPECT_EQ(editor.Runs(11).front(), "0+6 k0 #0000CC");
  EXPECT_EQ(AllRuns(editor), FreshRuns(editor.Text(), definition));
}

TEST(LineHighlighter, QueuedLinesFollowLinesTakenOutAboveThem) {
  HighlightingEditor editor;
  auto definition = CommentsAndKeywords();
  ASSERT_TRUE(LoadNumberedLines(editor, definition));

  editor.Insert(editor.LineStart(10), "from ");
  editor.Insert(editor.LineStart(12), "where ");
  editor.Remove(0, editor.LineStart(3), false);  // three lines above both go
  ASSERT_TRUE(PumpUntil([&] { return editor.done == 2; }));
  ASSERT_TRUE(editor.lines()->getLine(7)->Highlighted() && editor.lines()->getLine(9)->Highlighted());
  EXPECT_EQ(editor.Runs(7).front(), "0+4 k0 #0000CC");
  EXPECT_EQ(editor.Runs(9).front(), "0+5 k0 #0000CC");
  EXPECT_EQ(AllRuns(editor), FreshRuns(editor.Text(), definition));
}

TEST(LineHighlighter, ALineThatOpensAStringIsDoneAgainWhenTheLineAboveOpensOneToo) {
  // Line 1 opens a string that runs to the end; a quote typed at the end of line 0 now opens the
  // string there, so line 1's own quote closes it, though line 1 ended inside a string before too.
  HighlightingEditor editor;
  editor.LoadText("select a\n'b select\nfrom c\nwhere d\n");
  auto definition = WithStrings();
  editor.SyntaxDefinition(definition);
  ASSERT_TRUE(PumpUntil([&] { return editor.done == 1; }));
  ASSERT_EQ(editor.lines()->getLine(1)->Context->Name(), "String");

  editor.Insert(editor.LineStart(1) - 1, "'");
  ASSERT_TRUE(PumpUntil([&] { return editor.done == 2; }));
  EXPECT_EQ(editor.lines()->getLine(1)->Context, nullptr);
  EXPECT_EQ(editor.Runs(2).front(), "0+4 k0 #0000CC");  // "from" is a keyword again
  EXPECT_EQ(AllRuns(editor), FreshRuns(editor.Text(), definition));
}

TEST(LineHighlighter, ALongLineColouredPartWayIsTakenUpAgainBeforeTheLinesAfterIt) {
  // A quote typed near the start of a long line opens a string that now runs to its end: the line
  // is coloured again a part at a time, each in a slice of its own, and only then the next line,
  // which now starts inside the string.
  std::string text;
  while (text.size() < 3 * TextLine::kRecolourPart) text += "select a from b where c ";
  HighlightingEditor editor;
  editor.LoadText(text + "\nfrom d\n");
  auto definition = WithStrings();
  editor.SyntaxDefinition(definition);
  ASSERT_TRUE(PumpUntil([&] { return editor.done == 1; }));
  ASSERT_EQ(editor.lines()->getLine(0)->Context, nullptr);

  editor.Insert(7, "'");
  ASSERT_TRUE(PumpUntil([&] { return editor.done == 2; }));
  EXPECT_FALSE(editor.lines()->getLine(0)->HighlightPending());
  ASSERT_TRUE(editor.lines()->getLine(0)->Context);
  EXPECT_EQ(editor.lines()->getLine(0)->Context->Name(), "String");
  EXPECT_EQ(editor.lines()->getLine(1)->IncomingContext(), editor.lines()->getLine(0)->Context);
  EXPECT_EQ(AllRuns(editor), FreshRuns(editor.Text(), definition));
}
