/*
 * Stores entries in a vector to keep insertion order and finds them through a hash map from a text
 * key to the entry's index. HashKey turns each Variant into text with a one-letter type prefix.
 * Numbers of any kind with equal value therefore share a key, text keys fold case, and other
 * objects are keyed by address. Remove must renumber the map after erasing from the vector.
 */
#include "framework/Dictionary.h"

#include "framework/Exceptions.h"
#include "framework/Numbers.h"
#include "framework/TextCompare.h"

#include <cmath>
#include <cstdio>

std::string Dictionary::HashKey(const Variant& key) {
  switch (key.Type()) {
    case Variant::TypeNil: return "n";
    case Variant::TypeInt32:
    case Variant::TypeInt64: return "#" + Numbers::IntegerText(key.Int64Value());
    case Variant::TypeSingle:
    case Variant::TypeDouble:
    case Variant::TypeCurrency: {
      double d = key.DoubleValue();
      // Whole doubles are written as integers, so 3.0 and the Int32 3 both become "#3"; the 9e18
      // bound keeps the cast inside int64 range.
      if (d == std::floor(d) && std::fabs(d) < 9e18) return "#" + Numbers::IntegerText(static_cast<int64_t>(d));
      return "#" + Numbers::DoubleText(d);
    }
    case Variant::TypeString: return "s" + TextFold(key.StringValue());
    case Variant::TypeBoolean: return key.BooleanValue() ? "b1" : "b0";
    case Variant::TypeColor: return "c" + key.StringValue();
    case Variant::TypeDate: return "d" + Numbers::DoubleText(key.DoubleValue());
    default: {
      char buf[32];
      // An object key is identified by its address, so two distinct objects are always different
      // keys, even when they look equal.
      std::snprintf(buf, sizeof buf, "o%p", static_cast<const void*>(key.ObjectValue().get()));
      return buf;
    }
  }
}

int Dictionary::IndexOf(const Variant& key) const {
  auto it = mIndex.find(HashKey(key));
  return it == mIndex.end() ? -1 : it->second;
}

bool Dictionary::HasKey(const Variant& key) const { return IndexOf(key) >= 0; }

Variant Dictionary::Value(const Variant& key) const {
  int i = IndexOf(key);
  if (i < 0) throw KeyNotFoundException("Key not found: " + key.StringValue());
  return mEntries[size_t(i)].second;
}

void Dictionary::Value(const Variant& key, const Variant& value) {
  std::string h = HashKey(key);
  auto it = mIndex.find(h);
  if (it != mIndex.end()) {
    mEntries[size_t(it->second)].second = value;
    return;
  }
  // The new entry's index is the count before it is appended.
  mIndex.emplace(std::move(h), Count());
  mEntries.emplace_back(key, value);
}

Variant Dictionary::Lookup(const Variant& key, const Variant& defaultValue) const {
  int i = IndexOf(key);
  return i < 0 ? defaultValue : mEntries[size_t(i)].second;
}

void Dictionary::Remove(const Variant& key) {
  int i = IndexOf(key);
  if (i < 0) throw KeyNotFoundException("Key not found: " + key.StringValue());
  mIndex.erase(HashKey(key));
  mEntries.erase(mEntries.begin() + i);
  // Every index past the removed one shifts down by one to stay in step with the vector, so a
  // removal costs time linear in the count.
  for (auto& [h, idx] : mIndex)
    if (idx > i) --idx;
}

void Dictionary::Clear() {
  mEntries.clear();
  mIndex.clear();
}

Variant Dictionary::Key(int index) const {
  if (index < 0 || index >= Count()) throw OutOfBoundsException();
  return mEntries[size_t(index)].first;
}

Variant Dictionary::ValueAt(int index) const {
  if (index < 0 || index >= Count()) throw OutOfBoundsException();
  return mEntries[size_t(index)].second;
}

std::vector<Variant> Dictionary::Keys() const {
  std::vector<Variant> out;
  out.reserve(mEntries.size());
  for (const auto& e : mEntries) out.push_back(e.first);
  return out;
}

std::vector<Variant> Dictionary::Values() const {
  std::vector<Variant> out;
  out.reserve(mEntries.size());
  for (const auto& e : mEntries) out.push_back(e.second);
  return out;
}
