// The line-end forms of a text: the first line end's form, a text put into one form, and the line
// a byte of a text is on, where a CR LF pair is one line end and a CR before another CR or after an
// LF is one of its own.
#include "editor/model/LineEnds.h"

#include <gtest/gtest.h>

namespace {

TEST(LineEnds, TheFirstLineEndGivesTheForm) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "\n"},          {"SELECT 1", "\n"},        {"a\nb\r\n", "\n"},  {"a\r\nb\n", "\r\n"},
      {"a\rb\r\n", "\r"},  {"a\r", "\r"},             {"\r\n", "\r\n"},    {"a\n\r", "\n"},
  };
  for (const auto& [text, form] : cases) EXPECT_EQ(LineEnds::FirstOf(text), form) << text;
}

TEST(LineEnds, EveryLineEndTakesTheFormOnce) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"no line end", "no line end"},
      {"a\nb", "a|b"},
      {"a\r\nb", "a|b"},
      {"a\rb", "a|b"},
      {"\r\r\n\n\r", "||||"},  // CR, CR LF, LF, CR
      {"a\n\rb", "a||b"},      // LF then CR: two
      {"ends\r\n", "ends|"},
      {"é\r\n😀\r", "é|😀|"},
  };
  for (const char* form : {"\n", "\r\n", "\r"}) {
    for (const auto& [text, expected] : cases) {
      std::string wanted;
      for (const char* c = expected; *c; ++c) {
        if (*c == '|')
          wanted += form;
        else
          wanted += *c;
      }
      EXPECT_EQ(LineEnds::InForm(text, form), wanted) << text;
    }
  }
}

TEST(LineEnds, ALineIsOneMoreThanTheLineEndsBeforeIt) {
  const struct {
    const char* text;
    const char* at;  // the text from the place on
    int64_t line;
  } cases[] = {
      {"SELECT 1", "SELECT 1", 1},
      {"SELECT 1", "1", 1},
      {"a\nb", "b", 2},
      {"a\r\nb", "b", 2},
      {"a\rb", "b", 2},
      {"\r\r\n\n\rx", "x", 5},  // CR, CR LF, LF, CR
      {"a\n\rb", "b", 3},      // LF then CR: two
      {"a\r\nb", "\nb", 1},    // inside a CR LF pair: the line end is still the first line's
      {"é\r\n😀 東京\nz", "z", 3},
      {"a\n", "", 2},          // the end of a text that ends with a line end
  };
  for (const auto& c : cases) {
    const std::string text = c.text;
    const size_t offset = text.size() - std::string(c.at).size();
    EXPECT_EQ(LineEnds::LineAt(text, offset), c.line) << text << " at " << offset;
  }
  EXPECT_EQ(LineEnds::LineAt("a\nb", 99), 2);  // past the end: the last line
}

}  // namespace
