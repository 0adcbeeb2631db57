// The display text of field values: every digit of a 64-bit integer, the shortest round-trip text of
// a real (plain decimals unless the magnitude is very large or small), "NULL" for nil, and the same
// text under a locale with a decimal comma.
#include "data/VariantExtensions.h"

#include "framework/Date.h"
#include "framework/FolderItem.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "support/TempFolder.h"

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
  for (int i = 0; i < 10; ++i) {
    const DatabaseField field = rs->IdxField(i + 1);
    const std::string shown(VariantExtensions::DisplayText(field, scratch));
    EXPECT_EQ(VariantExtensions::DisplayValue(field), shown) << i;
    if (i == 4) {
      EXPECT_EQ(shown.substr(0, 23), "BLOB 104857600 bytes x'");
      EXPECT_EQ(shown.size(), 23 + 16 + 4u);  // eight bytes, the ellipsis and the quote
      continue;
    }
    EXPECT_EQ(shown, expected[i]) << i;
  }
  EXPECT_EQ(VariantExtensions::DisplayBlob(std::string("\x89PNG", 4)), "x'89504E47'");
}

}  // namespace
