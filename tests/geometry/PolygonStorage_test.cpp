// Polygon point storage, numbering, copying, containment and distances.
#include "PolygonTesting.h"

#include "framework/Exceptions.h"
#include "framework/Graphics.h"
#include "framework/Picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// A polygon with no points still gives defined answers. Nothing is within it, the closest point is
// 0, and the numbering helpers return 1 or 0 for any input.
TEST(PolygonStorage, NewPolygonHasNoPointsAndAnswersItsDefaults) {
  Polygon polygon;
  EXPECT_EQ(polygon.NumberOfPoints(), 0);
  // Slot 0 is present even with no points, so the x and y of point k sit at 2k-1 and 2k.
  EXPECT_EQ(polygon.Points.Values(), std::vector<int32_t>{0});
  EXPECT_FALSE(polygon.IsWithin(0, 0));
  EXPECT_EQ(polygon.ClosestPointTo(3, 4), 0);
  for (int32_t i : {-1, 0, 1, 7}) {
    EXPECT_EQ(polygon.NextPointAfter(i), 1);
    EXPECT_EQ(polygon.PointBefore(i), 0);
    EXPECT_EQ(polygon.StepPointsAway(i, 3), 1);
  }
  // The scratch segment table has rows 0 to 2 and columns 0 to 4, and it starts zeroed.
  for (int32_t r = 0; r <= 2; ++r)
    for (int32_t c = 0; c <= 4; ++c) EXPECT_EQ(polygon.Line(r, c), 0.0);
}

TEST(PolygonStorage, PointsKeepTheFillPolygonLayout) {
  // The schema tree hands this array to Graphics.FillPolygon unchanged.
  Polygon triangle;
  triangle.AddPoint(4, 6);
  triangle.AddPoint(12, 6);
  triangle.AddPoint(8, 12);
  const std::vector<int32_t>& layout = triangle.Points;
  // Slot 0 comes first, then x and y of each point in the order added; three points give an upper
  // bound of 6.
  EXPECT_EQ(layout, (std::vector<int32_t>{0, 4, 6, 12, 6, 8, 12}));
  EXPECT_EQ(triangle.NumberOfPoints(), 3);
  EXPECT_EQ(triangle.Points.Ubound(), 6);
}

TEST(PolygonStorage, FilledTriangleAndHitTestAgree) {
  // As the schema tree does: fill a disclosure triangle from Points, later hit-test it. A pixel whose
  // four corners are all inside is filled; one whose four corners are all outside is not.
  auto triangle = MakePolygon({{4, 6}, {16, 6}, {10, 12}});
  Picture picture(20, 20);
  picture.Graphics().ForeColor(RGB(0, 0, 0));
  picture.Graphics().FillPolygon(triangle->Points);
  int filledInside = 0;
  for (int32_t y = 0; y < 19; ++y) {
    for (int32_t x = 0; x < 19; ++x) {
      // Counts how many of the four corners of pixel (x, y) lie within. Pixels with a mix of
      // inside and outside corners straddle an edge and are not checked.
      int corners = triangle->IsWithin(x, y) + triangle->IsWithin(x + 1, y) +
                    triangle->IsWithin(x, y + 1) + triangle->IsWithin(x + 1, y + 1);
      bool filled = picture.Graphics().Pixel(x, y) == RGB(0, 0, 0);
      if (corners == 4) {
        EXPECT_TRUE(filled) << x << "," << y;
        ++filledInside;
      }
      if (corners == 0) {
        EXPECT_FALSE(filled) << x << "," << y;
      }
    }
  }
  // Guards against a pass in which no pixel had all four corners inside.
  EXPECT_GT(filledInside, 10);
}

// After ClearPoints, the array must equal a fresh polygon's array, slot 0 included.
TEST(PolygonStorage, ClearPointsLeavesTheSameListAsANewPolygon) {
  auto polygon = MakePolygon(kSquare);
  polygon->ClearPoints();
  polygon->AddPoint(3, 4);
  Polygon fresh;
  fresh.AddPoint(3, 4);
  EXPECT_EQ(polygon->Points, fresh.Points);
  EXPECT_EQ(polygon->Points.Values(), (std::vector<int32_t>{0, 3, 4}));
  // The single point is still found from a position millions of units away.
  EXPECT_EQ(polygon->ClosestPointTo(-5000000, 9000000), 1);
}

// Copy duplicates the points into separate storage but leaves the scratch table zeroed. Later
// changes to the copy leave the original's points untouched.
TEST(PolygonStorage, CopyTakesThePointsButNotTheScratchSegments) {
  auto original = MakePolygon(kSquare);
  original->Line(1, 3) = 7.5;
  original->Line(0, 1) = 2.0;
  auto copy = original->Copy();
  EXPECT_EQ(PointsOf(*copy), kSquare);
  EXPECT_EQ(copy->Line(1, 3), 0.0);
  EXPECT_EQ(copy->Line(0, 1), 0.0);
  copy->AddPoint(99, 99);
  copy->Points(1) = -1;
  EXPECT_EQ(PointsOf(*original), kSquare);
}

// On five points, the point after 5 is 1 and the point before 1 is 5. Any number outside 1 to 5
// gives 1 as the next point and 5 as the previous one.
TEST(PolygonStorage, PointNumbersWrapAroundTheOutline) {
  auto five = MakePolygon(Numbered(5));
  for (int32_t i : {5, 6, 99, 0, -1, std::numeric_limits<int32_t>::max()})
    EXPECT_EQ(five->NextPointAfter(i), 1) << i;
  EXPECT_EQ(five->NextPointAfter(3), 4);
  for (int32_t i : {1, 0, -1, 6, 7, 99, std::numeric_limits<int32_t>::min()})
    EXPECT_EQ(five->PointBefore(i), 5) << i;
  EXPECT_EQ(five->PointBefore(5), 4);

  struct Step { int32_t from, steps, to; };
  // Steps count modulo 5: from 1, a step of 6 reaches 2 and a step of -6 reaches 5. For int32 max,
  // 2147483647 mod 5 is 2, so 5 wraps to 2 without the sum overflowing. Starts of 0 and 6 both
  // give 1 here.
  for (Step s : {Step{1, 0, 1}, {1, 5, 1}, {1, -5, 1}, {1, 1, 2}, {1, 6, 2}, {1, 11, 2},
                 {1, -1, 5}, {1, -6, 5}, {1, -11, 5}, {1, 4, 5}, {3, -2, 1}, {0, 2, 1}, {6, 1, 1},
                 {5, std::numeric_limits<int32_t>::max(), 2}})
    EXPECT_EQ(five->StepPointsAway(s.from, s.steps), s.to) << s.from << " by " << s.steps;
}

// Left and top edges count as inside, right and bottom edges do not. So (0,0) and (5,0) are inside
// the square, while (10,0) and (5,10) are not. Reversing the point order changes nothing, and the
// triangle's apex (5,8) is outside.
TEST(PolygonContainment, SquareAndTriangleFollowTheHalfOpenRule) {
  struct Case { PointList outline; int32_t x, y; bool inside; };
  const PointList triangle = {{0, 0}, {10, 0}, {5, 8}};
  const Case cases[] = {
      {kSquare, 5, 5, true},    {kSquare, 9, 9, true},    {kSquare, 0, 0, true},
      {kSquare, 5, 0, true},    {kSquare, 0, 5, true},    {kSquare, 10, 0, false},
      {kSquare, 0, 10, false},  {kSquare, 10, 10, false}, {kSquare, 5, 10, false},
      {kSquare, 10, 5, false},  {kSquare, -1, 5, false},  {kSquare, 11, 5, false},
      {kSquare, 5, -1, false},  {kSquare, 5, 11, false},
      {Reversed(kSquare), 0, 0, true}, {Reversed(kSquare), 10, 5, false},
      {triangle, 5, 0, true},   {triangle, 5, 4, true},   {triangle, 5, 7, true},
      {triangle, 0, 0, true},   {triangle, 5, 8, false},  {triangle, 1, 7, false},
      {triangle, 10, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MakePolygon(c.outline)->IsWithin(c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(PolygonContainment, ConcaveOutlineMatchesItsHalfOpenCellsEverywhere) {
  // A U shape: a 30 by 30 block with a notch 10 wide and 20 deep cut up from its bottom. By the
  // half-open rule a point is inside exactly when the unit cell to its lower right is material.
  auto u = MakePolygon({{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}});
  // The U's material is the 30 by 30 block without the notch, which spans x from 10 to 20 and y
  // from 10 downward.
  auto material = [](int32_t x, int32_t y) {
    bool inBlock = x >= 0 && x < 30 && y >= 0 && y < 30;
    bool inNotch = x >= 10 && x < 20 && y >= 10;
    return inBlock && !inNotch;
  };
  // The scan runs two units past every side, so all corners and the notch edges are covered.
  for (int32_t y = -2; y <= 32; ++y)
    for (int32_t x = -2; x <= 32; ++x)
      ASSERT_EQ(u->IsWithin(x, y), material(x, y)) << x << "," << y;
}

// A tip is inside because a ray from it crosses an odd number of edges. The central pentagon
// crosses an even number and counts as outside, although its winding number is 2.
TEST(PolygonContainment, SelfCrossingStarCountsCrossingsNotWinding) {
  // Each corner of a pentagon joined to the corner two places on.
  PointList corners;
  for (int k = 0; k < 5; ++k) {
    // Steps of 144 degrees visit every second pentagon corner, starting straight up at -90
    // degrees, since screen y grows downward.
    double a = (-90.0 + 144.0 * k) * M_PI / 180.0;
    corners.emplace_back(static_cast<int32_t>(std::lround(100 * std::cos(a))),
                         static_cast<int32_t>(std::lround(100 * std::sin(a))));
  }
  auto star = MakePolygon(corners);
  for (int k = 0; k < 5; ++k) {
    // These directions, 72 degrees apart, point at the tips. Radius 80 lands inside a tip, and
    // radius 15 lands in the central pentagon.
    double a = (-90.0 + 72.0 * k) * M_PI / 180.0;
    int32_t tipX = static_cast<int32_t>(std::lround(80 * std::cos(a)));
    int32_t tipY = static_cast<int32_t>(std::lround(80 * std::sin(a)));
    int32_t midX = static_cast<int32_t>(std::lround(15 * std::cos(a)));
    int32_t midY = static_cast<int32_t>(std::lround(15 * std::sin(a)));
    EXPECT_TRUE(star->IsWithin(tipX, tipY)) << "tip " << k;
    EXPECT_FALSE(star->IsWithin(midX, midY)) << "pentagon " << k;
  }
  EXPECT_FALSE(star->IsWithin(0, 0));
}

TEST(PolygonContainment, TooFewPointsContainNothing) {
  EXPECT_FALSE(MakePolygon({{5, 5}})->IsWithin(5, 5));
  auto twoPoints = MakePolygon({{0, 0}, {10, 10}});
  // Two points enclose no area, so even their own corners are outside.
  for (auto [x, y] : PointList{{0, 0}, {5, 5}, {2, 3}, {-1, 5}}) EXPECT_FALSE(twoPoints->IsWithin(x, y));
}

TEST(PolygonContainment, ExtremeCoordinatesDoNotOverflow) {
  // The hypotenuse runs along x + y = -1; near the bottom the crossing product passes 64 bits.
  const int32_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  auto wide = MakePolygon({{lo, lo}, {hi, lo}, {lo, hi}});
  EXPECT_TRUE(wide->IsWithin(-5, -5));
  // The hypotenuse is x + y = -1: (-2, 0) has sum -2 and is inside, while (0, 0) has sum 0 and is
  // outside.
  EXPECT_TRUE(wide->IsWithin(-2, 0));
  EXPECT_FALSE(wide->IsWithin(0, 0));
  // lo plus hi - 1 is -2, so this point is inside; adding 2 to x makes the sum 0, which is
  // outside.
  EXPECT_TRUE(wide->IsWithin(lo, hi - 1));
  EXPECT_FALSE(wide->IsWithin(lo + 2, hi - 1));
  EXPECT_FALSE(wide->IsWithin(hi - 10, hi - 10));
}

TEST(PolygonDistance, ClosestPointPrefersTheLowerNumberOnATie) {
  auto polygon = MakePolygon({{0, 0}, {10, 0}, {0, 10}});
  // From (9,1), point 2 at (10,0) is nearest.
  EXPECT_EQ(polygon->ClosestPointTo(9, 1), 2);
  EXPECT_EQ(polygon->ClosestPointTo(6, 6), 2);  // points 2 and 3 are equally near
  EXPECT_EQ(polygon->ClosestPointTo(2000000, 0), 0);  // nothing nearer than the starting best
  // Point 2 is (10,0); from (13,4) the offsets 3 and 4 give a distance of 5.
  EXPECT_DOUBLE_EQ(polygon->DistanceToPoint(2, 13, 4), 5.0);
  // Point 4 is past the end of three points yet raises nothing.
  EXPECT_EQ(polygon->DistanceToPoint(4, 13, 4), 0.0);
  EXPECT_THROW(polygon->DistanceToPoint(0, 1, 1), OutOfBoundsException);
}
