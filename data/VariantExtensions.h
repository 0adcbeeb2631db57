// VariantExtensions: the one rule by which every data grid shows a field value, which is also the
// text an edit of a cell starts from. Numbers are shown in full in the C locale, whatever the
// user's locale: integers with all their digits, reals as the shortest text that reads back the same.
#pragma once

#include "framework/Variant.h"

#include <string>
#include <string_view>

namespace VariantExtensions {

// "NULL" for nil; integers as exact decimals; singles and doubles as their shortest round-trip text;
// currency with its decimals; any other value as its own text.
std::string DisplayValue(const Variant& value);
// The same text without a copy where the value holds it already (text): a view of the value's own
// text, or of scratch filled with DisplayValue. Valid while both live unchanged. For big fills.
std::string_view DisplayText(const Variant& value, std::string& scratch);

}  // namespace VariantExtensions
