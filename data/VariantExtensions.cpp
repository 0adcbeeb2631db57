#include "data/VariantExtensions.h"

#include "framework/Numbers.h"

#include <charconv>
#include <cmath>

namespace VariantExtensions {

namespace {

// Shortest text that reads back to the same value, in plain decimals from 1e-4 up to 1e16 (every
// whole double there keeps all its digits) and in exponent form beyond, where plain digits would
// only be long runs of zeros. The shortest form alone writes 1000000 as "1e+06".
template <typename Real>
std::string RealText(Real value) {
  if (!std::isfinite(value)) return Numbers::DoubleText(value);
  const Real magnitude = std::fabs(value);
  const bool plain = magnitude == 0 || (magnitude >= Real(1e-4) && magnitude < Real(1e16));
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, value,
                         plain ? std::chars_format::fixed : std::chars_format::scientific);
  return std::string(buf, r.ptr);
}

}  // namespace

std::string DisplayValue(const Variant& value) {
  switch (VarType(value)) {
    case Variant::TypeNil: return "NULL";
    case Variant::TypeInt32:
    case Variant::TypeInt64: return Numbers::IntegerText(value.Int64Value());
    case Variant::TypeSingle: return RealText(value.SingleValue());
    case Variant::TypeDouble: return RealText(value.DoubleValue());
    case Variant::TypeCurrency: return value.CurrencyValue().ToText();
    default: return VariantToString(value);
  }
}

std::string_view DisplayText(const Variant& value, std::string& scratch) {
  if (VarType(value) == Variant::TypeString) return std::get<std::string>(value.storage());
  scratch = DisplayValue(value);
  return scratch;
}

std::string DisplayBlob(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  constexpr size_t kShownOfLong = 8;
  const bool whole = bytes.size() <= kBlobShownWhole;
  const std::string_view shown = whole ? bytes : bytes.substr(0, kShownOfLong);
  // A long one says so first, where even a narrow column shows it.
  std::string text = whole ? "x'" : "BLOB " + Numbers::IntegerText(int64_t(bytes.size())) + " bytes x'";
  for (unsigned char byte : shown) {
    text += kHex[byte >> 4];
    text += kHex[byte & 15];
  }
  return text + (whole ? "'" : "\u2026'");
}

std::string_view DisplayText(const DatabaseField& field, std::string& scratch) {
  const DatabaseField::Stored value = field.StoredValue();
  switch (value.storage) {
    case DatabaseField::Storage::Null: return "NULL";
    case DatabaseField::Storage::Text: return value.bytes;
    case DatabaseField::Storage::Blob: scratch = DisplayBlob(value.bytes); return scratch;
    case DatabaseField::Storage::Integer: {
      char digits[24];
      scratch.assign(digits, std::to_chars(digits, digits + sizeof digits, value.integer).ptr);
      return scratch;
    }
    case DatabaseField::Storage::Real: scratch = RealText(value.real); return scratch;
  }
  return {};
}

std::string DisplayValue(const DatabaseField& field) {
  std::string scratch;
  return std::string(DisplayText(field, scratch));
}

}  // namespace VariantExtensions
