// Polygon merging along a shared edge and returning the shared run.
#include "PolygonTesting.h"

#include "framework/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const PointList kRightSquare = {{10, 0}, {20, 0}, {20, 10}, {10, 10}};

PointList RotatedBy(PointList points, size_t places) {
  std::rotate(points.begin(), points.begin() + static_cast<long>(places % points.size()), points.end());
  return points;
}

}  // namespace

TEST(PolygonMerge, TwoSquaresSharingAnEdgeBecomeOneRectangle) {
  auto a = MakePolygon(kSquare);
  auto b = MakePolygon(kRightSquare);
  EXPECT_EQ(PointsOf(*a->ReturnJointEdgeWith(b)), (PointList{{10, 0}, {10, 10}}));
  EXPECT_TRUE(a->MergeWith(b));
  // The run's end points stay on the long edges.
  EXPECT_EQ(PointsOf(*a), (PointList{{20, 0}, {20, 10}, {10, 10}, {0, 10}, {0, 0}, {10, 0}}));
  EXPECT_EQ(PointsOf(*b), kRightSquare);
  EXPECT_DOUBLE_EQ(a->Area(), 200);
  EXPECT_TRUE(a->IsWithin(15, 5));
  EXPECT_TRUE(a->IsWithin(5, 5));
}

TEST(PolygonMerge, ALongerSharedRunLosesItsInnerPointsWhereverTheOtherStarts) {
  const PointList a = {{0, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}};
  const PointList b = {{10, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 5}};
  for (size_t start = 0; start < b.size(); ++start) {
    auto other = MakePolygon(RotatedBy(b, start));
    auto merged = MakePolygon(a);
    EXPECT_EQ(PointsOf(*merged->ReturnJointEdgeWith(other)), (PointList{{10, 0}, {10, 5}, {10, 10}}));
    EXPECT_TRUE(merged->MergeWith(other));
    EXPECT_EQ(PointsOf(*merged), (PointList{{20, 0}, {20, 10}, {10, 10}, {0, 10}, {0, 0}, {10, 0}}))
        << "other starting at " << start;
  }
}

TEST(PolygonMerge, TwoTrianglesBecomeASquare) {
  auto a = MakePolygon({{0, 0}, {10, 0}, {0, 10}});
  EXPECT_TRUE(a->MergeWith(MakePolygon({{10, 0}, {10, 10}, {0, 10}})));
  EXPECT_EQ(PointsOf(*a), (PointList{{10, 10}, {0, 10}, {0, 0}, {10, 0}}));
}

TEST(PolygonMerge, ARunThroughEveryPointOfOneOutlineOnceStillMerges) {
  // A triangle that fills the notch of a notched square: the run takes in all three of its points.
  const PointList notched = {{0, 0}, {20, 0}, {20, 20}, {10, 10}, {0, 20}};
  const PointList plug = {{0, 20}, {10, 10}, {20, 20}};
  auto a = MakePolygon(plug);
  EXPECT_TRUE(a->MergeWith(MakePolygon(notched)));
  EXPECT_EQ(PointsOf(*a), (PointList{{0, 0}, {20, 0}, {20, 20}, {0, 20}}));
  auto b = MakePolygon(notched);
  EXPECT_TRUE(b->MergeWith(MakePolygon(plug)));
  EXPECT_EQ(PointsOf(*b), (PointList{{0, 20}, {0, 0}, {20, 0}, {20, 20}}));
}

TEST(PolygonMerge, WithoutASharedRunNothingChanges) {
  struct Case { const char* name; PointList other; };
  const Case cases[] = {
      {"opposite turning direction", Reversed(kRightSquare)},
      {"touching at one corner", {{10, 10}, {20, 10}, {20, 20}, {10, 20}}},
      {"far away", {{50, 50}, {60, 50}, {60, 60}}},
      {"two points", {{10, 10}, {10, 0}}},
      {"one point", {{10, 0}}},
  };
  for (const Case& c : cases) {
    auto a = MakePolygon(kSquare);
    EXPECT_FALSE(a->MergeWith(MakePolygon(c.other))) << c.name;
    EXPECT_EQ(PointsOf(*a), kSquare) << c.name;
  }
  EXPECT_EQ(MakePolygon(kSquare)->ReturnJointEdgeWith(MakePolygon(Reversed(kRightSquare)))->NumberOfPoints(), 0);
  EXPECT_FALSE(MakePolygon({{10, 10}, {10, 0}})->MergeWith(MakePolygon(kRightSquare)));
}

TEST(PolygonMerge, ARunCoveringAWholeOutlineIsNoMerge) {
  // The same outline traversed both ways shares every point: there is nothing left to merge around.
  auto a = MakePolygon(kSquare);
  auto b = MakePolygon(Reversed(kSquare));
  EXPECT_FALSE(a->MergeWith(b));
  EXPECT_EQ(PointsOf(*a), kSquare);
  EXPECT_EQ(PointsOf(*b), Reversed(kSquare));

  // The run's extension toward later points wraps too when only that side matches all the way.
  auto loop = MakePolygon({{0, 0}, {10, 0}, {10, 10}});
  EXPECT_FALSE(loop->MergeWith(MakePolygon({{10, 10}, {10, 0}, {0, 0}})));
  EXPECT_EQ(PointsOf(*loop), (PointList{{0, 0}, {10, 0}, {10, 10}}));

  // The joint edge stays bounded: it goes round the outline more than once but ends.
  auto joint = MakePolygon(kSquare)->ReturnJointEdgeWith(MakePolygon(Reversed(kSquare)));
  EXPECT_EQ(joint->NumberOfPoints(), 10);
}

TEST(PolygonMerge, MergingWithItselfOrNothing) {
  auto a = MakePolygon(kSquare);
  EXPECT_FALSE(a->MergeWith(a));
  EXPECT_EQ(PointsOf(*a), kSquare);
  EXPECT_THROW(a->MergeWith(nullptr), NilObjectException);
  EXPECT_THROW(a->ReturnJointEdgeWith(nullptr), NilObjectException);
  EXPECT_EQ(PointsOf(*a), kSquare);
}

TEST(PolygonMerge, JointEdgeNeedsOnlyOnePointOnEachSide) {
  auto a = MakePolygon({{3, 3}});
  auto b = MakePolygon({{3, 3}, {3, 3}});
  // Each extension stops after as many steps as its outline has points: 2 + 1 + 2.
  EXPECT_EQ(PointsOf(*a->ReturnJointEdgeWith(b)), PointList(5, Pt{3, 3}));
  EXPECT_EQ(Polygon().ReturnJointEdgeWith(b)->NumberOfPoints(), 0);
}
