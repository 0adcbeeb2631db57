/*
 * Tests for the string helpers, which count positions and lengths in characters rather than bytes
 * and number positions from one. Searches, replacements and splits ignore case unless the function
 * name ends in Exact. A malformed UTF-8 byte counts as one character, so slicing and searching
 * never run past the text. Trimming removes Unicode white space only, and case mappings may change
 * a text's length.
 */
#include "framework/Strings.h"

#include <gtest/gtest.h>

TEST(Strings, InStrCountsCharactersFromOneAndIgnoresCase) {
  // The last rows mix two- and three-byte characters, so a byte count would give different
  // positions; an empty find returns the start itself (3 in "abc" gives 3, 5 gives 0), and a start
  // of 0 reads as 1.
  struct Case { int start; const char* source; const char* find; int expected; } cases[] = {
      {1, "data.backup.sqlite", ".", 5},
      {6, "data.backup.sqlite", ".", 12},
      {1, "Hello World", "WORLD", 7},
      {1, "abc", "x", 0},
      {1, "", "x", 0},
      {1, "abc", "", 1},
      {3, "abc", "", 3},
      {5, "abc", "", 0},
      {0, "abc", "a", 1},
      {1, "Ärger über Öl", "ÜBER", 7},   // positions count characters, not bytes
      {1, "Σίσυφος", "ΣΊΣ", 1},
      {2, "ééé", "É", 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(InStr(c.start, c.source, c.find), c.expected) << c.source << " / " << c.find << " from " << c.start;
  // The two-argument form searches from position 1.
  EXPECT_EQ(InStr("x.y", "."), 2);
  // The exact form skips "Hello" because its case differs, and finds the second word at 7.
  EXPECT_EQ(InStrExact(1, "Hello hello", "hello"), 7);
}

TEST(Strings, LengthsAndSlicesCountCodePoints) {
  // Each character has a different byte length, so a slice that counted bytes would cut a
  // character apart.
  const std::string text = "añ€😀z";  // 1, 2, 3, 4 and 1 bytes
  EXPECT_EQ(Len(text), 5);
  EXPECT_EQ(Len(""), 0);
  EXPECT_EQ(Left(text, 3), "añ€");
  EXPECT_EQ(Left(text, 0), "");
  EXPECT_EQ(Left(text, 99), text);
  EXPECT_EQ(Right(text, 2), "😀z");
  EXPECT_EQ(Right(text, 99), text);
  EXPECT_EQ(Mid(text, 3), "€😀z");
  EXPECT_EQ(Mid(text, 2, 2), "ñ€");
  EXPECT_EQ(Mid(text, 5, 10), "z");
  EXPECT_EQ(Mid(text, 9, 1), "");
  // A start of 0 still uses up one of the length: positions 0 and 1 give only "a".
  EXPECT_EQ(Mid(text, 0, 2), "a");
  EXPECT_EQ(Asc("€"), 0x20AC);
  EXPECT_EQ(Asc(""), 0);
  EXPECT_EQ(Chr(0x1F600), "😀");
  EXPECT_EQ(Chr(13), "\r");
}

TEST(Strings, EachMalformedByteIsOneCharacterAndNothingOverruns) {
  // A lone lead byte E2 followed by two stray continuation bytes.
  const std::string bad = std::string("a\xE2") + "b" + "\x80\x80" + "c";
  EXPECT_EQ(Len(bad), 6);  // "a", "\xE2", "b", "\x80", "\x80", "c"
  // Each malformed byte decodes to U+FFFD.
  EXPECT_EQ(Utf8::Decode(bad), (std::u32string{U'a', 0xFFFD, U'b', 0xFFFD, 0xFFFD, U'c'}));
  EXPECT_EQ(Right(bad, 1), "c");
  EXPECT_EQ(Right(bad, 3), "\x80\x80" "c");
  EXPECT_EQ(Mid(bad, 4, 1), "\x80");
  EXPECT_EQ(InStr(bad, "C"), 6);
  // Every character here is one byte, so character index 3 is byte 3, and byte 5 is character 5.
  EXPECT_EQ(Utf8::ByteOffset(bad, 3), 3u);
  EXPECT_EQ(Utf8::CharIndex(bad, 5), 5);
  // Only the space goes; the cut-off sequence E2 82 stays whole.
  EXPECT_EQ(RTrim("x\xE2\x82 "), "x\xE2\x82");
}

TEST(Strings, ReplaceIgnoresCaseUnlessExact) {
  EXPECT_EQ(ReplaceAll("O'Brien's", "'", "''"), "O''Brien''s");
  EXPECT_EQ(ReplaceAll("Select select SELECT", "select", "x"), "x x x");
  EXPECT_EQ(ReplaceAll("Öl und öl", "ÖL", "Wasser"), "Wasser und Wasser");
  // Matching goes left to right, and a replaced match is not searched again.
  EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");  // matches do not overlap
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
  EXPECT_EQ(Replace("a-b-c", "-", "+"), "a+b-c");
  EXPECT_EQ(ReplaceAllExact("Aa aA", "a", "_"), "A_ _A");
}

TEST(Strings, TrimRemovesUnicodeWhiteSpaceOnly) {
  EXPECT_EQ(Trim(" \t\r\n x y \n"), "x y");
  // Both the no-break space and the ideographic space count as white space.
  EXPECT_EQ(Trim("\xC2\xA0" "x" "\xE3\x80\x80"), "x");  // no-break space, ideographic space
  EXPECT_EQ(LTrim("  x  "), "x  ");
  EXPECT_EQ(RTrim("  x  "), "  x");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim("é"), "é");
}

TEST(Strings, CaseMappings) {
  EXPECT_EQ(Titlecase("the QUICK brown\tfox"), "The Quick Brown\tFox");
  // Only white space starts a new word; an underscore does not.
  EXPECT_EQ(Titlecase("invoice_items"), "Invoice_items");
  EXPECT_EQ(Titlecase("élan vital"), "Élan Vital");
  // "ß" becomes two letters, so the result is longer than the input.
  EXPECT_EQ(Uppercase("straße"), "STRASSE");
  EXPECT_EQ(Lowercase("ÀB"), "àb");
}

TEST(Strings, FieldsSplitAndJoin) {
  EXPECT_EQ(Split("a,b,,c", ","), (std::vector<std::string>{"a", "b", "", "c"}));
  EXPECT_EQ(Split("aXbxc", "x"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(Split("", ",").empty());
  // An empty delimiter splits the text into its characters.
  EXPECT_EQ(Split("a€", ""), (std::vector<std::string>{"a", "€"}));
  EXPECT_EQ(Join({"a", "b", "c"}, ", "), "a, b, c");
  EXPECT_EQ(CountFields("a\tb\tc", "\t"), 3);
  EXPECT_EQ(CountFields("", "\t"), 0);
  // A trailing delimiter adds an empty last field.
  EXPECT_EQ(CountFields("a,", ","), 2);
  // Fields count from 1, and an index out of range gives an empty string.
  EXPECT_EQ(NthField("a\tb\tc", "\t", 2), "b");
  EXPECT_EQ(NthField("a\tb\tc", "\t", 4), "");
  EXPECT_EQ(NthField("a\tb\tc", "\t", 0), "");
  EXPECT_EQ(EndOfLine, "\n");
}
