// Polygon: signed area, turning direction, and the angle and slope measures at a point.
#include "geometry/Polygon.h"

#include "framework/Thread.h"
#include "geometry/CoordinateMath.h"

#include <algorithm>
#include <cmath>

using CoordinateMath::Product;
using CoordinateMath::Real;
using CoordinateMath::Wide;

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

// Slope from (x1, y1) to (x2, y2) on screen; a vertical run counts as its height times 100000.
double Slope(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  if (x2 == x1) return Real(Product(y2 - y1, 100000));
  return static_cast<double>(y2 - y1) / static_cast<double>(x2 - x1);
}

}  // namespace

double Polygon::Area() const {
  int32_t n = NumberOfPoints();
  if (n < 3) return 0.0;
  double sum = 0.0;
  int32_t d = 1, c = 2;
  for (int32_t r = 0; r < n; ++r) {
    Thread::YieldPoint();
    sum += Real(Product(X(d), Y(c)));
    sum -= Real(Product(X(c), Y(d)));
    d = c;
    c = NextPointAfter(c);
  }
  return sum / 2.0;
}

// Sums the signed turning angles. The cosine ratio is clamped to -1..1, so collinear edges whose
// ratio rounds just past 1 turn by 0 instead of poisoning the sum, and a zero-length edge (a repeated
// point) has no direction and adds no turn.
bool Polygon::Clockwise() const {
  int32_t n = NumberOfPoints();
  if (n < 3) return false;
  double sum = 0.0;
  int32_t w = n, v = 1, u = 2;
  for (int32_t r = 0; r < n; ++r) {
    Thread::YieldPoint();
    int64_t ax = static_cast<int64_t>(X(v)) - X(w), ay = static_cast<int64_t>(Y(v)) - Y(w);
    int64_t bx = static_cast<int64_t>(X(u)) - X(v), by = static_cast<int64_t>(Y(u)) - Y(v);
    Wide la = Product(ax, ax) + Product(ay, ay);
    Wide lb = Product(bx, bx) + Product(by, by);
    if (la != 0 && lb != 0) {
      double dot = Real(Product(ax, bx) + Product(ay, by));
      double ratio = std::clamp(dot / (std::sqrt(Real(la)) * std::sqrt(Real(lb))), -1.0, 1.0);
      double angle = std::fabs(std::acos(ratio));
      if (Product(ax, by) < Product(ay, bx)) angle = -angle;
      sum += angle;
    }
    w = v;
    v = u;
    u = NextPointAfter(u);
  }
  return sum > 0.0;
}

double Polygon::AngleFromCenter(int32_t i) const {
  double cx = XCenter(), cy = YCenter();
  double dx = X(i) - cx, dy = Y(i) - cy;
  double r = std::sqrt(std::pow(dx, 2) + std::pow(dy, 2));
  double angle = std::acos(dx / r);
  if (Y(i) < cy) angle = -angle;
  return angle * kDegreesPerRadian;
}

double Polygon::Ascent(int32_t i) const {
  int32_t j = NextPointAfter(i);
  return Slope(X(i), Y(i), X(j), Y(j));
}

double Polygon::HypoAscent(int32_t i) const {
  if (NumberOfPoints() <= 2) return 0.0;
  int32_t p = PointBefore(i), q = NextPointAfter(i);
  return Slope(X(p), Y(p), X(q), Y(q));
}
