#include "framework/Color.h"

#include <cstdio>

std::string Color::ToText() const {
  char buf[16];
  // Alpha comes first, then red, green and blue, each as two upper-case hex digits.
  std::snprintf(buf, sizeof buf, "&h%02X%02X%02X%02X", Alpha, Red, Green, Blue);
  return buf;
}
