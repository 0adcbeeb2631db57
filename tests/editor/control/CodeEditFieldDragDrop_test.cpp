// Dragging text in and out of the code editor with real mouse and drop events: a move within the
// control (one undo step), a copy into a second control, drops onto the dragged text, a cancelled
// drag that must leave no stale state behind, drops from elsewhere, and the drag picture.
#include "EditorFixture.h"

#include "framework/DragItem.h"
#include "framework/Picture.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>
#include <string>

namespace {

class DragDropTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    second.SetBounds(0, 210, 400, 80);
    second.TextFont("System");
    second.TextSize(10);
    Show();
  }
  void TearDown() override {
    // The runner set in DragSelection captures this fixture and its controls, so it is cleared
    // before they are torn down.
    DragItem::SetRunnerForTests(nullptr);
    EditorTest::TearDown();
  }
  // The y from XYAtCharPos is taken as the row's bottom, so subtracting half the text height gives
  // a point in the middle of the row holding that offset.
  QPoint At(TestField& f, int32_t offset) {
    int32_t x = 0, y = 0;
    f.XYAtCharPos(offset, x, y);
    return {x, y - f.TextHeight() / 2};
  }
  // Presses inside the selection and drags far enough to start a text drag; the drag itself runs
  // the drop given.
  void DragSelection(std::function<bool(DragItem&)> drop) {
    DragItem::SetRunnerForTests(std::move(drop));
    // The x at SelStart() + 1 is the boundary after the first selected character, so the press
    // lands inside any selection of two or more characters and arms a drag instead of moving the
    // caret.
    const QPoint p = At(field, field.SelStart() + 1);
    UiEvents::Press(field, p.x(), p.y());
    UiEvents::Drag(field, p.x() + 10, p.y() + 10);
    UiEvents::Release(field, p.x() + 10, p.y() + 10);
  }
  std::function<bool(DragItem&)> DropInto(TestField& target, int32_t offset) {
    // The target is captured by reference and must outlive the drag; the extra pixel puts the drop
    // just right of the boundary at the offset.
    return [this, &target, offset](DragItem& item) {
      const QPoint p = At(target, offset);
      return UiEvents::DropText(target, p.x() + 1, p.y(), QString::fromStdString(item.Text()));
    };
  }
  std::string Sel(TestField& f) {
    // The selection is shown as start..end, so start 3 with length 2 reads "3..5".
    return std::to_string(f.SelStart()) + ".." + std::to_string(f.SelStart() + f.SelLength());
  }

  TestField second{window};
};

TEST_F(DragDropTest, DraggedTextMovesWithinTheControlAsOneUndoStep) {
  field.Text("abcdef");
  // "bc" (offsets 1..3) dropped at 5, before "f": removing it first shifts that spot back by 2 to
  // offset 3, giving "adebcf" with 3..5 selected.
  field.changeSelection(1, 2, false);
  DragSelection(DropInto(field, 5));
  EXPECT_EQ(field.Text(), "adebcf");
  EXPECT_EQ(Sel(field), "3..5") << "the moved text ends selected";
  EXPECT_FALSE(field.TextDragPending()) << "the drag state goes when the drag ends";
  field.Undo();
  EXPECT_EQ(field.Text(), "abcdef");
  EXPECT_FALSE(field.CanUndo());

  // Backwards too.
  field.changeSelection(3, 2, false);
  // After the undo the text is "abcdef" again; "de" (3..5) dropped at 0 gives "deabcf" with 0..2
  // selected, since nothing before the drop point moves.
  DragSelection(DropInto(field, 0));
  EXPECT_EQ(field.Text(), "deabcf");
  EXPECT_EQ(Sel(field), "0..2");
}

TEST_F(DragDropTest, ADropOntoTheDraggedTextChangesNothing) {
  // Offsets 1, 2 and 3 are the selection's start, inside and end, so both edges count as on the
  // dragged text.
  for (int32_t at : {1, 2, 3}) {
    field.Text("abcdef");
    field.changeSelection(1, 2, false);
    DragSelection(DropInto(field, at));
    EXPECT_EQ(field.Text(), "abcdef") << at;
    EXPECT_FALSE(field.CanUndo());
    EXPECT_FALSE(field.TextDragPending());
  }
}

TEST_F(DragDropTest, DraggedTextIsCopiedIntoAnotherControl) {
  field.Text("SELECT name FROM t");
  second.Text("x = ;");
  field.changeSelection(7, 4, false);
  DragSelection(DropInto(second, 4));
  EXPECT_EQ(second.Text(), "x = name;");
  EXPECT_EQ(Sel(second), "4..8");
  EXPECT_TRUE(second.HasFocus());
  EXPECT_EQ(field.Text(), "SELECT name FROM t") << "a copy: the source keeps its text";
  EXPECT_FALSE(field.TextDragPending());
  EXPECT_FALSE(second.TextDragPending());
  second.Undo();
  EXPECT_EQ(second.Text(), "x = ;");
}

TEST_F(DragDropTest, ACancelledDragLeavesNoStaleMoveForALaterDrop) {
  field.Text("keep this text");
  field.changeSelection(5, 4, false);
  // A runner returning false stands for a drop that no target took.
  DragSelection([](DragItem&) { return false; });  // dropped nowhere
  EXPECT_EQ(field.Text(), "keep this text");
  EXPECT_FALSE(field.TextDragPending());
  // Text dropped from another program is inserted, and nothing of the old range goes.
  const QPoint p = At(field, 14);
  EXPECT_TRUE(UiEvents::DropText(field, p.x() + 1, p.y(), "!"));
  EXPECT_EQ(field.Text(), "keep this text!");
  EXPECT_EQ(Sel(field), "14..15");
}

TEST_F(DragDropTest, APressInsideTheSelectionWithoutADragPlacesTheCaret) {
  field.Text("abcdef");
  field.changeSelection(1, 3, false);
  const QPoint p = At(field, 2);
  UiEvents::Press(field, p.x() + 1, p.y());
  EXPECT_EQ(Sel(field), "1..4") << "armed for a drag, the selection stays";
  // A 2-pixel move starts no drag, so the release puts the caret at the pressed offset 2 and drops
  // the armed state.
  UiEvents::Drag(field, p.x() + 3, p.y());
  UiEvents::Release(field, p.x() + 1, p.y());
  EXPECT_EQ(Sel(field), "2..2");
  EXPECT_FALSE(field.TextDragPending());
}

TEST_F(DragDropTest, DropsWithoutTextAreIgnored) {
  field.Text("abc");
  QMimeData data;
  data.setData("objectID", "42");
  QWidget* w = field.NativeWidget();
  // Enter comes before the drop as in a real drag; the data holds only a custom format and no
  // text, so neither the text nor the undo history changes.
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &enter);
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &drop);
  EXPECT_EQ(field.Text(), "abc");
  EXPECT_FALSE(field.CanUndo());
}

TEST_F(DragDropTest, TheDragPictureShowsAtMostTwoHundredCharactersWithinTheControlsWidth) {
  // 300 characters are more than the picture takes, and wrapping at the control's width makes it
  // taller than one line.
  field.Text(std::string(300, 'w'));
  field.changeSelection(0, 300, false);
  auto picture = field.SelectedTextDragImage();
  EXPECT_LE(picture->Width(), field.Width());
  EXPECT_GT(picture->Height(), field.TextHeight()) << "wrapped at the control's width";
  field.changeSelection(0, 3, false);
  auto small = field.SelectedTextDragImage();
  EXPECT_LT(small->Width(), 60);
  EXPECT_GE(small->Width(), 10);
  // Something is drawn in it.
  const QImage image = small->ComposedImage(0, 0, small->Width(), small->Height());
  bool drawn = false;
  for (int y = 0; y < image.height() && !drawn; ++y)
    for (int x = 0; x < image.width() && !drawn; ++x) drawn = qAlpha(image.pixel(x, y)) > 0 && qRed(image.pixel(x, y)) < 128;
  EXPECT_TRUE(drawn);
}

}  // namespace
