// Polygon: bounding box, centre, and the transforms that move every point in place.
#include "geometry/Polygon.h"

#include "framework/Numbers.h"
#include "framework/Thread.h"
#include "geometry/CoordinateMath.h"

#include <algorithm>
#include <cmath>

using CoordinateMath::Clamp;
using Numbers::RealToInt32;

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

// The smallest or largest x (offset 1) or y (offset 0) of all points; 0 for an empty polygon.
template <typename Pick>
int32_t Extreme(const Polygon& polygon, int32_t offset, Pick pick) {
  int32_t n = polygon.NumberOfPoints();
  if (n == 0) return 0;
  int32_t edge = polygon.Points(2 - offset);
  for (int32_t k = 2; k <= n; ++k) {
    edge = pick(edge, polygon.Points(2 * static_cast<int64_t>(k) - offset));
    Thread::YieldPoint();
  }
  return edge;
}

}  // namespace

int32_t Polygon::LeftEdge() const {
  return Extreme(*this, 1, [](int32_t a, int32_t b) { return std::min(a, b); });
}

int32_t Polygon::RightEdge() const {
  return Extreme(*this, 1, [](int32_t a, int32_t b) { return std::max(a, b); });
}

int32_t Polygon::TopEdge() const {
  return Extreme(*this, 0, [](int32_t a, int32_t b) { return std::min(a, b); });
}

int32_t Polygon::BottomEdge() const {
  return Extreme(*this, 0, [](int32_t a, int32_t b) { return std::max(a, b); });
}

int32_t Polygon::XCenter() const {
  return RealToInt32(static_cast<double>(static_cast<int64_t>(LeftEdge()) + RightEdge()) / 2.0);
}

int32_t Polygon::YCenter() const {
  return RealToInt32(static_cast<double>(static_cast<int64_t>(TopEdge()) + BottomEdge()) / 2.0);
}

void Polygon::MoveBy(int32_t dx, int32_t dy) {
  int32_t n = NumberOfPoints();
  for (int32_t k = 1; k <= n; ++k) {
    SetPoint(k, Clamp(static_cast<int64_t>(X(k)) + dx), Clamp(static_cast<int64_t>(Y(k)) + dy));
    Thread::YieldPoint();
  }
}

void Polygon::Scale(double xPercent, double yPercent) {
  int32_t n = NumberOfPoints();
  if (n < 2) return;
  int64_t cx = XCenter(), cy = YCenter();
  for (int32_t k = 1; k <= n; ++k) {
    Thread::YieldPoint();
    double dx = static_cast<double>(X(k) - cx);
    double dy = static_cast<double>(Y(k) - cy);
    SetPoint(k, Clamp(cx + RealToInt32((xPercent / 100) * dx)),
             Clamp(cy + RealToInt32((yPercent / 100) * dy)));
  }
}

// A shear along an axis with no extent has nothing to measure against: its factor is 0 rather than
// an infinite or undefined one that would throw every point to a clamped or zero coordinate.
void Polygon::Skew(double xPercent, double yPercent) {
  int32_t n = NumberOfPoints();
  if (n < 2) return;
  int64_t cx = XCenter(), cy = YCenter();
  int64_t w = static_cast<int64_t>(RightEdge()) - LeftEdge();
  int64_t h = static_cast<int64_t>(BottomEdge()) - TopEdge();
  double kx = h == 0 ? 0.0 : xPercent * static_cast<double>(w) * 2.0 / static_cast<double>(h * 100);
  double ky = w == 0 ? 0.0 : yPercent * static_cast<double>(h) * 2.0 / static_cast<double>(w * 100);
  for (int32_t k = 1; k <= n; ++k) {
    Thread::YieldPoint();
    int64_t x = X(k), y = Y(k);
    SetPoint(k, RealToInt32(static_cast<double>(x) + kx * static_cast<double>(cy - y)),
             RealToInt32(static_cast<double>(y) + ky * static_cast<double>(cx - x)));
  }
}

// Angles grow clockwise on screen because y grows downward. A point on the centre has radius 0 and
// stays where it is, whatever its (undefined) angle.
void Polygon::RotatePoints(int32_t x0, int32_t y0, double degrees) {
  int32_t n = NumberOfPoints();
  for (int32_t k = 1; k <= n; ++k) {
    Thread::YieldPoint();
    double dx = static_cast<double>(static_cast<int64_t>(X(k)) - x0);
    double dy = static_cast<double>(static_cast<int64_t>(Y(k)) - y0);
    double r = std::sqrt(dx * dx + dy * dy);
    if (r == 0.0) continue;
    double a = std::acos(std::clamp(dx / r, -1.0, 1.0));
    if (dy < 0) a = -a;
    a = degrees * kRadiansPerDegree + a;
    SetPoint(k, RealToInt32(x0 + r * std::cos(a)), RealToInt32(y0 + r * std::sin(a)));
  }
}

void Polygon::RotateAround(int32_t x0, int32_t y0, double degrees) {
  RotatePoints(x0, y0, degrees);
}

void Polygon::RotateAroundCenter(double degrees) {
  RotatePoints(XCenter(), YCenter(), degrees);
}

void Polygon::FlipHorizontal() {
  int32_t n = NumberOfPoints();
  if (n < 2) return;
  int64_t cx = XCenter();
  for (int32_t k = 1; k <= n; ++k) {
    SetPoint(k, Clamp(cx + cx - X(k)), Y(k));
    Thread::YieldPoint();
  }
}

void Polygon::FlipVertical() {
  int32_t n = NumberOfPoints();
  if (n < 2) return;
  int64_t cy = YCenter();
  for (int32_t k = 1; k <= n; ++k) {
    SetPoint(k, X(k), Clamp(cy + cy - Y(k)));
    Thread::YieldPoint();
  }
}
