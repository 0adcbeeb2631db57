// The line-end forms of a text: the first line end's form, and a text put into one form, where a
// CR LF pair is one line end and a CR before another CR or after an LF is one of its own.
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

}  // namespace
