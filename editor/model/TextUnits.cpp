#include "editor/model/TextUnits.h"

#include "framework/Strings.h"

namespace {

// Reads one character starting at p and advances p; a malformed sequence yields U+FFFD and
// consumes one byte, so counting and decoding always agree.
char32_t Next(const unsigned char*& p, const unsigned char* end) {
  unsigned char b = *p;
  if (b < 0x80) {
    ++p;
    return b;
  }
  int extra;
  char32_t cp;
  char32_t minimum;
  if ((b & 0xE0) == 0xC0) {
    extra = 1, cp = b & 0x1F, minimum = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    extra = 2, cp = b & 0x0F, minimum = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    extra = 3, cp = b & 0x07, minimum = 0x10000;
  } else {
    ++p;
    return TextUnits::ReplacementCharacter;
  }
  if (end - p <= extra) {
    ++p;
    return TextUnits::ReplacementCharacter;
  }
  for (int i = 1; i <= extra; ++i) {
    if ((p[i] & 0xC0) != 0x80) {
      ++p;
      return TextUnits::ReplacementCharacter;
    }
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++p;
    return TextUnits::ReplacementCharacter;
  }
  p += extra + 1;
  return cp;
}

}  // namespace

namespace TextUnits {

size_t CountChars(std::string_view utf8) {
  auto p = reinterpret_cast<const unsigned char*>(utf8.data());
  auto end = p + utf8.size();
  size_t n = 0;
  while (p < end) {
    if (*p < 0x80) {
      ++p;
    } else {
      Next(p, end);
    }
    ++n;
  }
  return n;
}

size_t DecodeInto(std::string_view utf8, char32_t* out, size_t max) {
  auto p = reinterpret_cast<const unsigned char*>(utf8.data());
  auto end = p + utf8.size();
  size_t n = 0;
  while (p < end && n < max) out[n++] = Next(p, end);
  return n;
}

std::u32string ToUnits(std::string_view utf8) {
  std::u32string out(CountChars(utf8), U'\0');
  DecodeInto(utf8, out.data(), out.size());
  return out;
}

void AppendUtf8(std::string& out, char32_t c) { Utf8::AppendEncoded(out, c); }

std::string ToUtf8(std::u32string_view units) {
  std::string out;
  out.reserve(units.size());
  for (char32_t c : units) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

}  // namespace TextUnits
