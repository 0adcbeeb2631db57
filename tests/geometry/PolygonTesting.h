// Helpers for the polygon tests: build a polygon from a list of points and read its points back,
// so expectations read as point lists. Test-only; never used by the program.
#pragma once

#include "geometry/Polygon.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

using Pt = std::pair<int32_t, int32_t>;
using PointList = std::vector<Pt>;

inline std::shared_ptr<Polygon> MakePolygon(const PointList& points) {
  auto polygon = std::make_shared<Polygon>();
  for (const auto& p : points) polygon->AddPoint(p.first, p.second);
  return polygon;
}

inline PointList PointsOf(const Polygon& polygon) {
  PointList points;
  for (int32_t k = 1; k <= polygon.NumberOfPoints(); ++k)
    points.emplace_back(polygon.Points(2 * k - 1), polygon.Points(2 * k));
  return points;
}

// Point k of a numbered test list: distinct in both coordinates, so a mix-up of x and y shows.
inline Pt P(int32_t k) {
  return {k, 100 + k};
}

inline PointList Numbered(int32_t count) {
  PointList points;
  for (int32_t k = 1; k <= count; ++k) points.push_back(P(k));
  return points;
}

inline PointList Reversed(PointList points) {
  return PointList(points.rbegin(), points.rend());
}

inline const PointList kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
