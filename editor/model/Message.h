// Message: what an editor companion (line table, highlighter, completion pop-up) tells its editor.
// Its type and sender are the sending object; Info key 1 holds the kind, keys 2 and up the kind's
// arguments. Receivers may answer by adding entries. A missing entry reads as an empty value.
// A message holds a handful of entries and is made for every keystroke, so it keeps them in a small
// list in the order they were added (keys compare as Variant equality: numbers by value) rather than
// in a hashed dictionary.
#pragma once

#include "framework/Object.h"
#include "framework/Variant.h"

#include <string>
#include <utility>
#include <vector>

class Message : public Object {
public:
  Message(const void* type, const void* sender) : type(type), messageSender(sender) {}

  // Replaces an entry with the same key, which keeps its place.
  void addInfo(const Variant& key, const Variant& value);
  Variant Info(const Variant& key) const;
  int InfoCount() const { return static_cast<int>(mInfo.size()); }
  const void* MessageType() const { return type; }
  const void* Sender() const { return messageSender; }
  // A readable dump, one "key: value" line per entry after the type.
  std::string ToString() const;

  // The framework dictionary's operations, over the same entries, in the order they were added.
  void Clear() { mInfo.clear(); }
  bool HasKey(const Variant& key) const { return Find(key) != nullptr; }
  // 0-based; raises OutOfBoundsException outside 0..InfoCount-1.
  Variant Key(int index) const;
  std::vector<Variant> Keys() const;
  Variant Lookup(const Variant& key, const Variant& defaultValue) const;
  // Raises KeyNotFoundException for a missing key; the later entries keep their order.
  void Remove(const Variant& key);
  // Raises KeyNotFoundException for a missing key (Info reads it as empty instead).
  Variant Value(const Variant& key) const;
  void Value(const Variant& key, const Variant& value) { addInfo(key, value); }
  std::vector<Variant> Values() const;

protected:
  const void* type;
  const void* messageSender;

private:
  const Variant* Find(const Variant& key) const;

  std::vector<std::pair<Variant, Variant>> mInfo;
};
