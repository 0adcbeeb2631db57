// The framework's Variant: one value of one kind, reported by a type code, with conversions to
// text, numbers and Boolean and the framework's equality. 32-bit and 64-bit integers stay distinct.
// Reference kinds (dates, dictionaries, collections, memory blocks, folder items, any Object) are
// held by shared_ptr, so a copied Variant shares the object.
#pragma once

#include "framework/Color.h"
#include "framework/Currency.h"
#include "framework/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

class Date;

class Variant {
public:
  enum TypeCode {
    TypeNil = 0,
    TypeInt32 = 2,
    TypeInteger = 2,
    TypeInt64 = 3,
    TypeSingle = 4,
    TypeDouble = 5,
    TypeCurrency = 6,
    TypeDate = 7,
    TypeString = 8,
    TypeObject = 9,
    TypeBoolean = 11,
    TypeColor = 16,
  };

  Variant() = default;
  Variant(std::nullptr_t) {}
  Variant(int32_t v) : mValue(v) {}
  Variant(int64_t v) : mValue(v) {}
  Variant(float v) : mValue(v) {}
  Variant(double v) : mValue(v) {}
  Variant(Currency v) : mValue(v) {}
  Variant(bool v) : mValue(v) {}
  Variant(Color v) : mValue(v) {}
  Variant(std::string v) : mValue(std::move(v)) {}
  Variant(std::string_view v) : mValue(std::string(v)) {}
  Variant(const char* v) : mValue(std::string(v ? v : "")) {}
  template <class T, class = std::enable_if_t<std::is_base_of_v<Object, T>>>
  Variant(std::shared_ptr<T> object) {
    if (object) mValue = std::static_pointer_cast<Object>(std::move(object));
  }

  // The framework's type code; every Object other than a Date reports TypeObject.
  int Type() const;
  bool IsNull() const { return std::holds_alternative<std::monostate>(mValue); }
  bool IsNumeric() const;  // integer, single, double or currency
  bool IsText() const { return std::holds_alternative<std::string>(mValue); }

  std::string StringValue() const;
  int32_t IntegerValue() const;  // Int32 conversion: integers wrap as the framework does, reals truncate
  int64_t Int64Value() const;
  double DoubleValue() const;
  float SingleValue() const { return static_cast<float>(DoubleValue()); }
  Currency CurrencyValue() const;
  bool BooleanValue() const;
  Color ColorValue() const;
  std::shared_ptr<Date> DateValue() const;
  std::shared_ptr<Object> ObjectValue() const;
  template <class T>
  std::shared_ptr<T> As() const {
    return std::dynamic_pointer_cast<T>(ObjectValue());
  }

  // The framework's comparison: numbers by value across kinds, texts ignoring case, dates by
  // moment, objects by identity; values of unrelated kinds are unequal (nil equals only nil).
  bool operator==(const Variant& other) const;
  bool operator!=(const Variant& other) const { return !(*this == other); }
  // Exact comparison: as == but texts compare byte for byte.
  bool EqualsExact(const Variant& other) const;

  // Raw access for code that switches on the kind.
  using Storage = std::variant<std::monostate, int32_t, int64_t, float, double, Currency, bool, Color,
                               std::string, std::shared_ptr<Object>>;
  const Storage& storage() const { return mValue; }

private:
  bool Equals(const Variant& other, bool exactText) const;
  Storage mValue;
};

// The framework's free conversions, under their framework names.
inline int VarType(const Variant& v) { return v.Type(); }
inline std::string VariantToString(const Variant& v) { return v.StringValue(); }
inline int32_t VariantToInt32(const Variant& v) { return v.IntegerValue(); }
inline Currency VariantToCurrency(const Variant& v) { return v.CurrencyValue(); }
