// VariantExtensions: the one rule by which every data grid shows a field value, which is also the
// text an edit of a cell starts from. Numbers are shown in full in the C locale, whatever the
// user's locale: integers with all their digits, reals as the shortest text that reads back the same.
#pragma once

#include "framework/Variant.h"

#include <string>

namespace VariantExtensions {

// "NULL" for nil; integers as exact decimals; singles and doubles as their shortest round-trip text;
// currency with its decimals; any other value as its own text.
std::string DisplayValue(const Variant& value);

}  // namespace VariantExtensions
