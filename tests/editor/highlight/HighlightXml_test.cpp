/*
 * Tests that syntax definitions are read from XML, refused when they are not valid definitions,
 * and written back out. kFull holds every element a definition may have, along with comments that
 * the reader must skip. The writer tests check the tab-indented text that toXml produces, that
 * reading it and writing it again gives the same text, and that a save which fails leaves no file
 * behind. Each test uses a fresh HighlightDefinition, and the file tests write only inside a
 * TempFolder of their own.
 */
#include "RunText.h"

#include "editor/highlight/HighlightDefinition.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// rootAttributes goes straight after the tag name, so it must begin with its own space, as in "
// version=\"1.3\"".
std::string Definition(const std::string& body, const std::string& rootAttributes = "") {
  return "<?xml version=\"1.0\"?>\n<highlightDefinition" + rootAttributes + ">" + body + "</highlightDefinition>";
}

// Comments appear in three places (among the root's children, in symbols and in contexts), two
// block start markers and two entryRegEx in one symbol test which value is kept, and colours are
// given both with and without a leading "#".
const char* kFull = R"(<?xml version="1.0" encoding="UTF-8"?>
<highlightDefinition version="1.2">
  <name>Test</name>
  <!-- a comment among the root's children -->
  <blockStartMarker indent="2">\bbegin\b</blockStartMarker>
  <blockStartMarker indent="5">\bcase\b</blockStartMarker>
  <blockEndMarker>\bend\b</blockEndMarker>
  <symbols>
    <!-- not a symbol kind -->
    <symbol type="table"><entryRegEx>ignored</entryRegEx><entryRegEx>(?&lt;=TABLE )\w+</entryRegEx></symbol>
  </symbols>
  <placeholders highlightColor="#0000FF" backgroundColor="CCCCCC" underline="true">&lt;#(\w+)#&gt;</placeholders>
  <contexts defaultColor="222222" caseSensitive="yes">
    <!-- not a context -->
    <highlightContext name="Comment" highlightColor="00AA00" italic="true">
      <startRegEx>/\*</startRegEx>
      <endRegEx>\*/</endRegEx>
    </highlightContext>
    <highlightContext name="Keywords" highlightColor="FF0000" bold="yes" underline="">
      <keywords><string>select</string><!-- skipped --><string>from</string></keywords>
      <regExes><string>[0-9]+</string></regExes>
    </highlightContext>
    <highlightContext name="Outer" highlightColor="#0A0B0C" backgroundColor="#FFFFCC" bold="true">
      <entryRegEx>\(.*?\)</entryRegEx>
      <highlightContext name="Inner"><regExes><string>x</string></regExes></highlightContext>
    </highlightContext>
  </contexts>
</highlightDefinition>
)";

}  // namespace

TEST(HighlightXml, ReadsEveryPartOfADefinition) {
  HighlightDefinition def;
  ASSERT_TRUE(def.loadFromXml(kFull));
  EXPECT_EQ(def.Name(), "Test");
  EXPECT_TRUE(def.CaseSensitive());
  EXPECT_EQ(def.DefaultColor(), Color::FromRGB(0x222222));
  EXPECT_EQ(def.isBlockStart("begin"), 2);
  EXPECT_EQ(def.isBlockStart("case"), 0);  // a second marker is kept but not consulted
  EXPECT_TRUE(def.isBlockEnd("end"));

  ASSERT_EQ(def.Symbols().size(), 1u);
  EXPECT_EQ(def.Symbols()[0]->Type(), "table");
  EXPECT_EQ(def.Symbols()[0]->EntryRegex(), "(?<=TABLE )\\w+");  // the last entryRegEx wins

  auto contexts = def.Contexts();
  ASSERT_EQ(contexts.size(), 4u);  // the placeholder context is listed, the comments are not
  // The placeholder context comes first in the list, so the three from the contexts element follow
  // it: [1] Comment, [2] Keywords, [3] Outer.
  auto placeholder = contexts[0];
  EXPECT_TRUE(placeholder->isPlaceholder);
  EXPECT_EQ(placeholder->Name(), "Placeholders");
  EXPECT_EQ(placeholder->EntryRegEx(), "<#(\\w+)#>");
  EXPECT_EQ(placeholder->HighlightColor(), Color::FromRGB(0x0000FF));  // read with its "#"
  EXPECT_EQ(placeholder->BackgroundColor(), Color::FromRGB(0xCCCCCC));
  EXPECT_TRUE(placeholder->Underline());

  auto keywords = contexts[2];
  EXPECT_EQ(keywords->HighlightColor(), Color::FromRGB(0xFF0000));
  EXPECT_FALSE(keywords->Bold());  // only "true" turns a style on
  EXPECT_FALSE(keywords->Underline());
  // The keywords are joined into one word-bounded alternation in file order, and the comment
  // between the two string elements adds nothing.
  EXPECT_EQ(keywords->contextRegEx(), "\\b(select|from)\\b");
  EXPECT_TRUE(contexts[1]->Italic());
  // The Comment context has no backgroundColor attribute.
  EXPECT_FALSE(contexts[1]->HasBackgroundColor());
  EXPECT_EQ(contexts[3]->Contexts()[0]->Name(), "Inner");
  EXPECT_EQ(contexts[3]->Contexts().back(), placeholder);  // attached after the whole element

  // The placeholder is recognised inside contexts read after it.
  HighlightDefinition::Segments runs;
  HighlightDefinition::Placeholders placeholders;
  // Outer's entryRegEx covers all of "(a <#x#>)", and the placeholder is found inside it. Its run
  // starts at offset 3 and spans the five characters "<#x#>", and its label is group 1, the "x" at
  // offset 5.
  def.highlight("(a <#x#>)", runs, placeholders, nullptr);
  ASSERT_EQ(placeholders.size(), 1u);
  EXPECT_EQ(RunText(*placeholders[0]), "3+5 k4 #0000FF u label 5+1");
}

TEST(HighlightXml, RefusesWhatIsNotADefinition) {
  // Each case carries its reason, which is streamed with the failure so the case that loaded can
  // be told apart.
  struct Case { const char* why; std::string text; } cases[] = {
      {"empty text", ""},
      {"not XML", "<highlightDefinition>"},
      {"another root", "<?xml version=\"1.0\"?><definition/>"},
      {"a comment before the root", "<!-- c --><highlightDefinition/>"},
      {"a newer version", Definition("<name>x</name>", " version=\"1.3\"")},
      {"a rejected context pattern",
       Definition("<contexts><highlightContext><entryRegEx>(x</entryRegEx></highlightContext></contexts>")},
      {"a rejected end pattern", Definition("<contexts><highlightContext><startRegEx>a</startRegEx>"
                                            "<endRegEx>+b</endRegEx></highlightContext></contexts>")},
      {"a rejected marker", Definition("<blockStartMarker>[</blockStartMarker>")},
      {"a rejected symbol", Definition("<symbols><symbol><entryRegEx>(?&lt;</entryRegEx></symbol></symbols>")},
      // An empty pattern would match everywhere: a zero-length placeholder at every position, every
      // line a block start or end, a symbol kind that hides the kinds after it.
      {"an empty placeholder pattern", Definition("<placeholders highlightColor=\"FF0000\"></placeholders>")},
      {"an empty block start marker", Definition("<blockStartMarker indent=\"1\"/><blockEndMarker>e</blockEndMarker>")},
      {"an empty block end marker",
       Definition("<blockStartMarker>b</blockStartMarker><blockEndMarker></blockEndMarker>")},
      {"an empty symbol pattern", Definition("<symbols><symbol type=\"t\"><entryRegEx/></symbol></symbols>")},
  };
  for (const auto& c : cases) {
    HighlightDefinition def;
    EXPECT_FALSE(def.loadFromXml(c.text)) << c.why;
  }
  // After the refused load Name is still empty, even though the name element in the text came
  // before the failure.
  HighlightDefinition unchanged;
  EXPECT_FALSE(unchanged.loadFromXml(Definition("<name>x</name>", " version=\"1.3\"")));
  EXPECT_EQ(unchanged.Name(), "");
}

TEST(HighlightXml, AcceptsVersionsUpToOnePointTwoAndEmptyElements) {
  // A missing version and one that is not a number both load, as does "1.20". Only "1.3" in the
  // table above is refused.
  for (const char* version : {" version=\"1.2\"", " version=\"1.20\"", "", " version=\"abc\""}) {
    HighlightDefinition def;
    EXPECT_TRUE(def.loadFromXml(Definition("<name>n</name>", version))) << version;
  }
  HighlightDefinition def;
  // Empty elements are accepted here: an empty name, an empty entryRegEx and an empty keyword. An
  // empty placeholder pattern, marker or symbol pattern was refused above.
  ASSERT_TRUE(def.loadFromXml(Definition("<name/><contexts><highlightContext name=\"e\"><entryRegEx></entryRegEx>"
                                         "<keywords><string/></keywords></highlightContext></contexts>")));
  EXPECT_EQ(def.Name(), "");
  EXPECT_EQ(def.Contexts()[0]->EntryRegEx(), "");
}

TEST(HighlightXml, ColoursOfMoreThanEightDigitsKeepTheirLowSixAndClampPastTheLargestInteger) {
  // As the preferences read a colour: past 2^63 the value clamps, so the low digits are all F.
  const struct {
    const char* text;
    uint32_t rgb;
  } cases[] = {
      {"#123456789", 0x456789},        {"123456789ABCD", 0x89ABCD},    {"#7FFFFFFFFFFFFFFF", 0xFFFFFF},
      {"#8000000000000000", 0xFFFFFF}, {"#FFFFFFFFFFFFFFFF", 0xFFFFFF}, {"#10000000000000000", 0x000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    HighlightDefinition def;
    const bool loaded = def.loadFromXml(Definition("<contexts defaultColor=\"" + std::string(c.text) +
                                                   "\"><highlightContext name=\"c\" highlightColor=\"" + c.text +
                                                   "\"/></contexts>"));
    EXPECT_TRUE(loaded);
    // On a failed load the context list may be empty, so it is not indexed.
    if (!loaded) continue;
    EXPECT_EQ(def.DefaultColor(), Color::FromRGB(c.rgb));
    EXPECT_EQ(def.Contexts()[0]->HighlightColor(), Color::FromRGB(c.rgb));
  }
}

TEST(HighlightXml, WritesIndentedXmlThatReadsBackTheSame) {
  HighlightDefinition def;
  ASSERT_TRUE(def.loadFromXml(kFull));
  const std::string xml = def.toXml();
  // Indentation is one tab per level: name at one, each context at two, and a context's own
  // elements at three.
  EXPECT_NE(xml.find("\n\t<name>Test</name>"), std::string::npos);
  EXPECT_NE(xml.find("\n\t\t<highlightContext name=\"Comment\" highlightColor=\"#00AA00\" italic=\"true\">"
                     "\n\t\t\t<startRegEx>/\\*</startRegEx>"),
            std::string::npos);
  EXPECT_NE(xml.find("highlightColor=\"#0A0B0C\" backgroundColor=\"#FFFFCC\""), std::string::npos);
  EXPECT_NE(xml.find("\n\t\t\t<keywords>\n\t\t\t\t<string>select</string>"), std::string::npos);
  EXPECT_NE(xml.find("\n\t</contexts>\n</highlightDefinition>"), std::string::npos);
  // The word checked here must not appear anywhere in the written text.
  EXPECT_EQ(xml.find("fieldwhitespace"), std::string::npos);

  HighlightDefinition again;
  ASSERT_TRUE(again.loadFromXml(xml));
  // Writing what was read back gives the same text again, so a second round trip changes nothing.
  EXPECT_EQ(again.toXml(), xml);
  EXPECT_EQ(again.Contexts().size(), def.Contexts().size());
  EXPECT_EQ(again.Contexts()[3]->HighlightColor(), Color::FromRGB(0x0A0B0C));  // leading zeros kept
  EXPECT_EQ(again.Contexts()[3]->BackgroundColor(), Color::FromRGB(0xFFFFCC));
  EXPECT_EQ(again.isBlockStart("begin"), 2);
  EXPECT_EQ(again.Symbols()[0]->EntryRegex(), def.Symbols()[0]->EntryRegex());

  // A definition without a name still round-trips.
  HighlightDefinition unnamed;
  HighlightDefinition unnamedAgain;
  EXPECT_TRUE(unnamedAgain.loadFromXml(unnamed.toXml()));
}

// A start marker without an end marker makes toXml throw XmlException. saveAsXml reports this as
// false and creates no file at the path.
TEST(HighlightXml, WriterNeedsAnEndMarkerForAStartMarker) {
  HighlightDefinition def;
  def.AddBlockStartMarker("begin", 1);
  EXPECT_THROW(def.toXml(), XmlException);
  TempFolder folder;
  const std::string path = folder / "no-end.xml";
  EXPECT_FALSE(def.saveAsXml(path));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(HighlightXml, SavesToAFileAndLoadsItBack) {
  // A folder of its own: another copy of this test running at the same time never shares it.
  TempFolder dir;
  // The path lies inside the test's own folder, which goes away with it.
  const std::string path = dir / "def.xmldata";
  HighlightDefinition def;
  ASSERT_TRUE(def.loadFromXml(kFull));
  ASSERT_TRUE(def.saveAsXml(path));
  HighlightDefinition again;
  EXPECT_TRUE(again.loadFromXmlFile(path));
  EXPECT_EQ(again.toXml(), def.toXml());
  // A file that does not exist and an empty path both give false rather than throwing.
  EXPECT_FALSE(again.loadFromXmlFile(dir / "missing.xmldata"));
  EXPECT_FALSE(again.loadFromXmlFile(""));
}
