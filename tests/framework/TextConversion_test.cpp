// A UTF-8 text as the bytes of the encodings the program writes files in.
#include "framework/TextConversion.h"

#include <gtest/gtest.h>

TEST(TextConversion, WritesEachEncodingsBytes) {
  const std::string text = "aé😀";
  EXPECT_EQ(ConvertEncoding(text, Encodings::UTF8), text);
  EXPECT_EQ(ConvertEncoding(text, Encodings::UTF16LE), std::string("a\0\xE9\0\x3D\xD8\x00\xDE", 8));
  EXPECT_EQ(ConvertEncoding(text, Encodings::UTF16BE), std::string("\0a\0\xE9\xD8\x3D\xDE\x00", 8));
  EXPECT_EQ(ConvertEncoding("a", Encodings::UTF16), std::string("\xFF\xFE" "a\0", 4));
  EXPECT_EQ(ConvertEncoding("\xFF", Encodings::UTF16LE), std::string("\xFD\xFF", 2)) << "bad bytes: U+FFFD";
}
