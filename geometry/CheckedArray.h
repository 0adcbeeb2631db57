// Bounds-checked arrays in the framework's style: IntegerArray (growable, indexed from 0 to its
// upper bound) and RealGrid (fixed two-dimensional doubles). Polygon keeps its points and scratch
// segments in them. An index outside the array raises OutOfBoundsException and changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class IntegerArray {
public:
  IntegerArray() = default;
  explicit IntegerArray(std::vector<int32_t> values);

  // -1 for an empty array.
  int32_t Ubound() const;
  int32_t operator()(int64_t index) const;
  int32_t& operator()(int64_t index);

  void Append(int32_t value);
  // Inserts the values, repeated times over, so that the first lands at index (0 to Ubound + 1).
  void Insert(int64_t index, const std::vector<int32_t>& values, int64_t times = 1);
  // Removes count elements from index; the whole range must exist.
  void Remove(int64_t index, int64_t count);
  // Resizes to the given upper bound (-1 empties); new elements are 0.
  void Redim(int64_t ubound);

  // The elements as they stand, for callers that take a plain integer array (Graphics.FillPolygon).
  const std::vector<int32_t>& Values() const { return mValues; }
  operator const std::vector<int32_t>&() const { return mValues; }
  bool operator==(const IntegerArray& other) const = default;

private:
  void CheckIndex(int64_t index) const;
  void CheckGrowth(int64_t added) const;

  std::vector<int32_t> mValues;
};

class RealGrid {
public:
  // Rows 0 to lastRow and columns 0 to lastColumn, every cell 0.0.
  RealGrid(int32_t lastRow, int32_t lastColumn);

  double operator()(int64_t row, int64_t column) const;
  double& operator()(int64_t row, int64_t column);
  int32_t LastRow() const { return mLastRow; }
  int32_t LastColumn() const { return mLastColumn; }

private:
  size_t Offset(int64_t row, int64_t column) const;

  int32_t mLastRow;
  int32_t mLastColumn;
  std::vector<double> mCells;
};
