// Polygon area, turning direction, and the angle and slope measures at a point.
#include "PolygonTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(PolygonMeasures, AreaIsPositiveClockwiseOnScreenAndFlipsWithTheOrder) {
  struct Case { PointList outline; double area; };
  const Case cases[] = {
      {kSquare, 100},
      {{{0, 0}, {10, 0}, {0, 10}}, 50},
      {{{0, 0}, {2, 3}, {4, 6}, {0, 10}}, 20},
      {{{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}}, 700},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(MakePolygon(c.outline)->Area(), c.area);
    EXPECT_DOUBLE_EQ(MakePolygon(Reversed(c.outline))->Area(), -c.area);
  }
  EXPECT_EQ(MakePolygon({{1, 1}})->Area(), 0.0);
  EXPECT_EQ(MakePolygon({{1, 1}, {5, 9}})->Area(), 0.0);
}

TEST(PolygonMeasures, AreaOfExtremeCoordinatesDoesNotOverflow) {
  const int32_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  auto huge = MakePolygon({{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}});
  double side = static_cast<double>(hi) - static_cast<double>(lo);
  EXPECT_DOUBLE_EQ(huge->Area(), side * side);
  EXPECT_TRUE(huge->Clockwise());
}

TEST(PolygonMeasures, ClockwiseAgreesWithTheSignOfTheArea) {
  const PointList outlines[] = {
      kSquare,
      {{0, 0}, {10, 0}, {5, 8}},
      {{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}},
      // Collinear points whose cosine ratio rounds just past 1 turn by nothing.
      {{0, 0}, {2, 3}, {4, 6}, {0, 10}},
      // A repeated point has no direction and adds no turn.
      {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}},
  };
  for (const PointList& outline : outlines) {
    EXPECT_TRUE(MakePolygon(outline)->Clockwise());
    EXPECT_GT(MakePolygon(outline)->Area(), 0);
    EXPECT_FALSE(MakePolygon(Reversed(outline))->Clockwise());
  }
  EXPECT_FALSE(MakePolygon({{0, 0}, {10, 0}})->Clockwise());
}

TEST(PolygonMeasures, AStraightReversalCountsAsAClockwiseHalfTurn) {
  // (0,0) -> (10,0) -> (0,0): two reversals of +pi each, never -pi.
  EXPECT_TRUE(MakePolygon({{0, 0}, {10, 0}, {5, 0}})->Clockwise());
}

TEST(PolygonMeasures, AngleFromCenterGrowsClockwiseOnScreen) {
  // The box (0,0)-(20,20) has its centre at (10,10).
  auto polygon = MakePolygon({{0, 0}, {20, 20}, {20, 10}, {0, 10}, {10, 0}, {10, 20}, {10, 10}});
  EXPECT_DOUBLE_EQ(polygon->AngleFromCenter(3), 0);     // right
  EXPECT_DOUBLE_EQ(polygon->AngleFromCenter(4), 180);   // left
  EXPECT_DOUBLE_EQ(polygon->AngleFromCenter(5), -90);   // above
  EXPECT_DOUBLE_EQ(polygon->AngleFromCenter(6), 90);    // below
  EXPECT_NEAR(polygon->AngleFromCenter(1), -135, 1e-9);  // upper left
  EXPECT_NEAR(polygon->AngleFromCenter(2), 45, 1e-9);    // lower right
  EXPECT_TRUE(std::isnan(polygon->AngleFromCenter(7)));  // on the centre
}

TEST(PolygonMeasures, AscentIsTheSlopeOfTheEdgeLeavingAPoint) {
  auto polygon = MakePolygon({{0, 0}, {10, 0}, {10, 5}, {4, 2}, {4, -3}, {4, -3}});
  EXPECT_DOUBLE_EQ(polygon->Ascent(1), 0);          // horizontal
  EXPECT_DOUBLE_EQ(polygon->Ascent(2), 500000);     // 5 down the screen
  EXPECT_DOUBLE_EQ(polygon->Ascent(3), 0.5);        // up to the left
  EXPECT_DOUBLE_EQ(polygon->Ascent(4), -500000);    // 5 up the screen
  EXPECT_DOUBLE_EQ(polygon->Ascent(5), 0);          // zero length
  EXPECT_DOUBLE_EQ(polygon->Ascent(6), -0.75);      // the closing edge back to point 1
  const int32_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  auto tall = MakePolygon({{0, lo}, {0, hi}});
  EXPECT_DOUBLE_EQ(tall->Ascent(1), (static_cast<double>(hi) - lo) * 100000);
}

TEST(PolygonMeasures, HypoAscentIsTheSlopeOfTheChordAcrossAPoint) {
  auto polygon = MakePolygon({{0, 0}, {10, 0}, {10, 5}, {0, 10}});
  EXPECT_DOUBLE_EQ(polygon->HypoAscent(2), 0.5);   // (0,0) to (10,5)
  EXPECT_DOUBLE_EQ(polygon->HypoAscent(3), -1);    // (10,0) to (0,10)
  EXPECT_DOUBLE_EQ(polygon->HypoAscent(1), -1);    // (0,10) to (10,0)
  // Numbers outside the outline measure the vertical chord from the last point to point 1.
  for (int32_t i : {0, 9, -3}) EXPECT_DOUBLE_EQ(polygon->HypoAscent(i), -1000000) << i;
  EXPECT_EQ(MakePolygon({{0, 0}, {3, 3}})->HypoAscent(1), 0.0);
}
