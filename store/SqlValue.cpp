/*
 * Turns a Variant into the SQL text a record pastes into its statement. SqlValue picks the literal
 * by the value's type. Both real kinds reach RealLiteral when the value has no finite text, so
 * infinity and NaN never reach the number formatter.
 */
#include "store/SqlValue.h"

#include "data/StringExtensions.h"
#include "framework/Numbers.h"

#include <cmath>

namespace Trevast {

namespace {
std::string RealLiteral(double value) {
  // SQLite has no words for these: an overflowing literal reads as infinity, NaN is stored as NULL.
  if (std::isnan(value)) return "NULL";
  if (std::isinf(value)) return value < 0 ? "-9e999" : "9e999";
  return Numbers::DoubleText(value);
}
}  // namespace

std::string SqlText(const std::string& text) { return StringExtensions::Quote(text); }

std::string SqlName(const std::string& name) { return StringExtensions::SQLNameWrap(name); }

std::string SqlValue(const Variant& value) {
  switch (value.Type()) {
    case Variant::TypeNil: return "''";
    case Variant::TypeInt32:
    // Both integer widths are read as 64-bit, so an Int32 of -5 gives "-5".
    case Variant::TypeInt64: return Numbers::IntegerText(value.Int64Value());
    case Variant::TypeSingle: {
      float single = value.SingleValue();
      // Only a non-finite single is widened to double and passed on; a finite one keeps its
      // single-precision text.
      return std::isfinite(single) ? Numbers::SingleText(single) : RealLiteral(single);
    }
    case Variant::TypeDouble: return RealLiteral(value.DoubleValue());
    case Variant::TypeCurrency: return value.CurrencyValue().ToText();
    case Variant::TypeString: return SqlText(value.StringValue());
    case Variant::TypeBoolean: return value.BooleanValue() ? "1" : "0";
    default: return "";
  }
}

}  // namespace Trevast
