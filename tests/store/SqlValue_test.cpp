// The store's SQL literals: exact integers, round-trip reals in the C locale, quoted texts.
#include "framework/Date.h"
#include "store/SqlValue.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>

namespace {

// One row: a value and the exact text SqlValue must give for it; what names the row in a failure.
struct LiteralCase {
  const char* what;
  Variant value;
  std::string literal;
};

// 9007199254740993 cannot be held exactly by a double, so its row passes only if integers are
// written from the integer itself. Nil and empty text both give two quotes, and each inner quote
// is doubled.
TEST(SqlValue, WritesEachKindAsItsLiteral) {
  const LiteralCase cases[] = {
      {"nil", Variant(), "''"},
      {"32-bit id keeps every digit", Variant(int32_t(1234567)), "1234567"},
      {"negative", Variant(int32_t(-42)), "-42"},
      {"64-bit beyond 2^53", Variant(int64_t(9007199254740993LL)), "9007199254740993"},
      {"64-bit minimum", Variant(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
      {"double", Variant(0.1), "0.1"},
      {"whole double", Variant(2.0), "2"},
      {"tiny double", Variant(1e-7), "1e-07"},
      {"single", Variant(0.1f), "0.1"},
      {"currency", Variant(Currency::FromUnits(125000)), "12.5"},
      {"text", Variant("Customers"), "'Customers'"},
      {"text with quotes", Variant("It's 'x'"), "'It''s ''x'''"},
      {"text that looks like a number", Variant("0.0e+5"), "'0.0e+5'"},
      {"empty text", Variant(""), "''"},
      {"true", Variant(true), "1"},
      {"false", Variant(false), "0"},
      {"date has no literal", Variant(std::make_shared<Date>(2020, 1, 2)), ""},
      {"colour has no literal", Variant(Color{1, 2, 3}), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Trevast::SqlValue(c.value), c.literal) << c.what;
}

TEST(SqlValue, RealsReadBackAsTheSameValue) {
  // Each text must parse back to the identical double: 1/3 needs seventeen significant digits, and
  // 5e-324 is the smallest subnormal.
  for (double d : {1.0 / 3.0, 123456789.123456789, -2.5e300, 5e-324}) {
    std::string text = Trevast::SqlValue(Variant(d));
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), d) << text;
  }
}

TEST(SqlValue, ValuesWithoutANumberTextStayValidSql) {
  // Infinity has no number text, so an overflowing literal stands for it; NaN falls back to NULL.
  EXPECT_EQ(Trevast::SqlValue(Variant(std::numeric_limits<double>::infinity())), "9e999");
  EXPECT_EQ(Trevast::SqlValue(Variant(-std::numeric_limits<double>::infinity())), "-9e999");
  EXPECT_EQ(Trevast::SqlValue(Variant(std::nan(""))), "NULL");
}

TEST(SqlValue, IgnoresTheUsersDecimalComma) {
  // Querying with nullptr returns a name that the next setlocale call may overwrite, hence the
  // copy.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = previous ? previous : "C";
  // Checks run even without a comma locale; the skip waits until the locale is restored, since
  // GTEST_SKIP leaves the test.
  bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  EXPECT_EQ(Trevast::SqlValue(Variant(1.5)), "1.5");
  EXPECT_EQ(Trevast::SqlValue(Variant(Currency::FromUnits(15000))), "1.5");
  std::setlocale(LC_NUMERIC, saved.c_str());
  if (!switched) GTEST_SKIP() << "no comma locale installed";
}

}  // namespace
