// StringExtensions: the text rules by which the program builds SQL (identifiers, literals) and a few
// small text helpers. Used by the schema readers and writers, the pages and the dialogs.
// A name or value from outside must never change what a built statement does.
#pragma once

#include "framework/TextEncoding.h"

#include <string>
#include <string_view>

namespace StringExtensions {

// True when find occurs in text (InStr, ignoring case).
bool Contains(std::string_view text, std::string_view find);
// Number of characters.
int Length(std::string_view text);
// The text as an SQL literal: between single quotes, inner single quotes doubled.
std::string Quote(std::string_view text);
// The part before the first "." ("data.backup.sqlite" gives "data"); the whole text without ".".
std::string RemoveExtensionFromFilename(std::string_view text);
// Single quotes doubled, no quotes around (for a value the caller puts between quotes itself).
std::string SQLify(std::string_view text);
// An identifier as one SQL token: "[name]" when the name holds no "]", otherwise between double
// quotes with inner double quotes doubled.
std::string SQLNameWrap(std::string_view text);
// A name of that schema ("main", "temp", an attached database's) as SQL: both parts wrapped as by
// SQLNameWrap, joined by "."; without a schema, the name alone, which the engine looks for in TEMP
// first.
std::string SQLNameWrap(std::string_view schema, std::string_view text);
// Text in the framework is UTF-8 whatever file it came from; the encoding only says where it came
// from, so the text is returned as it is (never decoded a second time).
std::string UTF8(std::string_view text, const TextEncoding& encoding);

}  // namespace StringExtensions
