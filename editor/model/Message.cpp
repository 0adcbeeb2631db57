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

bool SameKey(const Variant& a, const Variant& b) {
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
