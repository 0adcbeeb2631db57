// VariantExtensions: the one rule by which every data grid shows a field value, which is also the
// text an edit of a cell starts from. Numbers are shown in full in the C locale, whatever the
// user's locale: integers with all their digits, reals as the shortest text that reads back the same
// (plain decimals for ordinary magnitudes, exponent form only for very large or small ones). A
// BLOB read from a record set shows as a marked hexadecimal literal, never as its raw bytes.
#pragma once

#include "framework/DatabaseField.h"
#include "framework/Variant.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace VariantExtensions {

// "NULL" for nil; integers as exact decimals; singles and doubles as their shortest round-trip text,
// plain from 1e-4 up to 1e16 ("1000000", "0.5", "-2"), else with an exponent ("1e+20", "1e-05");
// currency with its decimals; any other value as its own text.
std::string DisplayValue(const Variant& value);
// The same text without a copy where the value holds it already (text): a view of the value's own
// text, or of scratch filled with DisplayValue. Valid while both live unchanged. For big fills.
std::string_view DisplayText(const Variant& value, std::string& scratch);

// A BLOB as SQL writes one: x'00FF10FE' (every byte, upper-case hexadecimal) up to kBlobShownWhole
// bytes; a longer one shows its size, then its first bytes: BLOB 104857600 bytes x'89504E470D0A1A0A…'.
constexpr size_t kBlobShownWhole = 64;
std::string DisplayBlob(std::string_view bytes);
// A record set field's display text: as DisplayValue of its Value, but a BLOB as DisplayBlob.
std::string DisplayValue(const DatabaseField& field);
// The same without a copy where the field holds its text (valid until the record set moves on), or
// in scratch. For big fills: it neither makes a Variant nor copies a text.
std::string_view DisplayText(const DatabaseField& field, std::string& scratch);

}  // namespace VariantExtensions
