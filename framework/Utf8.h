// The program's one UTF-8 decoder and the code-point walking built on it. Every place that turns
// UTF-8 into characters or counts them (the text functions, the regular-expression counter, the
// editor's text units, the XML names) goes through here, so all of them see the same characters.
// The rule: a well-formed sequence is one character; each byte that does not begin one (a stray
// continuation byte, a cut or overlong sequence, a surrogate, a value past U+10FFFF) is one
// character of its own that decodes to U+FFFD. Nothing here ever reads past the given end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Utf8 {

constexpr char32_t ReplacementCharacter = 0xFFFD;

// Decodes the character at p (p < end) and moves p past it.
inline char32_t Next(const unsigned char*& p, const unsigned char* end) {
  const unsigned char lead = *p;
  if (lead < 0x80) {
    ++p;
    return lead;
  }
  int extra;
  char32_t cp;
  char32_t smallest;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, cp = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, cp = lead & 0x07, smallest = 0x10000;
  } else {
    ++p;
    return ReplacementCharacter;
  }
  if (end - p <= extra) {
    ++p;
    return ReplacementCharacter;
  }
  for (int k = 1; k <= extra; ++k) {
    if ((p[k] & 0xC0) != 0x80) {
      ++p;
      return ReplacementCharacter;
    }
    cp = (cp << 6) | (p[k] & 0x3F);
  }
  if (cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++p;
    return ReplacementCharacter;
  }
  p += extra + 1;
  return cp;
}

// Bytes of the character at p (p < end): 1 for ASCII and for every invalid byte.
inline size_t SequenceLength(const unsigned char* p, const unsigned char* end) {
  if (*p < 0x80) return 1;
  const unsigned char* q = p;
  Next(q, end);
  return static_cast<size_t>(q - p);
}

// The character starting at byte i of the text; moves i to the next character's start.
inline char32_t DecodeAt(std::string_view text, size_t& i) {
  const auto* base = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* p = base + i;
  const char32_t cp = Next(p, base + text.size());
  i = static_cast<size_t>(p - base);
  return cp;
}

// Start of the character that ends at byte `end` (a character boundary, end > 0).
size_t PreviousStart(std::string_view text, size_t end);

// The out-of-line halves of the two below: the boundary after a continuation byte, and the
// length of a text that ends in a byte above ASCII.
size_t BoundaryAfter(std::string_view text, size_t at);
size_t CompleteLength(std::string_view text);

// The first character boundary at or after byte `at`: `at` itself when no character runs across
// it, the end of the one that does otherwise, the text's size past its end. Inline for the byte
// that begins a character (a search's stretch is cut at such a byte nearly always).
inline size_t BoundaryFrom(std::string_view text, size_t at) {
  if (at >= text.size()) return text.size();
  return (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 ? at : BoundaryAfter(text, at);
}
// The text's length without a character cut off at its end (a lead byte followed by fewer bytes
// than it announces): where the first part of a longer text ends between two characters.
inline size_t WithoutCutEnd(std::string_view text) {
  return text.empty() || static_cast<unsigned char>(text.back()) < 0x80 ? text.size() : CompleteLength(text);
}

// True when the whole text is well-formed UTF-8.
bool IsValid(std::string_view text);

int CharCount(std::string_view text);
// Byte offset of the character with 0-based index `chars`; text.size() when past the end.
size_t ByteOffset(std::string_view text, int chars);
// Number of characters that start in the first `bytes` bytes.
int CharIndex(std::string_view text, size_t bytes);
std::u32string Decode(std::string_view text);
std::string Encode(std::u32string_view codePoints);
std::string Encode(char32_t codePoint);
// Appends one code point; a surrogate or an out-of-range value becomes U+FFFD.
void AppendEncoded(std::string& out, char32_t codePoint);

}  // namespace Utf8
