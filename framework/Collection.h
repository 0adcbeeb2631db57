// The framework's Collection: values counted from 1, each with an optional text key (keys compare
// ignoring case, as TextCompare does). The property list reads its "array" elements into one.
// Indexes outside 1..Count raise OutOfBoundsException; a missing key answers nil.
#pragma once

#include "framework/Object.h"
#include "framework/Variant.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Collection : public Object {
public:
  static std::shared_ptr<Collection> Create() { return std::make_shared<Collection>(); }

  // Appends the value; a non-empty key names it (a later value under an equal key is found after
  // the first one only by index).
  void Add(const Variant& value, std::string_view key = "");
  int Count() const { return static_cast<int>(mItems.size()); }
  Variant Item(int index) const;
  // The first value under the key; nil when there is none.
  Variant Item(std::string_view key) const;
  void Remove(int index);
  // Removes the first value under the key; nothing when there is none.
  void Remove(std::string_view key);

private:
  int IndexOf(std::string_view key) const;  // 0-based, -1 when missing

  struct Entry {
    Variant value;
    std::string key;
  };
  std::vector<Entry> mItems;
};
