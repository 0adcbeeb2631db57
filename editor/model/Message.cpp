/*
 * Keeps a message's info as a list of key/value pairs in the order they were added, searched one
 * by one. Every read, write and removal finds its entry through Find, which matches keys with
 * SameKey, so all of them agree on which entry a key names. Replacing a value leaves the entry
 * where it was.
 */
#include "editor/model/Message.h"

#include "framework/Exceptions.h"

#include <cstdio>

namespace {

std::string TextOf(const Variant& v) {
  if (v.Type() == Variant::TypeObject) {
    char buf[32];
    // An object is shown by its pointer address instead of by StringValue.
    std::snprintf(buf, sizeof buf, "<object %p>", static_cast<const void*>(v.ObjectValue().get()));
    return buf;
  }
  return v.StringValue();
}

bool SameKey(const Variant& a, const Variant& b) {
  // Two 32-bit integers match by numeric value; any other pair of Variants falls back to Variant's
  // own equality.
  if (a.Type() == Variant::TypeInt32 && b.Type() == Variant::TypeInt32) return a.IntegerValue() == b.IntegerValue();
  return a == b;
}

}  // namespace

const Variant* Message::Find(const Variant& key) const {
  for (const auto& [k, v] : mInfo)
    if (SameKey(k, key)) return &v;
  return nullptr;
}

void Message::addInfo(const Variant& key, const Variant& value) {
  if (const Variant* found = Find(key)) {
    *const_cast<Variant*>(found) = value;
    return;
  }
  // The first entry reserves three slots, so the next two additions do not reallocate.
  if (mInfo.empty()) mInfo.reserve(3);
  mInfo.emplace_back(key, value);
}

Variant Message::Info(const Variant& key) const {
  const Variant* found = Find(key);
  return found ? *found : Variant();
}

std::string Message::ToString() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "<object %p>", type);
  std::string out = "Type: " + std::string(buf) + "\n";
  for (const auto& [key, value] : mInfo) out += TextOf(key) + ": " + TextOf(value) + "\n";
  return out;
}

Variant Message::Key(int index) const {
  if (index < 0 || index >= InfoCount()) throw OutOfBoundsException();
  return mInfo[static_cast<size_t>(index)].first;
}

std::vector<Variant> Message::Keys() const {
  std::vector<Variant> keys;
  keys.reserve(mInfo.size());
  for (const auto& entry : mInfo) keys.push_back(entry.first);
  return keys;
}

Variant Message::Lookup(const Variant& key, const Variant& defaultValue) const {
  const Variant* found = Find(key);
  return found ? *found : defaultValue;
}

void Message::Remove(const Variant& key) {
  for (auto it = mInfo.begin(); it != mInfo.end(); ++it) {
    if (SameKey(it->first, key)) {
      mInfo.erase(it);
      return;
    }
  }
  throw KeyNotFoundException("Key not found: " + key.StringValue());
}

Variant Message::Value(const Variant& key) const {
  if (const Variant* found = Find(key)) return *found;
  throw KeyNotFoundException("Key not found: " + key.StringValue());
}

std::vector<Variant> Message::Values() const {
  std::vector<Variant> values;
  values.reserve(mInfo.size());
  for (const auto& entry : mInfo) values.push_back(entry.second);
  return values;
}
