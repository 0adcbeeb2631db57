// The dialog controls: text field, combo box, check box and group box, with real keys and clicks.
#include "framework/CheckBox.h"
#include "framework/ComboBox.h"
#include "framework/GroupBox.h"
#include "framework/PushButton.h"
#include "framework/TextField.h"
#include "framework/Window.h"
#include "support/UiEvents.h"

#include <QMainWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A window with a text field, a combo box and a default OK button whose Action counts presses.
// SetUp waits until the window is active so that typed keys reach it.
class DialogControlsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ok.Default(true);
    ok.Action = [&] { ++okPresses; };
    field.SetBounds(10, 10, 200, 22);
    combo.SetBounds(10, 40, 150, 22);
    window.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.NativeWidget()));
  }
  Window window{400, 200};
  TextField field{window};
  ComboBox combo{window};
  PushButton ok{window, "OK"};
  int okPresses = 0;
};

}  // namespace

// Setting the text counts as one change. Selection counts characters, so the emoji is one: start 1
// and length 2 select the emoji and b. Typing X replaces them, giving "aXc", a second change and a
// length of 3.
TEST_F(DialogControlsTest, ATextFieldCountsCharactersAndReportsEveryChange) {
  int changes = 0;
  field.TextChange = [&] { ++changes; };
  field.Text("a😀bc");
  EXPECT_EQ(changes, 1);
  field.SelStart(1);
  field.SelLength(2);
  EXPECT_EQ(field.SelText(), "😀b");
  EXPECT_EQ(field.SelStart(), 1);
  EXPECT_EQ(field.SelLength(), 2);
  QTest::keyClicks(field.NativeWidget(), "X");
  EXPECT_EQ(field.Text(), "aXc");
  EXPECT_EQ(changes, 2);
  field.SelectAll();
  EXPECT_EQ(field.SelLength(), 3);
}

// KeyDown sees each key before it is typed, and returning true consumes it. A Return the field
// does not consume presses the default button.
TEST_F(DialogControlsTest, KeyDownSeesKeysFirstAndALeftReturnPressesTheDefaultButton) {
  std::vector<std::string> keys;
  field.KeyDown = [&](const std::string& key) {
    keys.push_back(key);
    return key == "q";
  };
  QTest::keyClicks(field.NativeWidget(), "aq");
  EXPECT_EQ(field.Text(), "a") << "a consumed key is not typed";
  UiEvents::Key(field, Qt::Key_Return, {}, "\r");
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "q", "\r"}));
  EXPECT_EQ(okPresses, 1);

  // In the combo box, a KeyDown that takes Return keeps it from the default button. With no
  // handler, Return reaches the button.
  combo.KeyDown = [&](const std::string& key) { return key == "\r"; };
  UiEvents::Key(combo.TextWidget(), Qt::Key_Return, {}, "\r");
  EXPECT_EQ(okPresses, 1) << "Return taken by the combo box's KeyDown";
  combo.KeyDown = nullptr;
  UiEvents::Key(combo.TextWidget(), Qt::Key_Return, {}, "\r");
  EXPECT_EQ(okPresses, 2);
}

// Typing "fl" offers the rest of FLOAT after the typed letters. Return on text that matches no
// item adds no row and leaves ListIndex at -1.
TEST_F(DialogControlsTest, AComboBoxCompletesFromItsItemsAndNeverAddsTypedText) {
  for (const char* item : {"TEXT", "INTEGER", "FLOAT"}) combo.AddRow(item);
  combo.ListIndex(1);
  EXPECT_EQ(combo.Text(), "INTEGER");
  combo.Text("");
  combo.TextWidget()->setFocus();
  QTest::keyClicks(combo.TextWidget(), "fl");
  EXPECT_EQ(combo.Text(), "flOAT") << "the rest of the item is offered after what was typed";
  combo.Text("VARCHAR(20)");
  UiEvents::Key(combo.TextWidget(), Qt::Key_Return, {}, "\r");
  EXPECT_EQ(combo.ListCount(), 3);
  EXPECT_EQ(combo.Text(), "VARCHAR(20)");
  EXPECT_EQ(combo.ListIndex(), -1);
}

// The click sets the value to true and raises Action once. Setting true again is no change and
// raises nothing, while setting false raises the second Action.
TEST_F(DialogControlsTest, ACheckBoxRaisesActionForEveryChangeOfValue) {
  CheckBox box{window};
  box.SetBounds(10, 70, 25, 20);
  int actions = 0;
  box.Action = [&] { ++actions; };
  UiEvents::Click(box, 8, 10);
  EXPECT_TRUE(box.Value());
  box.Value(true);
  EXPECT_EQ(actions, 1);
  box.Value(false);
  EXPECT_EQ(actions, 2);
}

TEST_F(DialogControlsTest, AGroupBoxPlacesItsChildrenInItsOwnCoordinates) {
  GroupBox group{window, "Add Column"};
  group.SetBounds(20, 100, 300, 80);
  TextField inside{group};
  inside.SetBounds(11, 27, 100, 22);
  EXPECT_EQ(group.Caption(), "Add Column");
  // Child bounds are relative to the group: 20 + 11 = 31 and 100 + 27 = 127.
  EXPECT_EQ(inside.NativeWidget()->mapTo(window.ContentWidget(), QPoint(0, 0)), QPoint(31, 127));
}
