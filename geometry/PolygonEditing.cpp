// Polygon: inserting, removing, exchanging and reversing points, rotating the point list, and
// moving a scratch segment sideways.
#include "geometry/Polygon.h"

#include "framework/Thread.h"

#include <algorithm>
#include <cmath>
#include <vector>

void Polygon::InsertPoint(int32_t i, int32_t x, int32_t y) {
  if (i == 0) return;
  if (i > NumberOfPoints()) {
    AddPoint(x, y);
    return;
  }
  Points.Insert(2 * static_cast<int64_t>(i) - 1, {x, y});
}

void Polygon::InsertRange(int32_t after, int32_t count, int32_t x, int32_t y) {
  int32_t k = std::max(count, 0);
  if (k == 0) return;
  // The copies follow point a; an empty polygon takes them as its first points.
  int32_t n = NumberOfPoints();
  int32_t a = n == 0 ? 0 : (after >= 1 && after <= n) ? after : 1;
  Points.Insert(2 * static_cast<int64_t>(a) + 1, {x, y}, k);
}

// The other polygon's points are read first, so inserting a polygon into itself is safe. Into an
// empty polygon they go in their own order (or reversed), not rotated by one.
void Polygon::InsertPolygon(const std::shared_ptr<Polygon>& other, int32_t after, bool reverse) {
  if (!other) return;
  int32_t a = NumberOfPoints() == 0 ? 0 : NextPointAfter(PointBefore(after));
  int32_t m = other->NumberOfPoints();
  if (m == 0) return;
  std::vector<int32_t> run;
  run.reserve(2 * static_cast<size_t>(m));
  for (int32_t i = 1; i <= m; ++i) {
    Thread::YieldPoint();
    int32_t k = reverse ? m + 1 - i : i;
    run.push_back(other->Points(2 * static_cast<int64_t>(k) - 1));
    run.push_back(other->Points(2 * static_cast<int64_t>(k)));
  }
  Points.Insert(2 * static_cast<int64_t>(a) + 1, run);
}

void Polygon::RemovePoint(int32_t i) {
  int32_t n = NumberOfPoints();
  int64_t k = i > n ? n : (i == 0 ? 1 : i);
  Points.Remove(2 * k - 1, 2);
}

void Polygon::RemoveRange(int32_t start, int32_t count) {
  int32_t n = NumberOfPoints();
  int64_t k = std::clamp(count, 0, n);
  if (k == 0) return;
  int64_t s = (start >= 1 && start <= n) ? start : 1;
  if (k == n) {
    Points.Redim(0);
  } else if (s + k <= n) {
    Points.Remove(2 * s + 1, 2 * k);
  } else {
    // The run passes point n: drop the tail after s, then the head up to the run's end.
    int64_t head = s + k - n;
    Points.Remove(2 * s + 1, 2 * (n - s));
    Points.Remove(1, 2 * head);
  }
}

void Polygon::SwapPoints(int32_t a, int32_t b) {
  int32_t n = NumberOfPoints();
  if (n < 2 || a < 1 || a > n || b < 1 || b > n) return;
  int32_t ax = X(a), ay = Y(a);
  SetPoint(a, X(b), Y(b));
  SetPoint(b, ax, ay);
}

void Polygon::FlipRange(int32_t first, int32_t count) {
  if (count < 2) return;
  int32_t b = StepPointsAway(first, count);
  int32_t c = first;
  int64_t exchanges = count / 2 + 1;
  for (int64_t r = 0; r < exchanges; ++r) {
    Thread::YieldPoint();
    int32_t cx = X(c), cy = Y(c), bx = X(b), by = Y(b);
    SetPoint(c, bx, by);
    SetPoint(b, cx, cy);
    c = NextPointAfter(c);
    b = PointBefore(b);
  }
}

// Moves the segment by distance times (dy, -dx) / length: at right angles, to the left of its
// direction on screen. A segment of length 0 has no direction and stays where it is.
void Polygon::ShiftLine(int32_t row, double distance) {
  double dx = Line(row, 3) - Line(row, 1);
  double dy = Line(row, 4) - Line(row, 2);
  double length = std::sqrt(dx * dx + dy * dy);
  if (!(length > 0.0) || !std::isfinite(length)) return;
  double mx = distance * (dy / length);
  double my = -distance * (dx / length);
  Line(row, 1) += mx;
  Line(row, 3) += mx;
  Line(row, 2) += my;
  Line(row, 4) += my;
}

void Polygon::IterateBackward() {
  int32_t n = NumberOfPoints();
  int32_t lastX = X(n), lastY = Y(n);
  for (int32_t k = n; k >= 2; --k) {
    SetPoint(k, X(k - 1), Y(k - 1));
    Thread::YieldPoint();
  }
  SetPoint(1, lastX, lastY);
}

void Polygon::IterateForward() {
  int32_t n = NumberOfPoints();
  int32_t firstX = X(1), firstY = Y(1);
  for (int32_t k = 1; k < n; ++k) {
    SetPoint(k, X(k + 1), Y(k + 1));
    Thread::YieldPoint();
  }
  SetPoint(n, firstX, firstY);
}

void Polygon::IteratePoints(int32_t steps) {
  int32_t n = NumberOfPoints();
  if (n < 2) return;
  std::vector<int32_t> moved(2 * static_cast<size_t>(n) + 1, 0);
  for (int32_t i = 1; i <= n; ++i) {
    Thread::YieldPoint();
    size_t place = static_cast<size_t>(StepPointsAway(i, steps));
    moved[2 * place - 1] = X(i);
    moved[2 * place] = Y(i);
  }
  for (int32_t e = 1; e <= 2 * n; ++e) Points(e) = moved[static_cast<size_t>(e)];
}
