// LineBlock: a run of consecutive lines of one LineManager whose starts move together. A line in the
// table keeps its start relative to its block, so shifting every line after an edit is one addition
// per block. Only LineManager makes, sizes and drops blocks; a line never outlives its block in it.
#pragma once

#include <cstdint>

struct LineBlock {
  int32_t delta = 0;  // added to the stored start of each of its lines
  int32_t first = 0;  // index of its first line in the table
  int32_t count = 0;  // number of its lines
};
