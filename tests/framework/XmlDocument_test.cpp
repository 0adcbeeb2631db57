/*
 * Exercises XmlDocument and XmlNode: building a tree in code and writing it out, and the rules for
 * names. It covers parsing with or without whitespace-only text, which nodes may stand beside the
 * root element, and the error text and depth limit for bad input. It also checks how node handles
 * behave when loose, removed, reloaded or outliving their document. Placement calls such as
 * AppendChild and RemoveChild hand back the node they placed, which the tests keep and use as
 * handles.
 */
#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "framework/XmlDocument.h"

#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

// The writer adds no indentation of its own; every newline and tab in the expected text comes from
// a text node placed by hand.
TEST(XmlDocument, BuildsATreeAndSerialisesOnlyItsOwnWhitespace) {
  XmlDocument doc;
  XmlNode root = doc.AppendChild(doc.CreateElement("plist"));
  root.SetAttribute("version", "1.0");
  XmlNode dict = root.AppendChild(doc.CreateElement("dict"));
  XmlNode key = dict.AppendChild(doc.CreateElement("key"));
  key.AppendChild(doc.CreateTextNode("A & <B>"));
  // InsertBefore puts the text ahead of key inside dict, which gives "<dict>\n\t<key>" in the
  // output.
  dict.InsertBefore(doc.CreateTextNode("\n\t"), key);
  root.InsertBefore(doc.CreateTextNode("\n"), dict);
  // The document itself may hold text ahead of the root; this newline is what follows the
  // declaration.
  doc.InsertBefore(doc.CreateTextNode("\n"), root);
  dict.AppendChild(doc.CreateElement("true"));
  doc.AppendChild(doc.CreateTextNode("\n"));

  // The ampersand and angle brackets in text are escaped, and the empty element is written
  // self-closed as "<true/>".
  EXPECT_EQ(doc.ToString(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n\t<key>A &amp; &lt;B&gt;</key>"
            "<true/></dict></plist>\n");
  // A node's ToString writes only its own markup, without the declaration.
  EXPECT_EQ(key.ToString(), "<key>A &amp; &lt;B&gt;</key>");
}

TEST(XmlDocument, RefusesElementAndAttributeNamesThatAreNotXmlNames) {
  XmlDocument doc;
  // Names that are empty, begin with a digit or hyphen, or hold a space or '<' are refused.
  for (const char* bad : {"", "1abc", "a b", "-x", "a<b", "\xC3"}) {
    EXPECT_THROW(doc.CreateElement(bad), XmlException) << bad;
  }
  // Colons, hyphens, dots, digits after the first character and non-ASCII letters are accepted.
  for (const char* good : {"a", "_x", "ns:tag", "a-b.c9", "\xC3\xA9t\xC3\xA9"}) {
    EXPECT_NO_THROW(doc.CreateElement(good)) << good;
  }
  XmlNode e = doc.CreateElement("e");
  // Attribute names follow the same rules as element names.
  EXPECT_THROW(e.SetAttribute("bad name", "x"), XmlException);
}

TEST(XmlDocument, AbsentAttributeReadsEmptyAndSetReplaces) {
  XmlDocument doc("<r a=\"1\"/>");
  XmlNode r = doc.DocumentElement();
  // A missing attribute reads as empty text, so only HasAttribute tells absence apart from an
  // empty value.
  EXPECT_EQ(r.GetAttribute("missing"), "");
  EXPECT_FALSE(r.HasAttribute("missing"));
  r.SetAttribute("a", "2");
  r.SetAttribute("b", "tab\there \"q\"");
  // Setting the existing "a" replaced it rather than adding another, so there are two attributes,
  // not three.
  EXPECT_EQ(r.AttributeCount(), 2);
  // A tab and double quotes in an attribute value come back unchanged after writing and parsing
  // again.
  XmlDocument back(doc.ToString());
  EXPECT_EQ(back.DocumentElement().GetAttribute("a"), "2");
  EXPECT_EQ(back.DocumentElement().GetAttribute("b"), "tab\there \"q\"");
}

TEST(XmlDocument, WhitespaceOnlyTextIsKeptOnlyWhenAsked) {
  const std::string text = "<r>\n\t<a> </a>\n</r>";
  XmlDocument dropped(text);
  // By default the newlines and tabs between elements and the lone space inside <a> are all
  // dropped.
  EXPECT_EQ(dropped.DocumentElement().ChildCount(), 1);
  EXPECT_EQ(dropped.DocumentElement().FirstChild().ChildCount(), 0);

  // The second argument keeps whitespace-only text, so r holds text, a, text.
  XmlDocument kept(text, true);
  XmlNode r = kept.DocumentElement();
  ASSERT_EQ(r.ChildCount(), 3);
  EXPECT_EQ(r.Child(0).Type(), XmlNodeType::Text);
  EXPECT_EQ(r.Child(0).Value(), "\n\t");
  EXPECT_EQ(r.Child(1).FirstChild().Value(), " ");
  EXPECT_EQ(r.Child(2).Value(), "\n");
  EXPECT_THROW(r.Child(3), OutOfBoundsException);

  XmlDocument later;
  // Setting the flag before LoadXml has the same effect as the constructor argument.
  later.SetPreserveWhitespace(true);
  later.LoadXml(text);
  EXPECT_EQ(later.DocumentElement().ChildCount(), 3);
}

TEST(XmlDocument, CommentsProcessingInstructionsAndDoctypeAreNodes) {
  XmlDocument doc("<?xml version=\"1.0\"?>\n<!DOCTYPE r>\n<!-- c --><r><?pi data?><![CDATA[x<y]]></r>");
  XmlNode first = doc.FirstChild();
  // The XML declaration does not become a node, so the first child is the doctype.
  EXPECT_EQ(first.Type(), XmlNodeType::DocumentType);
  EXPECT_EQ(first.NextSibling().Type(), XmlNodeType::Comment);
  // A comment's value drops the delimiters but keeps the inner spaces.
  EXPECT_EQ(first.NextSibling().Value(), " c ");
  XmlNode r = doc.DocumentElement();
  EXPECT_EQ(r.Name(), "r");
  EXPECT_EQ(r.FirstChild().Type(), XmlNodeType::ProcessingInstruction);
  EXPECT_EQ(r.LastChild().Type(), XmlNodeType::CDATASection);
  EXPECT_EQ(r.LastChild().Value(), "x<y");
  // The CDATA section is written back as CDATA, not escaped.
  EXPECT_EQ(r.ToString(), "<r><?pi data?><![CDATA[x<y]]></r>");
}

TEST(XmlDocument, TextRoundTripsExactlyIncludingCarriageReturns) {
  const std::string value = "  a\r\nb\tc <&> \"d\"  ";
  XmlDocument doc;
  XmlNode s = doc.AppendChild(doc.CreateElement("s"));
  s.AppendChild(doc.CreateTextNode(value));
  // Read back with whitespace kept, leading and trailing spaces, CR LF, a tab, markup characters
  // and quotes all return byte for byte.
  XmlDocument back(doc.ToString(), true);
  EXPECT_EQ(back.DocumentElement().FirstChild().Value(), value);
}

TEST(XmlDocument, MalformedTextRaisesWithItsPlace) {
  // The last ones hold something beside the document element.
  for (const char* bad : {"", "<a>", "<a></b>", "no markup", "<a>\n<b x=></a>", "<a/><b/>", "junk<a/>", "<a/>junk",
                          "<![CDATA[x]]><a/>", "<a/><!DOCTYPE a>", "<!DOCTYPE a><!DOCTYPE a><a/>",
                          "<a/><?xml version=\"1.0\"?>", "<!-- c -->"}) {
    // A fresh document for each input, so the nil check below sees only what this failed load
    // left.
    XmlDocument doc;
    try {
      doc.LoadXml(bad);
      ADD_FAILURE() << "parsed: " << bad;
    } catch (const XmlException& e) {
      // rfind at position 0 is a starts-with test: every message opens with its place.
      EXPECT_EQ(e.Message.rfind("line ", 0), 0u) << e.Message;
    }
    // A failed load leaves no element behind, not a partly built tree.
    EXPECT_TRUE(doc.DocumentElement().IsNil()) << bad;
  }
}

namespace {
// Wraps inner in depth pairs of <e> tags; Nested(2) gives "<e><e>x</e></e>".
std::string Nested(int depth, const std::string& inner = "x") {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<e>";
  text += inner;
  for (int i = 0; i < depth; ++i) text += "</e>";
  return text;
}
}  // namespace

TEST(XmlDocument, NestingPastTheDepthLimitIsMalformedNotACrash) {
  XmlDocument doc(Nested(256));  // the deepest allowed, text at the bottom
  // Writing adds only the declaration, so the output is exactly the declaration plus the parsed
  // text.
  EXPECT_EQ(doc.ToString().size(), std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>").size() + Nested(256).size());

  // Each "<e>" or "<a>" takes three columns, so 256 open tags fill columns 1 to 768. The 257th
  // element's "<" is at 769 and its name at 770, which is 256*3+2. All three inputs, including the
  // one wrapped in <a>, report that same place.
  for (const std::string& deep : {Nested(257), Nested(100000), "<a>" + Nested(20000, "") + "</a>"}) {
    try {
      doc.LoadXml(deep);
      ADD_FAILURE() << "parsed " << deep.size() << " bytes";
    } catch (const XmlException& e) {
      // The place is the name of the first element too deep.
      EXPECT_EQ(e.Message, "line 1, column " + std::to_string(256 * 3 + 2) + ": Elements nested more than 256 deep");
    }
    // The failed load also discards the 256-deep tree loaded before it.
    EXPECT_TRUE(doc.DocumentElement().IsNil());
  }
}

TEST(XmlDocument, ADeepTreeBuiltInCodeIsWrittenWithoutRecursion) {
  XmlDocument doc;
  // Built from the inside out, so that each placement stays cheap.
  XmlNode bottom = doc.CreateElement("e");
  bottom.AppendChild(doc.CreateTextNode("x"));
  // top starts as the innermost element, and each pass wraps it in a new outer one.
  XmlNode top = bottom;
  for (int i = 1; i < 200000; ++i) {
    XmlNode outer = doc.CreateElement("e");
    outer.AppendChild(top);
    top = outer;
  }
  doc.AppendChild(top);
  const std::string text = doc.ToString();
  // 200000 levels are written in full, far past the 256 the parser accepts.
  EXPECT_EQ(text.size(), std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>").size() + Nested(200000).size());
  // Wrapping did not change bottom: it is still the innermost element.
  EXPECT_EQ(bottom.ToString(), "<e>x</e>");
}

TEST(XmlDocument, KeepsOnlyCommentsInstructionsAndADoctypeBesideTheRoot) {
  // Around the root only whitespace, comments and processing instructions; none of the whitespace
  // and no declaration stays as a node.
  XmlDocument doc("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!DOCTYPE r>\n<r> </r>\n<!-- end -->\n", true);
  // Even with whitespace kept, the byte order mark, the declaration and the whitespace between
  // top-level nodes are dropped. That leaves three children: doctype, r and the comment.
  EXPECT_EQ(doc.ChildCount(), 3);
  EXPECT_EQ(doc.FirstChild().Type(), XmlNodeType::DocumentType);
  EXPECT_EQ(doc.Child(1).Name(), "r");
  EXPECT_EQ(doc.Child(1).FirstChild().Value(), " ");
  // They are written back with nothing between them; only the space inside r survives.
  EXPECT_EQ(doc.ToString(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE r><r> </r><!-- end -->");
}

TEST(XmlDocument, NodesKeepTheirDocumentAlive) {
  XmlNode text;
  {
    XmlDocument doc("<r><a>kept</a></r>");
    // The document goes out of scope right after this assignment.
    text = doc.DocumentElement().FirstChild().FirstChild();
  }
  // The node still reads its value, its parent and its owner document, so a held node keeps the
  // whole document alive.
  EXPECT_EQ(text.Value(), "kept");
  EXPECT_EQ(text.Parent().Name(), "a");
  EXPECT_EQ(text.OwnerDocument().DocumentElement().Name(), "r");
}

TEST(XmlDocument, LooseAndRemovedNodesStayUsableOutsideTheTree) {
  XmlDocument doc("<r><a/><b/><c/></r>");
  XmlNode r = doc.DocumentElement();
  XmlNode loose = doc.CreateElement("x");
  EXPECT_TRUE(loose.Parent().IsNil());
  EXPECT_TRUE(loose.NextSibling().IsNil());
  // A created element is not a child of the document until it is placed.
  EXPECT_EQ(doc.ChildCount(), 1);

  // RemoveChild returns the removed node, now detached from any parent.
  XmlNode b = r.RemoveChild(r.Child(1));
  EXPECT_EQ(b.Name(), "b");
  EXPECT_TRUE(b.Parent().IsNil());
  EXPECT_EQ(r.ToString(), "<r><a/><c/></r>");
  // The removed node can be placed again, here ahead of the first child.
  r.InsertBefore(b, r.FirstChild());
  r.AppendChild(loose);
  EXPECT_EQ(r.ToString(), "<r><b/><a/><c/><x/></r>");
  EXPECT_EQ(doc.ToString(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><b/><a/><c/><x/></r>");
}

TEST(XmlDocument, RefusesImpossiblePlacements) {
  XmlDocument doc("<r><a/></r>");
  XmlDocument other("<o/>");
  XmlNode r = doc.DocumentElement();
  // A node from another document cannot be appended.
  EXPECT_THROW(r.AppendChild(other.DocumentElement()), XmlException);
  // Appending an ancestor inside its own descendant would make a cycle, and is refused.
  EXPECT_THROW(r.FirstChild().AppendChild(r), XmlException);
  // The reference node for InsertBefore must be a child of the node it is called on.
  EXPECT_THROW(r.InsertBefore(doc.CreateElement("x"), other.DocumentElement()), XmlException);
  // RemoveChild refuses a node that is not a child of the node it is called on.
  EXPECT_THROW(r.FirstChild().RemoveChild(r), XmlException);
  XmlNode nil;
  // A default-constructed node is nil; using it, or passing it as an argument, throws
  // NilObjectException.
  EXPECT_THROW(nil.Name(), NilObjectException);
  EXPECT_THROW(r.AppendChild(nil), NilObjectException);
}

TEST(XmlDocument, ReloadingLeavesOldHandlesValid) {
  XmlDocument doc("<old><x/></old>");
  XmlNode old = doc.DocumentElement();
  doc.LoadXml("<new/>");
  // The old root's handle still reaches its children after LoadXml has replaced the content.
  EXPECT_EQ(old.FirstChild().Name(), "x");
  EXPECT_EQ(doc.DocumentElement().Name(), "new");
  // Only the new root is a child; the old one is not kept beside it.
  EXPECT_EQ(doc.ChildCount(), 1);
}

TEST(XmlDocument, ReadsAFileAndReportsOneItCannotRead) {
  TempFolder temp;
  const std::filesystem::path folder = temp.Path();
  // The file holds whitespace between elements and non-ASCII text.
  std::ofstream(folder / "d.xml") << "<r>\n  <a>\u00e9t\u00e9</a>\n</r>";
  XmlDocument doc;
  doc.SetPreserveWhitespace(true);
  // The whitespace flag set beforehand also applies to loading from a file, giving three children.
  doc.LoadXml(FolderItem((folder / "d.xml").string()));
  EXPECT_EQ(doc.DocumentElement().ChildCount(), 3);
  EXPECT_EQ(doc.DocumentElement().Child(1).FirstChild().Value(), "\u00e9t\u00e9");
  // A file that cannot be read raises IOException rather than XmlException.
  EXPECT_THROW(doc.LoadXml(FolderItem((folder / "missing.xml").string())), IOException);
}
