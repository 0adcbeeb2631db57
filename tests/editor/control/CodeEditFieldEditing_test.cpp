// The code editor's one text-change path: the order of its events, undo steps by event id, the
// dirty state, paste and the clipboard, and a long random run of edits, undos and redos checked
// against a plain string and a line table built from it.
#include "EditorFixture.h"

#include "editor/model/GapBuffer.h"
#include "editor/model/TextLine.h"
#include "editor/model/TextUnits.h"
#include "framework/Beep.h"
#include "framework/Clipboard.h"

#include <random>
#include <string>
#include <vector>

namespace {

// Fixture for the editing tests; each test starts with the field shown, after the base fixture's
// own setup.
class EditingTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    Show();
  }
  // Every event of the path, in the order raised, with what a handler sees of the line table.
  void Record() {
    // The handlers capture `seen` by reference and replace any set before, so each test calls
    // Record only once the setup edits it doesn't want logged are done.
    field.TextChanged = [&] { seen.push_back("changed"); };
    field.TextInserted = [&](int32_t offset, const std::string& text) {
      seen.push_back("inserted " + std::to_string(offset) + " [" + text + "]");
    };
    field.TextRemoved = [&](int32_t offset, const std::string& text) {
      seen.push_back("removed " + std::to_string(offset) + " [" + text + "] lines " + std::to_string(field.LineCount()) +
                     " " + field.GetLine(0));
    };
    // As the expectations below show, the line counts from 1 and the column from 0: the caret at
    // offset 2 of "a\n\ncd" reports as "sel 2:0:0".
    field.SelChanged = [&](int32_t line, int32_t column, int32_t length) {
      seen.push_back("sel " + std::to_string(line) + ":" + std::to_string(column) + ":" + std::to_string(length));
    };
  }
  std::vector<std::string> seen;
};

TEST_F(EditingTest, ReplaceAndRemoveRaiseTheirEventsInOrderOnceTheLineTableMatches) {
  field.Text("ab\ncd");
  Record();
  // Replacing the "b" of "ab\ncd" gives "a\n\ncd"; a replacement raises selection, change, then
  // insertion.
  field.Replace(1, 1, "\r", -1);  // a typed Return becomes the line end
  EXPECT_EQ(field.Text(), "a\n\ncd");
  EXPECT_EQ(seen, (std::vector<std::string>{"sel 2:0:0", "changed", "inserted 1 [\n]"}));
  seen.clear();
  // Removing the two line ends at offset 1 gives "acd"; a removal raises its own event first, then
  // selection and change.
  field.Remove(1, 2, true);
  EXPECT_EQ(field.Text(), "acd");
  // The removal's handler already sees one line with the new text.
  EXPECT_EQ(seen, (std::vector<std::string>{"removed 1 [\n\n] lines 1 acd", "sel 1:1:0", "changed"}));
  seen.clear();
  field.Remove(-1, 1, true);  // Backspace at the start of the text
  // A zero-length removal raises nothing either.
  field.Remove(1, 0, true);
  EXPECT_TRUE(seen.empty());
  // Selects "ac" so that the empty SelText below leaves just "d".
  field.changeSelection(0, 2, false);
  seen.clear();
  field.SelText("");  // deleting a selection is a replacement by nothing
  EXPECT_EQ(seen, (std::vector<std::string>{"sel 1:0:0", "changed", "inserted 0 []"}));
  EXPECT_EQ(field.Text(), "d");
}

TEST_F(EditingTest, AReadOnlyControlBeepsAndChangesNothing) {
  field.Text("abc");
  field.CaretPos(1);
  field.ReadOnly(true);
  Record();
  // Each of the three refused edits below adds one beep.
  const auto beeps = BeepCount();
  field.Insert(1, "x");
  field.Remove(0, 1, true);
  field.Replace(0, 3, "zz", -1);
  EXPECT_EQ(BeepCount(), beeps + 3);
  EXPECT_EQ(field.Text(), "abc");
  EXPECT_EQ(field.CaretPos(), 1);
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(field.CanUndo());
}

TEST_F(EditingTest, RecordsWithOneEventIdUndoAndRedoAsOneStep) {
  field.Text("");
  // The caret moves past each insertion, so every call appends; the three share id 7 and merge
  // into one undo step.
  for (const char* c : {"S", "E", "L"}) field.Replace(field.CaretPos(), 0, c, 7);
  // Id 0 never merges, so the space is a step of its own, and id 9 starts another.
  field.Replace(field.CaretPos(), 0, " ", 0);
  field.Replace(field.CaretPos(), 0, "x", 9);
  EXPECT_EQ(field.Text(), "SEL x");
  field.Undo();
  EXPECT_EQ(field.Text(), "SEL ");
  field.Undo();
  EXPECT_EQ(field.Text(), "SEL");
  Record();
  field.Undo();
  EXPECT_EQ(field.Text(), "");
  EXPECT_EQ(field.CaretPos(), 0) << "back where it stood before the first character";
  // Undo reports once, whatever the records raised while they ran.
  EXPECT_EQ(seen, (std::vector<std::string>{"sel 1:0:0", "changed"}));
  // After a redo, any new change must leave nothing to redo.
  field.Redo();
  EXPECT_EQ(field.Text(), "SEL");
  field.Replace(3, 0, "!", 0);
  EXPECT_FALSE(field.CanRedo()) << "a new change empties the redo stack";
}

TEST_F(EditingTest, ARedoneDeletionLeavesTheCaretWhereTheTextWas) {
  field.Text("one two three");
  // Remove takes no id, so the id is set on the field first, as the random run below does too.
  field.CurrentEventID(0);
  field.Remove(4, 4, true);
  EXPECT_EQ(field.Text(), "one three");
  field.Undo();
  // The caret is put at the end so that only the redo can bring it back to offset 4.
  field.CaretPos(13);
  seen.clear();
  Record();
  field.Redo();
  EXPECT_EQ(field.Text(), "one three");
  EXPECT_EQ(field.CaretPos(), 4);
  EXPECT_EQ(seen.front(), "removed 4 [two ] lines 1 one three") << "a redone deletion still reports itself";
}

TEST_F(EditingTest, UndoingBackToTheSavedStateMakesTheTextCleanAndClearsTheMarks) {
  field.Text("abc");
  field.DisplayDirtyLines(true);
  field.Replace(3, 0, "d", 1);
  // Marks "abcd" as the saved state; the next two edits share id 2, so one undo returns to it.
  field.ResetUndoDirtyFlag();
  field.Replace(4, 0, "e", 2);
  field.Replace(5, 0, "f", 2);
  EXPECT_TRUE(field.IsDirty());
  EXPECT_TRUE(field.lines()->getLine(0)->isDirty);
  field.Undo();
  EXPECT_FALSE(field.IsDirty());
  EXPECT_FALSE(field.lines()->getLine(0)->isDirty) << "back at the saved state the marks go";
  field.Undo();
  EXPECT_TRUE(field.IsDirty());
  // ResetUndo empties the stacks and, as checked, clears the dirty state too.
  field.ResetUndo();
  EXPECT_FALSE(field.IsDirty());
  EXPECT_FALSE(field.CanUndo());
}

TEST_F(EditingTest, PasteReplacesTheSelectionAsOneStepAndKeepsLineEnds) {
  field.Text("start end");
  Clipboard::Text("one\ntwo\r\nthree");
  // Selects "end" at offset 6; the LF and the CR LF each end a line, giving 3 lines.
  field.changeSelection(6, 3, false);
  field.Paste();
  EXPECT_EQ(field.Text(), "start one\ntwo\r\nthree");
  EXPECT_EQ(field.LineCount(), 3);
  field.Paste();
  field.Undo();
  EXPECT_EQ(field.Text(), "start one\ntwo\r\nthree") << "two pastes are two steps";
  // Copy and paste back: the clipboard holds exactly the selected text, LF kept.
  field.Text("alpha\nbeta\ngamma");
  // Offsets 2 to 9 cover "pha\nbeta"; offset 16 below is the end of the 16-character text.
  field.changeSelection(2, 8, false);
  field.Copy();
  EXPECT_EQ(Clipboard::Text(), "pha\nbeta");
  field.changeSelection(16, 0, false);
  field.Paste();
  EXPECT_EQ(field.Text(), "alpha\nbeta\ngammapha\nbeta");
}

// ---- The differential run.

// The lines a text has: CR, LF and CR LF each end one; the last line has no end.
struct ModelLine {
  // `length` includes the delimiter; `delimiter` is 0, 1 or 2.
  int32_t offset, length, delimiter;
};

// Example: "a\r\nb" gives {0,3,2} and {3,1,0}. An empty text gives one line {0,0,0}, and a text
// ending in a delimiter gets an empty last line.
std::vector<ModelLine> SplitLines(const std::u32string& text) {
  std::vector<ModelLine> out;
  int32_t start = 0;
  const auto n = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < n; ++i) {
    int32_t delimiter = 0;
    if (text[i] == U'\r') delimiter = (i + 1 < n && text[i + 1] == U'\n') ? 2 : 1;
    if (text[i] == U'\n') delimiter = 1;
    if (delimiter == 0) continue;
    out.push_back({start, i + delimiter - start, delimiter});
    i += delimiter - 1;
    start = i + 1;
  }
  out.push_back({start, n - start, 0});
  return out;
}

TEST_F(EditingTest, ThousandsOfRandomEditsUndosAndRedosKeepBufferLinesAndAPlainModelEqual) {
  // A fixed seed makes every run draw the same edits, so a failing round can be replayed.
  std::mt19937 random(20240611);
  // Returns 0 to n-1; n must be at least 1.
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  // Model text is kept in code points, so the non-ASCII letter checks that the field's offsets
  // count characters, not UTF-8 bytes.
  const std::u32string alphabet = U"ab é(\n\r\t";
  auto randomText = [&](int most) {
    std::u32string t;
    for (int i = pick(most + 1); i > 0; --i) t += alphabet[static_cast<size_t>(pick(int(alphabet.size())))];
    return t;
  };

  // The model: the text after each undo step, with the step's event id.
  struct Step {
    int32_t id;
    std::u32string text;
  };
  std::u32string text = U"hello\nworld";
  std::vector<Step> done, undone;
  field.Text(TextUnits::ToUtf8(text));
  int32_t nextId = 1, groupId = 0;

  // Mirrors the field's merging: a nonzero id equal to the last step's id overwrites that step's
  // text, anything else pushes a new step, and any change empties the redo list.
  auto record = [&](int32_t id, std::u32string after) {
    undone.clear();
    if (id != 0 && !done.empty() && done.back().id == id)
      done.back().text = std::move(after);
    else
      done.push_back({id, std::move(after)});
    text = done.back().text;
  };
  // The text after `steps` undo steps; zero steps is the loaded text, which is no step itself.
  auto before = [&](size_t steps) { return steps == 0 ? std::u32string(U"hello\nworld") : done[steps - 1].text; };

  for (int round = 0; round < 4000; ++round) {
    SCOPED_TRACE(round);
    const int what = pick(10);
    const auto n = static_cast<int32_t>(text.size());
    // One in three edits gets id 0 and stands alone; of the rest, one in four opens a new group,
    // and the others join the current group. This starts at 0, so it stands alone too.
    int32_t id = pick(3) == 0 ? 0 : (pick(4) == 0 ? (groupId = ++nextId) : groupId);
    if (what < 4) {
      const int32_t offset = pick(n + 1);
      const int32_t length = pick(std::min(n - offset, 6) + 1);
      std::u32string inserted = randomText(4);
      // Guarantees the replacement changes the text, so the model may record it as a step.
      if (length == 0 && inserted.empty()) inserted = U"z";
      if (inserted == U"\r") inserted = U"\n";  // a lone CR is typed Return
      field.Replace(offset, length, TextUnits::ToUtf8(inserted), id);
      std::u32string after = text;
      after.replace(static_cast<size_t>(offset), static_cast<size_t>(length), inserted);
      record(id, std::move(after));
    } else if (what < 7) {
      // With no text there is nothing to remove; the round ends before the checks.
      if (n == 0) continue;
      const int32_t offset = pick(n);
      // Gives a length from 1 up to 5, never past the end.
      const int32_t length = 1 + pick(std::min(n - offset, 5));
      field.CurrentEventID(id);
      // Both kinds of removal must delete the same range.
      field.Remove(offset, length, pick(2) == 0);
      std::u32string after = text;
      after.erase(static_cast<size_t>(offset), static_cast<size_t>(length));
      record(id, std::move(after));
    } else if (what < 9) {
      field.Undo();
      // Undo with nothing done changes nothing, in the field as in the model.
      if (!done.empty()) {
        undone.push_back(done.back());
        done.pop_back();
      }
      text = before(done.size());
    } else {
      field.Redo();
      if (!undone.empty()) {
        done.push_back(undone.back());
        undone.pop_back();
      }
      text = before(done.size());
    }
    // Every round compares the text, then each line's offset, length and delimiter against
    // SplitLines, then the selection bounds and undo and redo availability.
    ASSERT_EQ(TextUnits::ToUnits(field.Text()), text);
    const auto expected = SplitLines(text);
    ASSERT_EQ(field.LineCount(), static_cast<int32_t>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
      auto line = field.lines()->getLine(static_cast<int32_t>(i));
      ASSERT_EQ(line->offset(), expected[i].offset) << "line " << i;
      ASSERT_EQ(line->length(), expected[i].length) << "line " << i;
      ASSERT_EQ(line->delimiterLength, expected[i].delimiter) << "line " << i;
    }
    ASSERT_GE(field.SelStart(), 0);
    ASSERT_LE(field.SelStart() + field.SelLength(), field.TextLength());
    ASSERT_EQ(field.CanUndo(), !done.empty());
    ASSERT_EQ(field.CanRedo(), !undone.empty());
  }
}

}  // namespace
