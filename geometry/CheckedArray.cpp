/*
 * IntegerArray keeps int32 values indexed from 0 to Ubound, checks every index against that range,
 * and checks every growth so that Ubound still fits in an int32. RealGrid keeps a fixed block of
 * doubles row by row, and Offset checks the row and column before any cell is touched. Every
 * failed check goes through OutOfBounds and happens before any change, so a failing call leaves
 * the contents as they were.
 */
#include "geometry/CheckedArray.h"

#include "framework/Exceptions.h"
#include "framework/Numbers.h"

#include <limits>
#include <string>

namespace {

// The number reported is the value that failed: an index, the upper bound that growth would reach,
// or Insert's repeat count.
[[noreturn]] void OutOfBounds(int64_t index) {
  throw OutOfBoundsException("Index " + Numbers::IntegerText(index) + " is outside the array.");
}

}  // namespace

IntegerArray::IntegerArray(std::vector<int32_t> values) : mValues(std::move(values)) {
  CheckGrowth(0);
}

int32_t IntegerArray::Ubound() const {
  return static_cast<int32_t>(mValues.size()) - 1;
}

void IntegerArray::CheckIndex(int64_t index) const {
  if (index < 0 || index >= static_cast<int64_t>(mValues.size())) OutOfBounds(index);
}

// Upper bounds are 32-bit integers, so an array may never hold more elements than that allows.
void IntegerArray::CheckGrowth(int64_t added) const {
  // With 5 elements and 3 added, the new upper bound is 5 + 3 - 1 = 7.
  int64_t ubound = static_cast<int64_t>(mValues.size()) + added - 1;
  if (ubound > std::numeric_limits<int32_t>::max()) OutOfBounds(ubound);
}

int32_t IntegerArray::operator()(int64_t index) const {
  CheckIndex(index);
  return mValues[static_cast<size_t>(index)];
}

int32_t& IntegerArray::operator()(int64_t index) {
  CheckIndex(index);
  return mValues[static_cast<size_t>(index)];
}

void IntegerArray::Append(int32_t value) {
  CheckGrowth(1);
  mValues.push_back(value);
}

void IntegerArray::Insert(int64_t index, const std::vector<int32_t>& values, int64_t times) {
  // An index equal to the size is accepted and appends after the last element.
  if (index < 0 || index > static_cast<int64_t>(mValues.size())) OutOfBounds(index);
  if (times <= 0 || values.empty()) return;
  // Checked before anything is built, so a huge request fails without allocating.
  if (times > std::numeric_limits<int32_t>::max()) OutOfBounds(times);
  CheckGrowth(static_cast<int64_t>(values.size()) * times);
  std::vector<int32_t> run;
  run.reserve(values.size() * static_cast<size_t>(times));
  for (int64_t t = 0; t < times; ++t) run.insert(run.end(), values.begin(), values.end());
  mValues.insert(mValues.begin() + index, run.begin(), run.end());
}

void IntegerArray::Remove(int64_t index, int64_t count) {
  if (count <= 0) return;
  CheckIndex(index);
  // Since count is at least 1 here, checking both ends covers the whole range: with 6 elements,
  // Remove(4, 3) fails on index 6.
  CheckIndex(index + count - 1);
  mValues.erase(mValues.begin() + index, mValues.begin() + index + count);
}

void IntegerArray::Redim(int64_t ubound) {
  if (ubound < -1 || ubound > std::numeric_limits<int32_t>::max()) OutOfBounds(ubound);
  // An upper bound of -1 gives size 0, and existing elements up to the new bound keep their
  // values.
  mValues.resize(static_cast<size_t>(ubound + 1), 0);
}

// RealGrid(2, 4) holds 3 × 5 = 15 cells.
RealGrid::RealGrid(int32_t lastRow, int32_t lastColumn)
    : mLastRow(lastRow), mLastColumn(lastColumn),
      mCells(static_cast<size_t>(lastRow + 1) * static_cast<size_t>(lastColumn + 1), 0.0) {}

size_t RealGrid::Offset(int64_t row, int64_t column) const {
  if (row < 0 || row > mLastRow) OutOfBounds(row);
  if (column < 0 || column > mLastColumn) OutOfBounds(column);
  // Cells are stored row by row: with lastColumn 4, cell (1, 2) is at 1 × 5 + 2 = 7.
  return static_cast<size_t>(row * (mLastColumn + 1) + column);
}

double RealGrid::operator()(int64_t row, int64_t column) const {
  return mCells[Offset(row, column)];
}

double& RealGrid::operator()(int64_t row, int64_t column) {
  return mCells[Offset(row, column)];
}
