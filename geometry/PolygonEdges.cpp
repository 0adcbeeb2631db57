// Polygon: the two scratch segments (crossing test, meeting point), offsetting the outline by moving
// its edges sideways, and removing repeated points and back-and-forth spikes.
#include "geometry/Polygon.h"

#include "framework/Numbers.h"
#include "framework/Thread.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

int32_t Rounded(double value) {
  return Numbers::RealToInt32(std::round(value));
}

}  // namespace

// Where the crossing lies along segment 1: 0 at its start, 1 at its end; infinite or not a number
// for parallel segments.
double Polygon::SegmentParameter() const {
  double ax = Line(1, 3) - Line(1, 1), ay = Line(1, 4) - Line(1, 2);
  double bx = Line(2, 3) - Line(2, 1), by = Line(2, 4) - Line(2, 2);
  double sx = Line(1, 1) - Line(2, 1), sy = Line(1, 2) - Line(2, 2);
  return (sy * bx - sx * by) / (ax * by - ay * bx);
}

bool Polygon::LinesIntersect() const {
  double ax = Line(1, 3) - Line(1, 1), ay = Line(1, 4) - Line(1, 2);
  double bx = Line(2, 3) - Line(2, 1), by = Line(2, 4) - Line(2, 2);
  double sx = Line(1, 1) - Line(2, 1), sy = Line(1, 2) - Line(2, 2);
  double den = ax * by - ay * bx;
  double t = (sy * bx - sx * by) / den;
  double u = (sy * ax - sx * ay) / den;
  return t > 0 && t < 1 && u > 0 && u < 1;
}

void Polygon::GetIntersection() {
  double t = SegmentParameter();
  Line(0, 1) = Line(1, 1) + (t * Line(1, 3) - t * Line(1, 1));
  Line(0, 2) = Line(1, 2) + (t * Line(1, 4) - t * Line(1, 2));
}

// Repeated consecutive points are walked as one corner, since an edge of length 0 has no side to
// move to. Fewer than two distinct corners leave the outline as it is. The outline ends at corner 1
// without a closing point.
void Polygon::Carve(int32_t distance) {
  int32_t n = NumberOfPoints();
  std::vector<std::pair<int32_t, int32_t>> corners;
  for (int32_t k = 1; k <= n; ++k) {
    std::pair<int32_t, int32_t> p{X(k), Y(k)};
    if (corners.empty() || corners.back() != p) corners.push_back(p);
  }
  while (corners.size() > 1 && corners.back() == corners.front()) corners.pop_back();
  size_t m = corners.size();
  if (m < 2) return;

  std::vector<int32_t> outline{0};
  for (size_t i = 0; i < m; ++i) {
    Thread::YieldPoint();
    const auto& p = corners[i];
    const auto& q = corners[(i + 1) % m];
    const auto& r = corners[(i + 2) % m];
    Line(1, 1) = p.first, Line(1, 2) = p.second, Line(1, 3) = q.first, Line(1, 4) = q.second;
    Line(2, 1) = q.first, Line(2, 2) = q.second, Line(2, 3) = r.first, Line(2, 4) = r.second;
    ShiftLine(1, distance);
    ShiftLine(2, distance);
    GetIntersection();
    if (LinesIntersect()) {
      outline.insert(outline.end(), {Rounded(Line(0, 1)), Rounded(Line(0, 2))});
    } else {
      outline.insert(outline.end(), {Rounded(Line(1, 3)), Rounded(Line(1, 4)),
                                     Rounded(Line(2, 1)), Rounded(Line(2, 2))});
    }
  }
  Points = IntegerArray(std::move(outline));
}

// Both passes are bounded by the starting count, and stop once too few points remain to compare, so
// an outline that folds up entirely (all points equal, or X, Y, X) ends with one or two points.
void Polygon::ClearArtefacts() {
  int32_t n = NumberOfPoints();

  int32_t v = 1, u = NextPointAfter(1);
  for (int32_t steps = 0; steps < n && NumberOfPoints() >= 2;) {
    Thread::YieldPoint();
    if (SamePoint(v, u)) {
      RemovePoint(v);
      v = NextPointAfter(PointBefore(v));
      u = NextPointAfter(v);
    } else {
      v = NextPointAfter(v);
      u = NextPointAfter(u);
      ++steps;
    }
  }

  if (n <= 2) return;
  int32_t b = 1, a = StepPointsAway(1, 2);
  for (int32_t steps = 0; steps < n && NumberOfPoints() >= 3;) {
    Thread::YieldPoint();
    if (SamePoint(b, a)) {
      RemovePoint(b);
      int32_t h = NextPointAfter(PointBefore(b));
      RemovePoint(h);
      b = PointBefore(h);
      a = StepPointsAway(b, 2);
    } else {
      b = NextPointAfter(b);
      a = NextPointAfter(a);
      ++steps;
    }
  }
}
