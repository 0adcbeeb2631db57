// Windows and their controls: lock flags on resize, the Open order, Return and Escape routing.
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "framework/Canvas.h"
#include "framework/ContainerControl.h"
#include "framework/PushButton.h"
#include "framework/Window.h"
#include "support/UiEvents.h"

namespace {

struct Box {
  int left, top, width, height;
  bool operator==(const Box&) const = default;
};

Box BoxOf(const Control& c) { return {c.Left(), c.Top(), c.Width(), c.Height()}; }

}  // namespace

TEST(Window, LockedEdgesKeepTheirDistanceWhenTheWindowResizes) {
  Window w(400, 300);
  struct Case {
    bool left, top, right, bottom;
    Box after;
  } cases[] = {
      {true, true, false, false, {10, 20, 100, 50}},   // the default: stays put
      {true, true, true, false, {10, 20, 200, 50}},    // stretches sideways
      {false, true, true, false, {110, 20, 100, 50}},  // follows the right edge
      {true, true, true, true, {10, 20, 200, 100}},    // stretches both ways
      {true, false, false, true, {10, 70, 100, 50}},   // follows the bottom edge
  };
  std::vector<std::unique_ptr<Canvas>> canvases;
  for (const Case& c : cases) {
    auto canvas = std::make_unique<Canvas>(w);
    canvas->SetBounds(10, 20, 100, 50);
    canvas->LockLeft(c.left);
    canvas->LockTop(c.top);
    canvas->LockRight(c.right);
    canvas->LockBottom(c.bottom);
    canvases.push_back(std::move(canvas));
  }
  w.Show();
  w.Resize(500, 350);
  for (size_t i = 0; i < canvases.size(); ++i) {
    EXPECT_EQ(BoxOf(*canvases[i]), cases[i].after) << "case " << i;
    QRect g = canvases[i]->NativeWidget()->geometry();
    EXPECT_EQ(g, QRect(cases[i].after.left, cases[i].after.top, cases[i].after.width, cases[i].after.height));
  }
  // Shrinking below the control's room leaves it empty, and growing back restores it.
  w.Resize(50, 50);
  EXPECT_EQ(canvases[3]->Width(), 0);
  w.Resize(400, 300);
  EXPECT_EQ(BoxOf(*canvases[3]), (Box{10, 20, 100, 50}));
}

TEST(Window, ControlsInsideAContainerFollowTheContainer) {
  Window w(400, 300);
  ContainerControl box(w);
  box.SetBounds(0, 0, 200, 100);
  box.LockRight(true);
  Canvas inner(box);
  inner.SetBounds(150, 10, 30, 30);
  inner.LockLeft(false);
  inner.LockRight(true);
  w.Show();
  w.Resize(500, 300);
  EXPECT_EQ(box.Width(), 300);
  EXPECT_EQ(inner.Left(), 250);
  EXPECT_EQ(inner.Parent(), &box);
  EXPECT_EQ(box.ControlCount(), 1);
}

// A page holding its controls as members, one of them a container with a child of its own, as a
// page kept by a shared pointer does.
class MemberPage : public ContainerControl {
public:
  explicit MemberPage(::Window& w) : ContainerControl(w), button(*this, "OK"), inner(ControlHost(*this)), innerChild(inner) {}
  PushButton button;
  ContainerControl inner;
  Canvas innerChild;
};

TEST(Window, AWindowAPageAndItsChildrenGoInAnyOrder) {
  enum Part { TheWindow, ThePage, ALooseChild };
  std::vector<Part> order{TheWindow, ThePage, ALooseChild};
  do {
    SCOPED_TRACE("order " + std::to_string(order[0]) + std::to_string(order[1]) + std::to_string(order[2]));
    auto window = std::make_unique<Window>(200, 100);
    auto page = std::make_shared<MemberPage>(*window);
    auto loose = std::make_unique<Canvas>(*page);  // a child of the page kept elsewhere
    window->Show();
    for (Part part : order) {
      if (part == TheWindow) {
        window.reset();
        // What outlives the window shows nowhere and lists nothing that may go before it.
        if (page) {
          EXPECT_EQ(page->ControlCount(), 0);
          EXPECT_EQ(page->inner.ControlCount(), 0);
        }
        if (loose) {
          EXPECT_EQ(loose->Parent(), nullptr);
          EXPECT_FALSE(loose->NativeWidget()->isVisible());
        }
      } else if (part == ThePage) {
        page.reset();
        if (window) {
          EXPECT_EQ(window->ControlCount(), loose ? 1 : 0);
        }
      } else {
        loose.reset();
        if (page && window) {
          EXPECT_EQ(page->ControlCount(), 2);
        }
      }
    }
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST(Window, OpenRunsOncePerControlInCreationOrderThenTheWindow) {
  Window w(200, 100);
  std::vector<std::string> order;
  Canvas a(w);
  ContainerControl box(w);
  Canvas b(box);
  Canvas c(w);
  a.Open = [&] { order.push_back("a"); };
  box.Open = [&] { order.push_back("box"); };
  b.Open = [&] { order.push_back("b"); };
  c.Open = [&] { order.push_back("c"); };
  w.Open = [&] { order.push_back("window"); };
  w.Show();
  w.Hide();
  w.Show();
  EXPECT_EQ(order, (std::vector<std::string>{"a", "box", "b", "c", "window"}));
  EXPECT_EQ(w.ControlCount(), 4);
  EXPECT_EQ(w.Control(2), &b);
  // A control added to an open window opens when the window is told.
  Canvas late(w);
  late.Open = [&] { order.push_back("late"); };
  w.OpenControls();
  EXPECT_EQ(order.back(), "late");
}

TEST(Window, ReturnPressesTheDefaultButtonAndEscapeTheCancelButton) {
  Window w(300, 100);
  PushButton ok(w, "OK"), cancel(w, "Cancel");
  Canvas canvas(w);
  canvas.AcceptFocus(true);
  ok.Default(true);
  cancel.Cancel(true);
  int oks = 0, cancels = 0;
  ok.Action = [&] { ++oks; };
  cancel.Action = [&] { ++cancels; };
  w.Show();
  UiEvents::Key(canvas, Qt::Key_Return);
  UiEvents::Key(canvas, Qt::Key_Escape);
  EXPECT_EQ(oks, 1);
  EXPECT_EQ(cancels, 1);
  // A canvas that takes Return keeps it from the default button.
  canvas.KeyDown = [](const std::string& key) { return key == "\r"; };
  UiEvents::Key(canvas, Qt::Key_Return);
  EXPECT_EQ(oks, 1);
  // A disabled default button is not pressed.
  canvas.KeyDown = nullptr;
  ok.Enabled(false);
  UiEvents::Key(canvas, Qt::Key_Return);
  EXPECT_EQ(oks, 1);
}

TEST(Window, CancelCloseKeepsTheWindowOpen) {
  Window w(100, 100);
  bool refuse = true;
  w.CancelClose = [&] { return refuse; };
  w.Show();
  w.Close();
  EXPECT_TRUE(w.Visible());
  EXPECT_FALSE(w.IsClosed());
  refuse = false;
  w.Close();
  EXPECT_FALSE(w.Visible());
  EXPECT_TRUE(w.IsClosed());
}

TEST(Window, HelpTagShowsAsPlainText) {
  Window w(100, 100);
  Canvas c(w);
  c.HelpTag("<b>bold</b>");
  EXPECT_EQ(c.HelpTag(), "<b>bold</b>");
  EXPECT_TRUE(c.NativeWidget()->toolTip().contains("&lt;b&gt;"));
  c.HelpTag("");
  EXPECT_TRUE(c.NativeWidget()->toolTip().isEmpty());
}
