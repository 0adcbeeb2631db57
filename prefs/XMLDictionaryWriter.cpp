// The writing half of XMLDictionary: the document tree of either form and the file text.
#include "prefs/XMLDictionary.h"

#include "framework/AtomicWrite.h"
#include "framework/Base64.h"
#include "framework/Collection.h"
#include "framework/Date.h"
#include "framework/Dictionary.h"
#include "framework/FolderItem.h"
#include "framework/Format.h"
#include "framework/MemoryBlock.h"
#include "framework/Numbers.h"
#include "framework/Strings.h"

#include <algorithm>
#include <cstdio>

namespace XMLDictionary {

namespace {

// Doctype lines, one per form, which ExportXMLString inserts after the first line of the
// serialised text.
const char* const kPlistDoctype =
    "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">";
const char* const kXmlDictDoctype =
    "<!DOCTYPE xmldict PUBLIC \"-//Pellucor//DTD XMLDICT 1.1//EN\" "
    "\"http://www.pellucor.com/DTDs/XMLDictionary-1.1.dtd\">";

XmlNode TextElement(const XmlDocument& doc, const char* name, const std::string& text) {
  XmlNode element = doc.CreateElement(name);
  element.AppendChild(doc.CreateTextNode(text));
  return element;
}

// Base64 of the bytes, one text node per line, each line on its own line at the element's depth.
XmlNode LinesElement(const XmlDocument& doc, const char* name, const std::string& bytes, int depth) {
  XmlNode element = doc.CreateElement(name);
  // The Base64 text is split on CR LF, and each non-empty line becomes its own text node indented
  // at the element's depth.
  for (const std::string& line : Split(EncodeBase64(bytes, 45), "\r\n")) {
    if (line.empty()) continue;
    IndentNode(element.AppendChild(doc.CreateTextNode(line)), depth, false);
  }
  return element;
}

std::string ColorText(Color color) {
  char hex[16];
  // Hex without padding: an RGB of 0x00FF80 gives "#FF80". The reader parses the text after the
  // first character as hex.
  std::snprintf(hex, sizeof hex, "#%X", static_cast<unsigned>(color.ToRGB()));
  return hex;
}

// The element of one value; containers get their entries first. isContainer tells the caller how
// to lay the element out.
XmlNode ValueElement(const XmlDocument& doc, const Variant& value, std::vector<Variant>& visited, int depth,
                     bool plistForm, bool& isContainer) {
  isContainer = false;
  // Values with no element of their own are written as this element. In plist form that is
  // "false", so such a value reads back as boolean false.
  const char* const nothing = plistForm ? "false" : "null";
  switch (value.Type()) {
    case Variant::TypeInt32:
      return TextElement(doc, "integer", Numbers::IntegerText(value.IntegerValue()));
    case Variant::TypeDouble:
      return TextElement(doc, "real", Format(value.DoubleValue(), "-#.0##############"));
    case Variant::TypeDate:
      return TextElement(doc, "date", value.DateValue()->SQLDateTime());
    case Variant::TypeString:
      return TextElement(doc, "string", value.StringValue());
    case Variant::TypeBoolean:
      return doc.CreateElement(value.BooleanValue() ? "true" : "false");
    case Variant::TypeColor:
      // Colours are kept only in the xmldict form; in plist form they become the placeholder.
      return plistForm ? doc.CreateElement(nothing) : TextElement(doc, "color", ColorText(value.ColorValue()));
    case Variant::TypeObject:
      break;
    default:
      return doc.CreateElement(nothing);
  }
  // Containers recurse at depth + 1 and share visited. A container already met anywhere in this
  // walk is therefore written empty.
  if (value.As<Dictionary>() || value.As<Collection>()) {
    XmlNode element = doc.CreateElement(value.As<Dictionary>() ? "dict" : "array");
    ParseStorage(value, element, visited, depth + 1, plistForm);
    isContainer = true;
    return element;
  }
  // Data and file elements count as containers, so IndentNode adds a closing break after their
  // indented lines.
  if (auto block = value.As<MemoryBlock>()) {
    isContainer = true;
    return LinesElement(doc, "data", block->Bytes(), depth);
  }
  // A file is written only in the xmldict form; in plist form it falls through to the placeholder.
  if (auto file = value.As<FolderItem>(); file && !plistForm) {
    isContainer = true;
    return LinesElement(doc, "file", file->GetSaveInfo(nullptr, 0), depth);
  }
  return doc.CreateElement(nothing);
}

}  // namespace

int StorageCount(const Variant& container) {
  if (auto dict = container.As<Dictionary>()) return dict->Count();
  if (auto list = container.As<Collection>()) return list->Count();
  return 0;
}

// Collections have no keys. The null key tells ParseStorage to write the value without a key
// element.
Variant StorageKey(const Variant& container, int index) {
  if (auto dict = container.As<Dictionary>()) return dict->Key(index);
  return Variant();
}

Variant StorageValue(const Variant& container, int index) {
  if (auto dict = container.As<Dictionary>()) return dict->ValueAt(index);
  // Collection items are numbered from 1, so index 0 maps to Item(1).
  if (auto list = container.As<Collection>()) return list->Item(index + 1);
  return Variant();
}

void IndentNode(const XmlNode& node, int depth, bool isContainer) {
  // A negative depth gives no tabs; depth 2 gives EndOfLine followed by two tabs.
  const std::string space = EndOfLine + std::string(static_cast<size_t>(std::max(depth, 0)), '\t');
  const XmlDocument doc = node.OwnerDocument();
  // The node must already have a parent, since the spacing goes in before it as a sibling.
  node.Parent().InsertBefore(doc.CreateTextNode(space), node);
  // The same spacing as the last child puts the closing tag on its own line at the opening tag's
  // depth.
  if (isContainer) node.AppendChild(doc.CreateTextNode(space));
}

void ParseStorage(const Variant& container, const XmlNode& parent, bool plistForm) {
  std::vector<Variant> visited;
  ParseStorage(container, parent, visited, 1, plistForm);
}

void ParseStorage(const Variant& container, const XmlNode& parent, std::vector<Variant>& visited, int depth,
                  bool plistForm) {
  // Containers are told apart by identity: one met again (itself, or held twice) is written empty,
  // so every write ends.
  const std::shared_ptr<Object> self = container.ObjectValue();
  // The check compares object pointers, so two different dictionaries with equal contents are both
  // written in full.
  for (const Variant& seen : visited)
    if (seen.ObjectValue() == self) return;
  visited.push_back(container);

  const XmlDocument doc = parent.OwnerDocument();
  const int count = StorageCount(container);
  for (int i = 0; i < count; ++i) {
    const Variant key = StorageKey(container, i);
    // Only dictionary entries get a key element before their value.
    if (!key.IsNull()) {
      IndentNode(parent.AppendChild(TextElement(doc, "key", key.StringValue())), depth, false);
    }
    bool isContainer = false;
    XmlNode element = ValueElement(doc, StorageValue(container, i), visited, depth, plistForm, isContainer);
    IndentNode(parent.AppendChild(element), depth, isContainer);
  }
}

XmlDocument ExportXML(const std::shared_ptr<Dictionary>& dict, bool plistForm) {
  XmlDocument doc;
  XmlNode root = doc.AppendChild(doc.CreateElement(plistForm ? "plist" : "xmldict"));
  root.SetAttribute("version", plistForm ? "1.0" : "1.1");
  // In plist form the entries sit in a dict under the root, one level deeper than in the xmldict
  // form, which puts them straight into the root.
  if (plistForm) {
    XmlNode top = root.AppendChild(doc.CreateElement("dict"));
    ParseStorage(Variant(dict), top, plistForm);
    // Root and top dict are both indented at depth 0, so their tags start lines with no tabs while
    // the entries sit at depth 1.
    IndentNode(root, 0, true);
    IndentNode(top, 0, true);
  } else {
    ParseStorage(Variant(dict), root, plistForm);
    IndentNode(root, 0, true);
  }
  doc.AppendChild(doc.CreateTextNode(EndOfLine));
  return doc;
}

std::string ExportXMLString(const std::shared_ptr<Dictionary>& dict, bool plistForm) {
  const std::string text = ExportXML(dict, plistForm).ToString();
  const std::string doctype = std::string(plistForm ? kPlistDoctype : kXmlDictDoctype) + EndOfLine;
  // When the text has no line break, the doctype is appended at the end after a break.
  const size_t lineEnd = text.find(EndOfLine);
  if (lineEnd == std::string::npos) return text + EndOfLine + doctype;
  const size_t split = lineEnd + EndOfLine.size();
  return text.substr(0, split) + doctype + text.substr(split);
}

// A null file fails at once, before any text is built.
bool SaveXML(const std::shared_ptr<Dictionary>& dict, const std::shared_ptr<FolderItem>& file, bool plistForm) {
  if (!file) return false;
  // Written beside the old file and renamed over it: a failed write leaves the old file intact.
  return AtomicWrite::TryWriteAll(file->NativePath(), ExportXMLString(dict, plistForm));
}

}  // namespace XMLDictionary
