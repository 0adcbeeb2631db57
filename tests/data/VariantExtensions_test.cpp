// The display text of field values: every digit of a 64-bit integer, the shortest round-trip text of
// a real (plain decimals unless the magnitude is very large or small), "NULL" for nil, and the same
// text under a locale with a decimal comma.
#include "data/VariantExtensions.h"

#include "framework/Date.h"

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>

namespace {

using VariantExtensions::DisplayValue;

struct Case {
  Variant value;
  std::string text;
};

std::vector<Case> Cases() {
  return {
      {Variant(), "NULL"},
      {Variant("NULL"), "NULL"},
      {Variant(int32_t(0)), "0"},
      {Variant(int32_t(-7)), "-7"},
      {Variant(int64_t(5000000000)), "5000000000"},
      {Variant(int64_t(-9223372036854775807 - 1)), "-9223372036854775808"},
      {Variant(2.5), "2.5"},
      {Variant(0.1), "0.1"},
      {Variant(1.23456), "1.23456"},
      {Variant(0.1 + 0.2), "0.30000000000000004"},
      {Variant(2.0), "2"},
      {Variant(-1e-7), "-1e-07"},
      {Variant(1234567890123.0), "1234567890123"},
      // Plain decimals from 1e-4 up to (not including) 1e16; exponent form only beyond.
      {Variant(1000000.0), "1000000"},
      {Variant(-2e15), "-2000000000000000"},
      {Variant(9007199254740993.0), "9007199254740992"},
      {Variant(1e16), "1e+16"},
      {Variant(1.5e300), "1.5e+300"},
      {Variant(123456.789), "123456.789"},
      {Variant(0.0001), "0.0001"},
      {Variant(0.00012345), "0.00012345"},
      {Variant(0.00001), "1e-05"},
      {Variant(-0.0), "-0"},
      {Variant(2.5f), "2.5"},
      {Variant(1e6f), "1000000"},
      {Variant(0.1f), "0.1"},
      {Variant(Currency::FromUnits(125000)), "12.5"},
      {Variant(true), "True"},
      {Variant("Zoë"), "Zoë"},
      {Variant(std::make_shared<Date>(2024, 2, 29, 13, 5, 9)), "2024-02-29 13:05:09"},
  };
}

TEST(VariantExtensionsTest, DisplayValueShowsEveryValueInFull) {
  for (const Case& c : Cases()) EXPECT_EQ(DisplayValue(c.value), c.text) << c.text;
}

TEST(VariantExtensionsTest, DisplayValueIgnoresADecimalCommaLocale) {
  std::string saved = std::setlocale(LC_ALL, nullptr);
  QLocale savedQt;
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8"))
    GTEST_SKIP() << "no German locale installed";
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  for (const Case& c : Cases()) EXPECT_EQ(DisplayValue(c.value), c.text) << c.text;
  std::setlocale(LC_ALL, saved.c_str());
  QLocale::setDefault(savedQt);
}

}  // namespace
