/*
 * Checks Variant's type codes, its conversions to text, numbers and Boolean, and its loose and
 * exact equality. It then checks Dictionary's keys, which keep their insertion order and ignore
 * case.
 */
#include "framework/Date.h"
#include "framework/Dictionary.h"
#include "framework/Exceptions.h"
#include "framework/Variant.h"

#include <gtest/gtest.h>

TEST(Variant, ReportsTheFrameworkTypeCodes) {
  struct Case { Variant value; int code; } cases[] = {
      {Variant(), 0},
      {Variant(int32_t(5)), 2},
      {Variant(int64_t(5)), 3},
      {Variant(1.5f), 4},
      {Variant(1.5), 5},
      {Variant(Currency::FromDouble(1.5)), 6},
      {Variant(std::make_shared<Date>(2020, 1, 2)), 7},
      {Variant("x"), 8},
      {Variant(true), 11},
      {Variant(RGB(1, 2, 3)), 16},
      {Variant(Dictionary::Create()), 9},
  };
  // Streaming the value's text makes a failure name the case that broke.
  for (const auto& c : cases) EXPECT_EQ(c.value.Type(), c.code) << c.value.StringValue();
}

TEST(Variant, ConvertsToTextInTheCLocale) {
  // A value beyond 32 bits keeps all its digits, and doubles print in their shortest form with no
  // trailing ".0".
  EXPECT_EQ(Variant(int64_t(5000000000)).StringValue(), "5000000000");
  EXPECT_EQ(Variant(0.1).StringValue(), "0.1");
  EXPECT_EQ(Variant(2.0).StringValue(), "2");
  EXPECT_EQ(Variant(true).StringValue(), "True");
  EXPECT_EQ(Variant(Currency::FromDouble(-12.5)).StringValue(), "-12.5");
  EXPECT_EQ(Variant().StringValue(), "");
}

TEST(Variant, ConvertsToNumbersAndBoolean) {
  // Text converts from its leading digits, and doubles become integers by truncation toward zero,
  // so -3.9 gives -3, not -4.
  EXPECT_EQ(Variant("42abc").IntegerValue(), 42);
  EXPECT_EQ(Variant(3.9).IntegerValue(), 3);
  EXPECT_EQ(Variant(-3.9).Int64Value(), -3);
  EXPECT_EQ(Variant(int64_t(5000000000)).Int64Value(), 5000000000);
  EXPECT_DOUBLE_EQ(Variant("2.5e1").DoubleValue(), 25.0);
  EXPECT_TRUE(Variant("TRUE").BooleanValue());
  EXPECT_FALSE(Variant("false").BooleanValue());
  EXPECT_TRUE(Variant(int32_t(2)).BooleanValue());
  EXPECT_FALSE(Variant().BooleanValue());
}

TEST(Variant, EqualityFollowsTheFramework) {
  // Numbers compare by value across widths and between integer and double. Text ignores case
  // unless EqualsExact is used. The text "1" differs from the integer 1, and dictionaries are
  // equal only when they are the same object.
  EXPECT_EQ(Variant(int32_t(1)), Variant(int64_t(1)));
  EXPECT_EQ(Variant(int32_t(1)), Variant(1.0));
  EXPECT_EQ(Variant("Abc"), Variant("aBC"));
  EXPECT_FALSE(Variant("Abc").EqualsExact(Variant("aBC")));
  EXPECT_NE(Variant(), Variant(""));
  EXPECT_NE(Variant("1"), Variant(int32_t(1)));
  auto d = Dictionary::Create();
  EXPECT_EQ(Variant(d), Variant(d));
  EXPECT_NE(Variant(d), Variant(Dictionary::Create()));
}

TEST(Dictionary, KeepsInsertionOrderAndIgnoresKeyCase) {
  Dictionary d;
  d.Value("Zeta", 1);
  d.Value("alpha", 2);
  d.Value("ALPHA", 3);  // same key: replaced in place
  d.Value(int32_t(7), "seven");
  ASSERT_EQ(d.Count(), 3);
  EXPECT_EQ(d.Key(0).StringValue(), "Zeta");
  EXPECT_EQ(d.Key(1).StringValue(), "alpha");
  EXPECT_EQ(d.Value("Alpha").IntegerValue(), 3);
  // Numeric keys match by value across widths, but the text "7" is a different key.
  EXPECT_TRUE(d.HasKey(int64_t(7)));
  EXPECT_FALSE(d.HasKey("7"));
  EXPECT_EQ(d.Lookup("missing", "dflt").StringValue(), "dflt");
  // Removal ignores case too, and the later entries each move down one place.
  d.Remove("zeta");
  EXPECT_EQ(d.Key(0).StringValue(), "alpha");
  EXPECT_EQ(d.ValueAt(1).StringValue(), "seven");
  EXPECT_THROW(d.Value("zeta"), KeyNotFoundException);
  EXPECT_THROW(d.Key(5), OutOfBoundsException);
}
