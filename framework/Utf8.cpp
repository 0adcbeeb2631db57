#include "framework/Utf8.h"

#include <algorithm>

namespace Utf8 {

namespace {
const unsigned char* Bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }
}  // namespace

size_t PreviousStart(std::string_view text, size_t end) {
  const unsigned char* base = Bytes(text);
  // The nearest byte that is no continuation byte begins the character only when its sequence
  // is well-formed and ends exactly here; otherwise the last byte stands alone.
  const size_t lowest = end >= 4 ? end - 4 : 0;
  for (size_t i = end - 1;; --i) {
    if ((base[i] & 0xC0) != 0x80) {
      if (i + SequenceLength(base + i, base + text.size()) == end) return i;
      break;
    }
    if (i == lowest) break;
  }
  return end - 1;
}

// `at` is a continuation byte inside the text.
size_t BoundaryAfter(std::string_view text, size_t at) {
  const unsigned char* base = Bytes(text);
  // A character that runs across `at` begins at the nearest byte before it that is no continuation
  // byte, at most three bytes back.
  for (size_t back = 1; back <= 3 && back <= at; ++back) {
    const size_t start = at - back;
    if ((base[start] & 0xC0) != 0x80) return std::max(at, start + SequenceLength(base + start, base + text.size()));
  }
  return at;
}

size_t CompleteLength(std::string_view text) {
  const unsigned char* base = Bytes(text);
  const size_t size = text.size();
  for (size_t back = 1; back <= 3 && back <= size; ++back) {
    const unsigned char lead = base[size - back];
    if ((lead & 0xC0) == 0x80) continue;
    // The leads the decoder reads a sequence from; any other byte is a character of its own.
    const size_t announced = lead >= 0xF5 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
    return announced > back ? size - back : size;
  }
  return size;
}

bool IsValid(std::string_view text) {
  const unsigned char* p = Bytes(text);
  const unsigned char* end = p + text.size();
  while (p < end) {
    if (*p < 0x80) {
      ++p;
      continue;
    }
    // A replaced byte moves one; a real U+FFFD moves three.
    const unsigned char* start = p;
    if (Next(p, end) == ReplacementCharacter && p - start == 1) return false;
  }
  return true;
}

int CharCount(std::string_view text) { return CharIndex(text, text.size()); }

size_t ByteOffset(std::string_view text, int chars) {
  const unsigned char* base = Bytes(text);
  const unsigned char* p = base;
  const unsigned char* end = p + text.size();
  for (; chars > 0 && p < end; --chars) {
    if (*p < 0x80) ++p;
    else Next(p, end);
  }
  return static_cast<size_t>(p - base);
}

int CharIndex(std::string_view text, size_t bytes) {
  const unsigned char* p = Bytes(text);
  const unsigned char* stop = p + std::min(bytes, text.size());
  const unsigned char* end = p + text.size();
  int n = 0;
  while (p < stop) {
    if (*p < 0x80) ++p;
    else Next(p, end);
    ++n;
  }
  return n;
}

std::u32string Decode(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  const unsigned char* p = Bytes(text);
  const unsigned char* end = p + text.size();
  while (p < end) out.push_back(Next(p, end));
  return out;
}

void AppendEncoded(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = ReplacementCharacter;
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

std::string Encode(char32_t cp) {
  std::string out;
  AppendEncoded(out, cp);
  return out;
}

std::string Encode(std::u32string_view codePoints) {
  std::string out;
  out.reserve(codePoints.size());
  for (char32_t cp : codePoints) AppendEncoded(out, cp);
  return out;
}

}  // namespace Utf8
