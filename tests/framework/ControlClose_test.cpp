// Closing a window closes its controls once, in creation order, after the window's own Close;
// and a text drag's picture sits centred on the pointer.
#include "framework/Canvas.h"
#include "framework/DragItem.h"
#include "framework/Picture.h"
#include "framework/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The window and its controls append their closes here; the test clears it before use.
std::vector<std::string> gClosed;

class Closing : public Canvas {
public:
  Closing(::Window& w, std::string name) : Canvas(w), name(std::move(name)) {}

protected:
  void DoClose() override { gClosed.push_back(name); }

private:
  std::string name;
};

class ClosingWindow : public Window {
public:
  ClosingWindow() : Window(100, 100) {}

protected:
  void OnClose() override { gClosed.push_back("window"); }
};

}  // namespace

// The second Close adds nothing. The window's OnClose comes first, then each control's DoClose
// once, in construction order.
TEST(ControlClose, ClosingAWindowClosesItsControlsOnceInCreationOrder) {
  gClosed.clear();
  ClosingWindow w;
  Closing first(w, "first"), second(w, "second");
  w.Show();
  EXPECT_FALSE(first.IsClosed());
  w.Close();
  w.Close();
  EXPECT_EQ(gClosed, (std::vector<std::string>{"window", "first", "second"}));
  EXPECT_TRUE(second.IsClosed());
}

TEST(ControlClose, ADragPictureIsCentredOnThePointerAndOptional) {
  Window w(100, 100);
  Canvas source(w);
  DragItem item(source, 0, 0, 10, 10);
  item.SetImage(nullptr);
  EXPECT_FALSE(item.HasImage());
  item.SetImage(std::make_shared<Picture>(40, 21));
  EXPECT_TRUE(item.HasImage());
  // The hot spot is half the picture's size by integer division: 40/2 = 20 and 21/2 = 10.
  EXPECT_EQ(item.HotSpotX(), 20);
  EXPECT_EQ(item.HotSpotY(), 10);
}
