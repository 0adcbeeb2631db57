// The syntax definition file format: reading and writing HighlightDefinition, HighlightContext and
// SymbolsDefinition as XML. Colours are six hexadecimal digits, read with or without "#".
#include "editor/highlight/HighlightDefinition.h"

#include "framework/AtomicWrite.h"
#include "framework/Numbers.h"
#include "framework/Strings.h"
#include "framework/TextCompare.h"
#include "framework/XmlDocument.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

bool IsElement(const XmlNode& node) { return node.Type() == XmlNodeType::Element; }

// Text, comments and other non-element nodes never match a name, so every loop below skips them
// without its own check.
bool Named(const XmlNode& node, const char* name) { return IsElement(node) && TextEquals(node.Name(), name); }

// An element's text: the value of its first child; an empty element reads as "".
std::string TextOf(const XmlNode& element) {
  // Only the first child is read, so an element whose text is split across several children yields
  // just the first piece.
  XmlNode child = element.FirstChild();
  return child ? child.Value() : std::string();
}

// The pattern of a marker, placeholder or symbol element. An empty one fails the load: as a pattern
// it would match everywhere (every line a block start, a zero-length placeholder at every position
// that hides every context after it, a symbol kind that hides the kinds after it).
std::string PatternOf(const XmlNode& element) {
  std::string pattern = TextOf(element);
  if (pattern.empty()) throw XmlException("The element \"" + element.Name() + "\" has no pattern.");
  return pattern;
}

Color ColorFrom(const std::string& value) {
  // One leading "#" is stripped and the rest is parsed as hexadecimal through the "&h" prefix: "
  // #FF8000 " becomes "FF8000" and then 0xFF8000.
  std::string digits = Trim(value);
  if (!digits.empty() && digits[0] == '#') digits.erase(0, 1);
  // More than eight digits exceed any 32-bit value: clamped as the preferences read a colour, then cut.
  return Color::FromRGB(static_cast<uint32_t>(Numbers::RealToInt64(Numbers::Val("&h" + digits))) & 0xFFFFFF);
}

std::string ColorText(Color color) {
  char text[8];
  // The low 24 bits are written as "#" and six upper-case hex digits, which fill the 8-byte buffer
  // exactly with its terminator; 0x00FF80 becomes "#00FF80", which ColorFrom reads back unchanged.
  std::snprintf(text, sizeof text, "#%06X", color.ToRGB() & 0xFFFFFFu);
  return text;
}

// Only "yes" reads as true; "no", an empty or missing attribute and any other text read as false,
// and bool2YN writes back only "yes" or "no".
bool YN2Bool(const std::string& text) { return TextEquals(text, "yes"); }
std::string bool2YN(bool value) { return value ? "yes" : "no"; }

// Applies "bold", "italic" and "underline": "true" turns a style on, any other non-empty value off.
template <class Apply>
void ReadStyles(const XmlNode& node, Apply apply) {
  // A missing or empty attribute leaves that style as the object already has it.
  for (const char* style : {"bold", "italic", "underline"}) {
    const std::string value = node.GetAttribute(style);
    if (!value.empty()) apply(std::string(style), TextEquals(value, "true"));
  }
}

void WriteStyles(const XmlNode& node, bool bold, bool italic, bool underline) {
  // Only styles that are on are written, so a style that is off is absent and reading the file
  // back leaves it as the freshly constructed object has it.
  if (bold) node.SetAttribute("bold", "true");
  if (italic) node.SetAttribute("italic", "true");
  if (underline) node.SetAttribute("underline", "true");
}

// A line end and one tab per level before the element; with closing, also before its end tag.
void IndentNode(const XmlNode& element, int level, bool closing) {
  XmlDocument doc = element.OwnerDocument();
  // The line break and tabs go in as a text sibling before the element, so the element must
  // already have a parent; level 2 gives a line end and two tabs, and a negative level gives none.
  const std::string indent = EndOfLine + std::string(static_cast<size_t>(std::max(level, 0)), '\t');
  element.Parent().InsertBefore(doc.CreateTextNode(indent), element);
  if (closing) element.AppendChild(doc.CreateTextNode(indent));
}

XmlNode AppendElement(const XmlNode& parent, const std::string& name) {
  return parent.AppendChild(parent.OwnerDocument().CreateElement(name));
}

void AppendTextElement(const XmlNode& parent, const std::string& name, const std::string& text, int level) {
  // The text goes in before the indent, which lands before the element in its parent, so the
  // element stays on one line.
  XmlNode element = AppendElement(parent, name);
  element.AppendChild(parent.OwnerDocument().CreateTextNode(text));
  IndentNode(element, level, false);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Reading

bool HighlightDefinition::loadFromXml(const std::string& text) {
  // Any exception from the parser, from PatternOf or from CompilePatterns gives false; settings
  // applied before the failure are not undone.
  try {
    XmlDocument doc(text);
    XmlNode root = doc.FirstChild();
    // Only the document's first child is examined as the root.
    if (!root || !Named(root, "highlightDefinition")) return false;
    // A file with a version number above 1.2, the version toXml writes, is refused.
    if (Numbers::Val(root.GetAttribute("version")) > 1.2) return false;
    // Children are read in document order and unknown elements are ignored; a repeated element is
    // applied again each time.
    for (XmlNode child = root.FirstChild(); child; child = child.NextSibling()) {
      if (Named(child, "name")) {
        Name(TextOf(child));
      } else if (Named(child, "blockStartMarker")) {
        // The indent attribute is parsed as a number and converted to a 32-bit integer.
        AddBlockStartMarker(PatternOf(child), Numbers::RealToInt32(Numbers::Val(child.GetAttribute("indent"))));
      } else if (Named(child, "blockEndMarker")) {
        AddBlockEndMarker(PatternOf(child));
      } else if (Named(child, "symbols")) {
        for (XmlNode node = child.FirstChild(); node; node = node.NextSibling()) {
          if (!IsElement(node)) continue;  // comments are no symbol kinds
          auto symbol = std::make_shared<SymbolsDefinition>();
          symbol->loadFromXmlNode(node);
          addSymbol(symbol);
        }
      } else if (Named(child, "placeholders")) {
        auto placeholder = std::make_shared<HighlightContext>(false, false);
        PlaceholderContextDef(placeholder);
        placeholder->EntryRegEx(PatternOf(child));
        // The placeholder context is both registered as the placeholder definition and added as a
        // context; this flag makes toXml skip it among the contexts and write it once from the
        // placeholder definition instead.
        placeholder->isPlaceholder = true;
        placeholder->Name("Placeholders");
        // Both colours are set only when present, unlike a context element, whose highlight colour
        // is always read.
        if (const auto c = child.GetAttribute("highlightColor"); !c.empty()) placeholder->HighlightColor(ColorFrom(c));
        if (const auto c = child.GetAttribute("backgroundColor"); !c.empty()) placeholder->BackgroundColor(ColorFrom(c));
        ReadStyles(child, [&](const std::string& style, bool on) {
          if (style == "bold") placeholder->Bold(on);
          else if (style == "italic") placeholder->Italic(on);
          else placeholder->Underline(on);
        });
        addContext(placeholder);
      } else if (Named(child, "contexts")) {
        // Case sensitivity is set before the children are read, because each context is
        // constructed with the value in force at that moment.
        DefaultColor(ColorFrom(child.GetAttribute("defaultColor")));
        CaseSensitive(YN2Bool(child.GetAttribute("caseSensitive")));
        for (XmlNode node = child.FirstChild(); node; node = node.NextSibling()) {
          if (!IsElement(node)) continue;  // comments are no contexts
          auto context = std::make_shared<HighlightContext>(CaseSensitive(), true);
          context->loadFromXmlNode(node);
          addContext(context);
        }
      }
    }
    // Every pattern is compiled now, so a bad one fails the load instead of a later highlight.
    CompilePatterns();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool HighlightDefinition::loadFromXmlFile(const std::string& path) {
  if (path.empty()) return false;
  // Binary mode hands the bytes to the parser unchanged, line ends included; a missing or
  // unreadable file gives false.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  return loadFromXml(text.str());
}

void HighlightContext::loadFromXmlNode(const XmlNode& node) {
  Name(node.GetAttribute("name"));
  // The highlight colour is read even when the attribute is missing, while the background colour
  // is set only when present.
  HighlightColor(ColorFrom(node.GetAttribute("highlightColor")));
  if (const auto c = node.GetAttribute("backgroundColor"); !c.empty()) BackgroundColor(ColorFrom(c));
  ReadStyles(node, [&](const std::string& style, bool on) {
    if (style == "bold") Bold(on);
    else if (style == "italic") Italic(on);
    else Underline(on);
  });
  for (XmlNode child = node.FirstChild(); child; child = child.NextSibling()) {
    if (Named(child, "startRegEx")) {
      // These patterns go through TextOf rather than PatternOf, so an empty one is accepted here.
      StartRegEx(TextOf(child));
    } else if (Named(child, "endRegEx")) {
      EndRegEx(TextOf(child));
    } else if (Named(child, "entryRegEx")) {
      EntryRegEx(TextOf(child));
    } else if (Named(child, "keywords") || Named(child, "regExes")) {
      // Keywords and regexes share one loop; any child element counts as an entry, whatever its
      // name, though toXml writes them as "string".
      const bool isKeywords = Named(child, "keywords");
      for (XmlNode entry = child.FirstChild(); entry; entry = entry.NextSibling()) {
        if (!IsElement(entry)) continue;
        if (isKeywords) addKeyword(TextOf(entry));
        else addRegEx(TextOf(entry));
      }
    } else if (Named(child, "highlightContext")) {
      // A nested context is built with this context's case sensitivity and read recursively.
      auto sub = std::make_shared<HighlightContext>(CaseSensitive(), true);
      sub->loadFromXmlNode(child);
      addSubContext(sub);
    }
  }
}

void SymbolsDefinition::loadFromXmlNode(const XmlNode& node) {
  Type(node.GetAttribute("type"));
  for (XmlNode child = node.FirstChild(); child; child = child.NextSibling())
    if (Named(child, "entryRegEx")) EntryRegex(PatternOf(child));
}

// ---------------------------------------------------------------------------------------------
// Writing

std::string HighlightDefinition::toXml() const {
  XmlDocument doc;
  XmlNode root = doc.AppendChild(doc.CreateElement("highlightDefinition"));
  root.SetAttribute("version", "1.2");
  AppendTextElement(root, "name", mName, 1);
  if (!blockStartDef.empty()) {
    // This exception escapes toXml; saveAsXml turns it into false.
    if (blockEndDef.empty()) throw XmlException("A block start marker needs a block end marker.");
    XmlNode start = AppendElement(root, "blockStartMarker");
    // Only the first start marker and the first end marker are written.
    start.SetAttribute("indent", Numbers::IntegerText(blockStartDef.front().second));
    start.AppendChild(doc.CreateTextNode(blockStartDef.front().first));
    IndentNode(start, 1, false);
    AppendTextElement(root, "blockEndMarker", blockEndDef.front().first, 1);
  }
  XmlNode symbols = AppendElement(root, "symbols");
  // The symbols element is written even when there are no symbols, one level deeper per symbol.
  for (const auto& symbol : mSymbols) symbol->appendToXMLNode(symbols, 2);
  IndentNode(symbols, 1, true);
  if (const auto& ph = mPlaceholderContextDef) {
    XmlNode node = AppendElement(root, "placeholders");
    node.SetAttribute("highlightColor", ColorText(ph->HighlightColor()));
    // The placeholder's highlight colour is always written; the background only when it has one,
    // matching how loading sets it only when present.
    if (ph->HasBackgroundColor()) node.SetAttribute("backgroundColor", ColorText(ph->BackgroundColor()));
    WriteStyles(node, ph->Bold(), ph->Italic(), ph->Underline());
    node.AppendChild(doc.CreateTextNode(ph->EntryRegEx()));
    IndentNode(node, 1, false);
  }
  XmlNode contexts = AppendElement(root, "contexts");
  contexts.SetAttribute("defaultColor", ColorText(mDefaultColor));
  contexts.SetAttribute("caseSensitive", bool2YN(mCaseSensitive));
  for (const auto& context : subContexts)
    if (!TextEquals(context->Name(), kWhitespaceName) && !context->isPlaceholder) context->appendToXMLNode(contexts, 2);
  IndentNode(contexts, 1, true);
  // Level 0 puts a bare line end before the root and before its end tag.
  IndentNode(root, 0, true);
  return doc.ToString();
}

bool HighlightDefinition::saveAsXml(const std::string& path) const {
  if (path.empty()) return false;
  try {
    // Exceptions from toXml become false rather than reaching the caller.
    return AtomicWrite::TryWriteAll(path, toXml());
  } catch (const std::exception&) {
    return false;
  }
}

void HighlightContext::appendToXMLNode(const XmlNode& parent, int level) const {
  XmlNode element = AppendElement(parent, "highlightContext");
  element.SetAttribute("name", mName);
  element.SetAttribute("highlightColor", ColorText(mColor));
  // Children follow a fixed order: start, end and entry patterns, then keywords, regexes and
  // nested contexts, each one level deeper.
  if (mHasbackgroundcolor) element.SetAttribute("backgroundColor", ColorText(mBackgroundcolor));
  WriteStyles(element, mBold, mItalic, mUnderline);
  if (!mStartRegex.empty()) AppendTextElement(element, "startRegEx", mStartRegex, level + 1);
  if (!mEndRegex.empty()) AppendTextElement(element, "endRegEx", mEndRegex, level + 1);
  if (!mEntryRegEx.empty()) AppendTextElement(element, "entryRegEx", mEntryRegEx, level + 1);
  for (const auto* list : {&keywords, &regexes}) {
    if (list->empty()) continue;
    // The holder's name is chosen by comparing the list's address with that of keywords.
    XmlNode holder = AppendElement(element, list == &keywords ? "keywords" : "regExes");
    for (const auto& entry : *list) AppendTextElement(holder, "string", entry, level + 2);
    IndentNode(holder, level + 1, true);
  }
  for (const auto& sub : subContexts)
    if (!TextEquals(sub->Name(), kWhitespaceName) && !sub->isPlaceholder) sub->appendToXMLNode(element, level + 1);
  // The closing indent is appended after all children, so the end tag lines up with the start tag.
  IndentNode(element, level, true);
}

void SymbolsDefinition::appendToXMLNode(const XmlNode& parent, int level) const {
  XmlNode element = AppendElement(parent, "symbol");
  element.SetAttribute("type", mType);
  // An empty pattern is left out, because PatternOf would reject an empty entryRegEx and fail the
  // next load.
  if (!mRegex.empty()) AppendTextElement(element, "entryRegEx", mRegex, level + 1);
  IndentNode(element, level, true);
}
