// CharSelectionManager: the code editor's highlighted character ranges (search hits and the like),
// kept free of overlaps: a new range absorbs overlapping ranges of its own colour and cuts itself
// out of ranges of other colours, so the newest colour always wins. Painting reads them per line.
// It stores the very objects it is given and changes stored ranges in place.
#pragma once

#include "editor/model/CharSelection.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CharSelectionManager {
public:
  // Stores the range after resolving overlaps and returns it (possibly grown); nil, and nothing
  // changed, for a range of length 0 or less.
  std::shared_ptr<CharSelection> AddSelection(std::shared_ptr<CharSelection> range);
  void Clear();
  // The stored ranges whose line span holds the line, in stored order.
  std::vector<std::shared_ptr<CharSelection>> SelectionsForLine(int32_t line) const;
  int32_t SelectionCount() const { return mSelectioncount; }
  // The stored ranges in stored order.
  std::vector<std::shared_ptr<CharSelection>> Selections() const;

private:
  struct Entry {
    uint64_t stamp;
    std::shared_ptr<CharSelection> range;  // nil once removed
  };
  void Store(const std::shared_ptr<CharSelection>& range);
  void Drop(uint64_t stamp);
  Entry* Find(uint64_t stamp);
  void Compact();

  int32_t mSelectioncount = 0;
  // Stored order; removed entries stay as holes until there are many.
  std::vector<Entry> mEntries;
  size_t mHoles = 0;
  uint64_t mNextStamp = 0;
  // Stored ranges never overlap, so each start names one range: start -> its stamp.
  std::map<int32_t, uint64_t> mByStart;
};
