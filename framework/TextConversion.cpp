/*
 * Converts framework UTF-8 strings to and from the bytes of Latin-1, UTF-16 and UTF-32. Outgoing
 * text is decoded one code point at a time through Utf8 and written with the chosen byte order.
 * Incoming bytes are checked unit by unit and re-encoded with Utf8::AppendEncoded. The From
 * functions assign to their output only after the whole input has been read without a fault.
 */
#include "framework/TextConversion.h"

#include "framework/Strings.h"

namespace {

// Writes one 16-bit unit as two bytes: 0xFEFF is FE FF in big-endian order and FF FE in
// little-endian order.
void Put16(std::string& out, char16_t unit, bool bigEndian) {
  const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
  out += bigEndian ? high : low;
  out += bigEndian ? low : high;
}

std::string ToUtf16(std::string_view utf8, bool bigEndian, bool byteOrderMark) {
  std::string out;
  out.reserve(utf8.size() * 2 + 2);
  if (byteOrderMark) Put16(out, 0xFEFF, bigEndian);
  for (char32_t c : Utf8::Decode(utf8)) {
    // Code points above the 16-bit range become a surrogate pair, for example U+1F600: 0x1F600 -
    // 0x10000 = 0xF600, high 0xD800 + 0x3D = 0xD83D, low 0xDC00 + 0x200 = 0xDE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      Put16(out, static_cast<char16_t>(0xD800 + (c >> 10)), bigEndian);
      Put16(out, static_cast<char16_t>(0xDC00 + (c & 0x3FF)), bigEndian);
    } else {
      Put16(out, static_cast<char16_t>(c), bigEndian);
    }
  }
  return out;
}

std::string ToUtf32(std::string_view utf8, bool bigEndian) {
  std::string out;
  out.reserve(utf8.size() * 4);
  for (char32_t c : Utf8::Decode(utf8))
    for (int byte = 0; byte < 4; ++byte) out += static_cast<char>(c >> (8 * (bigEndian ? 3 - byte : byte)));
  return out;
}

std::string ToISOLatin1(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  // The loop has no increment of its own; it relies on DecodeAt to advance i past each character
  // it reads.
  for (size_t i = 0; i < utf8.size();) {
    const char32_t c = Utf8::DecodeAt(utf8, i);
    out += c <= 0xFF ? static_cast<char>(c) : '?';
  }
  return out;
}

}  // namespace

bool CanConvertEncoding(std::string_view utf8, const TextEncoding& encoding) {
  // Every encoding other than Latin-1 is taken as able to hold any text.
  if (encoding != Encodings::ISOLatin1) return true;
  for (size_t i = 0; i < utf8.size();) {
    // U+FFFD is past Latin-1 too, whether typed or made of a malformed byte.
    if (Utf8::DecodeAt(utf8, i) > 0xFF) return false;
  }
  return true;
}

std::string FromISOLatin1(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  // Each byte value is itself the code point, so 0xE9 becomes U+00E9, encoded as two UTF-8 bytes.
  for (unsigned char byte : bytes) Utf8::AppendEncoded(out, byte);
  return out;
}

bool FromUTF16(std::string_view bytes, bool bigEndian, std::string& text) {
  // An odd byte count cannot be whole 16-bit units.
  if (bytes.size() % 2 != 0) return false;
  auto unitAt = [&](size_t i) {
    const auto first = static_cast<unsigned char>(bytes[i]), second = static_cast<unsigned char>(bytes[i + 1]);
    return char32_t(bigEndian ? (first << 8 | second) : (second << 8 | first));
  };
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (size_t i = 0; i < bytes.size(); i += 2) {
    char32_t unit = unitAt(i);
    // A low surrogate can only follow a high one, so one met first is rejected.
    if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      // A high surrogate needs one more full unit after it; i + 2 at or past the end leaves no
      // room for one.
      if (i + 2 >= bytes.size()) return false;
      const char32_t low = unitAt(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) return false;
      // Reverses the pairing: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra
      // i += 2 skips the low unit that was just consumed.
      unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    }
    Utf8::AppendEncoded(out, unit);
  }
  text = std::move(out);
  return true;
}

bool FromUTF32(std::string_view bytes, bool bigEndian, std::string& text) {
  if (bytes.size() % 4 != 0) return false;
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); i += 4) {
    char32_t c = 0;
    for (int byte = 0; byte < 4; ++byte)
      c |= char32_t(static_cast<unsigned char>(bytes[i + size_t(byte)])) << (8 * (bigEndian ? 3 - byte : byte));
    // Values past U+10FFFF and surrogate values are not characters, so they make the whole input
    // invalid.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    Utf8::AppendEncoded(out, c);
  }
  text = std::move(out);
  return true;
}

std::string ConvertEncoding(std::string_view utf8, const TextEncoding& encoding) {
  switch (encoding.Code()) {
    case TextEncoding::Form::UTF8: return std::string(utf8);
    // Plain UTF-16 means little-endian bytes after a byte-order mark.
    case TextEncoding::Form::UTF16: return ToUtf16(utf8, false, true);
    case TextEncoding::Form::UTF16LE: return ToUtf16(utf8, false, false);
    case TextEncoding::Form::UTF16BE: return ToUtf16(utf8, true, false);
    case TextEncoding::Form::UTF32LE: return ToUtf32(utf8, false);
    case TextEncoding::Form::UTF32BE: return ToUtf32(utf8, true);
    case TextEncoding::Form::ISOLatin1: return ToISOLatin1(utf8);
  }
  // Reached only for a Form value outside the listed cases; the text then goes out as UTF-8.
  return std::string(utf8);
}
