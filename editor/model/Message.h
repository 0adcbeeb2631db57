// Message: what an editor companion (line table, highlighter, completion pop-up) tells its editor.
// Its type and sender are the sending object; Info key 1 holds the kind, keys 2 and up the kind's
// arguments. Receivers may answer by adding entries. A missing entry reads as an empty value.
#pragma once

#include "framework/Dictionary.h"

#include <string>

class Message : public Dictionary {
public:
  Message(const void* type, const void* sender) : type(type), messageSender(sender) {}

  // Replaces an entry with the same key.
  void addInfo(const Variant& key, const Variant& value) { Value(key, value); }
  Variant Info(const Variant& key) const { return Lookup(key, Variant()); }
  int InfoCount() const { return Count(); }
  const void* MessageType() const { return type; }
  const void* Sender() const { return messageSender; }
  // A readable dump, one "key: value" line per entry after the type.
  std::string ToString() const;

protected:
  const void* type;
  const void* messageSender;
};
