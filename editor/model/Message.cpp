#include "editor/model/Message.h"

#include <cstdio>

namespace {
std::string TextOf(const Variant& v) {
  if (v.Type() == Variant::TypeObject) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "<object %p>", static_cast<const void*>(v.ObjectValue().get()));
    return buf;
  }
  return v.StringValue();
}
}  // namespace

std::string Message::ToString() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "<object %p>", type);
  std::string out = "Type: " + std::string(buf) + "\n";
  for (int i = 0; i < Count(); ++i) out += TextOf(Key(i)) + ": " + TextOf(ValueAt(i)) + "\n";
  return out;
}
