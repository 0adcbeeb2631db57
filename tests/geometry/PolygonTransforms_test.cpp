// Polygon bounding box, centre and transforms on known shapes.
#include "PolygonTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// A 20-unit square, so scaling and skewing about its centre (10, 10) land on whole numbers.
const PointList kSquare20 = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};

}  // namespace

// The edges are the extremes over all points, whatever their order, and the centre is the middle
// of that box. An empty polygon answers 0 for all six.
TEST(PolygonBounds, EdgesAndCentreOfASquareAndOfNothing) {
  auto square = MakePolygon({{10, 0}, {0, 10}, {0, 0}, {10, 10}});
  EXPECT_EQ(square->LeftEdge(), 0);
  EXPECT_EQ(square->RightEdge(), 10);
  EXPECT_EQ(square->TopEdge(), 0);
  EXPECT_EQ(square->BottomEdge(), 10);
  EXPECT_EQ(square->XCenter(), 5);
  EXPECT_EQ(square->YCenter(), 5);

  Polygon empty;
  for (int32_t value : {empty.LeftEdge(), empty.RightEdge(), empty.TopEdge(), empty.BottomEdge(),
                        empty.XCenter(), empty.YCenter()})
    EXPECT_EQ(value, 0);
}

// The centre truncates toward zero: (0+3)/2 gives 1, and (0-3)/2 gives -1, not -2. Near int32 max,
// the midpoint is found without the sum leaving the range.
TEST(PolygonBounds, CentreDropsTheFractionAndNeverOverflows) {
  EXPECT_EQ(MakePolygon({{0, 0}, {3, -3}})->XCenter(), 1);
  EXPECT_EQ(MakePolygon({{0, 0}, {3, -3}})->YCenter(), -1);
  const int32_t hi = std::numeric_limits<int32_t>::max();
  auto far = MakePolygon({{hi, hi}, {hi - 2, hi - 2}});
  EXPECT_EQ(far->XCenter(), hi - 1);
  EXPECT_EQ(far->YCenter(), hi - 1);
}

TEST(PolygonTransforms, MoveScaleAndSkewKnownSquares) {
  struct Case { const char* name; PointList start; std::function<void(Polygon&)> transform; PointList expected; };
  // Scale takes percentages about the box centre: 200 widens x from 10±10 to -10 and 30, and 50
  // narrows y to 5 and 15. Skew 50 along x moves the top edge right by 10 and the bottom edge left
  // by 10.
  const Case cases[] = {
      {"move", kSquare, [](Polygon& p) { p.MoveBy(3, -2); }, {{3, -2}, {13, -2}, {13, 8}, {3, 8}}},
      {"scale 200/50", kSquare20, [](Polygon& p) { p.Scale(200, 50); },
       {{-10, 5}, {30, 5}, {30, 15}, {-10, 15}}},
      {"scale 0 onto the centre", kSquare20, [](Polygon& p) { p.Scale(0, 100); },
       {{10, 0}, {10, 0}, {10, 20}, {10, 20}}},
      {"scale negative mirrors", kSquare20, [](Polygon& p) { p.Scale(-100, 100); },
       {{20, 0}, {0, 0}, {0, 20}, {20, 20}}},
      {"scale one point", {{3, 4}}, [](Polygon& p) { p.Scale(300, 300); }, {{3, 4}}},
      {"skew x", kSquare20, [](Polygon& p) { p.Skew(50, 0); }, {{10, 0}, {30, 0}, {10, 20}, {-10, 20}}},
      {"skew y", kSquare20, [](Polygon& p) { p.Skew(0, 50); }, {{0, 10}, {20, -10}, {20, 10}, {0, 30}}},
      // A line has no extent across it to shear against: it stays as it is.
      {"skew a vertical line", {{5, 0}, {5, 10}}, [](Polygon& p) { p.Skew(50, 50); }, {{5, 0}, {5, 10}}},
      {"skew a horizontal line", {{0, 5}, {10, 5}}, [](Polygon& p) { p.Skew(50, 50); }, {{0, 5}, {10, 5}}},
      {"skew one point", {{3, 4}}, [](Polygon& p) { p.Skew(50, 50); }, {{3, 4}}},
      {"flip horizontal", {{0, 0}, {4, 0}, {4, 2}}, [](Polygon& p) { p.FlipHorizontal(); },
       {{4, 0}, {0, 0}, {0, 2}}},
      {"flip vertical", {{0, 0}, {4, 0}, {4, 2}}, [](Polygon& p) { p.FlipVertical(); },
       {{0, 2}, {4, 2}, {4, 0}}},
      {"flip one point", {{3, 4}}, [](Polygon& p) { p.FlipHorizontal(); p.FlipVertical(); }, {{3, 4}}},
      {"empty", {}, [](Polygon& p) { p.MoveBy(1, 1); p.Scale(50, 50); p.Skew(9, 9); p.RotateAroundCenter(45); },
       {}},
  };
  for (const Case& c : cases) {
    auto polygon = MakePolygon(c.start);
    c.transform(*polygon);
    // Each case starts from its own fresh polygon, so the transforms never stack.
    EXPECT_EQ(PointsOf(*polygon), c.expected) << c.name;
  }
}

// MoveBy clamps each coordinate to the int32 range rather than wrapping past it.
TEST(PolygonTransforms, MovingPastTheCoordinateRangeStopsAtItsEnd) {
  const int32_t hi = std::numeric_limits<int32_t>::max(), lo = std::numeric_limits<int32_t>::min();
  auto polygon = MakePolygon({{hi - 1, lo + 1}});
  polygon->MoveBy(5, -5);
  EXPECT_EQ(PointsOf(*polygon), (PointList{{hi, lo}}));
}

// Screen y grows downward, so a positive angle turns a point right of the centre to below it.
TEST(PolygonTransforms, PositiveAnglesRotateClockwiseOnScreen) {
  struct Case { Pt point; double degrees; Pt expected; };
  const Case cases[] = {
      {{10, 0}, 90, {0, 10}},   // right of the centre turns to below it
      {{0, -10}, 90, {10, 0}},  // above turns to the right
      {{10, 0}, 180, {-10, 0}},
      {{10, 0}, -90, {0, -10}},
      {{0, 10}, 360, {0, 10}},
  };
  for (const Case& c : cases) {
    auto polygon = MakePolygon({c.point});
    polygon->RotateAround(0, 0, c.degrees);
    EXPECT_EQ(PointsOf(*polygon), PointList{c.expected}) << c.degrees;
  }
}

TEST(PolygonTransforms, RotatingATriangleKeepsItsShapeAndTurningDirection) {
  auto triangle = MakePolygon({{100, 100}, {140, 100}, {100, 130}});
  // Area is compared exactly, sign included, so a reversed point order would fail here.
  double area = triangle->Area();
  triangle->RotateAround(100, 100, 90);
  // The turn about the right-angle corner (100,100) sends the 40-long leg downward and the 30-long
  // leg to the left.
  EXPECT_EQ(PointsOf(*triangle), (PointList{{100, 100}, {100, 140}, {70, 100}}));
  EXPECT_DOUBLE_EQ(triangle->Area(), area);
}

TEST(PolygonTransforms, APointOnTheRotationCentreStaysThere) {
  // Its angle is undefined (radius 0); it must neither move nor go through an undefined conversion.
  auto polygon = MakePolygon({{7, -3}, {17, -3}});
  polygon->RotateAround(7, -3, 90);
  EXPECT_EQ(PointsOf(*polygon), (PointList{{7, -3}, {7, 7}}));
  // With one point, the bounding-box centre is the point itself, so a turn about it leaves the
  // point in place.
  auto single = MakePolygon({{4, 9}});
  single->RotateAroundCenter(45);
  EXPECT_EQ(PointsOf(*single), (PointList{{4, 9}}));
}

TEST(PolygonTransforms, RotateAroundCenterTurnsAboutTheBoundingBoxCentre) {
  // The bar is 20 wide and 2 high about (10, 5); a quarter turn should make it span y from -5 to
  // 15 and x from 9 to 11.
  auto bar = MakePolygon({{0, 4}, {20, 4}, {20, 6}, {0, 6}});
  bar->RotateAroundCenter(90);
  // The bar now stands upright about (10, 5); truncation toward zero may take a unit off a corner.
  EXPECT_NEAR(bar->TopEdge(), -5, 1);
  EXPECT_NEAR(bar->BottomEdge(), 15, 1);
  EXPECT_NEAR(bar->LeftEdge(), 9, 1);
  EXPECT_NEAR(bar->RightEdge(), 11, 1);
}

TEST(PolygonTransforms, NonFiniteAnglesConvertToTheStandardValues) {
  // A NaN angle gives NaN coordinates, which the one real-to-integer conversion turns into 0.
  auto polygon = MakePolygon({{10, 0}});
  polygon->RotateAround(0, 0, std::numeric_limits<double>::quiet_NaN());
  // So (10,0) reads back as (0,0).
  EXPECT_EQ(PointsOf(*polygon), (PointList{{0, 0}}));
}
