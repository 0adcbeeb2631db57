// Polygon: point storage, numbering, copying, containment and distances.
#include "geometry/Polygon.h"

#include "framework/Thread.h"
#include "geometry/CoordinateMath.h"

#include <cmath>

using CoordinateMath::Product;
using CoordinateMath::Real;

// Points starts as {0}, so Ubound is 0 and there are no points. Line has rows 0 to 2 and columns 0
// to 4.
Polygon::Polygon() : Points(std::vector<int32_t>{0}), Line(2, 4) {}

void Polygon::CommentAndVersion() {}

int32_t Polygon::X(int64_t k) const {
  // Point 3's x is element 5 and its y is element 6.
  return Points(2 * k - 1);
}

int32_t Polygon::Y(int64_t k) const {
  return Points(2 * k);
}

// Reads both cells before writing either, so a bad point number changes nothing.
void Polygon::SetPoint(int64_t k, int32_t x, int32_t y) {
  int32_t& cellX = Points(2 * k - 1);
  int32_t& cellY = Points(2 * k);
  cellX = x;
  cellY = y;
}

bool Polygon::SamePoint(int32_t a, int32_t b) const {
  return X(a) == X(b) && Y(a) == Y(b);
}

void Polygon::AddPoint(int32_t x, int32_t y) {
  // Appending through Insert applies the growth check before the pair is added.
  Points.Insert(Points.Ubound() + 1, {x, y});
}

void Polygon::ClearPoints() {
  // Redim keeps element 0's old value, so it is written as 0 again here.
  Points.Redim(0);
  Points(0) = 0;
}

std::shared_ptr<Polygon> Polygon::Copy() const {
  auto copy = std::make_shared<Polygon>();
  // The copy gets the same upper bound before it is filled, so every indexed write below is in
  // range.
  copy->Points.Redim(Points.Ubound());
  for (int32_t k = 1; k <= NumberOfPoints(); ++k) {
    copy->Points(2 * k - 1) = X(k);
    copy->Points(2 * k) = Y(k);
    Thread::YieldPoint();
  }
  return copy;
}

int32_t Polygon::NumberOfPoints() const {
  // Ubound 0 gives 0 points and Ubound 6 gives 3, so element 0 is never counted.
  return Points.Ubound() / 2;
}

int32_t Polygon::NextPointAfter(int32_t i) const {
  int64_t j = static_cast<int64_t>(i) + 1;
  // Past the last point, or out of range, wraps to 1.
  if (j > NumberOfPoints() || j < 1) return 1;
  return static_cast<int32_t>(j);
}

int32_t Polygon::PointBefore(int32_t i) const {
  int64_t j = static_cast<int64_t>(i) - 1;
  int32_t n = NumberOfPoints();
  // Before point 1, or out of range, wraps to n, which is 0 for an empty polygon.
  if (j < 1 || j > n) return n;
  return static_cast<int32_t>(j);
}

int32_t Polygon::StepPointsAway(int32_t i, int32_t steps) const {
  int32_t n = NumberOfPoints();
  if (i < 1 || i > n) return 1;
  // With n = 5, i = 4 and steps = 3, (4 + 3) % 5 = 2. A remainder of 0 or below is shifted by n: i
  // = 2 and steps = 3 give 0, which becomes 5.
  int64_t j = (static_cast<int64_t>(i) + steps) % n;
  if (j < 1) j += n;
  return static_cast<int32_t>(j);
}

// Even-odd rule with a ray toward larger x. An edge counts when its upper end (smaller y) lies on or
// below the test line's level and its lower end strictly past it, so shared vertices count once.
bool Polygon::IsWithin(int32_t x, int32_t y) const {
  int32_t n = NumberOfPoints();
  if (n < 2) return false;
  bool inside = false;
  for (int32_t i = 1; i <= n; ++i) {
    Thread::YieldPoint();
    int32_t j = NextPointAfter(i);
    int64_t xi = X(i), yi = Y(i), xj = X(j), yj = Y(j);
    if ((yi <= y && y < yj) || (yj <= y && y < yi)) {
      // xc is the x where the edge meets the row at y: the edge (0,0)-(10,10) at y = 5 gives 5.
      double xc = Real(Product(xj - xi, y - yi)) / static_cast<double>(yj - yi) +
                  static_cast<double>(xi);
      if (x < xc) inside = !inside;
    }
  }
  return inside;
}

int32_t Polygon::ClosestPointTo(int32_t x, int32_t y) const {
  int32_t n = NumberOfPoints();
  if (n == 1) return 1;
  // A point counts only if it lies closer than 1000000, so when none does, or there are no points,
  // the result is 0.
  double best = 1000000.0;
  int32_t result = 0;
  for (int32_t i = 1; i <= n; ++i) {
    Thread::YieldPoint();
    double d = DistanceToPoint(i, x, y);
    if (d < best) {
      best = d;
      result = i;
    }
  }
  return result;
}

double Polygon::DistanceToPoint(int32_t i, int32_t x, int32_t y) const {
  // A point number past the count gives 0. The differences use 64-bit integers, so they cannot
  // overflow.
  if (i > NumberOfPoints()) return 0.0;
  double dx = static_cast<double>(static_cast<int64_t>(x) - X(i));
  double dy = static_cast<double>(static_cast<int64_t>(y) - Y(i));
  return std::sqrt(dx * dx + dy * dy);
}
