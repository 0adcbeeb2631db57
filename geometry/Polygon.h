// Polygon: a closed outline on integer screen points (y grows downward), with containment, editing,
// transforms, measures, offsetting and merging. The schema tree draws and hit-tests its disclosure
// triangles with it. Points keeps the Graphics.FillPolygon layout (element 0 unused, then x, y pairs);
// nothing here may ever break that layout or catch an OutOfBoundsException.
#pragma once

#include "framework/Object.h"
#include "geometry/CheckedArray.h"

#include <cstdint>
#include <memory>

class Polygon : public Object {
public:
  Polygon();

  // Point k (from 1) is x = Points(2k - 1), y = Points(2k); element 0 holds 0.
  IntegerArray Points;
  // Scratch segments: rows 1 and 2 hold start x, start y, end x, end y in columns 1 to 4;
  // row 0 columns 1 and 2 receive the intersection point.
  RealGrid Line;

  // Storage, numbering and containment.
  virtual void AddPoint(int32_t x, int32_t y);
  virtual void ClearPoints();
  virtual std::shared_ptr<Polygon> Copy() const;
  virtual int32_t NumberOfPoints() const;
  virtual int32_t NextPointAfter(int32_t i) const;
  virtual int32_t PointBefore(int32_t i) const;
  virtual int32_t StepPointsAway(int32_t i, int32_t steps) const;
  virtual bool IsWithin(int32_t x, int32_t y) const;
  virtual int32_t ClosestPointTo(int32_t x, int32_t y) const;
  virtual double DistanceToPoint(int32_t i, int32_t x, int32_t y) const;

  // Point-list editing and iteration.
  virtual void InsertPoint(int32_t i, int32_t x, int32_t y);
  virtual void InsertRange(int32_t after, int32_t count, int32_t x, int32_t y);
  virtual void InsertPolygon(const std::shared_ptr<Polygon>& other, int32_t after, bool reverse);
  virtual void RemovePoint(int32_t i);
  virtual void RemoveRange(int32_t start, int32_t count);
  virtual void SwapPoints(int32_t a, int32_t b);
  virtual void FlipRange(int32_t first, int32_t count);
  virtual void ShiftLine(int32_t row, double distance);
  virtual void IterateBackward();
  virtual void IterateForward();

  // Bounds, centre and transforms.
  virtual int32_t LeftEdge() const;
  virtual int32_t RightEdge() const;
  virtual int32_t TopEdge() const;
  virtual int32_t BottomEdge() const;
  virtual int32_t XCenter() const;
  virtual int32_t YCenter() const;
  virtual void MoveBy(int32_t dx, int32_t dy);
  virtual void Scale(double xPercent, double yPercent);
  virtual void Skew(double xPercent, double yPercent);
  virtual void RotateAround(int32_t x0, int32_t y0, double degrees);
  virtual void RotateAroundCenter(double degrees);
  virtual void FlipHorizontal();
  virtual void FlipVertical();

  // Measures and orientation.
  virtual double Area() const;
  virtual bool Clockwise() const;
  virtual double AngleFromCenter(int32_t i) const;
  virtual double Ascent(int32_t i) const;
  virtual double HypoAscent(int32_t i) const;

  // Segments, offsetting and clean-up.
  virtual bool LinesIntersect() const;
  virtual void GetIntersection();
  virtual void Carve(int32_t distance);
  virtual void ClearArtefacts();

  // Merging along a shared edge.
  virtual bool MergeWith(const std::shared_ptr<Polygon>& other);
  virtual std::shared_ptr<Polygon> ReturnJointEdgeWith(const std::shared_ptr<Polygon>& other) const;

protected:
  virtual void CommentAndVersion();
  virtual void IteratePoints(int32_t steps);

private:
  // Bounds-checked reads and writes of point k.
  int32_t X(int64_t k) const;
  int32_t Y(int64_t k) const;
  void SetPoint(int64_t k, int32_t x, int32_t y);
  bool SamePoint(int32_t a, int32_t b) const;
  void RotatePoints(int32_t x0, int32_t y0, double degrees);
  double SegmentParameter() const;
};
