/*
 * Tests the Format pattern language, Str and Val, and that number text stays in the C locale under
 * a decimal-comma locale. In a pattern, # is an optional digit, 0 a required one, comma groups
 * thousands, % scales by 100, + and - control the sign, e or E starts an exponent, backslash
 * escapes a character and other text is copied. Sections split by ';' serve positive, negative and
 * zero values. Rounding takes halves away from zero and never writes "-0".
 */
#include "framework/Currency.h"
#include "framework/Format.h"
#include "framework/Numbers.h"
#include "framework/Variant.h"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <locale>
#include <sstream>

TEST(Format, PatternsTheProgramUses) {
  // The cases are grouped by where the program uses each pattern.
  struct Case { double value; const char* pattern; const char* expected; } cases[] = {
      // integers in grids
      {42, "-#", "42"}, {-42, "-#", "-42"}, {0, "-#", "0"}, {2147483647, "-#", "2147483647"},
      // reals in grids (through Currency)
      {2.5, "##0.##########", "2.5"}, {2, "##0.##########", "2"}, {0.1, "##0.##########", "0.1"},
      {-0.0001, "##0.##########", "-0.0001"}, {1234567.5, "##0.##########", "1234567.5"},
      // property-list reals
      {2, "-#.0##############", "2.0"}, {1.25, "-#.0##############", "1.25"}, {-3.5, "-#.0##############", "-3.5"},
      {0.1, "-#.0##############", "0.1"}, {1.0 / 3, "-#.0##############", "0.333333333333333"},
      {1e20, "-#.0##############", "100000000000000000000.0"},
      // database size
      {1234567.891, "###,###,###,##0.00", "1,234,567.89"}, {0.5, "###,###,###,##0.00", "0.50"},
      {1024, "###,###,###,##0.00", "1,024.00"}, {999, "###,###,###,##0.00", "999.00"},
      // time stamps
      {1700000000.123456, "#.#####", "1700000000.12346"}, {1700000000, "#.#####", "1700000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.value, c.pattern), c.expected) << c.value << " " << c.pattern;
}

TEST(Format, PatternCharacters) {
  // For example, 2.5 with "#" rounds away from zero to 3, and -0.4 rounds to 0 with its sign
  // dropped. With "#;(#)" the second section formats negatives without their sign, so -5 becomes
  // (5).
  struct Case { double value; const char* pattern; const char* expected; } cases[] = {
      {2.5, "#", "3"}, {-2.5, "#", "-3"}, {0.125, "0.00", "0.13"}, {-0.4, "#", "0"},  // halves away from zero, no "-0"
      {7, "000", "007"}, {0.5, "#.##", "0.5"}, {12.5, ".00", "12.50"},
      {0.256, "0.0%", "25.6%"}, {5, "+#", "+5"}, {-5, "+#", "-5"}, {5, "-#", "5"},
      {12345, "0.00e+00", "1.23e+04"}, {0.00012, "0.0E0", "1.2E-4"}, {0, "0.0e+00", "0.0e+00"},
      {7, "\\#0", "#7"}, {3, "# items", "3 items"},
      {-5, "#;(#)", "(5)"}, {5, "#;(#)", "5"}, {0, "#;(#);\\z\\e\\r\\o", "zero"},
      {5551234567.0, "(###) ###\\-####", "(555) 123-4567"},
      {-1234.5, "#,##0.00", "-1,234.50"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.value, c.pattern), c.expected) << c.value << " " << c.pattern;
}

TEST(Format, StrWritesShortestTextAndCurrencyThroughItsDouble) {
  // Str writes the shortest text that reads back to the same value, with no trailing ".0".
  EXPECT_EQ(Str(0.1), "0.1");
  EXPECT_EQ(Str(2.0), "2");
  EXPECT_EQ(Str(1.5f), "1.5");
  EXPECT_EQ(Str(int64_t(-5000000000)), "-5000000000");
  EXPECT_EQ(Str(7), "7");
  // Currency goes through its double, kept to four decimals: 1.23456 becomes 1.2346.
  EXPECT_EQ(Str(Currency::FromDouble(1.23456)), "1.2346");
  EXPECT_EQ(Str(Currency::FromDouble(1.23456), "##0.##########"), "1.2346");
  EXPECT_EQ(Str(Currency::FromDouble(-12), "##0.##########"), "-12");
  // Val skips leading spaces and reads the number up to the first character that cannot continue
  // it.
  EXPECT_DOUBLE_EQ(Val(" 12.5abc"), 12.5);
}

namespace {
// Switches the process to a locale whose decimal separator is a comma, for C and C++ alike, and
// back afterwards. scripts/setup.sh generates de_DE.UTF-8; without it a comma facet still covers
// the C++ streams.
struct CommaNumpunct : std::numpunct<char> {
  // A comma for the decimal point, a dot between thousands, and groups of three digits.
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

class DecimalCommaLocale : public ::testing::Test {
protected:
  // Saves both locales, then tries each name until one installs with a comma decimal point.
  void SetUp() override {
    mOldC = std::setlocale(LC_ALL, nullptr);
    mOldCpp = std::locale();
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8", "es_ES.UTF-8", "it_IT.UTF-8"}) {
      if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',') {
        mCommaC = true;
        break;
      }
    }
    // A name that installed but uses a dot would otherwise stay in force, so the saved C locale is
    // put back.
    if (!mCommaC) std::setlocale(LC_ALL, mOldC.c_str());
    // The comma facet is installed for C++ streams whether or not a C locale was found.
    std::locale::global(std::locale(std::locale::classic(), new CommaNumpunct));
  }
  // Restores both locales so later tests run as before.
  void TearDown() override {
    std::setlocale(LC_ALL, mOldC.c_str());
    std::locale::global(mOldCpp);
  }
  // Tells the test whether the C library was switched as well as the C++ streams.
  bool mCommaC = false;

private:
  std::string mOldC;
  std::locale mOldCpp;
};
}  // namespace

TEST_F(DecimalCommaLocale, NumberTextStaysInTheCLocale) {
  // The locale really is in force, or the test proves nothing.
  std::ostringstream probe;
  // Proves the C++ locale switch took effect before the framework calls are checked.
  probe << 1.5;
  EXPECT_EQ(probe.str(), "1,5");
  if (mCommaC) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", 1.5);
    EXPECT_STREQ(buf, "1,5");
  } else {
    std::cerr << "note: no decimal-comma C locale installed; only the C++ locale is switched\n";
  }

  // Every framework call below must still write a dot decimal and comma grouping.
  EXPECT_EQ(Format(1234567.891, "###,###,###,##0.00"), "1,234,567.89");
  EXPECT_EQ(Format(2.5, "##0.##########"), "2.5");
  EXPECT_EQ(Str(0.1), "0.1");
  EXPECT_EQ(Str(Currency::FromDouble(-12.5), "##0.##########"), "-12.5");
  EXPECT_EQ(Numbers::DoubleText(1e-7), "1e-07");
  EXPECT_EQ(Variant(2.5).StringValue(), "2.5");
  EXPECT_EQ(Variant(2.5f).StringValue(), "2.5");
  EXPECT_EQ(Currency::FromDouble(3.25).ToText(), "3.25");
  EXPECT_DOUBLE_EQ(Val("1.5"), 1.5);
  // Val stops at the comma, so "1,5" reads as 1.0.
  EXPECT_DOUBLE_EQ(Val("1,5"), 1.0);
  EXPECT_DOUBLE_EQ(Variant("2.75").DoubleValue(), 2.75);
}
