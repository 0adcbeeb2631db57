// The display text of field values: every digit of a 64-bit integer, the shortest round-trip text of
// a real (plain decimals unless the magnitude is very large or small), "NULL" for nil, and the same
// text under a locale with a decimal comma.
#include "data/VariantExtensions.h"

#include "framework/DatabaseRecord.h"
#include "framework/Date.h"
#include "framework/FolderItem.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "support/TempFolder.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <random>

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

// Reals with few decimals take a shorter way to their text than the general shortest-text rule:
// the texts are the same, for values near that way's limits as for any other.
TEST(VariantExtensionsTest, RealsShowAsTheShortestTextThatReadsBack) {
  std::mt19937_64 rng(11);
  std::vector<double> values = {0.1 + 0.2, 9.999999999999998, 0.30000000000000004, 1125899906842623.5,
                                1125899906842624.0, 112589990684262.38, 0.0001, 0.00010000000000000002,
                                999999999999999.9, 123456789.12345679, 0.5, 5e-324, 1e15};
  const double scales[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
  for (int i = 0; i < 200000; ++i) {
    // Few decimals at every magnitude, their neighbours, and any bits at all.
    const uint64_t digits = rng() >> (11 + rng() % 50);
    const double value = double(digits) / scales[rng() % 11];
    values.push_back(value);
    values.push_back(std::nextafter(value, 2 * value + 1));
    double bits;
    const uint64_t pattern = rng();
    std::memcpy(&bits, &pattern, sizeof bits);
    values.push_back(bits);
  }
  for (double value : values)
    for (double v : {value, -value}) {
      if (!std::isfinite(v)) continue;
      const double magnitude = std::fabs(v);
      const bool plain = magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e16);
      char text[400];
      const auto end = std::to_chars(text, text + sizeof text, v, plain ? std::chars_format::fixed
                                                                          : std::chars_format::scientific).ptr;
      ASSERT_EQ(DisplayValue(Variant(v)), std::string(text, end)) << std::hexfloat << v;
    }
}

// The reals a file holds, read as a grid's fill reads them, show as the shortest text that reads
// back: whole numbers stored as reals, the edges of the plain form and of the double's range.
TEST(VariantExtensionsTest, AFillShowsStoredRealsAsTheirShortestText) {
  const std::vector<std::pair<Variant, std::string>> cases = {
      {Variant(0.1), "0.1"},
      {Variant(1e-7), "1e-07"},
      {Variant(1e21), "1e+21"},
      {Variant(-0.0), "0"},  // the file keeps a whole real as an integer: the zero's sign is gone
      {Variant(int64_t(3)), "3"},  // an integer stored in a REAL column
      {Variant(int64_t(9007199254740993)), "9007199254740992"},
      {Variant(1125899906842624.0), "1125899906842624"},
      {Variant(1125899906842623.5), "1125899906842623.5"},
      {Variant(999999999999999.9), "999999999999999.9"},
      {Variant(9999999999999998.0), "9999999999999998"},
      {Variant(0.00009999), "9.999e-05"},
      {Variant(0.000123456789012345), "0.000123456789012345"},
      {Variant(12.34), "12.34"},
      {Variant(-98765.4321), "-98765.4321"},
      {Variant(1.7976931348623157e308), "1.7976931348623157e+308"},
      {Variant(-2.2250738585072014e-308), "-2.2250738585072014e-308"},
      {Variant(5e-324), "5e-324"},
  };
  TempFolder folder;
  auto db = std::make_shared<SQLiteDatabase>();
  db->DatabaseFile(FolderItem::Create(folder / "reals.sqlite"));
  ASSERT_TRUE(db->CreateDatabaseFile());
  db->SQLExecute("CREATE TABLE r (v REAL)");
  for (const auto& [value, text] : cases) {
    DatabaseRecord record;
    record.ColumnValue("v", value);
    db->InsertRecord("r", record);
    ASSERT_FALSE(db->Error()) << db->ErrorMessage();
  }
  auto rs = db->SQLSelect("SELECT v, typeof(v) FROM r ORDER BY rowid");
  ASSERT_TRUE(rs) << db->ErrorMessage();
  VariantExtensions::DisplayRow row(2, 1);
  for (const auto& [value, text] : cases) {
    ASSERT_FALSE(rs->EOF());
    row.Read(*rs);
    EXPECT_EQ(row.Texts()[1], "real") << text;
    EXPECT_EQ(row.Texts()[0], text);
    rs->MoveNext();
  }
}

// A record set's field shows as the same rule says, but a BLOB as a marked hexadecimal literal of
// every byte, or, once long, of its first bytes with its size; never its raw bytes.
TEST(VariantExtensionsTest, AFieldShowsABlobAsAMarkedLiteral) {
  TempFolder folder;
  auto db = std::make_shared<SQLiteDatabase>();
  db->DatabaseFile(FolderItem::Create(folder / "blobs.sqlite"));
  ASSERT_TRUE(db->CreateDatabaseFile());
  auto rs = db->SQLSelect("SELECT x'00FF10FE', x'', zeroblob(64), zeroblob(65), randomblob(104857600), "
                          "'x''00''', NULL, 5000000000, 0.1, CAST('caf\xc3\xa9' AS BLOB)");
  ASSERT_TRUE(rs && !rs->EOF()) << db->ErrorMessage();
  const std::string expected[] = {"x'00FF10FE'",
                                  "x''",
                                  "x'" + std::string(128, '0') + "'",
                                  "BLOB 65 bytes x'" + std::string(16, '0') + "\u2026'",
                                  "",  // random bytes: only the size is known
                                  "x'00'",  // a text that looks like one shows as it is
                                  "NULL",
                                  "5000000000",
                                  "0.1",
                                  "x'636166C3A9'"};
  std::string scratch;
  // A fill's row reader shows the same texts, from the field it is asked to.
  VariantExtensions::DisplayRow row(10, 3);
  row.Read(*rs);
  ASSERT_EQ(row.Shown(), 8);
  EXPECT_EQ(row.Value(1).storage, DatabaseField::Storage::Blob);
  EXPECT_EQ(row.Value(1).bytes, std::string_view("\x00\xFF\x10\xFE", 4));
  for (int i = 0; i < 10; ++i) {
    const DatabaseField field = rs->IdxField(i + 1);
    const std::string shown(VariantExtensions::DisplayText(field, scratch));
    EXPECT_EQ(VariantExtensions::DisplayValue(field), shown) << i;
    if (i >= 2) { EXPECT_EQ(row.Texts()[i - 2], shown) << i; }
    if (i == 4) {
      EXPECT_EQ(shown.substr(0, 23), "BLOB 104857600 bytes x'");
      EXPECT_EQ(shown.size(), 23 + 16 + 4u);  // eight bytes, the ellipsis and the quote
      continue;
    }
    EXPECT_EQ(shown, expected[i]) << i;
  }
  EXPECT_EQ(VariantExtensions::DisplayBlob(std::string("\x89PNG", 4)), "x'89504E47'");
}

// A typed text is a number exactly when the engine reads it as a number literal, and then the
// same number: the value written through a parameter reads back as the literal itself does.
TEST(VariantExtensionsTest, ATypedTextIsTheNumberTheEngineReadsItAs) {
  TempFolder folder;
  auto db = std::make_shared<SQLiteDatabase>();
  db->DatabaseFile(FolderItem::Create(folder / "literals.sqlite"));
  ASSERT_TRUE(db->CreateDatabaseFile());
  db->SQLExecute("CREATE TABLE t (v)");
  const char* numbers[] = {"12", "-1", "+7", "-0", "007", "2.5", ".5", "5.", "-2.50", "1e3", "1E-2", "2.5e+10",
                           "9223372036854775807", "-9223372036854775808", "9223372036854775808",
                           "123456789012345678901234567890", "0x10", "-0x10", "0XfF", "0xFFFFFFFFFFFFFFFF",
                           "0x000000000000000000001", "1.7976931348623157e308", "4.9e-324"};
  for (const char* text : numbers) {
    const auto number = VariantExtensions::NumberLiteral(text);
    EXPECT_TRUE(number) << text;
    if (!number) continue;
    DatabaseRecord record;
    record.ColumnValue("v", *number);
    db->InsertRecord("t", record);
    EXPECT_FALSE(db->Error()) << text << ": " << db->ErrorMessage();
    if (db->Error()) continue;
    auto written = db->SQLSelect("SELECT typeof(v) || ':' || quote(v) FROM t WHERE rowid = " +
                                 std::to_string(db->LastRowID()));
    auto literal = db->SQLSelect(std::string("SELECT typeof(") + text + ") || ':' || quote(" + text + ")");
    const bool read = written && literal && !written->EOF() && !literal->EOF();
    EXPECT_TRUE(read) << text << ": " << db->ErrorMessage();
    if (!read) continue;
    EXPECT_EQ(written->IdxField(1).StringValue(), literal->IdxField(1).StringValue()) << text;
  }
  for (const char* text : {"", " 6", "6 ", "1 000", "1,5", "1e", "e3", ".", "-", "+-1", "--1", "0x", "0x1G",
                           "0x10000000000000000", "1e999", "inf", "nan", "1_000", "12abc", "\xEF\xBB\xBF" "1"})
    EXPECT_FALSE(VariantExtensions::NumberLiteral(text)) << text;
}


// A typed text is written as a number only when it is that number's own text: what the grid shows
// of the number stored is the text typed, character for character. Any text the engine would also
// read as a number, but shows otherwise, stays the text typed.
TEST(VariantExtensionsTest, OnlyANumbersOwnTextIsAnExactNumber) {
  using VariantExtensions::ExactNumber;
  for (const char* text : {"6", "-2.5", "0.1", "0", "-7", "1e+20", "1e-05", "2.5e+300", "9223372036854775807",
                           "-9223372036854775808", "0.30000000000000004", "1000000"})
    EXPECT_TRUE(ExactNumber(text)) << text;
  for (const char* text : {"007", "0x1F", "0X1f", "12345678901234567890", "9223372036854775808", "+5", "-0", "5.",
                           ".5", "1.50", "1e3", "1E+20", "1e+020", "2.0", "0.10", " 6", "6 ", "six", ""})
    EXPECT_FALSE(ExactNumber(text)) << text;

  // Seeded random integers and reals, each shown as the grid shows it, stored in a column without
  // a type, read back as the grid's fill reads it: the same text, and the same number.
  TempFolder folder;
  auto db = std::make_shared<SQLiteDatabase>();
  db->DatabaseFile(FolderItem::Create(folder / "typed.sqlite"));
  ASSERT_TRUE(db->CreateDatabaseFile());
  db->SQLExecute("CREATE TABLE t (v)");
  std::mt19937_64 rng(49);
  std::vector<std::string> texts;
  for (int i = 0; i < 2000; ++i) {
    const int64_t whole = int64_t(rng() >> (rng() % 64));
    double real;
    const uint64_t bits = rng();
    std::memcpy(&real, &bits, sizeof real);
    const double scales[] = {1, 10, 100, 1000, 1e6};
    for (const Variant& v : {Variant(whole), Variant(int64_t(0 - uint64_t(whole))),
                             Variant(double(whole % 100000) / scales[rng() % 5]), Variant(real)}) {
      const bool isReal = v.Type() == Variant::TypeDouble;
      // A real's "-0" reads as the integer 0: the text stays a text.
      if (isReal && (!std::isfinite(v.DoubleValue()) || (v.DoubleValue() == 0 && std::signbit(v.DoubleValue()))))
        continue;
      const std::string text = DisplayValue(v);
      const auto number = ExactNumber(text);
      ASSERT_TRUE(number) << text;
      ASSERT_EQ(DisplayValue(*number), text);
      if (isReal)
        ASSERT_EQ(number->DoubleValue(), v.DoubleValue()) << text;
      else
        ASSERT_EQ(number->Int64Value(), v.Int64Value()) << text;
      DatabaseRecord record;
      record.ColumnValue("v", *number);
      db->InsertRecord("t", record);
      ASSERT_FALSE(db->Error()) << db->ErrorMessage();
      texts.push_back(text);
    }
  }
  auto rs = db->SQLSelect("SELECT v FROM t ORDER BY rowid");
  ASSERT_TRUE(rs) << db->ErrorMessage();
  VariantExtensions::DisplayRow row(1, 1);
  for (const std::string& text : texts) {
    ASSERT_FALSE(rs->EOF());
    row.Read(*rs);
    ASSERT_EQ(row.Texts()[0], text);
    rs->MoveNext();
  }
}

}  // namespace
