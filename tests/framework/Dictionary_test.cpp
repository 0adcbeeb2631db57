/*
 * Checks that Dictionary matches keys the way the framework compares Variants. Text matches by
 * case folding, with no expansion of ß to SS. Numbers match by value across int, float, double and
 * Currency, but text never matches a number, a boolean never matches 1, and nil never matches
 * empty text. Dates match by value. Keys keep their insertion order through replacement and
 * removal, and bad keys or indexes throw.
 */
#include "framework/Date.h"
#include "framework/Dictionary.h"
#include "framework/Exceptions.h"

#include <gtest/gtest.h>

TEST(Dictionary, KeysCompareAsTheFrameworkCompares) {
  // Each case stores "v" under stored and probes with probe; same says whether the two must be
  // found as one key.
  struct Case { Variant stored, probe; bool same; } cases[] = {
      {Variant("Straße"), Variant("STRASSE"), false},  // case folding, not expansion
      {Variant("Ärger"), Variant("äRGER"), true},
      {Variant("Σίσυφος"), Variant("ΣΊΣΥΦΟΣ"), true},
      {Variant(int32_t(1)), Variant(int64_t(1)), true},
      {Variant(int32_t(1)), Variant(1.0), true},
      {Variant(2.5f), Variant(2.5), true},
      {Variant(Currency::FromDouble(2)), Variant(int32_t(2)), true},
      {Variant(int32_t(1)), Variant("1"), false},
      {Variant(true), Variant(int32_t(1)), false},
      {Variant(), Variant(""), false},
      {Variant(std::make_shared<Date>(2020, 1, 2)), Variant(std::make_shared<Date>(2020, 1, 2)), true},
  };
  for (const auto& c : cases) {
    Dictionary d;
    d.Value(c.stored, "v");
    // StringValue of both keys names the failing case in the message.
    EXPECT_EQ(d.HasKey(c.probe), c.same) << c.stored.StringValue() << " / " << c.probe.StringValue();
    EXPECT_EQ(d.Lookup(c.probe, "none").StringValue(), c.same ? "v" : "none");
  }
}

TEST(Dictionary, OrderSurvivesReplaceAndRemove) {
  Dictionary d;
  for (const char* k : {"c", "a", "b", "d"}) d.Value(k, k);
  // "A" matches the stored "a", so only the value is replaced; the key keeps its first spelling
  // and its place.
  d.Value("A", "replaced");
  // Removing "b" closes the gap, and the new "e" is appended after "d".
  d.Remove("b");
  d.Value("e", "e");
  std::vector<std::string> keys, values;
  for (const auto& k : d.Keys()) keys.push_back(k.StringValue());
  for (const auto& v : d.Values()) values.push_back(v.StringValue());
  EXPECT_EQ(keys, (std::vector<std::string>{"c", "a", "d", "e"}));  // the first spelling of a key stays
  EXPECT_EQ(values, (std::vector<std::string>{"c", "replaced", "d", "e"}));
  // Key(i) and ValueAt(i) walk the same order, from 0 to Count() - 1.
  for (int i = 0; i < d.Count(); ++i) EXPECT_EQ(d.Value(d.Key(i)), d.ValueAt(i));
  // Removing an absent key throws instead of doing nothing, and a negative index throws too.
  EXPECT_THROW(d.Remove("b"), KeyNotFoundException);
  EXPECT_THROW(d.ValueAt(-1), OutOfBoundsException);
  d.Clear();
  EXPECT_EQ(d.Count(), 0);
  EXPECT_FALSE(d.HasKey("c"));
}
