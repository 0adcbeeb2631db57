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

protected:
  const void* type;
  const void* messageSender;

private:
  const Variant* Find(const Variant& key) const;

  std::vector<std::pair<Variant, Variant>> mInfo;
};
