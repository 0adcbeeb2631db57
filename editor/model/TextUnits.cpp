/*
 * Converts between UTF-8 strings and 32-bit character units with the framework's Utf8 decoder and
 * encoder. ToUnits counts first with CountChars, then decodes into a string of exactly that size,
 * so the two must count alike.
 */
#include "editor/model/TextUnits.h"

#include "framework/Utf8.h"

namespace {
// The framework's one decoder, so editor positions and the text functions count alike.
using Utf8::Next;
}  // namespace

namespace TextUnits {

size_t CountChars(std::string_view utf8) {
  auto p = reinterpret_cast<const unsigned char*>(utf8.data());
  auto end = p + utf8.size();
  size_t n = 0;
  while (p < end) {
    // Bytes below 0x80 are one character each and skip the decoder; any other byte goes through
    // Next, which moves p past however many bytes it took as one character.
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
  // One byte per unit is the least the result can need; wider characters make it grow.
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
