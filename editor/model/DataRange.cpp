/*
 * A length setter that reports only real changes, and a half-open position test.
 */
#include "editor/model/DataRange.h"

void DataRange::length(int32_t value) {
  if (value == mLength) return;
  mLength = value;
  Event_LengthChanged();
}

bool DataRange::inRange(int32_t position) const {
  return offset() <= position && position < EndOffset();
}
