// VariantExtensions: the one rule by which every data grid shows a field value, which is also the
// text an edit of a cell starts from. Numbers are shown in full in the C locale, whatever the
// user's locale: integers with all their digits, reals as the shortest text that reads back the same
// (plain decimals for ordinary magnitudes, exponent form only for very large or small ones).
#pragma once

#include "framework/Variant.h"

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

}  // namespace VariantExtensions
