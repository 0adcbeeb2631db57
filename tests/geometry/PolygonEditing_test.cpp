// Polygon point-list editing: inserting, removing, exchanging, reversing and rotating points, and
// moving a scratch segment sideways.
#include "PolygonTesting.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The point every insert case adds; it matches the -7, -8 passed to each insert call.
const Pt kNew = {-7, -8};

// Lets the tests reach the protected rotation by a number of places.
class RotatablePolygon : public Polygon {
public:
  using Polygon::IteratePoints;
};

// One edit case: the starting outline is Numbered(points), edit changes it, and expected is the
// whole point list afterwards.
struct EditCase {
  const char* name;
  int32_t points;
  std::function<void(Polygon&)> edit;
  PointList expected;
};

// Besides comparing the points, each case checks the storage: Points(0) stays 0 and Points' upper
// bound stays at two slots per point. Every edit must therefore resize that array in step with the
// point count.
void CheckEdits(const std::vector<EditCase>& cases) {
  for (const EditCase& c : cases) {
    auto polygon = MakePolygon(Numbered(c.points));
    c.edit(*polygon);
    EXPECT_EQ(PointsOf(*polygon), c.expected) << c.name;
    EXPECT_EQ(polygon->Points(0), 0) << c.name;
    EXPECT_EQ(polygon->Points.Ubound(), 2 * polygon->NumberOfPoints()) << c.name;
  }
}

}  // namespace

// InsertPoint puts the new point at the given number and moves later points up. A number past the
// end appends the point, and number 0 changes nothing.
TEST(PolygonEditing, InsertPointPlacesThePointByNumber) {
  CheckEdits({
      {"into place 2", 4, [](Polygon& p) { p.InsertPoint(2, -7, -8); }, {P(1), kNew, P(2), P(3), P(4)}},
      {"into place 1", 4, [](Polygon& p) { p.InsertPoint(1, -7, -8); }, {kNew, P(1), P(2), P(3), P(4)}},
      {"past the end", 4, [](Polygon& p) { p.InsertPoint(9, -7, -8); }, {P(1), P(2), P(3), P(4), kNew}},
      {"number 0", 4, [](Polygon& p) { p.InsertPoint(0, -7, -8); }, Numbered(4)},
      {"into empty", 0, [](Polygon& p) { p.InsertPoint(1, -7, -8); }, {kNew}},
  });
}

// InsertRange adds count copies after the given point. After 0 is treated as after 1, and a zero
// or negative count adds nothing. The seven-copy case adds more points than the outline had, so
// the list must grow past its old size.
TEST(PolygonEditing, InsertRangeAddsCopiesAfterAPoint) {
  PointList seven(7, kNew);
  PointList afterTwo = {P(1), P(2)};
  afterTwo.insert(afterTwo.end(), seven.begin(), seven.end());
  afterTwo.push_back(P(3));
  CheckEdits({
      {"two after 2", 3, [](Polygon& p) { p.InsertRange(2, 2, -7, -8); }, {P(1), P(2), kNew, kNew, P(3)}},
      {"seven after 2", 3, [](Polygon& p) { p.InsertRange(2, 7, -7, -8); }, afterTwo},
      {"after 0 means after 1", 3, [](Polygon& p) { p.InsertRange(0, 3, -7, -8); },
       {P(1), kNew, kNew, kNew, P(2), P(3)}},
      {"after the last", 2, [](Polygon& p) { p.InsertRange(2, 1, -7, -8); }, {P(1), P(2), kNew}},
      {"count 0", 3, [](Polygon& p) { p.InsertRange(2, 0, -7, -8); }, Numbered(3)},
      {"negative count", 3, [](Polygon& p) { p.InsertRange(2, -4, -7, -8); }, Numbered(3)},
      {"into empty", 0, [](Polygon& p) { p.InsertRange(1, 3, -7, -8); }, {kNew, kNew, kNew}},
  });
}

TEST(PolygonEditing, InsertPolygonKeepsTheOtherPointsInOrderOrReversed) {
  const PointList q = {{-1, -11}, {-2, -12}, {-3, -13}};
  auto other = MakePolygon(q);
  // The inner lambda copies other, after and reverse, so it stays valid after insert returns.
  auto insert = [&](int32_t after, bool reverse) {
    return [=](Polygon& p) { p.InsertPolygon(other, after, reverse); };
  };
  CheckEdits({
      {"after 2", 3, insert(2, false), {P(1), P(2), q[0], q[1], q[2], P(3)}},
      {"after 2 reversed", 3, insert(2, true), {P(1), P(2), q[2], q[1], q[0], P(3)}},
      {"after 3", 3, insert(3, false), {P(1), P(2), P(3), q[0], q[1], q[2]}},
      {"after 0", 3, insert(0, false), {P(1), q[0], q[1], q[2], P(2), P(3)}},
      // An empty polygon takes the points in their own order, not rotated by one.
      {"into empty", 0, insert(1, false), q},
      {"into empty reversed", 0, insert(1, true), Reversed(q)},
      {"no polygon", 3, [](Polygon& p) { p.InsertPolygon(nullptr, 2, false); }, Numbered(3)},
      {"empty polygon", 3, [](Polygon& p) { p.InsertPolygon(std::make_shared<Polygon>(), 2, false); },
       Numbered(3)},
  });
  EXPECT_EQ(PointsOf(*other), q);
}

// Inserting {P1, P2} after point 1 must give P1, P1, P2, P2. If the insert read the list while it
// was growing, it would copy points that had just been added.
TEST(PolygonEditing, InsertPolygonIntoItselfReadsTheOriginalPoints) {
  auto polygon = MakePolygon(Numbered(2));
  polygon->InsertPolygon(polygon, 1, false);
  EXPECT_EQ(PointsOf(*polygon), (PointList{P(1), P(1), P(2), P(2)}));
}

// RemoveRange(start, count) removes the count points after start, wrapping past the last point.
// For example, (5, 3) on six points removes P6, P1 and P2. A start past the end acts as 1, a count
// of the whole outline or more empties it, and (5, 5) leaves only P5.
TEST(PolygonEditing, RemovePointAndRemoveRangeWrapAroundTheOutline) {
  PointList firstSixAndLast = Numbered(6);
  firstSixAndLast.push_back(P(12));
  CheckEdits({
      {"remove 2", 4, [](Polygon& p) { p.RemovePoint(2); }, {P(1), P(3), P(4)}},
      {"remove past the end", 4, [](Polygon& p) { p.RemovePoint(9); }, {P(1), P(2), P(3)}},
      {"remove 0", 4, [](Polygon& p) { p.RemovePoint(0); }, {P(2), P(3), P(4)}},
      {"range (2,2)", 6, [](Polygon& p) { p.RemoveRange(2, 2); }, {P(1), P(2), P(5), P(6)}},
      {"range (5,3) wraps", 6, [](Polygon& p) { p.RemoveRange(5, 3); }, {P(3), P(4), P(5)}},
      {"range (9,2) starts at 1", 6, [](Polygon& p) { p.RemoveRange(9, 2); }, {P(1), P(4), P(5), P(6)}},
      {"range (3,6) empties", 6, [](Polygon& p) { p.RemoveRange(3, 6); }, {}},
      {"range (3,50) empties", 6, [](Polygon& p) { p.RemoveRange(3, 50); }, {}},
      {"range (5,5) keeps the start", 6, [](Polygon& p) { p.RemoveRange(5, 5); }, {P(5)}},
      {"range (2,0)", 6, [](Polygon& p) { p.RemoveRange(2, 0); }, Numbered(6)},
      {"range (2,-1)", 6, [](Polygon& p) { p.RemoveRange(2, -1); }, Numbered(6)},
      {"long range (6,5)", 12, [](Polygon& p) { p.RemoveRange(6, 5); }, firstSixAndLast},
      {"long range (10,6) wraps", 12, [](Polygon& p) { p.RemoveRange(10, 6); },
       {P(5), P(6), P(7), P(8), P(9), P(10)}},
  });
}

// SwapPoints does nothing when either number is outside the outline. FlipRange reverses the point
// at start together with the points after it, wrapping. For example, (2, 3) reverses P2 to P5 and
// (5, 3) reverses P5, P6, P1, P2. A count of 1 is expected to leave the outline as it is.
TEST(PolygonEditing, SwapAndFlipRangeReorderPoints) {
  CheckEdits({
      {"swap 1,3", 3, [](Polygon& p) { p.SwapPoints(1, 3); }, {P(3), P(2), P(1)}},
      {"swap outside", 3, [](Polygon& p) { p.SwapPoints(1, 4); }, Numbered(3)},
      {"swap one point", 1, [](Polygon& p) { p.SwapPoints(1, 1); }, Numbered(1)},
      {"flip (2,3)", 6, [](Polygon& p) { p.FlipRange(2, 3); }, {P(1), P(5), P(4), P(3), P(2), P(6)}},
      {"flip (2,2)", 6, [](Polygon& p) { p.FlipRange(2, 2); }, {P(1), P(4), P(3), P(2), P(5), P(6)}},
      {"flip (5,3) wraps", 6, [](Polygon& p) { p.FlipRange(5, 3); }, {P(6), P(5), P(3), P(4), P(2), P(1)}},
      {"flip (1,5)", 6, [](Polygon& p) { p.FlipRange(1, 5); }, Reversed(Numbered(6))},
      {"flip (3,1)", 6, [](Polygon& p) { p.FlipRange(3, 1); }, Numbered(6)},
  });
}

// IterateBackward moves the last point to the front, and IterateForward moves the first point to
// the end.
TEST(PolygonEditing, IterationRotatesThePointListBothWays) {
  CheckEdits({
      {"backward", 4, [](Polygon& p) { p.IterateBackward(); }, {P(4), P(1), P(2), P(3)}},
      // Forward is the opposite rotation: the first point becomes the last.
      {"forward", 4, [](Polygon& p) { p.IterateForward(); }, {P(2), P(3), P(4), P(1)}},
      {"forward then backward", 4, [](Polygon& p) { p.IterateForward(); p.IterateBackward(); }, Numbered(4)},
      {"one point", 1, [](Polygon& p) { p.IterateForward(); p.IterateBackward(); }, Numbered(1)},
  });
  // IteratePoints(steps) rotates like IterateBackward for positive steps and like IterateForward
  // for negative ones, counting modulo the point count. So 4 leaves four points unchanged, and -9
  // acts like -1.
  auto rotated = [](int32_t steps) {
    RotatablePolygon polygon;
    for (const Pt& p : Numbered(4)) polygon.AddPoint(p.first, p.second);
    polygon.IteratePoints(steps);
    return PointsOf(polygon);
  };
  EXPECT_EQ(rotated(1), (PointList{P(4), P(1), P(2), P(3)}));
  EXPECT_EQ(rotated(-1), (PointList{P(2), P(3), P(4), P(1)}));
  EXPECT_EQ(rotated(4), Numbered(4));
  EXPECT_EQ(rotated(-9), (PointList{P(2), P(3), P(4), P(1)}));
}

// ShiftLine moves both ends of a row's segment by distance times (dy, -dx) divided by the length.
// For (0,0) to (3,4), the length is 5, so distance 5 moves each end by (4, -3). A zero-length
// segment has no direction and stays where it is.
TEST(PolygonEditing, ShiftLineMovesASegmentToTheLeftOfItsDirection) {
  struct Case { double x1, y1, x2, y2, distance, ex1, ey1, ex2, ey2; };
  const Case cases[] = {
      {0, 0, 10, 0, 2, 0, -2, 10, -2},     // running right: moves up the screen
      {0, 0, 0, 10, 2, 2, 0, 2, 10},       // running down: moves right
      {0, 10, 0, 0, 2, -2, 10, -2, 0},     // running up: moves left
      {10, 0, 0, 0, 2, 10, 2, 0, 2},       // running left: moves down
      {0, 0, 10, 0, -2, 0, 2, 10, 2},      // a negative distance moves the other way
      {0, 0, 3, 4, 5, 4, -3, 7, 1},        // slanted: distance times (dy, -dx) / length
      {5, 5, 5, 5, 3, 5, 5, 5, 5},         // no length, no direction: stays
  };
  for (const Case& c : cases) {
    Polygon polygon;
    polygon.Line(1, 1) = c.x1, polygon.Line(1, 2) = c.y1, polygon.Line(1, 3) = c.x2, polygon.Line(1, 4) = c.y2;
    polygon.ShiftLine(1, c.distance);
    EXPECT_NEAR(polygon.Line(1, 1), c.ex1, 1e-12);
    EXPECT_NEAR(polygon.Line(1, 2), c.ey1, 1e-12);
    EXPECT_NEAR(polygon.Line(1, 3), c.ex2, 1e-12);
    EXPECT_NEAR(polygon.Line(1, 4), c.ey2, 1e-12);
    // Only the named row moves: row 2 of the fresh polygon must still hold 0.
    EXPECT_EQ(polygon.Line(2, 1), 0.0);
  }
}
