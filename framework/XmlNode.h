// The framework's XML node: a handle on one node of an XmlDocument (element, text, comment, ...).
// Used by the plist dictionaries, the syntax definitions and the record serialiser. A handle keeps
// its document alive; copying a handle shares the node. A nil handle raises NilObjectException.
#pragma once

#include <memory>
#include <string>

namespace pugi {
struct xml_node_struct;
}

struct XmlDocumentData;
class XmlDocument;

// Node kinds, numbered as the DOM numbers them.
enum class XmlNodeType {
  Element = 1,
  Attribute = 2,
  Text = 3,
  CDATASection = 4,
  ProcessingInstruction = 7,
  Comment = 8,
  Document = 9,
  DocumentType = 10,
  Declaration = 12,
};

class XmlNode {
public:
  XmlNode() = default;  // nil

  explicit operator bool() const { return Raw() != nullptr; }
  bool IsNil() const { return Raw() == nullptr; }

  XmlNodeType Type() const;
  // Tag name of an element; "#text", "#comment", "#cdata-section", "#document" for the others.
  std::string Name() const;
  // Content of a text, CDATA, comment or processing-instruction node; "" for elements.
  std::string Value() const;
  void SetValue(const std::string& value) const;

  // Navigation; each answers nil where there is no such node. A node that is not in the tree
  // (created and not appended yet, or removed) has no parent and no siblings.
  XmlNode Parent() const;
  XmlNode FirstChild() const;
  XmlNode LastChild() const;
  XmlNode NextSibling() const;
  XmlNode PreviousSibling() const;
  int ChildCount() const;
  // 0-based; raises OutOfBoundsException outside 0..ChildCount-1.
  XmlNode Child(int index) const;
  XmlDocument OwnerDocument() const;

  // Attributes of an element: an absent one reads "". SetAttribute raises XmlException for a
  // name that is not an XML name.
  std::string GetAttribute(const std::string& name) const;
  void SetAttribute(const std::string& name, const std::string& value) const;
  bool HasAttribute(const std::string& name) const;
  void RemoveAttribute(const std::string& name) const;
  int AttributeCount() const;

  // Tree changes; each answers the node it placed or took out. A node of another document, a node
  // that would hold itself, or a child this node cannot hold raises XmlException.
  XmlNode AppendChild(const XmlNode& child) const;
  XmlNode InsertBefore(const XmlNode& newChild, const XmlNode& refChild) const;
  XmlNode RemoveChild(const XmlNode& child) const;

  // The node's markup exactly as stored (no whitespace added); a document starts with the XML
  // declaration.
  std::string ToString() const;

  // Identity: the same node of the same document.
  bool operator==(const XmlNode& other) const { return Raw() == other.Raw(); }
  bool operator!=(const XmlNode& other) const { return !(*this == other); }

protected:
  static XmlNode Wrap(const std::shared_ptr<XmlDocumentData>& doc, pugi::xml_node_struct* node);
  // The pugixml node, or null for nil; a document handle follows its document's current tree.
  pugi::xml_node_struct* Raw() const;
  // As Raw, but raises NilObjectException for nil.
  pugi::xml_node_struct* Checked() const;
  void CheckSameDocument(const XmlNode& other) const;

  std::shared_ptr<XmlDocumentData> mDoc;
  pugi::xml_node_struct* mNode = nullptr;
  bool mIsDocument = false;

  friend class XmlDocument;
};
