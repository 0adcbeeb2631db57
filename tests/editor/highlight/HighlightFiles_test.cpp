// Syntax definition files as they may come from outside: nested past any sense, very large, or
// saved beside files of the user's. None of them may stop the program or touch another file.
#include "RunText.h"

#include "editor/highlight/HighlightDefinition.h"
#include "framework/Numbers.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

std::string Definition(const std::string& contexts) {
  return "<?xml version=\"1.0\"?>\n<highlightDefinition version=\"1.2\"><name>T</name>"
         "<contexts defaultColor=\"000000\" caseSensitive=\"yes\">" +
         contexts + "</contexts></highlightDefinition>";
}

std::string Hex(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%06X", value);
  return text;
}

}  // namespace

TEST(HighlightFiles, ADefinitionNestedTooDeepFailsToLoadInsteadOfEndingTheProgram) {
  TempFolder folder;
  std::string nested;
  for (int i = 0; i < 100000; ++i) nested += "<highlightContext name=\"c\">";
  for (int i = 0; i < 100000; ++i) nested += "</highlightContext>";
  TempFolder::Write(folder / "deep.xml", Definition(nested));
  HighlightDefinition def;
  EXPECT_FALSE(def.loadFromXmlFile(folder / "deep.xml"));

  // Nesting of a sensible depth still loads.
  std::string some;
  for (int i = 0; i < 50; ++i) some += "<highlightContext name=\"c\"><regExes><string>x</string></regExes>";
  for (int i = 0; i < 50; ++i) some += "</highlightContext>";
  EXPECT_TRUE(HighlightDefinition().loadFromXml(Definition(some)));
}

TEST(HighlightFiles, ThreeThousandContextsLoadAndEachMatchIsTracedToItsOwnContext) {
  // 1,500 contexts side by side (about as many as one alternation of the engine holds), each with
  // one inside it. Each pattern has a group of its own, so every context's wrapping group number
  // depends on the counts of all before it.
  std::string contexts;
  for (int k = 0; k < 1500; ++k) {
    const std::string n = std::to_string(k);
    contexts += "<highlightContext name=\"c" + n + "\" highlightColor=\"" + Hex(k + 1) + "\"><regExes><string>\\bw" +
                n + "(x)?\\b</string></regExes><highlightContext name=\"s" + n + "\"><regExes><string>(y)" + n +
                "</string></regExes></highlightContext></highlightContext>";
  }
  TempFolder folder;
  TempFolder::Write(folder / "big.xml", Definition(contexts));
  HighlightDefinition def;
  ASSERT_TRUE(def.loadFromXmlFile(folder / "big.xml"));
  size_t loaded = 0;
  for (const auto& context : def.Contexts()) loaded += 1 + context->Contexts().size();
  EXPECT_EQ(loaded, 3000u);

  HighlightDefinition::Segments runs;
  HighlightDefinition::Placeholders placeholders;
  def.highlight("w1499x w7 w1000", runs, placeholders, nullptr);
  std::vector<std::string> colours;
  for (const auto& run : runs)
    if (run->TextColor() != Color::FromRGB(0)) colours.push_back(ColorHex(run->TextColor()));
  EXPECT_EQ(colours, (std::vector<std::string>{"#0005DC", "#000008", "#0003E9"}));
}

TEST(HighlightFiles, SavingNeverTouchesAUsersFileNamedLikeATemporaryOne) {
  TempFolder folder;
  const std::string path = folder / "def.xmldata";
  TempFolder::Write(path + ".tmp", "the user's own notes");
  TempFolder::Write(path, "old definition");
  HighlightDefinition def;
  ASSERT_TRUE(def.loadFromXml(Definition("<highlightContext name=\"a\"><regExes><string>a</string></regExes>"
                                         "</highlightContext>")));
  ASSERT_TRUE(def.saveAsXml(path));
  EXPECT_EQ(TempFolder::Read(path + ".tmp"), "the user's own notes");
  EXPECT_EQ(TempFolder::Read(path), def.toXml());
  EXPECT_EQ(folder.EntryCount(), 2u);
}
