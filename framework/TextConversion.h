// TextConversion: a framework string (always UTF-8) as the bytes of another encoding, for files
// written in a chosen encoding (the code editor's Save, a Latin-1, UTF-16 or UTF-32 .sql file saved
// back), and Latin-1, UTF-16 or UTF-32 bytes as a framework string. Never fails: where no character
// may be lost, ask CanConvertEncoding.
#pragma once

#include <string>
#include <string_view>

#include "framework/TextEncoding.h"

// UTF-8 unchanged; UTF-16 little-endian after a byte-order mark; UTF-16LE, UTF-16BE, UTF-32LE and
// UTF-32BE without one (a malformed UTF-8 sequence becomes U+FFFD); Latin-1 one byte a character, a "?" standing for
// each character it has none for.
std::string ConvertEncoding(std::string_view utf8, const TextEncoding& encoding);
// Whether ConvertEncoding gives every character of the text its own bytes: always for the UTF
// forms; for Latin-1 only a text of well-formed characters up to U+00FF.
bool CanConvertEncoding(std::string_view utf8, const TextEncoding& encoding);
// Latin-1 bytes as a framework string: every byte one character, so nothing is lost.
std::string FromISOLatin1(std::string_view bytes);
// UTF-16 bytes without their byte-order mark as a framework string. False, the text untouched, for
// bytes that are no UTF-16: an odd count, or a surrogate without its other half.
bool FromUTF16(std::string_view bytes, bool bigEndian, std::string& text);
// UTF-32 bytes without their byte-order mark as a framework string. False, the text untouched, for
// bytes that are no UTF-32: a count not a multiple of four, a surrogate, or a number past U+10FFFF.
bool FromUTF32(std::string_view bytes, bool bigEndian, std::string& text);
