/*
 * Implements Variant's type code, conversions and equality, mostly as one std::visit per method
 * with a lambda for each stored alternative. A stored object counts as a date when it
 * dynamic_casts to Date; any other object reads as empty text, zero or false. IntegerValue,
 * CurrencyValue and ColorValue build on Type, Int64Value or DoubleValue, and Equals picks its
 * comparison from the two type codes.
 */
#include "framework/Variant.h"

#include "framework/Date.h"
#include "framework/Numbers.h"
#include "framework/TextCompare.h"

#include <cmath>

namespace {
// Merges the lambdas into one visitor; the deduction guide below lets Overloaded{...} be written
// without template arguments.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;
}  // namespace

int Variant::Type() const {
  return std::visit(Overloaded{
                        [](std::monostate) { return int(TypeNil); },
                        [](int32_t) { return int(TypeInt32); },
                        [](int64_t) { return int(TypeInt64); },
                        [](float) { return int(TypeSingle); },
                        [](double) { return int(TypeDouble); },
                        [](Currency) { return int(TypeCurrency); },
                        [](bool) { return int(TypeBoolean); },
                        [](Color) { return int(TypeColor); },
                        [](const std::string&) { return int(TypeString); },
                        [](const std::shared_ptr<Object>& o) {
                          // The check happens at run time, because the storage holds a plain
                          // shared_ptr<Object> even for a Date.
                          return dynamic_cast<const Date*>(o.get()) ? int(TypeDate) : int(TypeObject);
                        },
                    },
                    mValue);
}

bool Variant::IsNumeric() const {
  switch (Type()) {
    case TypeInt32: case TypeInt64: case TypeSingle: case TypeDouble: case TypeCurrency: return true;
    default: return false;
  }
}

std::string Variant::StringValue() const {
  return std::visit(Overloaded{
                        [](std::monostate) { return std::string(); },
                        [](int32_t v) { return Numbers::IntegerText(v); },
                        [](int64_t v) { return Numbers::IntegerText(v); },
                        [](float v) { return Numbers::SingleText(v); },
                        [](double v) { return Numbers::DoubleText(v); },
                        [](Currency v) { return v.ToText(); },
                        [](bool v) { return std::string(v ? "True" : "False"); },
                        [](Color v) { return v.ToText(); },
                        [](const std::string& v) { return v; },
                        [](const std::shared_ptr<Object>& o) {
                          if (auto d = dynamic_cast<const Date*>(o.get())) return d->SQLDateTime();
                          return std::string();
                        },
                    },
                    mValue);
}

// Currency holds ten-thousandths, so Units / 10000 truncates toward zero: Units 123456 gives 12,
// and Units -15000 gives -1.
int64_t Variant::Int64Value() const {
  return std::visit(Overloaded{
                        [](std::monostate) { return int64_t(0); },
                        [](int32_t v) { return int64_t(v); },
                        [](int64_t v) { return v; },
                        [](float v) { return Numbers::RealToInt64(v); },
                        [](double v) { return Numbers::RealToInt64(v); },
                        [](Currency v) { return v.Units / 10000; },
                        [](bool v) { return int64_t(v ? 1 : 0); },
                        [](Color v) { return int64_t(v.ToRGB()); },
                        [](const std::string& v) { return Numbers::RealToInt64(Numbers::Val(v)); },
                        [](const std::shared_ptr<Object>& o) {
                          if (auto d = dynamic_cast<const Date*>(o.get()))
                            return Numbers::RealToInt64(d->TotalSeconds());
                          return int64_t(0);
                        },
                    },
                    mValue);
}

// Reals and text go straight to RealToInt32 instead of through the 64-bit value. Every other kind
// keeps the low 32 bits of Int64Value through uint32_t, so 4294967297 gives 1 and 2147483648 gives
// -2147483648.
int32_t Variant::IntegerValue() const {
  switch (Type()) {
    case TypeSingle: case TypeDouble: return Numbers::RealToInt32(DoubleValue());
    case TypeString: return Numbers::RealToInt32(Numbers::Val(std::get<std::string>(mValue)));
    default: return static_cast<int32_t>(static_cast<uint32_t>(Int64Value()));
  }
}

double Variant::DoubleValue() const {
  return std::visit(Overloaded{
                        [](std::monostate) { return 0.0; },
                        [](int32_t v) { return double(v); },
                        [](int64_t v) { return double(v); },
                        [](float v) { return double(v); },
                        [](double v) { return v; },
                        [](Currency v) { return v.ToDouble(); },
                        [](bool v) { return v ? 1.0 : 0.0; },
                        [](Color v) { return double(v.ToRGB()); },
                        [](const std::string& v) { return Numbers::Val(v); },
                        [](const std::shared_ptr<Object>& o) {
                          if (auto d = dynamic_cast<const Date*>(o.get())) return d->TotalSeconds();
                          return 0.0;
                        },
                    },
                    mValue);
}

// Integers are scaled exactly by 10000 (Int32 7 becomes Units 70000), which avoids the precision
// loss of a trip through double for large 64-bit values. Everything else, text included, goes
// through DoubleValue and Currency::FromDouble.
Currency Variant::CurrencyValue() const {
  if (auto c = std::get_if<Currency>(&mValue)) return *c;
  if (auto i = std::get_if<int64_t>(&mValue)) return Currency{*i * 10000};
  if (auto i = std::get_if<int32_t>(&mValue)) return Currency{int64_t(*i) * 10000};
  return Currency::FromDouble(DoubleValue());
}

// Colors and objects, dates included, are always false whatever they hold.
bool Variant::BooleanValue() const {
  return std::visit(Overloaded{
                        [](std::monostate) { return false; },
                        [](int32_t v) { return v != 0; },
                        [](int64_t v) { return v != 0; },
                        [](float v) { return v != 0; },
                        [](double v) { return v != 0; },
                        [](Currency v) { return v.Units != 0; },
                        [](bool v) { return v; },
                        [](Color) { return false; },
                        [](const std::string& v) {
                          // Text compares with "true" and "false" ignoring case, and empty text is
                          // false. Any other text is true when Numbers::Val reads it as nonzero.
                          if (TextEquals(v, "true")) return true;
                          if (TextEquals(v, "false") || v.empty()) return false;
                          return Numbers::Val(v) != 0;
                        },
                        [](const std::shared_ptr<Object>&) { return false; },
                    },
                    mValue);
}

// Any other kind is read as a 64-bit integer, and its low 32 bits go to Color::FromRGB.
Color Variant::ColorValue() const {
  if (auto c = std::get_if<Color>(&mValue)) return *c;
  return Color::FromRGB(static_cast<uint32_t>(Int64Value()));
}

// Returns the stored Date object itself, shared rather than copied, and gives nil for a stored
// object that is not a Date. Text is parsed into a new Date by SetSQLDateTime; text it rejects
// gives nil, as do all other kinds.
std::shared_ptr<Date> Variant::DateValue() const {
  if (auto o = std::get_if<std::shared_ptr<Object>>(&mValue)) return std::dynamic_pointer_cast<Date>(*o);
  if (auto s = std::get_if<std::string>(&mValue)) {
    auto d = std::make_shared<Date>();
    if (d->SetSQLDateTime(*s)) return d;
  }
  return nullptr;
}

std::shared_ptr<Object> Variant::ObjectValue() const {
  if (auto o = std::get_if<std::shared_ptr<Object>>(&mValue)) return *o;
  return nullptr;
}

// Numbers compare by the pair of kinds. Two integers compare as int64, so Int32 5 equals Int64 5
// exactly, even beyond double precision. Two currencies compare by Currency value. Any other
// numeric mix compares through double, so Single 0.1 differs from Double 0.1.
bool Variant::Equals(const Variant& other, bool exactText) const {
  int a = Type(), b = other.Type();
  // So Variant() == Variant(0) and Variant() == Variant("") are both false, although each side
  // converts to 0 or to empty text.
  if (a == TypeNil || b == TypeNil) return a == b;
  if (IsNumeric() && other.IsNumeric()) {
    bool aInt = a == TypeInt32 || a == TypeInt64, bInt = b == TypeInt32 || b == TypeInt64;
    if (aInt && bInt) return Int64Value() == other.Int64Value();
    if (a == TypeCurrency && b == TypeCurrency) return CurrencyValue() == other.CurrencyValue();
    return DoubleValue() == other.DoubleValue();
  }
  if (a == TypeString && b == TypeString) {
    const auto& x = std::get<std::string>(mValue);
    const auto& y = std::get<std::string>(other.mValue);
    return exactText ? x == y : TextEquals(x, y);
  }
  if (a == TypeBoolean && b == TypeBoolean) return BooleanValue() == other.BooleanValue();
  if (a == TypeColor && b == TypeColor) return ColorValue() == other.ColorValue();
  // Both type codes are TypeDate here, so each DateValue returns its Date object and neither
  // dereference meets nil.
  if (a == TypeDate && b == TypeDate) return DateValue()->TotalSeconds() == other.DateValue()->TotalSeconds();
  // Equal only when both hold the very same object; two distinct objects with equal contents
  // differ.
  if (a == TypeObject && b == TypeObject) return ObjectValue() == other.ObjectValue();
  return false;
}

bool Variant::operator==(const Variant& other) const { return Equals(other, false); }
bool Variant::EqualsExact(const Variant& other) const { return Equals(other, true); }
