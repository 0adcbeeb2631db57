/*
 * Keeps values in insertion order in one vector. Public indexes run from 1 and are shifted to the
 * vector's 0-based slots, while key lookups go through IndexOf's linear scan.
 */
#include "framework/Collection.h"

#include "framework/Exceptions.h"
#include "framework/TextCompare.h"

void Collection::Add(const Variant& value, std::string_view key) { mItems.push_back({value, std::string(key)}); }

// Index 1 reads mItems[0], and Count reads the last entry.
Variant Collection::Item(int index) const {
  if (index < 1 || index > Count()) throw OutOfBoundsException();
  return mItems[size_t(index - 1)].value;
}

int Collection::IndexOf(std::string_view key) const {
  // An empty key never matches, and entries added without a key are skipped, so Item("") answers
  // nil and Remove("") removes nothing.
  if (key.empty()) return -1;
  for (size_t i = 0; i < mItems.size(); ++i)
    if (!mItems[i].key.empty() && TextEquals(mItems[i].key, key)) return int(i);
  return -1;
}

Variant Collection::Item(std::string_view key) const {
  int i = IndexOf(key);
  return i < 0 ? Variant() : mItems[size_t(i)].value;
}

void Collection::Remove(int index) {
  if (index < 1 || index > Count()) throw OutOfBoundsException();
  mItems.erase(mItems.begin() + (index - 1));
}

void Collection::Remove(std::string_view key) {
  int i = IndexOf(key);
  if (i >= 0) mItems.erase(mItems.begin() + i);
}
