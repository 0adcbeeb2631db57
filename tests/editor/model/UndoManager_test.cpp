/*
 * Tests UndoManager through TestEditor. Each edit pushes a record; Undo and Redo move records
 * between two stacks and restore the text and caret. Records that share a nonzero event ID move
 * together. isDirty compares the position against a save point set by ResetDirtyFlag. The tests
 * also check clamping of the restored caret, read-only blocking, exceptions thrown from records,
 * and the EnableMenuItems callback.
 */
#include "TestEditor.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A record whose undo fails, as an editor operation that raises would.
class FailingAction : public UndoableAction {
public:
  // Event ID 0 keeps this record from being grouped, so one Undo reaches it alone; its Undo throws
  // the way a failing edit would.
  int32_t EventID() const override { return 0; }
  void EventID(int32_t) override {}
  void Redo() override {}
  void Undo() override { throw std::runtime_error("edit failed"); }
};

}  // namespace

TEST(UndoManager, ANewManagerHasNothingToDo) {
  UndoManager m;
  EXPECT_FALSE(m.CanUndo());
  EXPECT_FALSE(m.CanRedo());
  EXPECT_FALSE(m.isDirty());
  EXPECT_FALSE(m.isUndoing());
  // Undo and Redo on empty stacks do nothing and leave the manager clean.
  m.Undo();
  m.Redo();
  EXPECT_FALSE(m.isDirty());
}

TEST(UndoManager, UndoRestoresTextAndCaretAndRedoBringsTheEditBack) {
  TestEditor e;
  e.SetText("select 1;");
  e.SelStart(3);
  e.Insert(9, " -- x");
  // With the caret at 3, inserting 5 characters at 9 leaves it at 9 + 5 = 14; undo restores the 3
  // that was recorded before the edit.
  ASSERT_EQ(e.CaretPos(), 14);
  auto& undo = *e.UndoMgr();
  EXPECT_TRUE(undo.isDirty());
  undo.Undo();
  EXPECT_EQ(e.Text(), "select 1;");
  EXPECT_EQ(e.CaretPos(), 3);
  EXPECT_TRUE(undo.CanRedo());
  EXPECT_FALSE(undo.CanUndo());
  // Undoing the only edit reaches the starting point again, so the manager is clean.
  EXPECT_FALSE(undo.isDirty());
  undo.Redo();
  EXPECT_EQ(e.Text(), "select 1; -- x");
  EXPECT_EQ(e.CaretPos(), 14);
  EXPECT_TRUE(undo.isDirty());
  EXPECT_FALSE(undo.CanRedo());
}

TEST(UndoManager, UndoAndRedoOfADeletion) {
  TestEditor e;
  e.SetText("abcdef");
  e.SelStart(4);
  // Remove(1, 3) takes "bcd" out of "abcdef" and leaves "aef"; undo restores the caret at 4.
  e.Remove(1, 3, true);
  EXPECT_EQ(e.Text(), "aef");
  e.UndoMgr()->Undo();
  EXPECT_EQ(e.Text(), "abcdef");
  EXPECT_EQ(e.CaretPos(), 4);
  e.UndoMgr()->Redo();
  EXPECT_EQ(e.Text(), "aef");
  EXPECT_EQ(e.lines()->getLine(0)->length(), 3);
}

TEST(UndoManager, ANewEditEmptiesTheRedoStack) {
  TestEditor e;
  e.SetText("");
  e.Insert(0, "a");
  e.UndoMgr()->Undo();
  ASSERT_TRUE(e.UndoMgr()->CanRedo());
  e.Insert(0, "b");
  // Any new edit clears the redo stack, so "a" can no longer be redone.
  EXPECT_FALSE(e.UndoMgr()->CanRedo());
}

TEST(UndoManager, RecordsOfOneEventAreUndoneAndRedoneTogether) {
  TestEditor e;
  e.SetText("");
  // The first record has ID 5 and the next three share ID 7. Undo(5) skips because the top record
  // is 7, a plain Undo takes all three 7s back to "a", and Redo restores all three.
  const std::pair<int32_t, const char*> edits[] = {{5, "a"}, {7, "bb"}, {7, "ccc"}, {7, "dddd"}};
  for (auto [id, text] : edits) {
    e.eventID = id;
    e.Insert(0, text);
  }
  ASSERT_EQ(e.Text(), "ddddcccbba");
  auto& undo = *e.UndoMgr();
  undo.Undo(5);  // not the top record's id: nothing moves
  EXPECT_EQ(e.Text(), "ddddcccbba");
  undo.Undo();
  EXPECT_EQ(e.Text(), "a");
  EXPECT_TRUE(undo.CanUndo());
  undo.Redo();
  EXPECT_EQ(e.Text(), "ddddcccbba");
  EXPECT_FALSE(undo.CanRedo());
}

TEST(UndoManager, RecordsWithEventIdZeroGoOneAtATime) {
  TestEditor e;
  e.SetText("");
  // With event ID 0, each insert is its own step, so Undo removes only "b".
  e.eventID = 0;
  e.Insert(0, "a");
  e.Insert(1, "b");
  e.UndoMgr()->Undo();
  EXPECT_EQ(e.Text(), "a");
}

TEST(UndoManager, TheSavePointIsReachedOnlyByUndoAndRedo) {
  TestEditor e;
  e.SetText("x");
  e.Insert(1, "y");
  auto& undo = *e.UndoMgr();
  // ResetDirtyFlag marks the current position as saved: undoing away from it is dirty, and redoing
  // back to it is clean.
  undo.ResetDirtyFlag();
  EXPECT_FALSE(undo.isDirty());
  undo.Undo();
  EXPECT_TRUE(undo.isDirty());
  undo.Redo();
  EXPECT_FALSE(undo.isDirty());
}

TEST(UndoManager, AnEditAfterUndoingPastTheSavePointStaysDirty) {
  TestEditor e;
  e.SetText("x");
  e.Insert(1, "y");
  auto& undo = *e.UndoMgr();
  undo.ResetDirtyFlag();  // saved "xy"
  undo.Undo();            // "x"
  e.Insert(1, "z");       // "xz": one step from the save point by count, but not the saved text
  EXPECT_EQ(e.Text(), "xz");
  EXPECT_TRUE(undo.isDirty());
  // The edit after the undo cleared the redo stack, so the saved text cannot be reached again;
  // only a new ResetDirtyFlag makes the manager clean.
  undo.Undo();
  EXPECT_TRUE(undo.isDirty());  // "x" is not the saved text either
  undo.ResetDirtyFlag();
  EXPECT_FALSE(undo.isDirty());
}

TEST(UndoManager, ARecordWhoseEditorIsGoneStillMoves) {
  std::shared_ptr<UndoManager> undo;
  {
    TestEditor e;
    e.SetText("abc");
    e.Insert(0, "x");
    // The shared manager outlives its editor, and its records still move between the stacks after
    // the editor is destroyed.
    undo = e.UndoMgr();
  }
  undo->Undo();
  EXPECT_TRUE(undo->CanRedo());
  EXPECT_FALSE(undo->CanUndo());
}

TEST(UndoManager, TheRestoredCaretStaysInsideTheText) {
  TestEditor e;
  e.SetText("abc");
  // A recorded caret of 100 is clamped to the text length of 3 on undo, and -5 is clamped to 0.
  e.UndoMgr()->Push(std::make_shared<UndoableReplace>(e, 0, "", "", 100, 0));
  e.UndoMgr()->Undo();
  EXPECT_EQ(e.CaretPos(), 3);
  e.UndoMgr()->Push(std::make_shared<UndoableReplace>(e, 0, "", "", -5, 0));
  e.UndoMgr()->Undo();
  EXPECT_EQ(e.CaretPos(), 0);
}

TEST(UndoManager, AFailingUndoDoesNotStopLaterRecording) {
  TestEditor e;
  e.SetText("abc");
  auto& undo = *e.UndoMgr();
  undo.Push(std::make_shared<FailingAction>());
  // The exception passes out of Undo, but isUndoing is false afterwards, so the next insert is
  // still recorded and can be undone.
  EXPECT_THROW(undo.Undo(), std::runtime_error);
  EXPECT_FALSE(undo.isUndoing());
  e.Insert(0, "x");
  EXPECT_TRUE(undo.CanUndo());
  undo.Undo();
  EXPECT_EQ(e.Text(), "abc");
}

TEST(UndoManager, NothingMovesWhileTheEditorIsReadOnly) {
  TestEditor e;
  e.SetText("abc");
  e.Insert(3, "d");
  e.SetReadOnly(true);
  auto& undo = *e.UndoMgr();
  // While the editor is read-only, CanUndo is false and Undo changes nothing, without beeping.
  EXPECT_FALSE(undo.CanUndo());
  undo.Undo();
  EXPECT_EQ(e.Text(), "abcd");
  EXPECT_EQ(e.beeps, 0);
  e.SetReadOnly(false);
  EXPECT_TRUE(undo.CanUndo());
  undo.Undo();
  EXPECT_EQ(e.Text(), "abc");
}

TEST(UndoManager, AsksForTheMenusToBeUpdated) {
  TestEditor e;
  e.SetText("");
  int requests = 0;
  // The callback fires after a push, an Undo and a Reset, but not after ResetDirtyFlag.
  e.UndoMgr()->EnableMenuItems = [&] { ++requests; };
  e.Insert(0, "a");
  EXPECT_EQ(requests, 1);
  e.UndoMgr()->Undo();
  EXPECT_EQ(requests, 2);
  e.UndoMgr()->ResetDirtyFlag();
  EXPECT_EQ(requests, 2);
  e.UndoMgr()->Reset();
  EXPECT_EQ(requests, 3);
}

TEST(UndoManager, UndoAndRedoPutBackExactlyTheTextTheyRecorded) {
  // A file with classic Mac line ends: only typed text gets the editor's line end.
  TestEditor e;
  e.SetText("a\rb\rc");
  e.Remove(1, 1, false);  // the CR between a and b
  ASSERT_EQ(e.Text(), "ab\rc");
  e.Replace(2, 1, "\r", -1);  // typing Return over the second CR gives the editor's LF
  ASSERT_EQ(e.Text(), "ab\nc");
  e.UndoMgr()->Undo();
  // Undo puts back the recorded CR, not the editor's LF, and the text splits into three lines
  // again.
  EXPECT_EQ(e.Text(), "ab\rc");
  e.UndoMgr()->Undo();
  EXPECT_EQ(e.Text(), "a\rb\rc");
  EXPECT_EQ(e.lines()->Count(), 3);
  e.UndoMgr()->Redo();
  EXPECT_EQ(e.Text(), "ab\rc");
  e.UndoMgr()->Redo();
  EXPECT_EQ(e.Text(), "ab\nc");
}
