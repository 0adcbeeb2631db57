// LineBlock: a run of consecutive lines of one LineManager whose starts move together. A line in the
// table keeps its start relative to its block, so shifting every line after an edit is one addition
// per block, and the additions for the blocks after an edit wait in the table's PendingShift until
// an edit elsewhere settles them. Only LineManager makes, sizes and drops blocks; a line never
// outlives its block in it.
#pragma once

#include <cstdint>

// The move that the blocks from one position on have yet to take: typing at one place keeps adding
// to it, so the blocks after the edit are not visited at every key.
struct PendingShift {
  int32_t from = 0;    // position of the first block it applies to
  int32_t amount = 0;  // characters added to the starts of those blocks' lines
};

struct LineBlock {
  int32_t delta = 0;     // added to the stored start of each of its lines (the pending shift aside)
  int32_t first = 0;     // index of its first line in the table
  int32_t count = 0;     // number of its lines
  int32_t position = 0;  // its place among the table's blocks
  int32_t longest = -1;  // the length of its longest line, -1 until counted again
  const PendingShift* pending = nullptr;

  // What is added to the stored start of each of its lines.
  int32_t Delta() const { return delta + (pending && position >= pending->from ? pending->amount : 0); }
};
