#include "data/VariantExtensions.h"

#include "framework/Numbers.h"

namespace VariantExtensions {

std::string DisplayValue(const Variant& value) {
  switch (VarType(value)) {
    case Variant::TypeNil: return "NULL";
    case Variant::TypeInt32:
    case Variant::TypeInt64: return Numbers::IntegerText(value.Int64Value());
    case Variant::TypeSingle: return Numbers::SingleText(value.SingleValue());
    case Variant::TypeDouble: return Numbers::DoubleText(value.DoubleValue());
    case Variant::TypeCurrency: return value.CurrencyValue().ToText();
    default: return VariantToString(value);
  }
}

std::string_view DisplayText(const Variant& value, std::string& scratch) {
  if (VarType(value) == Variant::TypeString) return std::get<std::string>(value.storage());
  scratch = DisplayValue(value);
  return scratch;
}

}  // namespace VariantExtensions
