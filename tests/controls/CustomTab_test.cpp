// One tab of the tab strip: its optimum and clamped length, where its icon, caption and close box
// go on each facing, how it tracks a press on its body or close box, and how it paints each look.
#include <gtest/gtest.h>

#include "controls/CustomTab.h"
#include "controls/CustomTabGlobals.h"
#include "framework/Graphics.h"
#include "framework/Picture.h"
#include "prefs/ProjectPictures.h"

namespace {

// Magenta background for every painted strip, so any pixel still this colour after painting is one
// the tab never touched.
const Color kBack = RGB(255, 0, 255);

// Reads the edge, background and close box artwork sizes when constructed, so every expected
// length below follows the pictures in use rather than fixed numbers.
struct Sizes {
  int L = leftTabOutline()->Width();
  int R = rightTabOutline()->Width();
  int B = tabBackground()->Height();
  int cbW = closeBoxData()->Width();
  int cbH = closeBoxData()->Height();
};

// The width a caption takes in the System font at size 11, which the expected tab lengths add in.
int Caption(const std::string& text) { return CustomTabGlobals::stringWidth(text, 11, "System"); }

std::shared_ptr<Picture> Solid(int w, int h, Color c) {
  auto p = std::make_shared<Picture>(w, h);
  p->Graphics().ForeColor(c);
  p->Graphics().FillRect(0, 0, w, h);
  return p;
}

// The tab painted into a magenta picture 30 high (a strip), at (x, 0).
std::shared_ptr<Picture> Painted(CustomTab& tab, bool front, int width = 300, int height = 30) {
  auto strip = Solid(width, height, kBack);
  tab.paint(strip->Graphics(), front);
  return strip;
}

// Counts a pixel as text when its channels sum below 330, that is, average under 110.
bool Dark(Color c) { return c.Red + c.Green + c.Blue < 3 * 110; }

// Mixes an overlay channel onto a base channel at 119/255 over 136/255, rounding half up with
// +127; for example base 200 under black gives (27200 + 0 + 127) / 255 = 107.
int Blend(int base, int over) { return (base * 136 + over * 119 + 127) / 255; }

}  // namespace

// The horizontal optimum is L + R + 7 + the caption width, plus 16 for an icon and cbW for a close
// box. Facing 2 puts that same length into height() and the band height B into width().
TEST(CustomTab, TheOptimumLengthCountsEndsCaptionIconAndCloseBox) {
  Sizes s;
  CustomTab plain("Customers", false, 0);
  EXPECT_EQ(plain.width(), s.L + s.R + 7 + Caption("Customers"));
  EXPECT_EQ(plain.height(), s.B);
  CustomTab full("Customers", table16(), true, 0, "Table");
  EXPECT_EQ(full.width(), s.L + 16 + 7 + s.cbW + s.R + Caption("Customers"));
  EXPECT_EQ(full.type, "Table");
  CustomTab vertical("Customers", table16(), true, 2, "Table");
  EXPECT_EQ(vertical.height(), full.width()) << "the same length on every facing";
  EXPECT_EQ(vertical.width(), s.B);
}

// Requests above the optimum fall back to it, those from 80 up to it are kept, those from 1 to 79
// rise to 80, and zero or negative ones restore the optimum. The optimum must exceed 120 so that
// the 100 case sits inside the kept range.
TEST(CustomTab, ARequestedLengthIsKeptBetweenEightyAndTheOptimum) {
  CustomTab tab("A rather long caption for a tab", true, 0);
  const int optimum = tab.width();
  ASSERT_GT(optimum, 120);
  struct Case {
    int request, length;
  } cases[] = {{optimum + 50, optimum}, {100, 100}, {80, 80}, {79, 80}, {1, 80}, {0, optimum}, {-5, optimum}};
  for (const Case& c : cases) {
    tab.width(c.request);
    EXPECT_EQ(tab.width(), c.length) << "request " << c.request;
  }
  // The optimum of "ab" is under 80, yet a request of 50 still yields 80, so the floor of 80 wins
  // over a smaller optimum.
  CustomTab shortTab("ab", false, 0);
  ASSERT_LT(shortTab.width(), 80) << "built at its optimum when made";
  shortTab.width(50);
  EXPECT_EQ(shortTab.width(), 80);
  CustomTab vertical("A rather long caption for a tab", false, 3);
  vertical.height(100);
  EXPECT_EQ(vertical.height(), 100);
}

// Setting the same caption keeps the requested 90; a caption that differs, even only in case,
// resets the length to the new optimum.
TEST(CustomTab, ANewCaptionRebuildsAtTheOptimumAndTheSameOneChangesNothing) {
  CustomTab tab("Orders of the year", false, 0);
  tab.width(90);
  tab.caption("Orders of the year");
  EXPECT_EQ(tab.width(), 90);
  tab.caption("orders of the year");
  EXPECT_EQ(tab.caption(), "orders of the year") << "a change of letter case is a change";
  EXPECT_EQ(tab.width(), Sizes().L + Sizes().R + 7 + Caption("orders of the year"));
}

// A 32 by 32 icon is replaced by a 16 by 16 picture, while a 12 by 12 one is kept as the same
// shared pointer.
TEST(CustomTab, LargeIconsAreFittedIntoSixteenPixels) {
  CustomTab big("x", Solid(32, 32, RGB(0, 0, 200)), false, 0, "");
  ASSERT_NE(big.icon(), nullptr);
  EXPECT_EQ(big.icon()->Width(), 16);
  EXPECT_EQ(big.icon()->Height(), 16);
  auto small = Solid(12, 12, RGB(0, 0, 200));
  CustomTab tab("x", small, false, 0, "");
  EXPECT_EQ(tab.icon(), small);
  EXPECT_EQ(tab.width(), Sizes().L + 16 + 7 + Sizes().R + Caption("x")) << "the icon's room is 16 whatever its size";
}

// Each case fits a red picture into a 16 by 16 box: a smaller one is centred (10x12 lands at left
// (16-10)/2 = 3, top (16-12)/2 = 2), and a larger one is halved to keep its shape (32x16 becomes
// 16x8 at top 4, 20x40 becomes 8x16 at left 4). The grey fill shows in the margin only for a
// shrunk opaque picture; the other cases leave white.
TEST(CustomTabGlobals, ScaleToFitCentresOrShrinksIntoTheBox) {
  const Color red = RGB(220, 0, 0), grey = RGB(10, 20, 30), white = RGB(255, 255, 255);
  struct Case {
    int w, h, transparent;
    int left, top, drawnW, drawnH;
    Color margin;
  } cases[] = {
      {16, 16, 0, 0, 0, 16, 16, white}, {10, 12, 0, 3, 2, 10, 12, white}, {32, 16, 0, 0, 4, 16, 8, grey},
      {20, 40, 0, 4, 0, 8, 16, grey},   {32, 16, 1, 0, 4, 16, 8, white},
  };
  for (const Case& c : cases) {
    auto fitted = CustomTabGlobals::scaleToFit(Solid(c.w, c.h, red), 16, 16, c.transparent, grey);
    Graphics& g = fitted->Graphics();
    EXPECT_EQ(fitted->Transparent(), c.transparent);
    // The first wrong pixel ends this case alone.
    [&] {
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
          // The drawn rectangle runs from (left, top) for drawnW by drawnH pixels; every other
          // pixel of the box must show the margin colour.
          const bool inside = x >= c.left && x < c.left + c.drawnW && y >= c.top && y < c.top + c.drawnH;
          ASSERT_EQ(g.Pixel(x, y), inside ? red : c.margin) << c.w << "x" << c.h << " at " << x << "," << y;
        }
    }();
  }
  // A null picture comes back as null rather than as an empty box, and an empty caption measures
  // zero.
  EXPECT_EQ(CustomTabGlobals::scaleToFit(nullptr, 16, 16, 1, grey), nullptr);
  EXPECT_EQ(CustomTabGlobals::stringWidth("", 11, "System"), 0);
}

// Facings 0, 2 and 3 get back the very same edge picture object, facing 1 gets a different one,
// and facings outside 0 to 3 get null.
TEST(CustomTabGlobals, EdgeImagesAreSharedByFacingsZeroTwoAndThree) {
  auto left0 = CustomTabGlobals::leftTabImg(0);
  ASSERT_NE(left0, nullptr);
  EXPECT_EQ(CustomTabGlobals::leftTabImg(2), left0);
  EXPECT_EQ(CustomTabGlobals::leftTabImg(3), left0);
  EXPECT_NE(CustomTabGlobals::leftTabImg(1), left0);
  EXPECT_EQ(CustomTabGlobals::leftTabImg(4), nullptr);
  EXPECT_EQ(CustomTabGlobals::rightTabImg(-1), nullptr);
  EXPECT_EQ(left0->Width(), leftTabOutline()->Width());
  EXPECT_EQ(CustomTabGlobals::rightTabImg(0)->Height(), rightTabOutline()->Height());
}

// Across a horizontal tab the box starts at length - R - cbW and is centred down the band, one
// pixel lower. On a vertical tab it is centred across the band, one pixel further right on facing
// 3, and sits at the far end on facing 2 but R from the top on facing 3. The tab is placed at (40,
// 7), so hits are tested in the owner's coordinates.
TEST(CustomTab, TheCloseBoxSitsAtItsPlaceOnEveryFacing) {
  Sizes s;
  for (int facing = 0; facing < 4; ++facing) {
    CustomTab tab("Invoices", true, facing);
    tab.x(40);
    tab.y(7);
    const int n = facing < 2 ? tab.width() : tab.height();
    int bx, by;
    if (facing < 2) {
      bx = n - s.R - s.cbW;
      by = (s.B - s.cbH) / 2 + 1;
    } else {
      bx = (s.B - s.cbW) / 2 + (facing == 3 ? 1 : 0);
      by = facing == 2 ? n - s.R - s.cbW : s.R;
    }
    EXPECT_TRUE(tab.mouseDown(40 + bx, 7 + by));
    EXPECT_TRUE(tab.isClosing()) << "facing " << facing;
    // Each press is ended before the next one, so the next check starts from a released tab.
    tab.mouseUp(0, 0);
    tab.mouseDown(40 + bx - 1, 7 + by);
    EXPECT_FALSE(tab.isClosing()) << "facing " << facing << ": one pixel left of the box";
    tab.mouseUp(0, 0);
  }
}

// Without a close box, a request of the optimum plus cbW is held to the optimum, and
// closeBox(false) on a tab that already has no box leaves that length alone.
TEST(CustomTab, SwitchingTheCloseBoxPlacesItEvenAtAnUnchangedLength) {
  Sizes s;
  CustomTab tab("Invoices", false, 0);
  const int withBox = tab.width() + s.cbW;
  tab.width(withBox);  // a longer request is held to the optimum
  tab.closeBox(false);
  EXPECT_EQ(tab.width(), withBox - s.cbW) << "the same value changes nothing";
  CustomTab shortened("Invoices and payments", false, 0);
  const int length = Caption("Invoices") + s.L + s.R + 7 + s.cbW;
  // The requested length must not be under 80, or the floor would raise it and spoil the expected
  // sum.
  ASSERT_GE(length, 80);
  shortened.width(length);
  shortened.closeBox(true);
  // Turning the box on recomputes the optimum for the full caption: length plus the caption
  // difference equals L + R + 7 + cbW + Caption("Invoices and payments").
  EXPECT_EQ(shortened.width(), length + Caption("Invoices and payments") - Caption("Invoices"));
  // The tab stays at x 0, so the box position is also its position in the owner.
  const int bx = shortened.width() - s.R - s.cbW, by = (s.B - s.cbH) / 2 + 1;
  shortened.mouseDown(bx + 2, by + 2);
  EXPECT_TRUE(shortened.isClosing());
}

// A drag answers true only when the pressed look changes, namely the first drag on the tab and the
// first drag off it. A release answers whether it happened on the tab, whose hit area includes the
// column at x + width and the row at height. A disabled or hidden tab refuses the press.
TEST(CustomTab, APressOnTheBodyShowsThePressedLookOnlyWhileDraggedOverTheTab) {
  CustomTab tab("Orders", false, 0);
  tab.x(10);
  EXPECT_TRUE(tab.mouseDown(20, 5));
  EXPECT_FALSE(tab.isClosing());
  EXPECT_TRUE(tab.mouseDrag(21, 5)) << "the first drag on the tab brings the pressed look";
  EXPECT_FALSE(tab.mouseDrag(22, 6));
  EXPECT_TRUE(tab.mouseDrag(500, 5)) << "off the tab";
  EXPECT_FALSE(tab.mouseDrag(600, 5));
  EXPECT_FALSE(tab.mouseUp(600, 5)) << "released off the tab";
  tab.mouseDown(20, 5);
  EXPECT_TRUE(tab.mouseUp(10 + tab.width(), tab.height())) << "the far column and row are on the tab";
  tab.enabled = false;
  EXPECT_FALSE(tab.mouseDown(20, 5));
  tab.enabled = true;
  tab.visible = false;
  EXPECT_FALSE(tab.mouseDown(20, 5));
}

TEST(CustomTab, ACloseBoxPressClosesOnlyWhenReleasedOverTheBox) {
  Sizes s;
  CustomTab tab("Orders", true, 0);
  // A point 3 pixels in from the box's left edge and 4 below its top.
  const int bx = tab.width() - s.R - s.cbW + 3, by = (s.B - s.cbH) / 2 + 4;
  // Press, drag off, release: the tab stays.
  EXPECT_TRUE(tab.mouseDown(bx, by));
  EXPECT_FALSE(tab.mouseDrag(bx + 40, by)) << "off it before any hover: no change to show";
  EXPECT_FALSE(tab.mouseUp(bx + 40, by));
  EXPECT_FALSE(tab.isClosing());
  tab.mouseDown(bx, by);
  EXPECT_TRUE(tab.mouseDrag(bx, by)) << "pressed, then dragged on it: the pressed-in look";
  EXPECT_TRUE(tab.mouseDrag(bx + 40, by));
  EXPECT_FALSE(tab.mouseUp(bx + 40, by));
  // Press, drag off and back on, release: close.
  tab.mouseDown(bx, by);
  EXPECT_TRUE(tab.mouseDrag(bx + 1, by)) << "onto it";
  EXPECT_TRUE(tab.mouseDrag(bx + 40, by)) << "off it";
  EXPECT_FALSE(tab.mouseDrag(bx + 41, by));
  EXPECT_TRUE(tab.mouseDrag(bx, by)) << "back on";
  EXPECT_TRUE(tab.mouseUp(bx + 40, by)) << "the last drag had it on the box";
  // Press and release without a drag: closes only when a move had hovered it first.
  tab.mouseDown(bx, by);
  // With no drag and no earlier hover, releasing on the box does not close; the next move over it
  // answers true as it starts the hover look, after which a press and release does close.
  EXPECT_FALSE(tab.mouseUp(bx, by));
  EXPECT_TRUE(tab.mouseMove(bx, by));
  tab.mouseDown(bx, by);
  EXPECT_TRUE(tab.mouseUp(bx, by));
  EXPECT_TRUE(tab.mouseMove(bx, by)) << "the release left the box in its normal look";
}

// The probe sits at mid-length, 3 pixels down, above the caption, and every other look is measured
// against the front tab's plain colour there. A channel of 200 under the 0x88 grey veil becomes
// (27200 + 136*119 + 127) / 255 = 170.
TEST(CustomTab, EachLookVeilsTheTabBody) {
  CustomTab tab("Orders", false, 0);
  const int x = tab.width() / 2, y = 3;  // above the caption
  const Color plain = Painted(tab, true)->Graphics().Pixel(x, y);
  auto veiled = [&](int over) {
    return RGB(Blend(plain.Red, over), Blend(plain.Green, over), Blend(plain.Blue, over));
  };
  // A tolerance of 2 per channel allows for rounding in the tab's own blending.
  auto near = [](Color a, Color b) {
    return std::abs(a.Red - b.Red) <= 2 && std::abs(a.Green - b.Green) <= 2 && std::abs(a.Blue - b.Blue) <= 2;
  };
  EXPECT_TRUE(near(Painted(tab, false)->Graphics().Pixel(x, y), veiled(0x88))) << "a back tab is greyed";
  tab.mouseDown(x, y);
  tab.mouseDrag(x + 1, y);
  EXPECT_TRUE(near(Painted(tab, false)->Graphics().Pixel(x, y), veiled(0x00))) << "pressed: darkened";
  EXPECT_EQ(Painted(tab, true)->Graphics().Pixel(x, y), plain) << "the front tab never shows a veil";
  tab.mouseUp(x, y);
  tab.enabled = false;
  EXPECT_TRUE(near(Painted(tab, true)->Graphics().Pixel(x, y), veiled(0xFF))) << "disabled front: white only";
  // A disabled back tab gets the grey veil first and the white one over it, so the expected colour
  // blends in that order.
  Color grey = veiled(0x88);
  Color greyThenWhite = RGB(Blend(grey.Red, 0xFF), Blend(grey.Green, 0xFF), Blend(grey.Blue, 0xFF));
  EXPECT_TRUE(near(Painted(tab, false)->Graphics().Pixel(x, y), greyThenWhite));
  tab.visible = false;
  auto hidden = Painted(tab, true);
  EXPECT_EQ(hidden->Graphics().Pixel(x, y), kBack);
  EXPECT_EQ(hidden->Graphics().Pixel(x, 29), kBack) << "no separator either";
}

// The front tab at x 20 paints the separator piece over the bottom rows of the 30-high strip, from
// x + 1 to x + width - 2, leaving both end columns magenta. The first pixel of the piece serves as
// its colour.
TEST(CustomTab, TheFrontTabLaysItsSeparatorPieceOnTheBand) {
  CustomTab tab("Orders", false, 0);
  tab.x(20);
  auto strip = Painted(tab, true);
  Graphics& g = strip->Graphics();
  const int piece = tabTopMostSeparator()->Height();
  const Color pieceColour = tabTopMostSeparator()->Graphics().Pixel(0, 0);
  for (int y = 30 - piece; y < 30; ++y) {
    EXPECT_EQ(g.Pixel(21, y), pieceColour);
    EXPECT_EQ(g.Pixel(20 + tab.width() - 2, y), pieceColour);
    EXPECT_EQ(g.Pixel(20, y), kBack) << "one pixel in from each end";
    EXPECT_EQ(g.Pixel(20 + tab.width() - 1, y), kBack);
  }
  EXPECT_EQ(Painted(tab, false)->Graphics().Pixel(21, 29), kBack) << "back tabs lay none";
}

TEST(CustomTab, CaptionsAreCutToTheRoomTheTabLeavesThem) {
  Sizes s;
  const std::string text = "Abcdefghijklmnopqrstuvwxyz";
  CustomTab tab(text, false, 0);
  auto darkIn = [&](int from, int to) {
    auto strip = Painted(tab, true, 400);
    for (int x = from; x < to; ++x)
      for (int y = 4; y < s.B - 2; ++y)
        if (Dark(strip->Graphics().Pixel(x, y))) return true;
    return false;
  };
  // The caption starts at L + 3. At length 80 its room shrinks to 80 - (L + R + 7), and no dark
  // pixel may appear between the end of that room and the right edge piece.
  const int start = s.L + 3, room = Caption(text);
  EXPECT_TRUE(darkIn(start + room - 8, start + room)) << "at the optimum the whole caption shows";
  tab.width(80);
  const int cut = 80 - (s.L + s.R + 7);
  EXPECT_TRUE(darkIn(start, start + cut));
  EXPECT_FALSE(darkIn(start + cut, 80 - s.R)) << "nothing past the caption's room";
}

// Each vertical tab gets a solid blue 16 by 16 icon, and the test predicts where the icon's centre
// lands once the tab's content is turned.
TEST(CustomTab, VerticalTabsTurnTheirContentAQuarterTurn) {
  Sizes s;
  const Color blue = RGB(0, 0, 230);
  for (int facing : {2, 3}) {
    CustomTab tab("Orders", Solid(16, 16, blue), false, facing, "");
    const int n = tab.height();
    // The icon's centre as laid out flat, then turned (and shifted as the turn is centred).
    const int fx = s.L + 8, fy = (s.B - 16) / 2 + 1 + 8;
    // Facing 2 maps the flat (fx, fy) to (B - 2 - fy, fx), and facing 3 maps it to (fy, n - 3 -
    // fx), so the icon ends up at opposite ends of the tab.
    const int tx = facing == 2 ? s.B - 2 - fy : fy;
    const int ty = facing == 2 ? fx : n - 3 - fx;
    // The strip is 40 wide and n + 10 high, so the whole turned tab fits inside it.
    auto strip = Painted(tab, true, 40, n + 10);
    EXPECT_EQ(strip->Graphics().Pixel(tx, ty), blue) << "facing " << facing;
    EXPECT_NE(strip->Graphics().Pixel(tx, n - 1 - ty), blue)
        << "facing " << facing << ": the icon is at the other end";
  }
}
