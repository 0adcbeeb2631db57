// A UTF-8 text as the bytes of the encodings the program writes files in, and Latin-1 bytes read
// as a text.
#include "framework/TextConversion.h"

#include "framework/Utf8.h"

#include <gtest/gtest.h>

#include <random>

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
  std::string everyByte;
  for (int b = 0; b < 256; ++b) everyByte += char(b);
  const std::string read = FromISOLatin1(everyByte);
  EXPECT_EQ(Utf8::CharCount(read), 256);
  EXPECT_TRUE(Utf8::IsValid(read));
  EXPECT_EQ(FromISOLatin1("caf\xE9"), "café");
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
