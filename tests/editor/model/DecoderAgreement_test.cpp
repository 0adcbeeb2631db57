// Every place that reads UTF-8 sees the same characters: the text functions, the regular
// expressions' counter, the editor's units and gap buffer, and the XML names. Each invalid byte is
// one U+FFFD; a well-formed sequence is one character.
#include "editor/model/GapBuffer.h"
#include "editor/model/TextUnits.h"
#include "framework/RegEx.h"
#include "framework/Strings.h"
#include "framework/XmlDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr char32_t R = 0xFFFD;

struct Case {
  const char* what;
  std::string bytes;
  std::u32string characters;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"surrogate", "\xED\xA0\x80", {R, R, R}},
      {"overlong NUL", "\xC0\x80", {R, R}},
      {"overlong slash", "\xE0\x80\xAF", {R, R, R}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
      {"five-byte form", "\xF8\x88\x80\x80\x80", {R, R, R, R, R}},
      {"cut at the end", "a\xE2\x82", {U'a', R, R}},
      {"cut before ASCII", "\xE2\x82" "b", {R, R, U'b'}},
      {"stray continuations", "\x80\xBF" "c", {R, R, U'c'}},
      {"bytes never used", "\xFE\xFF", {R, R}},
      {"lead before a lead", "\xC3\xC3\xA9", {R, 0xE9}},
      {"well-formed", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {0xE9, 0x20AC, 0x1F600}},
      {"a real U+FFFD", "x\xEF\xBF\xBD", {U'x', R}},
      {"highest code point", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
  };
  return cases;
}

// The byte offsets where the characters start, as the decoder walks forward, plus the end.
std::vector<size_t> Starts(const std::string& bytes) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < bytes.size();) {
    starts.push_back(i);
    Utf8::DecodeAt(bytes, i);
  }
  starts.push_back(bytes.size());
  return starts;
}

}  // namespace

TEST(DecoderAgreement, EveryCallerCountsAndDecodesInvalidBytesAlike) {
  for (const auto& c : Cases()) {
    SCOPED_TRACE(c.what);
    const int n = static_cast<int>(c.characters.size());
    EXPECT_EQ(Utf8::Decode(c.bytes), c.characters);
    EXPECT_EQ(Len(c.bytes), n);
    EXPECT_EQ(TextUnits::ToUnits(c.bytes), c.characters);
    EXPECT_EQ(TextUnits::CountChars(c.bytes), c.characters.size());

    GapBuffer buffer;
    buffer.setText("<" + c.bytes + ">");
    EXPECT_EQ(buffer.Length(), n + 2);
    for (int k = 0; k < n; ++k) EXPECT_EQ(buffer.UnitAt(k + 1), c.characters[size_t(k)]) << k;
    EXPECT_EQ(buffer.UnitAt(n + 1), U'>');

    // Forward and backward walks, the character-byte maps and the regex counter meet at the same
    // boundaries.
    const auto starts = Starts(c.bytes);
    EXPECT_EQ(starts.size(), size_t(n) + 1);
    if (starts.size() != size_t(n) + 1) continue;
    Utf8Counter counter(c.bytes);
    for (int k = n; k >= 0; --k) {
      const size_t at = starts[size_t(k)];
      EXPECT_EQ(Utf8::ByteOffset(c.bytes, k), at);
      EXPECT_EQ(Utf8::CharIndex(c.bytes, at), k);
      EXPECT_EQ(counter.CharsBefore(static_cast<int64_t>(at)), k);
      EXPECT_EQ(counter.ByteOfChar(k), static_cast<int64_t>(at));
      if (k > 0) { EXPECT_EQ(Utf8::PreviousStart(c.bytes, at), starts[size_t(k) - 1]) << k; }
      EXPECT_EQ(Mid(c.bytes, k + 1, 1), c.bytes.substr(at, k < n ? starts[size_t(k) + 1] - at : 0));
    }

    // A name holding a replaced byte is no XML name, though U+FFFD itself may stand in one.
    const bool wellFormed = c.characters.find(R) == std::u32string::npos || c.bytes == "x\xEF\xBF\xBD";
    EXPECT_EQ(Utf8::IsValid(c.bytes), wellFormed);
    if (!wellFormed) { EXPECT_FALSE(XmlDocument::IsValidName("x" + c.bytes)); }
  }
}

// A text is cut between two characters where the decoder says one ends: from any byte on, the next
// boundary is the next character's start; a part of a longer text cut inside a character ends
// before it (and only then: invalid bytes at the end are characters of their own).
TEST(DecoderAgreement, CutsFallWhereTheDecoderSeesCharactersEnd) {
  for (const auto& c : Cases()) {
    SCOPED_TRACE(c.what);
    const auto starts = Starts(c.bytes);
    for (size_t at = 0; at <= c.bytes.size() + 1; ++at) {
      const auto next = std::lower_bound(starts.begin(), starts.end(), std::min(at, c.bytes.size()));
      EXPECT_EQ(Utf8::BoundaryFrom(c.bytes, at), *next) << at;
    }
  }
  const std::string wellFormed = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80" "e\xCC\x81";
  const auto starts = Starts(wellFormed);
  for (size_t at = 0; at <= wellFormed.size(); ++at) {
    const auto last = std::upper_bound(starts.begin(), starts.end(), at) - 1;
    EXPECT_EQ(Utf8::WithoutCutEnd(wellFormed.substr(0, at)), *last) << at;
  }
  for (const char* end : {"\x80", "\xC3\xC3", "\xF8\x88", "\xFF"})
    EXPECT_EQ(Utf8::WithoutCutEnd(std::string("ab") + end), 2 + std::strlen(end) - (end[0] == '\xC3')) << end;
}

TEST(DecoderAgreement, RegexMatchesAroundInvalidBytesMapToTheSameCharacters) {
  // "b" sits after a surrogate's three bytes: character 4 to every caller.
  const std::string text = "a\xED\xA0\x80" "b";
  RegEx re;
  re.SearchPattern("b");
  auto match = re.Search(text);
  ASSERT_TRUE(match);
  EXPECT_EQ(re.CharsBefore(match->SubExpressionStartB(0)), 4);
  EXPECT_EQ(InStr(text, "b"), 5);
  GapBuffer buffer;
  buffer.setText(text);
  EXPECT_EQ(buffer.UnitAt(4), U'b');
}
