// TextConversion: a framework string (always UTF-8) as the bytes of another encoding, for files
// the program writes in a chosen encoding (the code editor's Save). Never fails: a malformed
// UTF-8 sequence becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

#include "framework/TextEncoding.h"

// UTF-8 unchanged; UTF-16 little-endian after a byte-order mark; UTF-16LE and UTF-16BE without one.
std::string ConvertEncoding(std::string_view utf8, const TextEncoding& encoding);
