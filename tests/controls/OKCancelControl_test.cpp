// The dialog button pair: layout, captions, the action button's state and key routing.
#include <gtest/gtest.h>

#include "controls/OKCancelControl.h"
#include "framework/Canvas.h"
#include "framework/Window.h"
#include "support/UiEvents.h"

namespace {

// Each test gets a fresh 400 by 300 window and a pair set up as a host would set it up. The two
// actions append "ok;" or "cancel;" to log, so a test can check both which event fired and the
// order of the events.
class OKCancelControlTest : public ::testing::Test {
protected:
  // The bounds 188, 246, 212, 54 put the pair flush with the corner. Because the pair is locked to
  // the right and bottom, a resize moves it: at 500 by 400 it sits at 500 - 212 = 288 and 400 - 54
  // = 346.
  OKCancelControlTest() {
    // As a host lays it out: flush with the lower right corner, action button off.
    pair.SetBounds(400 - 212, 300 - 54, 212, 54);
    pair.LockLeft(false);
    pair.LockTop(false);
    pair.LockRight(true);
    pair.LockBottom(true);
    pair.ActionButtonEnabled(false);
    pair.ActionButtonText("OK");
    pair.CancelButtonText("Cancel");
    // This call is needed again because each caption setter re-enables the action button, as the
    // caption test below shows.
    pair.ActionButtonEnabled(false);
    pair.OKAction = [this] { log += "ok;"; };
    pair.CancelAction = [this] { log += "cancel;"; };
  }
  // The window is declared before the pair, so it is constructed first and the pair can be built
  // on it.
  Window window{400, 300};
  OKCancelControl pair{window};
  std::string log;
};

}  // namespace

TEST_F(OKCancelControlTest, ButtonsSitInTheirDesignedPlaces) {
  window.Show();
  EXPECT_EQ(pair.Width(), 212);
  EXPECT_EQ(pair.Height(), 54);
  PushButton& left = pair.LeftButton();
  PushButton& right = pair.RightButton();
  EXPECT_EQ(left.Name(), "LeftButton");
  EXPECT_EQ(right.Name(), "RightButton");
  // Both buttons are 80 wide. 20 + 80 leaves a 12-pixel gap to 112, and 112 + 80 leaves 20 to the
  // right edge.
  EXPECT_EQ((std::vector<int>{left.Left(), left.Top(), left.Width(), left.Height()}),
            (std::vector<int>{20, 14, 80, 20}));
  EXPECT_EQ((std::vector<int>{right.Left(), right.Top(), right.Width(), right.Height()}),
            (std::vector<int>{112, 14, 80, 20}));
  EXPECT_EQ(pair.Control(0), &right);  // the action button comes first in the Tab order
  window.Resize(500, 400);
  EXPECT_EQ(pair.Left(), 288);
  EXPECT_EQ(pair.Top(), 346);
}

// The fixture disabled the action button, yet Open already sees it enabled. Opening puts Cancel on
// the left as the Escape button and OK on the right as the default button.
TEST_F(OKCancelControlTest, OpeningLaysOutTheCaptionsAndEnablesTheActionButton) {
  bool enabledInOpen = false;
  pair.Open = [&] { enabledInOpen = pair.ActionButtonEnabled(); };
  window.Show();
  EXPECT_TRUE(enabledInOpen);
  EXPECT_EQ(pair.LeftButton().Caption(), "Cancel");
  EXPECT_EQ(pair.RightButton().Caption(), "OK");
  EXPECT_TRUE(pair.RightButton().Default());
  EXPECT_TRUE(pair.LeftButton().Cancel());
  EXPECT_FALSE(pair.LeftButton().Default());
  EXPECT_FALSE(pair.RightButton().Cancel());
}

TEST_F(OKCancelControlTest, EveryCaptionChangeEnablesTheActionButtonAgain) {
  window.Show();
  pair.ActionButtonEnabled(false);
  pair.CancelButtonText("Stop");
  EXPECT_EQ(pair.LeftButton().Caption(), "Stop");
  EXPECT_TRUE(pair.ActionButtonEnabled());
  pair.ActionButtonEnabled(false);
  pair.ActionButtonText("Rename");
  EXPECT_EQ(pair.RightButton().Caption(), "Rename");
  EXPECT_TRUE(pair.ActionButtonEnabled());
  pair.ActionButtonEnabled(false);
  EXPECT_FALSE(pair.RightButton().Enabled());
}

// The keys go to a different focused control in the same window. Return and keypad Enter press the
// default button and Escape presses the cancel button. Once the action button is disabled, Return
// raises nothing.
TEST_F(OKCancelControlTest, ReturnAndEscapePressTheButtons) {
  Canvas field(window);
  field.AcceptFocus(true);
  window.Show();
  UiEvents::Key(field, Qt::Key_Return);
  UiEvents::Key(field, Qt::Key_Escape);
  UiEvents::Key(field, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(log, "ok;cancel;ok;");
  pair.ActionButtonEnabled(false);
  UiEvents::Key(field, Qt::Key_Return);
  EXPECT_EQ(log, "ok;cancel;ok;");
}

TEST_F(OKCancelControlTest, ClicksRaiseTheEvents) {
  window.Show();
  pair.LeftButton().Push();
  pair.RightButton().Push();
  EXPECT_EQ(log, "cancel;ok;");
}
