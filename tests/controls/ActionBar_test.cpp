// The button bar's model: width limits at open, hit zones, the press/track/release cycle, thumb
// drags, the cursor and help tags, and custom buttons.
#include <QCursor>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include "controls/ActionBar.h"
#include "framework/MouseCursor.h"
#include "framework/Picture.h"
#include "framework/Window.h"
#include "support/UiEvents.h"

namespace {

// One bar, 200 by 30, in an 800 by 300 window. Each callback appends to log, so a test checks the
// exact sequence of events.
class ActionBarTest : public ::testing::Test {
protected:
  ActionBarTest() {
    bar.SetBounds(0, 100, 200, 30);
    bar.AddButtonPressed = [this] { log += "add;"; };
    bar.RemoveButtonPressed = [this] { log += "remove;"; };
    bar.ActionButtonAction = [this] { log += "action;"; };
    bar.CustomButtonPressed = [this](const std::string& id) { log += "custom " + id + ";"; };
    bar.Resized = [this](int delta) { log += "resized " + std::to_string(delta) + ";"; };
  }
  // Thumb tests leave the splitter cursor set, so the next test starts from the standard pointer.
  ~ActionBarTest() override { ApplicationCursor::Set(MouseCursor::StandardPointer); }
  // Which buttons exist is set before the window is shown; showing it is what opens the bar and
  // settles its limits.
  void Open(bool add, bool remove, bool action, bool thumb = false) {
    bar.hasAddButton(add);
    bar.hasRemovebutton(remove);
    bar.hasActionMenu(action);
    bar.hasResizeThumb(thumb);
    window.Show();
  }
  // Custom buttons have no pictures here, only an identifier and an optional tip.
  std::shared_ptr<ActionBarButton> Custom(const std::string& id, const std::string& tip = "") {
    return std::make_shared<ActionBarButton>(id, nullptr, nullptr, tip);
  }
  Window window{800, 300};
  ActionBar bar{window};
  std::string log;
};

}  // namespace

TEST_F(ActionBarTest, OpenSettlesHeightAndWidthLimits) {
  bar.minimumWidth(100);
  Open(true, true, true);
  // The fixture's height of 30 gives way to 22.
  EXPECT_EQ(bar.Height(), 22);
  // The requested minimum of 100 is raised. The results here and in the next test both fit 30 per
  // slot plus 30 more: three slots give 120, seven give 240.
  EXPECT_EQ(bar.minimumWidth(), 120);
  EXPECT_EQ(bar.maximumWidth(), 200);  // 0 in the layout: the opening width
}

TEST_F(ActionBarTest, TheOwnersOpenCountsBeforeTheLimitsAreSettled) {
  bar.SetBounds(0, 100, 100, 22);
  bar.Open = [this] {
    // The owner's Open handler adds four custom buttons before the limits are computed, so they
    // count toward the minimum.
    for (int i = 0; i < 4; ++i) bar.AddButton(Custom("c" + std::to_string(i)));
  };
  Open(true, true, true);
  EXPECT_EQ(bar.minimumWidth(), 240);
  EXPECT_EQ(bar.Width(), 240);  // widened to its minimum
  EXPECT_EQ(bar.maximumWidth(), 240);

  Window w(800, 300);
  ActionBar other(w);
  other.SetBounds(0, 0, 400, 22);
  other.maximumWidth(600);
  // A minimum the owner sets in Open is kept, and so is the maximum set before the window was
  // shown.
  other.Open = [&] { other.minimumWidth(300); };
  w.Show();
  EXPECT_EQ(other.minimumWidth(), 300);
  EXPECT_EQ(other.maximumWidth(), 600);
}

TEST_F(ActionBarTest, HitZonesAreStrictBetweenSlots) {
  struct Case {
    bool add, remove, action;
    int x;
    // Slots are 30 pixels wide, and the pixels 30, 60 and 90 between them belong to none. With
    // remove alone, x 0 misses and x 1 hits. Without remove, action takes the second slot, so x 45
    // fires it.
    const char* event;  // "" when the press is not taken
  } cases[] = {
      {true, false, false, 0, "add;"},      {false, true, false, 0, ""},       {false, true, false, 1, "remove;"},
      {true, true, true, 30, ""},           {true, true, true, 60, ""},        {true, true, true, 90, ""},
      {true, true, true, 31, "remove;"},    {true, true, true, 89, "action;"}, {true, true, true, 95, ""},
      {true, false, true, 45, "action;"},
  };
  for (const Case& c : cases) {
    // A fresh window and bar for each case, so no press state carries over.
    Window w(400, 100);
    ActionBar b(w);
    b.SetBounds(0, 0, 200, 22);
    std::string seen;
    b.AddButtonPressed = [&] { seen += "add;"; };
    b.RemoveButtonPressed = [&] { seen += "remove;"; };
    b.ActionButtonAction = [&] { seen += "action;"; };
    b.hasAddButton(c.add);
    b.hasRemovebutton(c.remove);
    b.hasActionMenu(c.action);
    w.Show();
    UiEvents::Press(b, c.x, 10);
    UiEvents::Release(b, c.x, 10);
    EXPECT_EQ(seen, c.event) << "x " << c.x;
  }
}

TEST_F(ActionBarTest, ZonesNeedTheBottomRowsButHaveNoLowerLimit) {
  Open(true, false, false);
  UiEvents::Press(bar, 10, 0);  // y must be above H - 23 = -1: row 0 is inside
  UiEvents::Release(bar, 10, 0);
  EXPECT_EQ(log, "add;");
  // Once a press starts inside, dragging far below the bar still counts as over the button.
  UiEvents::Press(bar, 10, 5);
  UiEvents::Drag(bar, 10, 200);  // far below the bar: still over the button
  UiEvents::Release(bar, 10, 200);
  EXPECT_EQ(log, "add;add;");
}

TEST_F(ActionBarTest, AButtonFiresOnlyWhenReleasedOverIt) {
  Open(true, true, true);
  UiEvents::Press(bar, 10, 10);
  UiEvents::Drag(bar, 150, 10);
  UiEvents::Release(bar, 150, 10);
  EXPECT_EQ(log, "");
  // Leaving the button and coming back before release fires it again.
  UiEvents::Press(bar, 10, 10);
  UiEvents::Drag(bar, 150, 10);
  UiEvents::Drag(bar, 12, 10);
  UiEvents::Release(bar, 12, 10);
  EXPECT_EQ(log, "add;");
}

TEST_F(ActionBarTest, AnEarlierPressOnRemoveDoesNotFireLater) {
  Open(true, true, true);
  // A press on remove that ends away from it must leave nothing armed.
  UiEvents::Press(bar, 45, 10);
  UiEvents::Drag(bar, 150, 10);
  UiEvents::Release(bar, 150, 10);
  UiEvents::Press(bar, 10, 10);
  // The new press belongs to add, so crossing remove neither draws it pressed nor fires it on
  // release.
  UiEvents::Drag(bar, 45, 10);
  EXPECT_EQ(UiEvents::Snapshot(bar).pixel(45, 2) & 0xFFFFFF, 0xFBFBFBu);  // remove looks at rest
  UiEvents::Release(bar, 45, 10);
  EXPECT_EQ(log, "");
}

TEST_F(ActionBarTest, TheActionButtonFiresOnPress) {
  Open(true, true, true);
  // The action button fires on the press itself, and the release adds nothing.
  UiEvents::Press(bar, 75, 10);
  EXPECT_EQ(log, "action;");
  UiEvents::Release(bar, 75, 10);
  EXPECT_EQ(log, "action;");
}

TEST_F(ActionBarTest, ThumbDragsStepWithinTheLimits) {
  bar.maximumWidth(600);
  Open(true, true, true, true);
  UiEvents::Move(bar, 195, 10);
  EXPECT_EQ(ApplicationCursor::Current(), MouseCursor::SplitterEastWest);
  UiEvents::Press(bar, 195, 10);
  // A drag from 195 to 200 widens the bar from 200 to 205 and reports a delta of 5.
  UiEvents::Drag(bar, 200, 10);
  EXPECT_EQ(bar.Width(), 205);
  EXPECT_EQ(log, "resized 5;");
  UiEvents::Drag(bar, 596, 10);  // would give 601: dropped whole
  EXPECT_EQ(bar.Width(), 205);
  UiEvents::Drag(bar, 190, 10);  // measured from the last accepted point
  // From 200 to 190 is a delta of -10, so the width goes from 205 to 195.
  EXPECT_EQ(bar.Width(), 195);
  EXPECT_EQ(log, "resized 5;resized -10;");
  UiEvents::Release(bar, 190, 10);
}

TEST_F(ActionBarTest, TheThumbWinsOverAButtonUnderIt) {
  bar.SetBounds(0, 100, 120, 22);
  // The bar is 120 wide, so x 110 falls on the thumb, and pressing and releasing there fires no
  // button.
  Open(true, true, true, true);
  UiEvents::Move(bar, 110, 10);
  UiEvents::Press(bar, 110, 10);
  UiEvents::Release(bar, 110, 10);
  EXPECT_EQ(log, "");
}

TEST_F(ActionBarTest, TheCursorShowsTheSplitterOnlyOverTheThumb) {
  Open(true, false, false, true);
  struct Case {
    int x, y;
    MouseCursor expected;
  } cases[] = {{185, 10, MouseCursor::SplitterEastWest}, {184, 10, MouseCursor::StandardPointer},
               {199, 1, MouseCursor::SplitterEastWest},  {199, 0, MouseCursor::StandardPointer}};
  for (const Case& c : cases) {
    UiEvents::Move(bar, c.x, c.y);
    EXPECT_EQ(ApplicationCursor::Current(), c.expected) << c.x << "," << c.y;
  }
  UiEvents::Move(bar, 190, 10);
  // Two moves inside the thumb still leave only one override cursor, which leaving the bar
  // removes.
  UiEvents::Move(bar, 191, 10);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SplitHCursor);
  UiEvents::Leave(bar);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);  // never more than one override

  // A bar without a thumb shows no splitter at the same spot.
  Window w(400, 100);
  ActionBar plain(w);
  plain.SetBounds(0, 0, 200, 22);
  w.Show();
  UiEvents::Move(plain, 195, 10);
  EXPECT_EQ(ApplicationCursor::Current(), MouseCursor::StandardPointer);
}

TEST_F(ActionBarTest, CustomButtonsShowTheirTooltipAndReportTheirIdentifier) {
  Open(true, false, false);
  bar.HelpTag("untouched");
  UiEvents::Move(bar, 45, 10);
  EXPECT_EQ(bar.HelpTag(), "untouched");  // no custom buttons: the tag is left alone
  bar.AddButton(Custom("first", "First tip"));
  bar.AddButton(Custom("second", "Second tip"));
  // Custom buttons take the slots after add: x 45 is the first and x 75 the second.
  UiEvents::Move(bar, 45, 10);
  EXPECT_EQ(bar.HelpTag(), "First tip");
  UiEvents::Move(bar, 75, 10);
  EXPECT_EQ(bar.HelpTag(), "Second tip");
  UiEvents::Move(bar, 150, 10);
  // Over empty space the tag is cleared to empty, not left at the last tip.
  EXPECT_EQ(bar.HelpTag(), "");
  UiEvents::Press(bar, 75, 10);
  UiEvents::Release(bar, 75, 10);
  EXPECT_EQ(log, "custom second;");
}

TEST_F(ActionBarTest, RemoveButtonRemovesEveryMatchIgnoringCase) {
  Open(false, false, false);
  bar.AddButton(Custom("Keep"));
  bar.AddButton(Custom("drop"));
  bar.AddButton(Custom("DROP"));
  bar.AddButton(Custom("last"));
  // The match ignores case, so both drop and DROP go, and an identifier that matches nothing
  // changes nothing.
  bar.RemoveButton("Drop");
  bar.RemoveButton("nothing");
  // With no standard buttons, Keep and last remain, and x 45 lands on last.
  UiEvents::Press(bar, 45, 10);
  UiEvents::Release(bar, 45, 10);
  EXPECT_EQ(log, "custom last;");
}

TEST_F(ActionBarTest, KeysAreNotTaken) {
  Open(true, true, true);
  // A false answer means the key is not consumed and passes on.
  EXPECT_FALSE(UiEvents::Key(bar, Qt::Key_A, {}, "a"));
}

TEST_F(ActionBarTest, CustomIconsAreRebuiltAtTwelvePixels) {
  auto big = std::make_shared<Picture>(48, 24);
  ActionBarButton withIcon("x", big, nullptr, "tip");
  auto icon = withIcon.icon();
  ASSERT_TRUE(icon);
  // A 48 by 24 picture comes back as 12 by 12.
  EXPECT_EQ(icon->Width(), 12);
  EXPECT_EQ(icon->Height(), 12);
  // Each call builds a new picture, so two calls never return the same pointer.
  EXPECT_NE(withIcon.icon(), icon);
  // A button without a picture has no icon.
  EXPECT_EQ(ActionBarButton("y", nullptr, nullptr, "").icon(), nullptr);
  withIcon.tooltip("new");
  EXPECT_EQ(withIcon.tooltip(), "new");
}
