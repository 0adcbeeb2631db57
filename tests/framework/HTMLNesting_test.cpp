// How deep a page's markup nests, as the help window's view decides whether it can show a page,
// and the plain text it shows instead of one too deep.
#include <gtest/gtest.h>

#include "framework/HTMLNesting.h"

namespace {

QString Repeat(const QString& text, int times) { return text.repeated(times); }
// Builds depth copies of open, then inside, then depth copies of close, so Nested("<b>", "</b>",
// 2) gives "<b><b>x</b></b>" with depth open elements around the text.
QString Nested(const QString& open, const QString& close, int depth, const QString& inside = "x") {
  return Repeat(open, depth) + inside + Repeat(close, depth);
}

}  // namespace

// Each limit is tried at its value and one past it, so moving either edge by one fails a case; the
// cases after the comment hold many tags but never deep nesting, by HTML's rules for implied end
// tags, empty elements, comments, scripts and attribute values.
TEST(HTMLNestingTest, OnlyNestingPastTheLimitsIsTooDeep) {
  // Each list level opens two elements, <ul> and <li>, so elements / 2 + 1 levels open at least
  // elements + 1; with a limit of 10, six levels open twelve.
  const int elements = HTMLNesting::kElementLimit, tables = HTMLNesting::kTableLimit;
  struct Case {
    const char* name;
    QString html;
    bool tooDeep;
  } cases[] = {
      {"divs at the limit", Nested("<div>", "</div>", elements), false},
      {"divs past it", Nested("<div>", "</div>", elements + 1), true},
      {"divs never closed", Repeat("<div>", 100000), true},
      {"lists past the limit", Nested("<ul><li>", "</li></ul>", elements / 2 + 1), true},
      {"tables at their limit", Nested("<table><tr><td>", "</td></tr></table>", tables), false},
      {"tables past it", Nested("<table><tr><td>", "</td></tr></table>", tables + 1), true},
      {"tables never closed", Repeat("<table><tr><td>", 2000), true},
      {"unknown elements", Repeat("<x-y>", elements + 1), true},
      // What ordinary pages leave out or hold is no nesting.
      {"paragraphs left open", "<body>" + Repeat("<p>text ", 10000) + "<div>block</div></body>", false},
      {"items left open", "<ul>" + Repeat("<li>item", 10000) + "</ul>", false},
      {"cells and rows left open", "<table>" + Repeat("<tr><td>a<td>b<th>c", 10000) + "</table>", false},
      {"terms left open", "<dl>" + Repeat("<dt>term<dd>meaning", 10000) + "</dl>", false},
      {"empty elements", Repeat("<br><img src=a><hr><input><meta x=y><link>", 1000), false},
      {"self-closed elements", Repeat("<span/>", 1000), false},
      {"tags in comments, scripts and quotes",
       "<!--" + Repeat("<div>", 1000) + "--><script>" + Repeat("<div>", 1000) + "</script>" +
           Repeat("<a title=\"<div>\">x</a>", 1000),
       false},
      {"siblings", Repeat(Nested("<div>", "</div>", 200), 50), false},
      {"end tags that close inner elements", Repeat("<div><b><i>x</div>", 1000), false},
  };
  for (const Case& c : cases) EXPECT_EQ(HTMLNesting::TooDeep(c.html), c.tooDeep) << c.name;
}

// A reader sees neither head nor script: title and style vanish, entities are decoded while an
// unknown one stays as written, block elements and items end a line, cells join with a space,
// white space folds to one, and a lone < that starts no tag stays text. A nest 100000 deep, which
// TooDeep refuses, must still give its text.
TEST(HTMLNestingTest, PlainTextKeepsWhatAReaderSees) {
  struct Case {
    QString html;
    QString text;
  } cases[] = {
      {"<html><head><title>T</title><style>p{}</style></head><body><h1>Head</h1><p>One &amp; two"
       "<p>Three&nbsp;&lt;4&gt; &#65;&#x42; &unknown;</body></html>",
       "Head\nOne & two\nThree\u00a0<4> AB &unknown;"},
      {"<ul><li>a<li>b</ul><table><tr><td>c<td>d</table>", "a\nb\nc d"},
      {"<script>if (a < b) x();</script><p>  spread\n  over   lines  </p>", "spread over lines"},
      {Nested("<div>", "</div>", 100000, "deep"), "deep"},
      {"1 < 2 <3", "1 < 2 <3"},
  };
  // The message shows at most 80 characters, as the deep case is over a million.
  for (const Case& c : cases) EXPECT_EQ(HTMLNesting::PlainText(c.html), c.text) << c.html.left(80).toStdString();
}
