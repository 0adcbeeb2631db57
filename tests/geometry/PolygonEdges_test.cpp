// Polygon segment crossing and meeting point, offsetting with Carve, and ClearArtefacts.
#include "PolygonTesting.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Writes two segments into rows 1 and 2 of Line, one point pair per row as x1, y1, x2, y2 in
// columns 1 to 4; GetIntersection later puts its meeting point in row 0.
void SetSegments(Polygon& polygon, double x1, double y1, double x2, double y2,
                 double x3, double y3, double x4, double y4) {
  polygon.Line(1, 1) = x1, polygon.Line(1, 2) = y1, polygon.Line(1, 3) = x2, polygon.Line(1, 4) = y2;
  polygon.Line(2, 1) = x3, polygon.Line(2, 2) = y3, polygon.Line(2, 3) = x4, polygon.Line(2, 4) = y4;
}

}  // namespace

// LinesIntersect is strict: segments that only touch, or where one ends on the other, do not
// cross. GetIntersection still finds where the two infinite lines meet. In "crossing off the
// axes", y = 2x and y = 6 - x give 2x = 6 - x, so the point is (2, 4).
TEST(PolygonSegments, CrossingIsStrictAndTheMeetingPointIsOnTheInfiniteLines) {
  struct Case {
    const char* name;
    double s[8];
    bool crosses;
    double mx, my;
  };
  const Case cases[] = {
      {"diagonals", {0, 0, 10, 10, 0, 10, 10, 0}, true, 5, 5},
      {"shared end point", {0, 0, 10, 0, 10, 0, 10, 10}, false, 10, 0},
      {"one starts on the other", {0, 0, 10, 0, 5, 0, 5, 10}, false, 5, 0},
      {"lines meet beyond the segments", {0, 0, 10, 0, 20, -5, 20, 5}, false, 20, 0},
      {"crossing off the axes", {0, 0, 4, 8, 0, 6, 6, 0}, true, 2, 4},
  };
  // Each case starts from a fresh Polygon, so rows left over from one case cannot affect the next.
  for (const Case& c : cases) {
    Polygon polygon;
    SetSegments(polygon, c.s[0], c.s[1], c.s[2], c.s[3], c.s[4], c.s[5], c.s[6], c.s[7]);
    EXPECT_EQ(polygon.LinesIntersect(), c.crosses) << c.name;
    // GetIntersection is called even when the segments do not cross, because the meeting point
    // must exist for touching and far-apart segments too, such as (20, 0) for y = 0 and x = 20.
    polygon.GetIntersection();
    EXPECT_NEAR(polygon.Line(0, 1), c.mx, 1e-12) << c.name;
    EXPECT_NEAR(polygon.Line(0, 2), c.my, 1e-12) << c.name;
  }
}

// Parallel, collinear and zero-length segments have no single meeting point. GetIntersection is
// expected to leave a non-finite x in row 0, and only x is checked.
TEST(PolygonSegments, ParallelAndZeroLengthSegmentsNeverCross) {
  const double cases[][8] = {
      {0, 0, 10, 0, 0, 5, 10, 5},    // parallel
      {0, 0, 10, 0, 5, 0, 15, 0},    // collinear and overlapping
      {3, 3, 3, 3, 0, 0, 10, 10},    // a point lying on the other segment
      {3, 3, 3, 3, 3, 3, 3, 3},      // two points
  };
  for (const auto& s : cases) {
    Polygon polygon;
    SetSegments(polygon, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
    EXPECT_FALSE(polygon.LinesIntersect());
    polygon.GetIntersection();
    EXPECT_FALSE(std::isfinite(polygon.Line(0, 1)));
  }
}

// The sign of the distance is taken relative to the turning direction. On a clockwise square, +2
// grows the shape and each corner becomes two points, the ends of the two shifted edges, so (10,
// 0) turns into (10, -2) and (12, 0). Shrinking, the shifted edges meet at one mitred point such
// as (8, 2). Reversing the square makes +2 shrink it instead.
TEST(PolygonCarve, SquareGrowsWithCutCornersAndShrinksWithMitredOnes) {
  struct Case { const char* name; PointList outline; int32_t distance; PointList expected; };
  const Case cases[] = {
      {"clockwise square outward", kSquare, 2,
       {{10, -2}, {12, 0}, {12, 10}, {10, 12}, {0, 12}, {-2, 10}, {-2, 0}, {0, -2}}},
      {"clockwise square inward", kSquare, -2, {{8, 2}, {8, 8}, {2, 8}, {2, 2}}},
      {"counterclockwise square", Reversed(kSquare), 2, {{8, 8}, {8, 2}, {2, 2}, {2, 8}}},
      {"triangle inward", {{0, 0}, {10, 0}, {0, 10}}, -1, {{8, 1}, {1, 8}, {1, 1}}},
      {"triangle outward", {{0, 0}, {10, 0}, {0, 10}}, 1,
       {{10, -1}, {11, 1}, {1, 11}, {-1, 10}, {-1, 0}, {0, -1}}},
      // Two collinear edges: the corner between them becomes two equal points.
      {"collinear corner", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, -2,
       {{5, 2}, {5, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}}},
      // A repeated point is one corner, not an edge without a direction.
      {"repeated point", {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, -2,
       {{8, 2}, {8, 8}, {2, 8}, {2, 2}}},
      // A segment's two sides: the outline around it.
      {"two points", {{0, 0}, {10, 0}}, 1, {{10, -1}, {10, 1}, {0, 1}, {0, -1}}},
      {"one point", {{4, 4}}, 3, {{4, 4}}},
      {"empty", {}, 3, {}},
  };
  for (const Case& c : cases) {
    auto polygon = MakePolygon(c.outline);
    polygon->Carve(c.distance);
    EXPECT_EQ(PointsOf(*polygon), c.expected) << c.name;
  }
}

// Carve leaves the collinear corner as a doubled (5, 2). ClearArtefacts drops only the repeat: the
// remaining (5, 2) lies on a straight edge but is kept.
TEST(PolygonCarve, CollinearCarveCleansUpToTheShrunkSquare) {
  auto polygon = MakePolygon({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}});
  polygon->Carve(-2);
  polygon->ClearArtefacts();
  EXPECT_EQ(PointsOf(*polygon), (PointList{{5, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}}));
}

// ClearArtefacts removes repeats, including a last point equal to the first, and spikes that go
// out and come straight back. For example, (10,0) to (20,0) to (10,0) becomes (10,0), and nested
// spikes fold away entirely.
TEST(PolygonClearArtefacts, RemovesRepeatsAndSpikes) {
  struct Case { const char* name; PointList outline; PointList expected; };
  const Case cases[] = {
      {"repeats", {{0, 0}, {0, 0}, {10, 0}, {10, 0}, {10, 10}}, {{0, 0}, {10, 0}, {10, 10}}},
      {"repeat across the closing edge", {{0, 0}, {10, 0}, {10, 10}, {0, 0}}, {{0, 0}, {10, 0}, {10, 10}}},
      {"spike", {{0, 0}, {10, 0}, {20, 0}, {10, 0}, {10, 10}}, {{0, 0}, {10, 0}, {10, 10}}},
      {"nested spike", {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {20, 0}, {10, 0}, {10, 10}},
       {{0, 0}, {10, 0}, {10, 10}}},
      {"clean square", kSquare, kSquare},
      {"two points", {{0, 0}, {5, 5}}, {{0, 0}, {5, 5}}},
      {"empty", {}, {}},
      // Outlines that fold up entirely stop with what is left instead of reading missing points.
      {"all equal", {{3, 3}, {3, 3}, {3, 3}, {3, 3}}, {{3, 3}}},
      {"there and back", {{0, 0}, {9, 9}, {0, 0}}, {{0, 0}, {9, 9}}},
      {"there and back twice", {{0, 0}, {9, 9}, {0, 0}, {9, 9}, {0, 0}}, {{0, 0}, {9, 9}}},
      {"a line folded back", {{0, 0}, {5, 0}, {9, 0}, {5, 0}}, {{0, 0}, {5, 0}}},
  };
  for (const Case& c : cases) {
    auto polygon = MakePolygon(c.outline);
    polygon->ClearArtefacts();
    EXPECT_EQ(PointsOf(*polygon), c.expected) << c.name;
  }
}
