/*
 * Exercises XMLDictionary's writer, reader and file helpers on in-memory dictionaries.
 * ExportXMLString writes a dictionary either as a property list or as an xmldict, and the writer
 * tests compare its text exactly, tabs and line breaks included. Round-trip tests export each
 * value kind and read it back with LoadXML in both forms. The reader tests cover which roots and
 * versions are accepted, how keys pair with values, how deep nesting may go, and that loading
 * merges into the target instead of emptying it. SaveXML and the file form of LoadXML are checked
 * against a real temporary folder.
 */
#include "prefs/XMLDictionary.h"

#include "framework/Collection.h"
#include "framework/Date.h"
#include "framework/Dictionary.h"
#include "framework/FolderItem.h"
#include "framework/MemoryBlock.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace XMLDictionary;
namespace fs = std::filesystem;

namespace {

// Opens every export in both forms.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const std::string kPlistDoctype =
    "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

std::shared_ptr<Dictionary> Dict() { return Dictionary::Create(); }

// Reads the export into a fresh dictionary, so only what the text carries comes back, and fails
// the test if the text is refused.
std::shared_ptr<Dictionary> RoundTrip(const std::shared_ptr<Dictionary>& dict, bool plistForm) {
  auto back = Dict();
  EXPECT_TRUE(LoadXML(back, ExportXMLString(dict, plistForm)));
  return back;
}

// The part of a plist text between <dict> and </dict> of the top dictionary.
std::string Body(const std::string& text) {
  // The 6 skips "<dict>". The first opening tag and the last closing tag are used, so nested
  // dictionaries stay inside the result.
  const size_t start = text.find("<dict>") + 6;
  return text.substr(start, text.rfind("</dict>") - start);
}

}  // namespace

TEST(XMLDictionaryWriter, WritesAPlistByteForByte) {
  auto dict = Dict();
  dict->Value("AutoCommit", true);
  // Entries are indented by one tab under the top dictionary, and every line ends in a line break,
  // the last one included.
  EXPECT_EQ(ExportXMLString(dict, true), kDeclaration + kPlistDoctype +
                                             "<plist version=\"1.0\">\n"
                                             "<dict>\n"
                                             "\t<key>AutoCommit</key>\n"
                                             "\t<true/>\n"
                                             "</dict>\n"
                                             "</plist>\n");
}

TEST(XMLDictionaryWriter, IndentsNestedContainersAndDataLinesByDepth) {
  auto inner = Dict();
  inner->Value("n", int32_t(-42));
  auto list = Collection::Create();
  // The key given with a collection item is not written, since array elements carry no keys.
  list->Add(Variant(2.0), "ignored key");
  list->Add(Variant("a <b> & \"c\""));
  auto dict = Dict();
  dict->Value("inner", inner);
  dict->Value("list", list);
  // 40 bytes encode to 56 base64 characters, which the writer splits into a line of 45 and a line
  // of 11, each indented at the dictionary's depth.
  dict->Value("bytes", MemoryBlock::FromString(std::string(40, 'x')));
  EXPECT_EQ(Body(ExportXMLString(dict, true)),
            "\n\t<key>inner</key>"
            "\n\t<dict>\n\t\t<key>n</key>\n\t\t<integer>-42</integer>\n\t</dict>"
            "\n\t<key>list</key>"
            "\n\t<array>\n\t\t<real>2.0</real>\n\t\t<string>a &lt;b&gt; &amp; \"c\"</string>\n\t</array>"
            "\n\t<key>bytes</key>"
            "\n\t<data>"
            "\n\teHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4e"  // 45 characters a line
            "\n\tHh4eHh4eA=="
            "\n\t</data>"
            "\n");
}

TEST(XMLDictionaryWriter, EmptyDictionariesHoldOneLineBreak) {
  // An empty dictionary still has a line break between its tags.
  EXPECT_EQ(ExportXMLString(Dict(), true), kDeclaration + kPlistDoctype + "<plist version=\"1.0\">\n<dict>\n</dict>\n</plist>\n");
  // The xmldict form has no inner dict element, and its entries sit directly under the root
  // element.
  const std::string xmldict = ExportXMLString(Dict(), false);
  EXPECT_EQ(xmldict, kDeclaration +
                         "<!DOCTYPE xmldict PUBLIC \"-//Pellucor//DTD XMLDICT 1.1//EN\" "
                         "\"http://www.pellucor.com/DTDs/XMLDictionary-1.1.dtd\">\n"
                         "<xmldict version=\"1.1\">\n</xmldict>\n");
}

// Kinds with no plist tag (nil, 64-bit integers, singles, currency, plain objects, colours, files)
// are all written as false in the plist form. The xmldict form writes null for the first five and
// has its own tags for colours and files.
TEST(XMLDictionaryWriter, KindsThePlistCannotHoldAreWrittenFalseAndXmldictNull) {
  auto dict = Dict();
  dict->Value("nil", Variant());
  dict->Value("int64", int64_t(5000000000));
  dict->Value("single", 1.5f);
  dict->Value("currency", Currency::FromDouble(2.5));
  dict->Value("object", std::make_shared<Object>());
  dict->Value("red", Color::FromRGB(0xFF0000));
  dict->Value("black", Color::FromRGB(0));
  dict->Value("file", FolderItem::Create("/tmp/some file"));
  const std::string plist = ExportXMLString(dict, true);
  for (const char* key : {"nil", "int64", "single", "currency", "object", "red", "black", "file"})
    EXPECT_NE(plist.find(std::string("<key>") + key + "</key>\n\t<false/>"), std::string::npos) << key;

  const std::string xmldict = ExportXMLString(dict, false);
  for (const char* key : {"nil", "int64", "single", "currency", "object"})
    EXPECT_NE(xmldict.find(std::string("<key>") + key + "</key>\n\t<null/>"), std::string::npos) << key;
  EXPECT_NE(xmldict.find("<key>red</key>\n\t<color>#FF0000</color>"), std::string::npos);
  // Colours are written as hex with no zero padding, so black is "#0".
  EXPECT_NE(xmldict.find("<key>black</key>\n\t<color>#0</color>"), std::string::npos);
  EXPECT_NE(xmldict.find("<key>file</key>\n\t<file>\n\t"), std::string::npos);
}

// Both a cycle and a dictionary that is simply shared are cut at their second occurrence: the
// writer writes that occurrence as an empty container.
TEST(XMLDictionaryWriter, AContainerMetAgainIsWrittenEmpty) {
  auto self = Dict();
  self->Value("name", "outer");
  self->Value("me", self);
  EXPECT_EQ(Body(ExportXMLString(self, true)),
            "\n\t<key>name</key>\n\t<string>outer</string>\n\t<key>me</key>\n\t<dict>\n\t</dict>\n");

  auto shared = Dict();
  shared->Value("x", int32_t(1));
  auto twice = Dict();
  twice->Value("first", shared);
  twice->Value("second", shared);
  const std::string body = Body(ExportXMLString(twice, true));
  EXPECT_NE(body.find("<key>first</key>\n\t<dict>\n\t\t<key>x</key>"), std::string::npos);
  EXPECT_NE(body.find("<key>second</key>\n\t<dict>\n\t</dict>"), std::string::npos);

  // Read back, the inner occurrence is an empty dictionary.
  auto back = RoundTrip(self, true);
  self->Remove("me");  // a reference-counted cycle would outlive the test
  auto inner = back->Value("me").As<Dictionary>();
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner->Count(), 0);
}

TEST(XMLDictionaryRoundTrip, EveryKindComesBackAsWritten) {
  auto nested = Dict();
  nested->Value("deep", "value");
  auto list = Collection::Create();
  list->Add(int32_t(1));
  list->Add("two");
  list->Add(false);
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  auto when = std::make_shared<Date>(2024, 2, 29, 23, 59, 58);

  auto dict = Dict();
  // Written as a sum because the literal 2147483648 does not fit an int, while the lowest 32-bit
  // value must survive the trip.
  dict->Value("int", int32_t(-2147483647 - 1));
  // 2.0 has no fraction but must come back as a double rather than an integer.
  dict->Value("real", 2.0);
  dict->Value("fraction", -1234.5678);
  dict->Value("small", -0.25);
  // Leading and trailing spaces, a tab, markup characters and a CRLF must all come back unchanged.
  dict->Value("text", "  <tag attr=\"x\">&amp;\tline\nbreak\r\n  ");
  dict->Value("spaces", "   ");
  dict->Value("empty", "");
  dict->Value("date", when);
  dict->Value("yes", true);
  dict->Value("no", false);
  dict->Value("nested", nested);
  dict->Value("list", list);
  dict->Value("data", MemoryBlock::FromString(bytes));
  // A numeric key is added last, which the check of the final key below relies on.
  dict->Value(int32_t(7), "numeric key");

  for (bool plistForm : {true, false}) {
    SCOPED_TRACE(plistForm ? "as a property list" : "as an xmldict");
    auto back = RoundTrip(dict, plistForm);
    // Equal counts show no entry was lost or split, the numeric key included.
    EXPECT_EQ(back->Count(), dict->Count());
    EXPECT_EQ(back->Value("int").Type(), Variant::TypeInt32);
    EXPECT_EQ(back->Value("int").IntegerValue(), -2147483647 - 1);
    EXPECT_EQ(back->Value("real").Type(), Variant::TypeDouble);
    EXPECT_EQ(back->Value("real").DoubleValue(), 2.0);
    EXPECT_EQ(back->Value("fraction").DoubleValue(), -1234.5678);
    EXPECT_EQ(back->Value("small").DoubleValue(), -0.25);
    EXPECT_EQ(back->Value("text").StringValue(), dict->Value("text").StringValue());
    EXPECT_EQ(back->Value("spaces").StringValue(), "   ");
    EXPECT_EQ(back->Value("empty").StringValue(), "");
    EXPECT_EQ(back->Value("date").Type(), Variant::TypeDate);
    if (back->Value("date").Type() == Variant::TypeDate) {
      EXPECT_EQ(back->Value("date").DateValue()->SQLDateTime(), "2024-02-29 23:59:58");
    }
    EXPECT_TRUE(back->Value("yes").EqualsExact(true));
    EXPECT_TRUE(back->Value("no").EqualsExact(false));
    EXPECT_EQ(back->Value("nested").As<Dictionary>()->Value("deep").StringValue(), "value");
    auto items = back->Value("list").As<Collection>();
    EXPECT_TRUE(items && items->Count() == 3);
    if (items && items->Count() == 3) {
      EXPECT_EQ(items->Item(1).IntegerValue(), 1);
      EXPECT_EQ(items->Item(2).StringValue(), "two");
      EXPECT_TRUE(items->Item(3).EqualsExact(false));
    }
    EXPECT_EQ(back->Value("data").As<MemoryBlock>()->Bytes(), bytes);
    // Keys come back as text.
    EXPECT_TRUE(back->Key(back->Count() - 1).EqualsExact("7"));
  }
}

TEST(XMLDictionaryRoundTrip, XmldictKeepsColoursFilesAndNothing) {
  auto dict = Dict();
  dict->Value("colour", Color::FromRGB(0x12AB34));
  dict->Value("black", Color::FromRGB(0));
  dict->Value("file", FolderItem::Create("/tmp/a folder/f.sqlite"));
  dict->Value("nothing", Variant());
  auto back = RoundTrip(dict, false);
  EXPECT_EQ(back->Value("colour").ColorValue(), Color::FromRGB(0x12AB34));
  EXPECT_EQ(back->Value("black").ColorValue(), Color::FromRGB(0));
  auto file = back->Value("file").As<FolderItem>();
  ASSERT_TRUE(file);
  EXPECT_EQ(file->NativePath(), "/tmp/a folder/f.sqlite");
  ASSERT_TRUE(back->HasKey("nothing"));
  EXPECT_TRUE(back->Value("nothing").IsNull());

  // In the plist form the same values come back as false.
  auto plist = RoundTrip(dict, true);
  // The plist form cannot hold them, so they come back as false, not as missing keys.
  for (const char* key : {"colour", "file", "nothing"}) EXPECT_TRUE(plist->Value(key).EqualsExact(false)) << key;
}

TEST(XMLDictionaryReader, MergesIntoTheTargetWithoutEmptyingIt) {
  auto prefs = Dict();
  prefs->Value("AutoCommit", true);
  prefs->Value("Kept", "default");
  auto window = Dict();
  window->Value("Left", int32_t(1));
  window->Value("Top", int32_t(2));
  prefs->Value("Window", window);
  prefs->Value("WasText", "text");
  prefs->Value("List", Collection::Create());
  prefs->Value("Last", "still last");

  // The text has no declaration or doctype, and it is still accepted.
  const std::string text =
      "<plist version=\"1.0\"><dict>"
      "<key>AutoCommit</key><false/>"
      "<key>Window</key><dict><key>Top</key><integer>20</integer><key>Width</key><integer>300</integer></dict>"
      "<key>WasText</key><dict><key>a</key><true/></dict>"
      "<key>List</key><array><string>only</string></array>"
      "<key>New</key><string>added</string>"
      "</dict></plist>";
  // Existing keys keep their places and new keys follow them: AutoCommit 0, Kept 1, Window 2,
  // WasText 3, List 4, Last 5, New 6.
  EXPECT_TRUE(LoadXML(prefs, text));
  EXPECT_TRUE(prefs->Value("AutoCommit").EqualsExact(false));
  EXPECT_EQ(prefs->Value("Kept").StringValue(), "default");
  // The nested dictionary is the same object, merged: Left stays, Top changes, Width is added.
  EXPECT_EQ(prefs->Value("Window").As<Dictionary>(), window);
  EXPECT_EQ(window->Value("Left").IntegerValue(), 1);
  EXPECT_EQ(window->Value("Top").IntegerValue(), 20);
  EXPECT_EQ(window->Value("Width").IntegerValue(), 300);
  // A dictionary read over a string replaces it, while one read over a dictionary merges into it.
  EXPECT_TRUE(prefs->Value("WasText").As<Dictionary>());
  // The array read replaces the collection's contents rather than adding to them.
  EXPECT_EQ(prefs->Value("List").As<Collection>()->Count(), 1);
  EXPECT_EQ(prefs->Value("New").StringValue(), "added");
  EXPECT_EQ(prefs->Key(5).StringValue(), "Last");
}

TEST(XMLDictionaryReader, AcceptsAndRefusesRootsAndVersions) {
  struct Case {
    const char* text;
    bool read;
  };
  // Any root name is taken as an xmldict. A plist with no version is read, with the comment and
  // text before its dict skipped and only the first dict taken. Other versions, a first child that
  // is not a dict, a missing or unclosed body, anything after the root and empty text are all
  // refused.
  const Case cases[] = {
      {"<xmldict version=\"1.1\"><key>k</key><true/></xmldict>", true},
      {"<anything><key>k</key><true/></anything>", true},
      {"<plist version=\"1.0\"><dict><key>k</key><true/></dict></plist>", true},
      {"<plist><!-- c -->text<dict><key>k</key><true/></dict><dict><key>k2</key><true/></dict></plist>", true},
      {"<xmldict version=\"1.2\"><key>k</key><true/></xmldict>", false},
      {"<plist version=\"1.1\"><dict><key>k</key><true/></dict></plist>", false},
      {"<plist version=\"1.0\"><array/><dict><key>k</key><true/></dict></plist>", false},
      {"<plist version=\"1.0\"></plist>", false},
      {"<plist version=\"1.0\"><dict><key>k</key><true/></dict>", false},
      // Not well-formed: something beside the root (a file with stale bytes after the document).
      {"<plist version=\"1.0\"><dict><key>k</key><true/></dict></plist>ist>\n", false},
      {"<plist version=\"1.0\"><dict><key>k</key><true/></dict></plist><plist/>", false},
      {"", false},
  };
  for (const Case& c : cases) {
    auto dict = Dict();
    dict->Value("default", int32_t(1));
    EXPECT_EQ(LoadXML(dict, std::string(c.text)), c.read) << c.text;
    EXPECT_EQ(dict->HasKey("k"), c.read) << c.text;
    EXPECT_FALSE(dict->HasKey("k2")) << c.text;
    // On refusal nothing is merged, so only the default key remains. On success there is the
    // default plus k.
    EXPECT_EQ(dict->Count(), c.read ? 2 : 1) << c.text;
  }
}

// Containers nested levels deep under the root's entries, the innermost holding one string.
std::string Nested(const std::string& container, int levels, bool plistForm) {
  // With "dict" and 2 levels this gives
  // <key>k</key><dict><key>k</key><dict><key>k</key><string>leaf</string></dict></dict>.
  std::string open, close;
  for (int i = 0; i < levels; ++i) {
    open += "<key>k</key><" + container + ">";
    close = "</" + container + ">" + close;
  }
  const std::string entries = open + "<key>k</key><string>leaf</string>" + close;
  return plistForm ? "<plist version=\"1.0\"><dict>" + entries + "</dict></plist>"
                   : "<xmldict version=\"1.1\">" + entries + "</xmldict>";
}

TEST(XMLDictionaryReader, WhatItReadsIsSavedInAFormItReadsAgain) {
  // The plist form nests one level deeper than the xmldict form: 253 containers are the most
  // either form can hold once saved; the xmldict text of 254 parses but could not be saved.
  for (bool plistForm : {false, true}) {
    for (const std::string container : {"dict", "array"}) {
      for (int levels = 250; levels <= 256; ++levels) {
        SCOPED_TRACE(container + " " + std::to_string(levels) + (plistForm ? " plist" : " xmldict"));
        auto dict = Dict();
        dict->Value("kept", "as it was");
        const bool read = LoadXML(dict, Nested(container, levels, plistForm));
        // Both forms and both container kinds stop at the same depth, 253 read and 254 refused.
        EXPECT_EQ(read, levels <= 253);
        if (!read) {
          // A refused file must not leave any of its entries merged.
          EXPECT_EQ(dict->Count(), 1) << "nothing merged from a refused file";
          continue;
        }
        for (bool saveForm : {false, true}) {
          auto back = Dict();
          EXPECT_TRUE(LoadXML(back, ExportXMLString(dict, saveForm)));
          // Exporting what was read back must reproduce the first export exactly, in either form.
          EXPECT_EQ(ExportXMLString(back, saveForm), ExportXMLString(dict, saveForm));
        }
      }
    }
  }
}

TEST(XMLDictionaryReader, PairsKeysWithValuesAsThePendingKeyRules) {
  auto dict = Dict();
  // a pairs with 1 across the comment and text. A value with no pending key is dropped. A key met
  // while another is pending loses both, and so does 2. The unknown element uses up c, so 4 has no
  // key. Markup inside a string is kept as text with its entities decoded. An integer stops at its
  // first non-digit.
  EXPECT_TRUE(LoadXML(dict, std::string("<xmldict>"
                                        "<key>a</key><!-- between --> text <integer>1</integer>"
                                        "<string>no key</string>"
                                        "<key>lost</key><key>b</key><integer>2</integer>"
                                        "<key>c</key><unknown>3</unknown><integer>4</integer>"
                                        "<key>d</key><string>x<b>bold</b>&amp;y</string>"
                                        "<key>e</key><integer>12abc</integer>"
                                        "</xmldict>")));
  EXPECT_EQ(dict->Value("a").IntegerValue(), 1);
  EXPECT_FALSE(dict->HasKey("lost"));
  EXPECT_FALSE(dict->HasKey("b"));
  EXPECT_FALSE(dict->HasKey("c"));
  EXPECT_EQ(dict->Value("d").StringValue(), "x<b>bold</b>&y");
  EXPECT_EQ(dict->Value("e").IntegerValue(), 12);
  // Only a, d and e are stored.
  EXPECT_EQ(dict->Count(), 3);
}

TEST(XMLDictionaryFile, SaveReplacesTheFileAndLoadReadsIt) {
  TempFolder temp;
  const fs::path folder = temp.Path();
  auto file = FolderItem::Create((folder / "p.plist").string());
  { std::ofstream(file->NativePath()) << "old contents that are much longer than the new ones will be........"; }

  auto dict = Dict();
  dict->Value("k", "v");
  ASSERT_TRUE(SaveXML(dict, file, true));
  std::stringstream written;
  written << std::ifstream(file->NativePath()).rdbuf();
  // The file holds exactly the exported text and nothing after it.
  EXPECT_EQ(written.str(), ExportXMLString(dict, true));

  auto back = Dict();
  EXPECT_TRUE(LoadXML(back, file));
  EXPECT_EQ(back->Value("k").StringValue(), "v");

  // A missing file, a null file and a save into a folder that does not exist all answer false
  // instead of throwing.
  EXPECT_FALSE(LoadXML(back, FolderItem::Create((folder / "missing.plist").string())));
  EXPECT_FALSE(LoadXML(back, std::shared_ptr<FolderItem>()));
  EXPECT_FALSE(SaveXML(dict, FolderItem::Create((folder / "no folder" / "p.plist").string()), true));
}
