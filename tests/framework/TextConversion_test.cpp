// A UTF-8 text as the bytes of the encodings the program writes files in, and Latin-1, UTF-16 and
// UTF-32 bytes read as a text.
#include "framework/TextConversion.h"

#include "framework/Utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

TEST(TextConversion, WritesEachEncodingsBytes) {
  const std::string text = "aé😀";
  EXPECT_EQ(ConvertEncoding(text, Encodings::UTF8), text);
  EXPECT_EQ(ConvertEncoding(text, Encodings::UTF16LE), std::string("a\0\xE9\0\x3D\xD8\x00\xDE", 8));
  EXPECT_EQ(ConvertEncoding(text, Encodings::UTF16BE), std::string("\0a\0\xE9\xD8\x3D\xDE\x00", 8));
  EXPECT_EQ(ConvertEncoding("a", Encodings::UTF16), std::string("\xFF\xFE" "a\0", 4));
  EXPECT_EQ(ConvertEncoding("\xFF", Encodings::UTF16LE), std::string("\xFD\xFF", 2)) << "bad bytes: U+FFFD";
}

// Latin-1 is one byte a character: any bytes read as Latin-1 are written back the same, and a text
// with a character past U+00FF is one it cannot hold (ConvertEncoding then puts "?" in its place).
TEST(TextConversion, Latin1KeepsEveryByteAndSaysWhatItCannotHold) {
  // Every byte as the character of that number, its UTF-8 put together by hand.
  std::string everyByte, utf8;
  for (int b = 0; b < 256; ++b) {
    everyByte += char(b);
    if (b < 0x80) {
      utf8 += char(b);
    } else {
      utf8 += char(0xC0 | (b >> 6));
      utf8 += char(0x80 | (b & 0x3F));
    }
  }
  const std::string read = FromISOLatin1(everyByte);
  EXPECT_EQ(read, utf8);
  EXPECT_EQ(FromISOLatin1("caf\xE9"), "café");
  EXPECT_EQ(ConvertEncoding(utf8, Encodings::ISOLatin1), everyByte);
  EXPECT_TRUE(CanConvertEncoding(read, Encodings::ISOLatin1));
  EXPECT_EQ(ConvertEncoding(read, Encodings::ISOLatin1), everyByte);

  std::mt19937 random(49);
  for (int i = 0; i < 200; ++i) {
    std::string bytes(random() % 64, '\0');
    for (char& b : bytes) b = char(random());
    EXPECT_EQ(ConvertEncoding(FromISOLatin1(bytes), Encodings::ISOLatin1), bytes);
  }

  for (const char* text : {"€", "a😀", "\u0100", "\xFF", "\xC3"})  // past U+00FF, or bytes that are no UTF-8
    EXPECT_FALSE(CanConvertEncoding(text, Encodings::ISOLatin1)) << text;
  EXPECT_EQ(ConvertEncoding("a€b", Encodings::ISOLatin1), "a?b");
  for (const TextEncoding& utf : {Encodings::UTF8, Encodings::UTF16, Encodings::UTF16LE, Encodings::UTF16BE})
    EXPECT_TRUE(CanConvertEncoding("€😀", utf));
  EXPECT_EQ(Encodings::ISOLatin1.InternetName(), "ISO-8859-1");
}

namespace {

const char* const kNone = "untouched";

// A case of a UTF form of one width: its little-endian bytes (the big-endian ones are each unit's
// bytes reversed) and the text they are, or kNone for bytes that are no text of that form.
struct WidthCase {
  const char* name;
  std::string little;
  std::string text;
};

// Reads each case in either order with read, which must refuse bytes that are no whole text and
// leave the text untouched, and writes each text back in the encoding of that order.
void ReadEitherOrder(const std::vector<WidthCase>& cases, size_t width,
                     bool (*read)(std::string_view, bool, std::string&), TextEncoding little, TextEncoding big) {
  for (const WidthCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string reversed = c.little;
    for (size_t i = 0; i + width <= reversed.size(); i += width)
      std::reverse(reversed.begin() + long(i), reversed.begin() + long(i + width));
    for (const bool bigEndian : {false, true}) {
      const std::string& bytes = bigEndian ? reversed : c.little;
      std::string text = kNone;
      EXPECT_EQ(read(bytes, bigEndian, text), c.text != kNone) << "big-endian " << bigEndian;
      EXPECT_EQ(text, c.text) << "big-endian " << bigEndian;
      if (c.text != kNone) {
        EXPECT_EQ(ConvertEncoding(text, bigEndian ? big : little), bytes) << "written back";
      }
    }
  }
}

}  // namespace

// UTF-16 of either order read as a text; bytes that are no UTF-16 are refused, the text untouched.
TEST(TextConversion, UTF16IsReadInEitherOrderAndOnlyWhenWhole) {
  ReadEitherOrder(
      {
          {"empty", "", ""},
          {"ASCII", std::string("S\0E\0L\0", 6), "SEL"},
          {"a NUL", std::string("a\0\0\0b\0", 6), std::string("a\0b", 3)},
          {"Latin-1 and beyond", std::string("\xE9\0\xAC\x20", 4), "\xC3\xA9\xE2\x82\xAC"},
          {"a pair of surrogates", std::string("\x3D\xD8\x00\xDE", 4), "\xF0\x9F\x98\x80"},
          {"the last character of all", std::string("\xFF\xDB\xFF\xDF", 4), "\xF4\x8F\xBF\xBF"},
          {"a mark inside", std::string("\xFF\xFE", 2), "\xEF\xBB\xBF"},
          {"a high surrogate at the end", std::string("a\0\x3D\xD8", 4), kNone},
          {"a low surrogate alone", std::string("\x00\xDE" "a\0", 4), kNone},
          {"a high surrogate before a letter", std::string("\x3D\xD8" "a\0", 4), kNone},
          {"two high surrogates", std::string("\x3D\xD8\x3D\xD8\x00\xDE", 6), kNone},
          {"an odd count of bytes", std::string("a\0b", 3), kNone},
      },
      2, FromUTF16, Encodings::UTF16LE, Encodings::UTF16BE);
}

// UTF-32 of either order read as a text and written back; bytes that are no UTF-32 are refused,
// the text untouched.
TEST(TextConversion, UTF32IsReadInEitherOrderAndOnlyWhenWhole) {
  ReadEitherOrder(
      {
          {"empty", "", ""},
          {"ASCII", std::string("S\0\0\0E\0\0\0", 8), "SE"},
          {"a NUL", std::string("a\0\0\0\0\0\0\0", 8), std::string("a\0", 2)},
          {"Latin-1 and beyond", std::string("\xE9\0\0\0\xAC\x20\0\0", 8), "\xC3\xA9\xE2\x82\xAC"},
          {"past the first 65,536", std::string("\x00\xF6\x01\x00", 4), "\xF0\x9F\x98\x80"},
          {"the last character of all", std::string("\xFF\xFF\x10\x00", 4), "\xF4\x8F\xBF\xBF"},
          {"a mark inside", std::string("\xFF\xFE\0\0", 4), "\xEF\xBB\xBF"},
          {"past the last character", std::string("\x00\x00\x11\x00", 4), kNone},
          {"a surrogate", std::string("\x3D\xD8\0\0", 4), kNone},
          {"UTF-16 in disguise", std::string("a\0b\0", 4), kNone},
          {"a count not a multiple of four", std::string("a\0\0\0b\0", 6), kNone},
      },
      4, FromUTF32, Encodings::UTF32LE, Encodings::UTF32BE);
  EXPECT_EQ(ConvertEncoding("\xFF", Encodings::UTF32LE), std::string("\xFD\xFF\0\0", 4)) << "bad bytes: U+FFFD";
  EXPECT_TRUE(CanConvertEncoding("€😀", Encodings::UTF32BE));
  EXPECT_EQ(Encodings::UTF32LE.InternetName(), "UTF-32LE");
  EXPECT_EQ(Encodings::UTF32BE.InternetName(), "UTF-32BE");
}
