// The framework's Dictionary: Variant keys to Variant values, kept in insertion order. Text keys
// compare ignoring case; numeric keys of any kind compare by value; objects by identity.
#pragma once

#include "framework/Object.h"
#include "framework/Variant.h"

#include <string>
#include <unordered_map>
#include <vector>

class Dictionary : public Object {
public:
  Dictionary() = default;
  static std::shared_ptr<Dictionary> Create() { return std::make_shared<Dictionary>(); }

  bool HasKey(const Variant& key) const;
  // Raises KeyNotFoundException for a missing key.
  Variant Value(const Variant& key) const;
  // Sets or replaces; a replaced key keeps its place in the order.
  void Value(const Variant& key, const Variant& value);
  Variant Lookup(const Variant& key, const Variant& defaultValue) const;
  // Raises KeyNotFoundException for a missing key.
  void Remove(const Variant& key);
  void Clear();
  int Count() const { return static_cast<int>(mEntries.size()); }
  // 0-based, raise OutOfBoundsException outside 0..Count-1.
  Variant Key(int index) const;
  Variant ValueAt(int index) const;
  std::vector<Variant> Keys() const;
  std::vector<Variant> Values() const;

private:
  static std::string HashKey(const Variant& key);
  int IndexOf(const Variant& key) const;

  std::vector<std::pair<Variant, Variant>> mEntries;
  std::unordered_map<std::string, int> mIndex;
};
