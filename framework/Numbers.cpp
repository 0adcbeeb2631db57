/*
 * Converts numbers to and from text with std::to_chars and std::from_chars, which ignore the
 * locale. It also turns reals into integers by truncating, with NaN giving 0 and out-of-range
 * values clamped. Val scans a leading number by hand to find where it ends, then hands only that
 * slice to from_chars. ParseInt64 instead demands that the whole trimmed text be an integer.
 */
#include "framework/Numbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Numbers {

std::string IntegerText(int64_t value) {
  char buf[32];
  // 32 characters hold the longest int64 text, 20 characters for the minimum (a sign and 19
  // digits), so to_chars cannot run out of room.
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

std::string DoubleText(double value) {
  // NaN and infinities are spelled here rather than left to to_chars, so they always come out as
  // one of these three forms.
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buf[64];
  // Without a precision, to_chars writes the shortest text that reads back to the same value, so
  // 0.1 gives "0.1".
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

std::string SingleText(float value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

int64_t RealToInt64(double value) {
  if (std::isnan(value)) return 0;
  // As a double this bound is exactly 2^63, so >= catches every value the cast could not hold;
  // 1e19 gives INT64_MAX.
  if (value >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (value <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  // The cast truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
  return static_cast<int64_t>(value);
}

int32_t RealToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

double Val(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  // A prefix needs a character after the ampersand; OR-ing 0x20 folds an ASCII letter to lower
  // case, so "&H" matches as "&h" does.
  if (i + 1 < text.size() && text[i] == '&') {
    char kind = static_cast<char>(text[i + 1] | 0x20);
    // Base 0 means no known prefix; the decimal scan below then meets the '&', finds no digits and
    // gives 0.
    int base = kind == 'h' ? 16 : kind == 'o' ? 8 : kind == 'b' ? 2 : 0;
    if (base) {
      uint64_t v = 0;
      auto first = text.data() + i + 2;
      // Digits are read as unsigned in the prefix's base and reading stops at the first one that
      // does not fit: "&hFF" gives 255, "&b101x" gives 5, "&h" alone gives 0.
      auto r = std::from_chars(first, text.data() + text.size(), v, base);
      if (r.ptr == first) return 0;
      return static_cast<double>(v);
    }
  }
  // start sits on the sign, so the slice handed to from_chars keeps a minus.
  size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  // A lone sign or dot, such as "-" or ".", has no digits and gives 0.
  if (digits == 0) return 0;
  // An exponent counts only when a digit follows the e and its optional sign; otherwise i stays
  // before the e, so "3e" and "3e+" both read as 3.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
      while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
      i = j;
    }
  }
  std::string_view num = text.substr(start, i - start);
  // from_chars takes a leading '-' but not a '+', so the plus is dropped.
  if (!num.empty() && num[0] == '+') num.remove_prefix(1);
  double v = 0;
  std::from_chars(num.data(), num.data() + num.size(), v);
  return v;
}

bool ParseInt64(std::string_view text, int64_t& out) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  // Both checks are needed: ec fails on values beyond the int64 range, and ptr fails on trailing
  // text such as "12x" or inner spaces such as "1 2".
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

}  // namespace Numbers
