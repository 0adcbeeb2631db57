#include "data/VariantExtensions.h"

#include "framework/Numbers.h"
#include "framework/RecordSet.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace VariantExtensions {

namespace {

// A real with few decimals (a price, a measure: most reals a table holds) as the first n / 10^k,
// k = 0, 1, ..., 8, that reads back as the value: found without the general algorithm, and the same
// text, since up to 2^50 after scaling no other text of k decimals lies within the value's rounding
// interval. Null when the value needs more decimals or is too large; out has room for 24 chars.
char* WriteFewDecimals(double value, char* out) {
  static constexpr double kScale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  const double magnitude = std::fabs(value);
  for (int decimals = 0; decimals < 9; ++decimals) {
    const double scaled = magnitude * kScale[decimals];
    if (!(scaled < 0x1p50)) return nullptr;
    uint64_t digits = uint64_t(scaled + 0.5);  // exact: below 2^50 a half is added without rounding
    if (double(digits) / kScale[decimals] != magnitude) continue;
    int places = decimals;
    while (places > 0 && digits % 10 == 0) digits /= 10, --places;
    char text[20];
    const int length = int(std::to_chars(text, text + sizeof text, digits).ptr - text);
    if (std::signbit(value)) *out++ = '-';
    if (length <= places) {
      *out++ = '0';
      *out++ = '.';
      out = std::fill_n(out, places - length, '0');
      return std::copy(text, text + length, out);
    }
    out = std::copy(text, text + length - places, out);
    if (places == 0) return out;
    *out++ = '.';
    return std::copy(text + length - places, text + length, out);
  }
  return nullptr;
}

// Shortest text that reads back to the same value, in plain decimals from 1e-4 up to 1e16 (every
// whole double there keeps all its digits) and in exponent form beyond, where plain digits would
// only be long runs of zeros. The shortest form alone writes 1000000 as "1e+06". Out has room for
// kRealRoom chars; answers the end of the text.
constexpr size_t kRealRoom = 40;
template <typename Real>
char* WriteReal(Real value, char* out) {
  if (!std::isfinite(value)) {
    const std::string text = Numbers::DoubleText(double(value));
    return std::copy(text.begin(), text.begin() + std::min(text.size(), kRealRoom), out);
  }
  const Real magnitude = std::fabs(value);
  const bool plain = magnitude == 0 || (magnitude >= Real(1e-4) && magnitude < Real(1e16));
  if constexpr (std::is_same_v<Real, double>)
    if (plain)
      if (char* end = WriteFewDecimals(value, out)) return end;
  return std::to_chars(out, out + kRealRoom, value, plain ? std::chars_format::fixed : std::chars_format::scientific)
      .ptr;
}

template <typename Real>
std::string RealText(Real value) {
  char text[kRealRoom];
  return std::string(text, WriteReal(value, text));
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
    case DatabaseField::Storage::Text: return value.bytes;
    case DatabaseField::Storage::Blob: scratch = DisplayBlob(value.bytes); return scratch;
    default: {
      char text[kRealRoom];
      scratch.assign(text, WriteNumber(value, text));
      return scratch;
    }
  }
}

// Null, integer and real, into room for kRealRoom chars; answers the end of the text.
char* WriteNumber(const DatabaseField::Stored& value, char* out) {
  switch (value.storage) {
    case DatabaseField::Storage::Integer: return std::to_chars(out, out + kRealRoom, value.integer).ptr;
    case DatabaseField::Storage::Real: return WriteReal(value.real, out);
    default: return std::copy_n("NULL", 4, out);
  }
}

DisplayRow::DisplayRow(int fields, int firstShown)
    : mFirstShown(std::max(firstShown, 1)),
      mValues(size_t(std::max(fields, 0))),
      mTexts(size_t(std::max(fields - mFirstShown + 1, 0))),
      mRooms(mTexts.size()),
      mBlobs(mTexts.size()) {}

void DisplayRow::Read(const RecordSet& rs) {
  rs.StoredRow(1, int(mValues.size()), mValues.data());
  for (size_t i = 0; i < mTexts.size(); ++i) {
    const DatabaseField::Stored& value = mValues[size_t(mFirstShown - 1) + i];
    switch (value.storage) {
      case DatabaseField::Storage::Text: mTexts[i] = value.bytes; break;
      case DatabaseField::Storage::Blob:
        mBlobs[i] = DisplayBlob(value.bytes);
        mTexts[i] = mBlobs[i];
        break;
      default: mTexts[i] = std::string_view(mRooms[i].text, size_t(WriteNumber(value, mRooms[i].text) - mRooms[i].text));
    }
  }
}

std::optional<Variant> NumberLiteral(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    std::string_view digits = text.substr(2);
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    uint64_t bits = 0;
    if (digits.size() > 16 || std::from_chars(digits.data(), digits.data() + digits.size(), bits, 16).ptr !=
                                  digits.data() + digits.size())
      return std::nullopt;
    return Variant(int64_t(negative ? 0 - bits : bits));
  }
  // Digits, an optional point with more digits, an optional exponent: nothing else, no blanks.
  size_t at = 0, digits = 0;
  while (at < text.size() && isDigit(text[at])) ++at, ++digits;
  const bool whole = at == text.size();
  if (at < text.size() && text[at] == '.')
    for (++at; at < text.size() && isDigit(text[at]); ++at) ++digits;
  if (digits == 0) return std::nullopt;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const size_t exponent = at;
    while (at < text.size() && isDigit(text[at])) ++at;
    if (at == exponent) return std::nullopt;
  }
  if (at != text.size()) return std::nullopt;
  if (whole) {
    uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    constexpr uint64_t kLargest = uint64_t(INT64_MAX);
    if (error == std::errc() && end == text.data() + text.size() && magnitude <= kLargest + (negative ? 1 : 0))
      return Variant(negative ? int64_t(0 - magnitude) : int64_t(magnitude));
  }
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return Variant(negative ? -value : value);
}

std::optional<Variant> ExactNumber(std::string_view text) {
  auto number = NumberLiteral(text);
  if (!number || DisplayValue(*number) != text) return std::nullopt;
  return number;
}

std::string DisplayValue(const DatabaseField& field) {
  std::string scratch;
  return std::string(DisplayText(field, scratch));
}

}  // namespace VariantExtensions
