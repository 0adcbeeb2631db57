// The framework's XML document on pugixml: parses text, makes new nodes and serialises itself with
// an XML declaration and no whitespace of its own. Used by the plist dictionaries, the syntax
// definitions and the record serialiser. Never adds or drops whitespace text nodes behind the caller.
#pragma once

#include "framework/XmlNode.h"

#include <string>

class FolderItem;

class XmlDocument : public XmlNode {
public:
  // The deepest nesting of elements a parsed document may have, the document element at depth 1.
  static constexpr int MaxDepth = 256;

  // An empty document.
  XmlDocument();
  // Parses the text; raises XmlException when it is not well-formed. Whitespace-only text
  // between elements is dropped unless preserveWhitespace is set.
  explicit XmlDocument(const std::string& text, bool preserveWhitespace = false);

  // Whether the next LoadXml keeps whitespace-only text nodes. Off by default.
  bool PreserveWhitespace() const;
  void SetPreserveWhitespace(bool preserve) const;

  // Replaces the document's contents by the parsed text; raises XmlException ("line L, column C:
  // reason") when it is not well-formed or nests elements more than MaxDepth deep, leaving the document
  // empty. Comments, processing instructions and a DOCTYPE become nodes; the XML declaration does not.
  void LoadXml(const std::string& text) const;
  // The same for a file's text (UTF-8); raises IOException when the file cannot be read.
  void LoadXml(const FolderItem& file) const;

  // The first element at document level, or nil.
  XmlNode DocumentElement() const;

  // New nodes of this document, not yet in the tree. CreateElement raises XmlException for a name
  // that is not an XML name (empty, starting with a digit, holding a space, ...).
  XmlNode CreateElement(const std::string& name) const;
  XmlNode CreateTextNode(const std::string& text) const;
  XmlNode CreateComment(const std::string& text) const;
  XmlNode CreateCDATASection(const std::string& text) const;

  // True when the text is an XML 1.0 name.
  static bool IsValidName(const std::string& name);

private:
  explicit XmlDocument(std::shared_ptr<XmlDocumentData> data);
  friend class XmlNode;
};
