/*
 * Checks the Base64 encoder and decoder. It round-trips short texts and raw bytes through standard
 * padded encoding, and checks line wrapping at a given width, where 0 means no wrapping. It also
 * checks that decoding skips line breaks, tabs and stray characters, and drops whatever follows
 * the padding.
 */
#include "framework/Base64.h"

#include <gtest/gtest.h>

TEST(Base64, EncodesWithPaddingAsStandardBase64) {
  // Each case is checked in both directions. Lengths 0 to 6 cover every remainder of a 3-byte
  // group: a remainder of 1 ends in "==" and a remainder of 2 ends in "=".
  struct Case { const char* bytes; const char* text; } cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeBase64(c.bytes), c.text);
    EXPECT_EQ(DecodeBase64(c.text), c.bytes);
  }
  // The explicit length of 4 keeps the leading NUL byte in the string instead of ending it there.
  const std::string binary("\0\x01\xFE\xFF", 4);
  EXPECT_EQ(EncodeBase64(binary), "AAH+/w==");
  EXPECT_EQ(DecodeBase64("AAH+/w=="), binary);
}

TEST(Base64, WrapsLinesWithCrLfBetweenThem) {
  std::string bytes(100, 'x');  // 136 characters of Base64
  std::string plain = EncodeBase64(bytes, 0);
  ASSERT_EQ(plain.size(), 136u);

  // 136 characters at width 45 make three full lines and one leftover character, with a CRLF
  // between lines and none at the end.
  std::string at45 = EncodeBase64(bytes, 45);
  EXPECT_EQ(at45, plain.substr(0, 45) + "\r\n" + plain.substr(45, 45) + "\r\n" + plain.substr(90, 45) + "\r\n" +
                      plain.substr(135));
  std::string at76 = EncodeBase64(bytes, 76);
  EXPECT_EQ(at76, plain.substr(0, 76) + "\r\n" + plain.substr(76));

  // A text that ends exactly at a line's end gets no line break after it.
  std::string exact = EncodeBase64(std::string(57, 'y'), 76);
  // 57 bytes are 19 groups of 3, which encode to exactly 4 × 19 = 76 characters: one full line
  // with no trailing CRLF.
  EXPECT_EQ(exact.size(), 76u);
  // 114 bytes encode to 152 characters: two full lines joined by a single CRLF.
  EXPECT_EQ(EncodeBase64(std::string(114, 'y'), 76).size(), 76u + 2 + 76u);
  EXPECT_EQ(EncodeBase64("short", 76).find('\r'), std::string::npos);
}

TEST(Base64, DecodingSkipsLineBreaksTabsAndStrayCharacters) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += char(i);
  // All 256 byte values wrapped at 45 characters, so the decoder has to drop every CRLF to recover
  // them.
  std::string wrapped = EncodeBase64(bytes, 45);
  EXPECT_EQ(DecodeBase64(wrapped), bytes);

  // As the property list lays the lines out: each on its own line, indented by tabs.
  std::string laidOut = "\n\t\t";
  // Each CRLF becomes a newline followed by two tabs; the carriage return is dropped and the
  // newline carries the indent.
  for (char c : wrapped) laidOut += c == '\r' ? std::string() : c == '\n' ? std::string("\n\t\t") : std::string(1, c);
  laidOut += "\n\t";
  EXPECT_EQ(DecodeBase64(laidOut), bytes);

  EXPECT_EQ(DecodeBase64("Zm9v YmFy"), "foobar");
  EXPECT_EQ(DecodeBase64("Zm9v!YmFy"), "foobar");
  // Decoding stops at the padding, so the text after "==" adds nothing.
  EXPECT_EQ(DecodeBase64("Zg==ignored"), "f");
}
