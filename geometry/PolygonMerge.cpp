// Polygon: finding the run of points two outlines share (walked in opposite directions) and merging
// the outlines along it.
#include "geometry/Polygon.h"

#include "framework/Exceptions.h"
#include "framework/Thread.h"

#include <vector>

namespace {

// A run of j points A(f) .. A(f + j - 1) that B holds as B(g) .. B(g + j - 1) in the opposite order.
struct SharedRun {
  bool found = false;
  int32_t f = 0;
  int32_t g = 0;
  int64_t j = 0;
};

bool Same(const Polygon& a, int32_t ia, const Polygon& b, int32_t ib) {
  return a.Points(2 * static_cast<int64_t>(ia) - 1) == b.Points(2 * static_cast<int64_t>(ib) - 1) &&
         a.Points(2 * static_cast<int64_t>(ia)) == b.Points(2 * static_cast<int64_t>(ib));
}

SharedRun FindSharedRun(const Polygon& a, const Polygon& b) {
  SharedRun run;
  int32_t nA = a.NumberOfPoints(), nB = b.NumberOfPoints();
  int32_t ia = 1, ib = 0;
  for (; ia <= nA; ++ia) {
    Thread::YieldPoint();
    for (ib = nB; ib >= 1; --ib) {
      if (Same(a, ia, b, ib) && Same(a, a.NextPointAfter(ia), b, b.PointBefore(ib))) {
        run.found = true;
        break;
      }
    }
    if (run.found) break;
  }
  if (!run.found) return run;

  run.j = 2;
  run.f = ia;
  int32_t pa = a.PointBefore(ia), pb = b.NextPointAfter(ib);
  for (int32_t done = 0; done < nA && Same(a, pa, b, pb); ++done) {
    Thread::YieldPoint();
    run.f = pa;
    ++run.j;
    pa = a.PointBefore(pa);
    pb = b.NextPointAfter(pb);
  }

  run.g = b.PointBefore(ib);
  pa = a.StepPointsAway(ia, 2);
  pb = b.PointBefore(run.g);
  for (int32_t done = 0; done < nB && Same(a, pa, b, pb); ++done) {
    Thread::YieldPoint();
    run.g = pb;
    ++run.j;
    pa = a.NextPointAfter(pa);
    pb = b.PointBefore(pb);
  }
  return run;
}

}  // namespace

// A run longer than either outline has wrapped onto itself (the same outline traversed both ways,
// say): there is nothing to merge around, and that is reported as no merge rather than removing
// points that are not there. A run through every point once (a triangle filling a notch) still merges. The other polygon is copied first, so merging a polygon with itself reads no moved points.
bool Polygon::MergeWith(const std::shared_ptr<Polygon>& other) {
  if (!other) throw NilObjectException("MergeWith needs a polygon to merge with.");
  int32_t nA = NumberOfPoints();
  std::shared_ptr<Polygon> b = other->Copy();
  int32_t nB = b->NumberOfPoints();
  if (nA < 3 || nB < 3) return false;
  SharedRun run = FindSharedRun(*this, *b);
  if (!run.found || run.j > nA || run.j > nB) return false;

  IteratePoints(-run.f);
  for (int64_t r = 0; r < run.j - 1; ++r) {
    RemovePoint(1);
    Thread::YieldPoint();
  }
  int32_t c = run.g;
  for (int64_t r = 0; r < nB - run.j + 1; ++r) {
    Thread::YieldPoint();
    InsertPoint(1, b->Points(2 * static_cast<int64_t>(c) - 1), b->Points(2 * static_cast<int64_t>(c)));
    c = b->PointBefore(c);
  }
  ClearArtefacts();
  return true;
}

std::shared_ptr<Polygon> Polygon::ReturnJointEdgeWith(const std::shared_ptr<Polygon>& other) const {
  if (!other) throw NilObjectException("ReturnJointEdgeWith needs a polygon to compare with.");
  auto joint = std::make_shared<Polygon>();
  if (NumberOfPoints() < 1 || other->NumberOfPoints() < 1) return joint;
  SharedRun run = FindSharedRun(*this, *other);
  if (!run.found) return joint;
  joint->Points.Redim(2 * run.j);
  int32_t k = run.f;
  for (int64_t r = 1; r <= run.j; ++r) {
    Thread::YieldPoint();
    joint->Points(2 * r - 1) = Points(2 * static_cast<int64_t>(k) - 1);
    joint->Points(2 * r) = Points(2 * static_cast<int64_t>(k));
    k = NextPointAfter(k);
  }
  return joint;
}
