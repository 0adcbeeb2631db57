// Every read or write outside the polygon's arrays raises OutOfBoundsException and changes nothing.
#include "PolygonTesting.h"

#include "framework/Exceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

// Each case starts from a fresh polygon and makes one bad call. It then checks that the points,
// the array bound and one scratch segment cell are exactly as they were before the call.
TEST(PolygonOutOfRange, BadPointNumbersAndRowsRaiseAndChangeNothing) {
  struct Case { const char* name; PointList start; std::function<void(Polygon&)> call; };
  // Largest int32_t, used as a point number or count far beyond any outline.
  const int32_t hi = std::numeric_limits<int32_t>::max();
  // Point numbers run from 1 to NumberOfPoints, so 0, negatives and 5 lie outside the four-point
  // square. Line rows stop at 2 and columns at 4, and Points stops at its Ubound, which is 8 for
  // the square.
  const Case cases[] = {
      {"DistanceToPoint 0", kSquare, [](Polygon& p) { p.DistanceToPoint(0, 1, 1); }},
      {"DistanceToPoint negative", kSquare, [](Polygon& p) { p.DistanceToPoint(-3, 1, 1); }},
      {"InsertPoint negative", kSquare, [](Polygon& p) { p.InsertPoint(-1, 5, 5); }},
      {"RemovePoint negative", kSquare, [](Polygon& p) { p.RemovePoint(-2); }},
      {"RemovePoint on empty", {}, [](Polygon& p) { p.RemovePoint(1); }},
      {"RemovePoint 0 on empty", {}, [](Polygon& p) { p.RemovePoint(0); }},
      {"FlipRange from 0", kSquare, [](Polygon& p) { p.FlipRange(0, 2); }},
      {"FlipRange past the end", kSquare, [](Polygon& p) { p.FlipRange(5, 3); }},
      {"FlipRange on empty", {}, [](Polygon& p) { p.FlipRange(1, 2); }},
      {"ShiftLine row 3", kSquare, [](Polygon& p) { p.ShiftLine(3, 1); }},
      {"ShiftLine row -1", kSquare, [](Polygon& p) { p.ShiftLine(-1, 1); }},
      {"IterateBackward on empty", {}, [](Polygon& p) { p.IterateBackward(); }},
      {"IterateForward on empty", {}, [](Polygon& p) { p.IterateForward(); }},
      {"AngleFromCenter 0", kSquare, [](Polygon& p) { p.AngleFromCenter(0); }},
      {"AngleFromCenter past the end", kSquare, [](Polygon& p) { p.AngleFromCenter(5); }},
      {"AngleFromCenter far past the end", kSquare, [hi](Polygon& p) { p.AngleFromCenter(hi); }},
      {"Ascent 0", kSquare, [](Polygon& p) { p.Ascent(0); }},
      {"Ascent past the end", kSquare, [](Polygon& p) { p.Ascent(5); }},
      {"Ascent on empty", {}, [](Polygon& p) { p.Ascent(1); }},
      {"Points below 0", kSquare, [](Polygon& p) { p.Points(-1) = 7; }},
      {"Points past the upper bound", kSquare, [](Polygon& p) { p.Points(9) = 7; }},
      {"Line row past 2", kSquare, [](Polygon& p) { p.Line(3, 1) = 7; }},
      {"Line column past 4", kSquare, [](Polygon& p) { p.Line(1, 5) = 7; }},
      {"InsertRange too many points", kSquare, [hi](Polygon& p) { p.InsertRange(1, hi, 0, 0); }},
  };
  for (const Case& c : cases) {
    auto polygon = MakePolygon(c.start);
    // Marks a scratch cell so the last check can show that the failed call neither cleared nor
    // rewrote the segment table.
    polygon->Line(1, 1) = 1.5;
    EXPECT_THROW(c.call(*polygon), OutOfBoundsException) << c.name;
    // PointsOf reads back each (x, y) pair, so a partial insert, removal or flip before the throw
    // would show here.
    EXPECT_EQ(PointsOf(*polygon), c.start) << c.name;
    // Points holds slot 0 plus two slots per point, so its bound must stay at twice the count: 8
    // for the square, 0 for an empty start.
    EXPECT_EQ(polygon->Points.Ubound(), 2 * polygon->NumberOfPoints()) << c.name;
    EXPECT_EQ(polygon->Line(1, 1), 1.5) << c.name;
  }
}

// Every argument here lies outside 1 to NumberOfPoints, yet each call is expected to be taken onto
// the outline instead of raising.
TEST(PolygonOutOfRange, NumbersThatTheClassMapsIntoTheOutlineNeverRaise) {
  auto polygon = MakePolygon(kSquare);
  EXPECT_NO_THROW(polygon->HypoAscent(-7));
  EXPECT_NO_THROW(polygon->SwapPoints(0, 9));
  EXPECT_NO_THROW(polygon->RemoveRange(-4, 1));
  EXPECT_NO_THROW(polygon->InsertRange(-4, 1, 0, 0));
  EXPECT_NO_THROW(polygon->InsertPoint(std::numeric_limits<int32_t>::max(), 1, 1));
  EXPECT_NO_THROW(polygon->RemovePoint(std::numeric_limits<int32_t>::max()));
  // Point 99 is accepted here, while point 0 raises in the first test.
  EXPECT_EQ(polygon->DistanceToPoint(99, 0, 0), 0.0);
}
