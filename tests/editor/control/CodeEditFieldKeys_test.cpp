// The code editor's key entry with real key presses: undo steps made of typing and deleting bursts,
// bracket closing, line breaks indented from the block rules, Tab, placeholders, the keys left to
// the framework, the earlier dispatch by the keys held down, and the Edit commands with their
// enabling through the menu bar.
#include "EditorFixture.h"

#include "editor/model/TextLine.h"
#include "framework/Application.h"
#include "framework/Beep.h"
#include "framework/Clipboard.h"
#include "framework/Keyboard.h"
#include "framework/MenuBar.h"
#include "framework/MenuItem.h"

#include <QClipboard>
#include <QTest>
#include <QGuiApplication>
#include <string>

namespace {

class KeysTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    Show();
    field.SetFocus();
    SetTicks(1000);
  }
  void Load(const std::string& text, int32_t caret, bool sql = false) {
    if (sql) field.SyntaxDefinition(SqlDefinition());
    field.Text(text);
    Highlight();
    field.CaretPos(caret);
  }
  // Undoes one step and answers the text it leaves.
  std::string UndoOnce() {
    field.Undo();
    return field.Text();
  }
};

TEST_F(KeysTest, TypingAndDeletingBurstsUndoAsOneStepEach) {
  Load("", 0);
  Type("abc");
  SetTicks(1010);
  Press(Qt::Key_Backspace);
  SetTicks(1020);
  Type("d");
  EXPECT_EQ(field.Text(), "abd");
  EXPECT_EQ(UndoOnce(), "ab");
  EXPECT_EQ(UndoOnce(), "abc");
  EXPECT_EQ(UndoOnce(), "");
  EXPECT_EQ(field.CaretPos(), 0);

  // A group lasts 180 ticks from its first key, however fast the typing.
  SetTicks(2000);
  Type("ab");
  SetTicks(2100);
  Type("c");
  SetTicks(2181);
  Type("d");
  EXPECT_EQ(UndoOnce(), "abc");
  EXPECT_EQ(UndoOnce(), "");

  // A key that moves the caret closes the group: an arrow, Home, End, Page Up or Page Down (a
  // group begun in the same tick as the one before would take its id and join it).
  int64_t tick = 3000;
  for (int key : {int(Qt::Key_Left), int(Qt::Key_Home), int(Qt::Key_End), int(Qt::Key_PageUp),
                  int(Qt::Key_PageDown)}) {
    SetTicks(tick += 10);
    Load("", 0);
    Type("ab");
    Press(key);
    SetTicks(tick + 1);
    Type("c");
    EXPECT_EQ(UndoOnce().size(), 2u) << key;
    EXPECT_EQ(UndoOnce(), "") << key;
  }
}

TEST_F(KeysTest, BackspaceAndDeleteRemoveCharactersWordsAndSelections) {
  Load("foo bar", 7);
  Press(Qt::Key_Backspace);
  EXPECT_EQ(field.Text(), "foo ba");
  Press(Qt::Key_Backspace, Qt::AltModifier);
  EXPECT_EQ(field.Text(), "foo ");
  EXPECT_EQ(field.CaretPos(), 4);
  EXPECT_EQ(UndoOnce(), "foo bar") << "one deleting burst, one step";

  Load("foo bar", 3);
  Press(Qt::Key_Delete);
  EXPECT_EQ(field.Text(), "foobar");
  Load("foo bar", 3);
  Press(Qt::Key_Delete, Qt::AltModifier);
  EXPECT_EQ(field.Text(), "foo") << "the character after the caret goes, with the word after it";
  // Ctrl deletes a word too, as on a Linux desktop.
  Load("foo bar baz", 11);
  Press(Qt::Key_Backspace, Qt::ControlModifier);
  EXPECT_EQ(field.Text(), "foo bar ");
  Load("foo bar baz", 3);
  Press(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(field.Text(), "foo baz");

  Load("one two three", 0);
  field.changeSelection(4, 4, false);
  Press(Qt::Key_Backspace);
  EXPECT_EQ(field.Text(), "one three");
  EXPECT_EQ(field.CaretPos(), 4);

  // Start and end of the text: nothing to remove, nothing recorded.
  Load("ab", 0);
  Press(Qt::Key_Backspace);
  field.CaretPos(2);
  Press(Qt::Key_Delete);
  EXPECT_EQ(field.Text(), "ab");
  EXPECT_FALSE(field.CanUndo());

  // A CR LF line end goes in one key, either way.
  Load("ab\r\ncd", 4);
  Press(Qt::Key_Backspace);
  EXPECT_EQ(field.Text(), "abcd");
  Load("ab\r\ncd", 2);
  Press(Qt::Key_Delete);
  EXPECT_EQ(field.Text(), "abcd");
}

TEST_F(KeysTest, BracketsCloseThemselvesOnlyWithoutASelection) {
  field.AutoCloseBrackets = true;
  Load("x", 1);
  Type("(");
  EXPECT_EQ(field.Text(), "x()");
  EXPECT_EQ(field.CaretPos(), 2);
  Type(")");
  EXPECT_EQ(field.Text(), "x())") << "a typed closing bracket always goes in";
  field.changeSelection(0, 1, false);
  Type("[");
  EXPECT_EQ(field.Text(), "[())");
  field.AutoCloseBrackets = false;
  Type("{");
  EXPECT_EQ(field.Text(), "[{())");
}

TEST_F(KeysTest, ReturnIndentsTheNewLineAndJoinsTheTypingStep) {
  Load("\t\tSELECT\nnext", 8, true);
  Type("\n");
  EXPECT_EQ(field.Text(), "\t\tSELECT\n\t\t\nnext");
  EXPECT_EQ(field.CaretPos(), 11);
  EXPECT_EQ(UndoOnce(), "\t\tSELECT\nnext") << "the line break and its indentation are one step";

  // After a block start, one tab deeper.
  Load("\tCREATE TRIGGER t AFTER INSERT ON a BEGIN", 41, true);
  Type("\n");
  EXPECT_EQ(field.Text(), "\tCREATE TRIGGER t AFTER INSERT ON a BEGIN\n\t\t");

  // In the middle of a line: the rest of the line moves down, the next line stays whole.
  Load("\tab\n\tnext", 2, true);
  Type("\n");
  EXPECT_EQ(field.Text(), "\ta\n\tb\n\tnext");
  EXPECT_EQ(field.CaretPos(), 4);
  EXPECT_EQ(field.LineCount(), 3);

  // Before text that begins with a tab, the copied indentation goes in front of it.
  Load("\tx\tz", 2, true);
  Type("\n");
  EXPECT_EQ(field.Text(), "\tx\n\t\tz");

  // Nothing to copy: nothing recorded beyond the line break.
  Load("plain", 5, true);
  Type("\n");
  EXPECT_EQ(UndoOnce(), "plain");
  EXPECT_FALSE(field.CanUndo());
}

TEST_F(KeysTest, ABlockEndLineTakesTheIndentationOfItsOpeningLine) {
  Load("\tCREATE TRIGGER t AFTER INSERT ON a BEGIN\n\t\tSELECT 1;\n\t\t", 56, true);
  for (const char* key : {"E", "N", "D", ";"}) {
    Type(key);
    Highlight();  // as the event loop does between keys
  }
  EXPECT_EQ(field.GetLine(2), "\tEND;");
  EXPECT_EQ(field.CaretPos(), field.TextLength()) << "the caret stays after the same character";
  EXPECT_EQ(UndoOnce(), "\tCREATE TRIGGER t AFTER INSERT ON a BEGIN\n\t\tSELECT 1;\n\t\t");

  // Already right: no change and nothing recorded for the indentation.
  Load("BEGIN\nEND", 9, true);
  Type(";");
  EXPECT_EQ(field.Text(), "BEGIN\nEND;");
  EXPECT_EQ(UndoOnce(), "BEGIN\nEND");
  EXPECT_FALSE(field.CanUndo());
}

TEST_F(KeysTest, OnAReadOnlyControlTheIndentationStepsDoNothing) {
  Load("\tBEGIN\n\t\tx\n\t\tEND", 8, true);
  field.ReadOnly(true);
  const auto beeps = BeepCount();
  Type("\n");
  EXPECT_EQ(field.Text(), "\tBEGIN\n\t\tx\n\t\tEND");
  EXPECT_EQ(field.CaretPos(), 8) << "the caret does not move";
  EXPECT_EQ(BeepCount(), beeps + 1) << "the refused line break beeps, the indentation does nothing";
  EXPECT_EQ(field.IndentBlockEndLine(2, true), 0);
  EXPECT_EQ(field.ReindentLine(1), 0);
  field.AutoCloseBrackets = true;
  Type("(");
  EXPECT_EQ(field.CaretPos(), 8) << "a refused bracket pair does not move the caret either";
}

TEST_F(KeysTest, TabIsTypedAndChordsFunctionKeysAndEscapeGoBackToTheFramework) {
  Load("ab", 1);
  EXPECT_TRUE(Press(Qt::Key_Tab));
  EXPECT_EQ(field.Text(), "a\tb");
  EXPECT_TRUE(field.HasFocus()) << "Tab does not move the focus";
  for (auto [key, mods] : {std::pair{int(Qt::Key_C), Qt::ControlModifier}, {int(Qt::Key_Q), Qt::MetaModifier},
                           {int(Qt::Key_F5), Qt::NoModifier}, {int(Qt::Key_Escape), Qt::NoModifier}}) {
    EXPECT_FALSE(Press(key, mods)) << key;
  }
  EXPECT_EQ(field.Text(), "a\tb");
  // Ctrl with an arrow is still the arrow (by word).
  EXPECT_TRUE(Press(Qt::Key_Right, Qt::ControlModifier));
  EXPECT_EQ(field.CaretPos(), 3);
  // Undo and redo chords work without a menu bar.
  EXPECT_TRUE(Press(Qt::Key_Z, Qt::ControlModifier));
  EXPECT_EQ(field.Text(), "ab");
  EXPECT_TRUE(Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier));
  EXPECT_EQ(field.Text(), "a\tb");
}

TEST_F(KeysTest, AKeyTheOwnerTakesChangesNothing) {
  Load("ab", 1);
  field.KeyDown = [](const std::string& key) { return key == "x"; };
  EXPECT_TRUE(UiEvents::Key(field, Qt::Key_X, {}, "x"));
  Type("y");
  EXPECT_EQ(field.Text(), "ayb");
}

TEST_F(KeysTest, PlaceholdersAreDeletedAndVisitedWhole) {
  Load("SELECT <#col#> FROM <#table#>", 14, true);
  Press(Qt::Key_Backspace);
  EXPECT_EQ(field.Text(), "SELECT  FROM <#table#>");
  Load("SELECT <#col#> FROM <#table#>", 7, true);
  Press(Qt::Key_Delete);
  EXPECT_EQ(field.Text(), "SELECT  FROM <#table#>");

  Load("SELECT <#col#> FROM <#table#>", 0, true);
  field.SelectNextPlaceholder();
  EXPECT_EQ(field.SelStart(), 7);
  EXPECT_EQ(field.SelLength(), 7);
  field.CaretPos(25);
  field.SelectNextPlaceholder();
  EXPECT_EQ(field.SelStart(), 7) << "from the last one, the search starts again at the top";
}

// ---- The dispatch by the physical keys held down.

TEST_F(KeysTest, HeldKeysDriveTheEarlierDispatchWhereHomeEndAndPagingOnlyScroll) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "line " + std::to_string(i) + "\n";
  Load(text, 3 * 7 + 2);
  field.KeyDown = [&](const std::string& key) { return field.HandleKeyDownOriginal(key); };
  auto at = [&](int32_t line, int32_t column) { return field.lines()->getLine(line)->offset() + column; };
  const int32_t rows = field.MaxVisibleLines();
  const int32_t lastPage = field.LineCount() - rows;
  struct Step {
    int qtKey;
    int32_t caret, scroll;
  } steps[] = {
      {Qt::Key_PageDown, at(3, 2), rows}, {Qt::Key_PageDown, at(3, 2), 2 * rows}, {Qt::Key_PageUp, at(3, 2), rows},
      {Qt::Key_End, at(3, 2), lastPage},  {Qt::Key_Home, at(3, 2), 0},           {Qt::Key_Right, at(3, 3), 0},
      {Qt::Key_Left, at(3, 2), 0},        {Qt::Key_Down, at(4, 2), 0},           {Qt::Key_Up, at(3, 2), 0},
  };
  for (const Step& s : steps) {
    EXPECT_TRUE(Press(s.qtKey)) << std::hex << s.qtKey;
    EXPECT_EQ(field.CaretPos(), s.caret) << std::hex << s.qtKey;
    EXPECT_EQ(field.SelLength(), 0) << std::hex << s.qtKey;
    EXPECT_EQ(field.ScrollPosition(), s.scroll) << std::hex << s.qtKey;
  }

  // Deleting, typing, and the keys left to the framework.
  Load("abcd", 2);
  Press(Qt::Key_Backspace);
  Press(Qt::Key_Delete);
  Type("x");
  EXPECT_EQ(field.Text(), "axd");
  EXPECT_FALSE(Press(Qt::Key_Escape));
  EXPECT_FALSE(Press(Qt::Key_C, Qt::ControlModifier));
  EXPECT_FALSE(Press(Qt::Key_C, Qt::MetaModifier));
  EXPECT_EQ(field.Text(), "axd");

  // The key held down decides, not the key's text: the framework records what goes down and up.
  Load("abc", 1);
  QWidget* widget = field.NativeWidget();
  QTest::keyPress(widget, Qt::Key_Right);
  EXPECT_EQ(field.CaretPos(), 2);
  EXPECT_TRUE(field.HandleKeyDownOriginal("z"));
  EXPECT_EQ(field.CaretPos(), 3) << "Right is still down";
  QTest::keyRelease(widget, Qt::Key_Right);
  EXPECT_TRUE(field.HandleKeyDownOriginal("z"));
  EXPECT_EQ(field.Text(), "abcz");
  QTest::keyPress(widget, Qt::Key_Control);
  EXPECT_FALSE(field.HandleKeyDownOriginal("z")) << "Ctrl held: a chord for the framework";
  QTest::keyRelease(widget, Qt::Key_Control);
  EXPECT_EQ(field.Text(), "abcz");

  // Paging leaves the typing step open; with the Linux keys Page Down moves the caret and closes it.
  for (bool held : {true, false}) {
    field.KeyDown = nullptr;
    if (held) field.KeyDown = [&](const std::string& key) { return field.HandleKeyDownOriginal(key); };
    Load("", 0);
    SetTicks(1000);
    Type("ab");
    Press(Qt::Key_PageDown);
    SetTicks(1001);  // a group begun in the tick of the last one would join it
    Type("c");
    EXPECT_EQ(UndoOnce(), held ? "" : "ab") << held;
  }
}

TEST_F(KeysTest, HeldKeysLeaveABlockFrameWhereItIs) {
  field.EnableLineFoldings(true);
  field.HighlightBlocksOnMouseOverGutter = true;
  Load("SELECT 1;\nCREATE TRIGGER t AFTER INSERT ON a BEGIN\n  SELECT 2;\nEND;\nSELECT CASE x\n WHEN 1 THEN 2\nEND;",
       0, true);
  const int H = field.TextHeight();
  UiEvents::Move(field, field.LineNumOffset() - 2, 2 * H + H / 2);
  ASSERT_TRUE(field.MouseOverBlock);
  ASSERT_EQ(field.MouseOverBlock->startLine, 1);
  field.CaretPos(field.lines()->getLine(5)->offset());
  field.KeyDown = [&](const std::string& key) { return field.HandleKeyDownOriginal(key); };
  Press(Qt::Key_Right);
  EXPECT_EQ(field.MouseOverBlock->startLine, 1);
  field.KeyDown = nullptr;
  Press(Qt::Key_Right);
  EXPECT_EQ(field.MouseOverBlock->startLine, 4) << "the Linux keys take the frame to the caret's block";
}

// ---- Edit commands through a menu bar.

class EditCommandsTest : public KeysTest {
protected:
  void SetUp() override {
    KeysTest::SetUp();
    auto bar = std::make_shared<MenuBar>();
    auto edit = std::make_shared<MenuItem>("EditMenu", "Edit");
    for (const char* name : {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"})
      edit->Append(std::make_shared<MenuItem>(name, name));
    bar->Append(edit);
    app.MenuBar(bar);
    UiEvents::Process();
  }
  MenuItem& Item(const std::string& name) { return *app.MenuBar()->Child(name); }
  void Enable() { app.MenuBar()->EnableMenuItems(); }

  Application app;
};

TEST_F(EditCommandsTest, EditItemsAreEnabledBySelectionClipboardAndHistory) {
  ASSERT_EQ(Canvas::Focused(), &field);
  Load("hello", 5);
  int ownerCalls = 0;
  field.EnableMenuItems = [&] { ++ownerCalls; };
  QGuiApplication::clipboard()->clear();
  Enable();
  for (const char* name : {"EditCut", "EditCopy", "EditClear", "EditPaste", "EditUndo"})
    EXPECT_FALSE(Item(name).Enabled()) << name;
  EXPECT_TRUE(Item("EditSelectAll").Enabled());
  EXPECT_EQ(ownerCalls, 1);
  Clipboard::Text("x");
  field.changeSelection(0, 2, false);
  Type("J");
  field.changeSelection(0, 1, false);
  Enable();
  for (const char* name : {"EditCut", "EditCopy", "EditClear", "EditPaste", "EditUndo"})
    EXPECT_TRUE(Item(name).Enabled()) << name;
}

TEST_F(EditCommandsTest, CutCopyPasteClearAndSelectAllRunThroughTheMenuBar) {
  Load("alpha\nbeta", 0);
  Item("EditSelectAll").Choose();
  EXPECT_EQ(field.SelLength(), 10);
  field.changeSelection(2, 5, false);
  Item("EditCut").Choose();
  EXPECT_EQ(Clipboard::Text(), "pha\nb");
  EXPECT_EQ(field.Text(), "aleta");
  Item("EditPaste").Choose();
  Item("EditPaste").Choose();
  EXPECT_EQ(field.Text(), "alpha\nbpha\nbeta");
  field.changeSelection(0, 2, false);
  Item("EditCopy").Choose();
  Item("EditClear").Choose();
  EXPECT_EQ(Clipboard::Text(), "al");
  EXPECT_EQ(field.Text(), "pha\nbpha\nbeta");
  // Each of cut, paste, paste and clear is a step of its own.
  for (const char* want : {"alpha\nbpha\nbeta", "alpha\nbeta", "aleta", "alpha\nbeta"}) {
    Item("EditUndo").Choose();
    EXPECT_EQ(field.Text(), want);
  }
}

TEST_F(EditCommandsTest, CutWithNothingSelectedKeepsTheClipboard) {
  Load("text", 2);
  Clipboard::Text("kept");
  EXPECT_TRUE(field.RunMenuHandler("EditCut"));
  EXPECT_EQ(Clipboard::Text(), "kept");
  EXPECT_EQ(field.Text(), "text");
  EXPECT_TRUE(field.RunMenuHandler("EditCopy"));
  EXPECT_EQ(Clipboard::Text(), "kept");
}

}  // namespace
