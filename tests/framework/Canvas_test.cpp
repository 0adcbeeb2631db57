// Canvas events under the offscreen platform: the MouseDown gate, repeated drags, key strings, the
// keys held down, wheel steps, painting and the unhandled-exception path.
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "framework/Canvas.h"
#include "framework/Graphics.h"
#include "framework/Keyboard.h"
#include "framework/Window.h"
#include "support/UiEvents.h"

namespace {

// A 100×60 canvas in a 200×100 window, shown and focused so key events reach it. Each test's
// handlers append their calls to the log in order.
class CanvasTest : public ::testing::Test {
protected:
  void SetUp() override {
    canvas.SetBounds(0, 0, 100, 60);
    // The canvas accepts focus before the window is shown and the canvas is focused, so the key
    // tests deliver their events to this canvas.
    canvas.AcceptFocus(true);
    window.Show();
    canvas.SetFocus();
  }
  Window window{200, 100};
  Canvas canvas{window};
  std::vector<std::string> log;
};

}  // namespace

// A MouseDown that returns false does not capture the press: the drag, the 100 ms wait and the
// release that follow produce no MouseDrag or MouseUp.
TEST_F(CanvasTest, APressAnsweredFalseGetsNoDragAndNoRelease) {
  canvas.MouseDown = [&](int x, int y) {
    log.push_back("down " + std::to_string(x) + "," + std::to_string(y));
    return false;
  };
  canvas.MouseDrag = [&](int, int) { log.push_back("drag"); };
  canvas.MouseUp = [&](int, int) { log.push_back("up"); };
  UiEvents::Press(canvas, 5, 6);
  UiEvents::Drag(canvas, 7, 8);
  // The wait gives a repeating drag time to fire; none may appear.
  UiEvents::Process(100);
  UiEvents::Release(canvas, 7, 8);
  EXPECT_EQ(log, (std::vector<std::string>{"down 5,6"}));
}

// Returning true captures the pointer, so a drag to 150,-4, outside the 100×60 bounds, still
// reaches MouseDrag with unclipped coordinates, and MouseUp follows.
TEST_F(CanvasTest, APressAnsweredTrueGetsDragsEvenOutsideAndTheRelease) {
  canvas.MouseDown = [&](int, int) { return true; };
  canvas.MouseDrag = [&](int x, int y) { log.push_back("drag " + std::to_string(x) + "," + std::to_string(y)); };
  canvas.MouseUp = [&](int x, int y) { log.push_back("up " + std::to_string(x) + "," + std::to_string(y)); };
  UiEvents::Press(canvas, 5, 6);
  UiEvents::Drag(canvas, 150, -4);
  UiEvents::Release(canvas, 150, -4);
  EXPECT_EQ(log, (std::vector<std::string>{"drag 150,-4", "up 150,-4"}));
}

// While a captured press holds the pointer still, MouseDrag keeps firing at the last position. The
// loop polls in 50 ms steps for up to 5 s until three calls arrive.
TEST_F(CanvasTest, DragRepeatsWhileThePointerIsStill) {
  int drags = 0;
  canvas.MouseDown = [&](int, int) { return true; };
  canvas.MouseDrag = [&](int x, int y) {
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 70);
    ++drags;
  };
  UiEvents::Press(canvas, 10, 10);
  UiEvents::Drag(canvas, 20, 70);
  for (int waited = 0; drags < 3 && waited < 5000; waited += 50) UiEvents::Process(50);
  EXPECT_GE(drags, 3);
  UiEvents::Release(canvas, 20, 70);
  // Once released, the count has to stay fixed through another 100 ms, so the repetition ends with
  // the capture.
  int after = drags;
  UiEvents::Process(100);
  EXPECT_EQ(drags, after);
}

// A press still open when the next press arrives is closed first: MouseUp gets the old x of 5
// before MouseDown gets 9.
TEST_F(CanvasTest, APressWhoseReleaseWentElsewhereEndsAtTheNextPress) {
  canvas.MouseDown = [&](int x, int) {
    log.push_back("down " + std::to_string(x));
    return true;
  };
  canvas.MouseUp = [&](int x, int) { log.push_back("up " + std::to_string(x)); };
  UiEvents::Press(canvas, 5, 5);  // its release goes to a pop-up menu, say
  UiEvents::Press(canvas, 9, 5);
  UiEvents::Release(canvas, 9, 5);
  EXPECT_EQ(log, (std::vector<std::string>{"down 5", "up 5", "down 9", "up 9"}));
}

// A left press reads false, a right press reads true and a left press with Meta reads true.
// Outside MouseDown the flag reads false again.
TEST_F(CanvasTest, ContextualClickIsKnownDuringMouseDown) {
  std::vector<bool> seen;
  canvas.MouseDown = [&](int, int) {
    seen.push_back(canvas.IsContextualClick());
    return false;
  };
  UiEvents::Press(canvas, 1, 1, Qt::LeftButton);
  UiEvents::Press(canvas, 1, 1, Qt::RightButton);
  UiEvents::Press(canvas, 1, 1, Qt::LeftButton, Qt::MetaModifier);
  EXPECT_EQ(seen, (std::vector<bool>{false, true, true}));
  EXPECT_FALSE(canvas.IsContextualClick());
}

// Each case sends a Qt key with its modifiers and text, and compares the string that KeyDown
// receives. Return and keypad Enter carry the same text but arrive as different strings, told
// apart by the keypad modifier.
TEST_F(CanvasTest, SpecialKeysArriveAsTheFrameworksCodes) {
  std::string got;
  canvas.KeyDown = [&](const std::string& key) {
    got = key;
    return true;
  };
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    QString text;
    std::string expected;
  } cases[] = {
      {Qt::Key_Home, {}, "", "\x01"},          {Qt::Key_End, {}, "", "\x04"},
      {Qt::Key_PageUp, {}, "", "\x0B"},        {Qt::Key_PageDown, {}, "", "\x0C"},
      {Qt::Key_Left, {}, "", "\x1C"},          {Qt::Key_Right, {}, "", "\x1D"},
      {Qt::Key_Up, {}, "", "\x1E"},            {Qt::Key_Down, {}, "", "\x1F"},
      {Qt::Key_Backspace, {}, "\b", "\b"},     {Qt::Key_Delete, {}, "\x7f", "\x7F"},
      {Qt::Key_Return, {}, "\r", "\r"},        {Qt::Key_Enter, Qt::KeypadModifier, "\r", "\x03"},
      {Qt::Key_Escape, {}, "\x1b", "\x1B"},    {Qt::Key_F5, {}, "", "\x10"},
      {Qt::Key_A, {}, "a", "a"},               {Qt::Key_A, Qt::ShiftModifier, "A", "A"},
      {Qt::Key_Eacute, {}, "\u00e9", "\u00e9"},
      // Ctrl chords arrive as their base character, never as the control character Qt gives.
      {Qt::Key_A, Qt::ControlModifier, "\x01", "a"},
      {Qt::Key_D, Qt::ControlModifier, "\x04", "d"},
      {Qt::Key_K, Qt::ControlModifier, "\x0b", "k"},
      {Qt::Key_H, Qt::ControlModifier, "\x08", "h"},
      {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, "\x13", "S"},
      {Qt::Key_Backslash, Qt::ControlModifier, "\x1c", "\\"},
  };
  for (const Case& c : cases) {
    // Resetting to "none" exposes a key that never reached KeyDown.
    got = "none";
    UiEvents::Key(canvas, c.key, c.mods, c.text);
    // The Qt key is printed in hex in a failure message.
    EXPECT_EQ(got, c.expected) << "key " << std::hex << c.key;
  }
}

// Ctrl reads as the command key while the key is handled. Shift starts true, so a value left unset
// would fail the check.
TEST_F(CanvasTest, ModifiersAreReadWhileTheKeyIsHandled) {
  bool command = false, shift = true;
  canvas.KeyDown = [&](const std::string&) {
    command = Keyboard::CommandKey();
    shift = Keyboard::ShiftKey();
    return true;
  };
  UiEvents::Key(canvas, Qt::Key_S, Qt::ControlModifier, "\x13");
  EXPECT_TRUE(command);
  EXPECT_FALSE(shift);
}

// Each Qt key maps to its physical code. The key reads as held while KeyDown runs and after it,
// stays held across an auto-repeat release, and is cleared only by the real release.
TEST_F(CanvasTest, TheKeysHeldDownAreKnownByTheirPhysicalCodesUntilReleasedOrTheFocusGoes) {
  QWidget* widget = canvas.NativeWidget();
  const std::pair<int, int> keys[] = {
      {Qt::Key_Backspace, Keyboard::Physical::Delete}, {Qt::Key_Delete, Keyboard::Physical::ForwardDelete},
      {Qt::Key_Left, Keyboard::Physical::Left},        {Qt::Key_Right, Keyboard::Physical::Right},
      {Qt::Key_Down, Keyboard::Physical::Down},        {Qt::Key_Up, Keyboard::Physical::Up},
      {Qt::Key_PageUp, Keyboard::Physical::PageUp},    {Qt::Key_PageDown, Keyboard::Physical::PageDown},
      {Qt::Key_Home, Keyboard::Physical::Home},        {Qt::Key_End, Keyboard::Physical::End},
      {Qt::Key_Escape, Keyboard::Physical::Escape},
  };
  bool heldWhileHandled = false;
  int expected = 0;
  canvas.KeyDown = [&](const std::string&) {
    heldWhileHandled = Keyboard::AsyncKeyDown(expected);
    return true;
  };
  for (auto [qtKey, physical] : keys) {
    expected = physical;
    QTest::keyPress(widget, Qt::Key(qtKey));
    EXPECT_TRUE(heldWhileHandled) << physical;
    EXPECT_TRUE(Keyboard::AsyncKeyDown(physical)) << physical;
    // The platform's auto-repeat sends a release and a press while the key stays down.
    QKeyEvent repeatedRelease(QEvent::KeyRelease, qtKey, Qt::NoModifier, QString(), true);
    // The final true argument marks the release as auto-repeat, so the canvas must not drop the
    // key from the held set.
    QApplication::sendEvent(widget, &repeatedRelease);
    EXPECT_TRUE(Keyboard::AsyncKeyDown(physical)) << physical;
    QTest::keyRelease(widget, Qt::Key(qtKey));
    EXPECT_FALSE(Keyboard::AsyncKeyDown(physical)) << physical;
  }
  // Once every key has been released, code 0 reads as not held.
  EXPECT_FALSE(Keyboard::AsyncKeyDown(0));

  // Command is Ctrl and Control is Meta, held on their own or carried by another key.
  QTest::keyPress(widget, Qt::Key_Control);
  // Ctrl on its own sets the OS key but not the Control key.
  EXPECT_TRUE(Keyboard::AsyncOSKey());
  EXPECT_FALSE(Keyboard::AsyncControlKey());
  QTest::keyRelease(widget, Qt::Key_Control);
  EXPECT_FALSE(Keyboard::AsyncOSKey());
  // Here Meta arrives only as a modifier of X, yet Control reads as held until X is released.
  QTest::keyPress(widget, Qt::Key_X, Qt::MetaModifier);
  EXPECT_TRUE(Keyboard::AsyncControlKey());
  QTest::keyRelease(widget, Qt::Key_X);
  EXPECT_FALSE(Keyboard::AsyncControlKey());

  // A key still down when the focus leaves is forgotten: its release goes elsewhere.
  Canvas other(window);
  other.AcceptFocus(true);
  // Activating the window makes the focus changes below real, so the canvas gets its focus-out.
  window.NativeWidget()->activateWindow();
  canvas.SetFocus();
  UiEvents::Process();
  QTest::keyPress(widget, Qt::Key_Left);
  ASSERT_TRUE(Keyboard::AsyncKeyDown(Keyboard::Physical::Left));
  other.SetFocus();
  UiEvents::Process();
  // Moving focus to the other canvas drops Left from the held keys even though no release was
  // sent.
  EXPECT_FALSE(Keyboard::AsyncKeyDown(Keyboard::Physical::Left));
}

TEST_F(CanvasTest, TabReachesTheCanvasOnlyWhenItAcceptsTabs) {
  std::vector<std::string> keys;
  canvas.KeyDown = [&](const std::string& key) {
    keys.push_back(key);
    return true;
  };
  // Before AcceptTabs, Tab is not delivered to KeyDown, so only the second Tab is logged.
  UiEvents::Key(canvas, Qt::Key_Tab, {}, "\t");
  canvas.AcceptTabs(true);
  UiEvents::Key(canvas, Qt::Key_Tab, {}, "\t");
  EXPECT_EQ(keys, (std::vector<std::string>{"\t"}));
}

TEST_F(CanvasTest, AnUnhandledKeyIsPassedOn) {
  // Key reports whether the canvas handled the key: false with no KeyDown handler, true once
  // KeyDown returns true.
  EXPECT_FALSE(UiEvents::Key(canvas, Qt::Key_X, {}, "x"));
  canvas.KeyDown = [](const std::string&) { return true; };
  EXPECT_TRUE(UiEvents::Key(canvas, Qt::Key_X, {}, "x"));
}

TEST_F(CanvasTest, WheelStepsPointTowardsTheEndOfTheContent) {
  std::vector<int> steps;
  canvas.MouseWheel = [&](int, int, int dx, int dy) {
    steps.push_back(dx);
    steps.push_back(dy);
    return true;
  };
  // A notch is 120 units and the sign is flipped. -240 becomes a dy of 2. The first 60 makes no
  // call; the second completes a notch and gives -1.
  UiEvents::Wheel(canvas, 5, 5, 0, -240);  // two notches towards the user
  UiEvents::Wheel(canvas, 5, 5, 0, 60);    // half a notch: nothing yet
  UiEvents::Wheel(canvas, 5, 5, 0, 60);
  EXPECT_EQ(steps, (std::vector<int>{0, 2, 0, -1}));
}

TEST_F(CanvasTest, PaintDrawsIntoTheWidgetAndRefreshRepaints) {
  int paints = 0;
  canvas.Paint = [&](Graphics& g) {
    ++paints;
    EXPECT_EQ(g.Width(), 100);
    EXPECT_EQ(g.Height(), 60);
    g.ForeColor(RGB(255, 0, 0));
    g.FillRect(0, 0, 10, 10);
  };
  // Snapshot renders the canvas through Paint. FillRect(0,0,10,10) covers pixels 0 to 9, so (9,9)
  // is red and (10,10) is not.
  QImage image = UiEvents::Snapshot(canvas);
  EXPECT_EQ(image.pixelColor(9, 9), QColor(255, 0, 0));
  EXPECT_NE(image.pixelColor(10, 10), QColor(255, 0, 0));
  // Paints still pending are flushed before the count is reset.
  UiEvents::Process();
  paints = 0;
  // RepaintNow paints at once, while Refresh(false) only schedules a paint, so the count rises
  // only after events are processed.
  canvas.RepaintNow();
  EXPECT_EQ(paints, 1);
  canvas.Refresh(false);
  EXPECT_EQ(paints, 1);
  UiEvents::Process();
  EXPECT_EQ(paints, 2);
}

TEST_F(CanvasTest, FocusEventsReachTheCanvas) {
  Canvas other(window);
  other.AcceptFocus(true);
  std::vector<std::string> seen;
  canvas.GotFocus = [&] { seen.push_back("got"); };
  canvas.LostFocus = [&] { seen.push_back("lost"); };
  // The canvas takes focus last, so the final entry must be "got". Earlier entries depend on where
  // focus started.
  window.NativeWidget()->activateWindow();
  other.SetFocus();
  canvas.SetFocus();
  UiEvents::Process();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), "got");
}

TEST_F(CanvasTest, EnterAndExitReachTheOwner) {
  std::vector<std::string> seen;
  canvas.MouseEnter = [&] { seen.push_back("enter"); };
  canvas.MouseExit = [&] { seen.push_back("exit"); };
  canvas.MouseMove = [&](int x, int) { seen.push_back("move " + std::to_string(x)); };
  // The owner's handlers fire in event order: enter, the move with its x, then exit.
  UiEvents::Enter(canvas);
  UiEvents::Move(canvas, 3, 4);
  UiEvents::Leave(canvas);
  EXPECT_EQ(seen, (std::vector<std::string>{"enter", "move 3", "exit"}));
}

TEST_F(CanvasTest, AnExceptionInAHandlerReachesTheUnhandledPath) {
  std::exception_ptr seen;
  // The exception thrown in MouseDown is caught during event dispatch and passed to this handler.
  // The handler is cleared afterwards so later events cannot reach the captured local.
  Unhandled::SetHandler([&](std::exception_ptr e) { seen = e; });
  canvas.MouseDown = [](int, int) -> bool { throw std::runtime_error("boom"); };
  UiEvents::Press(canvas, 1, 1);
  Unhandled::SetHandler(nullptr);
  ASSERT_TRUE(seen);
  EXPECT_THROW(std::rethrow_exception(seen), std::runtime_error);
}
