// The small picture button: its hit area, its three looks as the mouse moves, presses and lets go,
// and how it paints each look.
#include <gtest/gtest.h>

#include "controls/LittleMiscButton.h"
#include "framework/Graphics.h"
#include "framework/Picture.h"

namespace {

std::shared_ptr<Picture> Solid(int w, int h, Color c) {
  auto p = std::make_shared<Picture>(w, h);
  p->Graphics().ForeColor(c);
  p->Graphics().FillRect(0, 0, w, h);
  return p;
}

// A mask that is clear everywhere but one opaque pixel, so each look shows the glyph at one spot.
std::shared_ptr<Picture> MaskShowing(int w, int h, int x, int y) {
  auto m = Solid(w, h, RGB(255, 255, 255));
  m->Graphics().Pixel(x, y, RGB(0, 0, 0));
  return m;
}

constexpr int kSize = 10;
const Color kGlyph = RGB(200, 0, 0);

class LittleMiscButtonTest : public ::testing::Test {
protected:
  LittleMiscButton button{Solid(kSize, kSize, kGlyph), MaskShowing(kSize, kSize, 5, 5),
                          MaskShowing(kSize, kSize, 3, 5), MaskShowing(kSize, kSize, 7, 5)};
  void SetUp() override {
    button.x = 20;
    button.y = 10;
  }
  // Paints into a grey picture at an owner offset of (dx, dy); answers the picture.
  std::shared_ptr<Picture> Painted(int dx = 0, int dy = 0) {
    auto target = Solid(60, 40, RGB(0x40, 0x40, 0x40));
    target->Graphics().ForeColor(RGB(1, 2, 3));
    button.paint(target->Graphics(), dx, dy);
    EXPECT_EQ(target->Graphics().ForeColor(), RGB(1, 2, 3)) << "the owner's colour comes back";
    return target;
  }
};

}  // namespace

TEST_F(LittleMiscButtonTest, TheHitAreaTakesInTheRowAndColumnJustPastThePicture) {
  struct Case {
    int x, y;
    bool hits;
  } cases[] = {{20, 10, true},  {30, 20, true},  {25, 15, true},  {19, 15, false},
               {25, 9, false},  {31, 15, false}, {25, 21, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(button.mouseDown(c.x, c.y), c.hits) << c.x << "," << c.y;
    EXPECT_EQ(button.clicked(), c.hits);
  }
}

TEST_F(LittleMiscButtonTest, ThePressedLookFollowsThePointerOutAndBackIn) {
  EXPECT_TRUE(button.mouseDown(25, 15));
  EXPECT_FALSE(button.mouseMove(50, 15)) << "not hovered before, not now: no change";
  EXPECT_FALSE(button.clicked()) << "moving off drops the pressed look";
  EXPECT_TRUE(button.mouseDrag(25, 15));
  EXPECT_TRUE(button.clicked()) << "dragging back brings it back";
  EXPECT_FALSE(button.mouseDrag(50, 15));
  EXPECT_FALSE(button.clicked());
}

TEST_F(LittleMiscButtonTest, ReleaseAnswersWhetherTheHoverLookChanged) {
  // Pointer already over the button at the last move: no change of hover.
  EXPECT_TRUE(button.mouseMove(25, 15));
  EXPECT_TRUE(button.toggle());
  button.mouseDown(25, 15);
  EXPECT_FALSE(button.mouseUp(25, 15));
  EXPECT_FALSE(button.clicked());
  // Pressed without a move onto it first: the release brings the hover look.
  LittleMiscButton fresh(Solid(kSize, kSize, kGlyph), nullptr, nullptr, nullptr);
  fresh.mouseDown(3, 3);
  EXPECT_TRUE(fresh.mouseUp(3, 3));
  EXPECT_TRUE(fresh.toggle());
}

TEST_F(LittleMiscButtonTest, AHiddenButtonIgnoresTheMouseButStillEndsAPress) {
  button.mouseDown(25, 15);
  button.visible = false;
  EXPECT_FALSE(button.mouseDown(25, 15));
  EXPECT_FALSE(button.mouseDrag(25, 15));
  EXPECT_FALSE(button.mouseMove(25, 15));
  EXPECT_TRUE(button.clicked()) << "hidden: the flags stay";
  button.mouseUp(25, 15);
  EXPECT_FALSE(button.clicked());
  auto target = Painted();
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(target->Graphics().Pixel(x, y), RGB(0x40, 0x40, 0x40));
}

TEST_F(LittleMiscButtonTest, EachLookShowsTheGlyphThroughItsOwnMaskOnAGreyOval) {
  struct Look {
    const char* name;
    int shownX;  // the glyph pixel the look's mask lets through (row 5)
  };
  auto check = [&](const Look& look, int dx, int dy) {
    auto target = Painted(dx, dy);
    Graphics& g = target->Graphics();
    const int left = 20 + dx, top = 10 + dy;
    for (int x : {3, 5, 7})
      EXPECT_EQ(g.Pixel(left + x, top + 5) == kGlyph, x == look.shownX) << look.name << " at " << x;
    EXPECT_EQ(g.Pixel(left + 4, top + 2), RGB(0xEE, 0xEE, 0xEE)) << look.name << ": the oval under a clear mask";
    EXPECT_EQ(g.Pixel(left, top + 5), RGB(0xBB, 0xBB, 0xBB)) << look.name << ": the oval's outline";
    EXPECT_EQ(g.Pixel(left, top), RGB(0x40, 0x40, 0x40)) << look.name << ": outside the oval";
  };
  check({"normal", 5}, 0, 0);
  button.mouseMove(25, 15);
  check({"hover", 3}, 4, 2);
  button.mouseDown(25, 15);
  check({"pressed over hover", 7}, 0, 0);
}
