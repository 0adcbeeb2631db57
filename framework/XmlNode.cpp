/*
 * Implements the node handles of an XmlDocument over the pugixml tree they share through
 * XmlDocumentData, and writes that tree back out as markup. A handle holds the shared data plus
 * either a raw node pointer or, for the document, only a flag, so a document handle follows
 * whichever tree the last LoadXml made current. Navigation and counting pass over the hidden
 * holder element, and a node whose parent is the holder reports no parent and no siblings.
 * RemoveChild moves a node under the holder instead of freeing it, so AppendChild or InsertBefore
 * can place it again. ToString uses Open, Close and Skip inside the iterative Write.
 */
#include "framework/XmlNode.h"

#include "framework/Exceptions.h"
#include "framework/XmlDocument.h"
#include "framework/XmlDocumentData.h"

namespace {

// Escapes one value for output. For example, the attribute value "a<tab>b" becomes "a&#9;b", while
// the same text node keeps its tab; a CR is written as "&#13;" in both.
void AppendEscaped(std::string& out, const char* s, bool attribute) {
  for (; *s; ++s) {
    const unsigned char c = static_cast<unsigned char>(*s);
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"':
        if (attribute) out += "&quot;";
        else out += '"';
        break;
      default:
        // A raw CR would come back as LF, and raw tabs or line breaks in an attribute as spaces.
        if (c < 32 && (attribute || (c != '\t' && c != '\n'))) {
          out += "&#";
          out += std::to_string(c);
          out += ';';
        } else {
          out += static_cast<char>(c);
        }
    }
  }
}

void AppendCData(std::string& out, const std::string& text) {
  // "]]>" cannot stand inside one section; it is split over two.
  out += "<![CDATA[";
  size_t start = 0;
  // For "a]]>b" the first pass has at 1 and appends "a]]", then "]]><![CDATA[", and sets start to
  // 3. The remaining ">b" follows, giving "<![CDATA[a]]]]><![CDATA[>b]]>".
  for (size_t at = text.find("]]>"); at != std::string::npos; at = text.find("]]>", start)) {
    out.append(text, start, at + 2 - start);
    out += "]]><![CDATA[";
    start = at + 2;
  }
  out.append(text, start, std::string::npos);
  out += "]]>";
}

// Writes the node's own markup up to its children; true when its children follow (an element
// that has some, or the document), which Close then ends.
bool Open(std::string& out, pugi::xml_node n) {
  switch (n.type()) {
    case pugi::node_document: return true;
    case pugi::node_element:
      out += '<';
      out += n.name();
      for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
        out += ' ';
        out += a.name();
        out += "=\"";
        AppendEscaped(out, a.value(), true);
        out += '"';
      }
      // An element with no children closes itself, and false keeps Write from calling Close for
      // it.
      if (!n.first_child()) {
        out += "/>";
        return false;
      }
      out += '>';
      return true;
    case pugi::node_pcdata: AppendEscaped(out, n.value(), false); return false;
    case pugi::node_cdata: AppendCData(out, n.value()); return false;
    case pugi::node_comment:
      out += "<!--";
      out += n.value();
      out += "-->";
      return false;
    case pugi::node_pi:
      out += "<?";
      out += n.name();
      if (*n.value()) {
        out += ' ';
        out += n.value();
      }
      out += "?>";
      return false;
    case pugi::node_doctype:
      out += "<!DOCTYPE ";
      out += n.value();
      out += '>';
      return false;
    default: return false;
  }
}

void Close(std::string& out, pugi::xml_node n) {
  if (n.type() != pugi::node_element) return;
  out += "</";
  out += n.name();
  out += '>';
}

// The holder of loose nodes is never written.
pugi::xml_node Skip(pugi::xml_node n, const XmlDocumentData& data) {
  while (n && data.IsHolder(n)) n = n.next_sibling();
  return n;
}

// Walks the tree in a loop, not by recursion: however deep a tree was built, writing it never
// runs out of stack.
void Write(std::string& out, pugi::xml_node top, const XmlDocumentData& data) {
  pugi::xml_node n = top;
  for (;;) {
    if (Open(out, n)) {
      // The document's only child may be the holder; Skip then answers nil, and Close on the
      // document writes nothing.
      if (pugi::xml_node child = Skip(n.first_child(), data)) {
        n = child;
        continue;
      }
      Close(out, n);
    }
    for (;;) {
      // This is tested before any sibling step, so writing a single node never runs on into its
      // siblings, and climbing back up stops here.
      if (n == top) return;
      if (pugi::xml_node next = Skip(n.next_sibling(), data)) {
        n = next;
        break;
      }
      // Each parent is closed once its last written child is done, before its own next sibling is
      // tried.
      n = n.parent();
      Close(out, n);
    }
  }
}

}  // namespace

// A null node gives a nil handle with no document. The root is kept as a flag rather than a
// pointer so the handle stays on the current tree after LoadXml retires the old one.
XmlNode XmlNode::Wrap(const std::shared_ptr<XmlDocumentData>& doc, pugi::xml_node_struct* node) {
  XmlNode n;
  if (!node) return n;
  n.mDoc = doc;
  if (node == doc->Root().internal_object()) n.mIsDocument = true;
  else n.mNode = node;
  return n;
}

pugi::xml_node_struct* XmlNode::Raw() const {
  if (mIsDocument) return mDoc->Root().internal_object();
  return mNode;
}

pugi::xml_node_struct* XmlNode::Checked() const {
  pugi::xml_node_struct* raw = Raw();
  if (!raw) throw NilObjectException();
  return raw;
}

// Nil is refused before the comparison. Documents match by their shared data, so handles from
// separate OwnerDocument calls on one document count as the same.
void XmlNode::CheckSameDocument(const XmlNode& other) const {
  other.Checked();
  if (other.mDoc != mDoc) throw XmlException("The node belongs to another document.");
}

XmlNodeType XmlNode::Type() const {
  switch (pugi::xml_node(Checked()).type()) {
    case pugi::node_document: return XmlNodeType::Document;
    case pugi::node_element: return XmlNodeType::Element;
    case pugi::node_pcdata: return XmlNodeType::Text;
    case pugi::node_cdata: return XmlNodeType::CDATASection;
    case pugi::node_comment: return XmlNodeType::Comment;
    case pugi::node_pi: return XmlNodeType::ProcessingInstruction;
    case pugi::node_doctype: return XmlNodeType::DocumentType;
    default: return XmlNodeType::Declaration;
  }
}

std::string XmlNode::Name() const {
  pugi::xml_node n(Checked());
  switch (n.type()) {
    case pugi::node_element:
    case pugi::node_pi: return n.name();
    case pugi::node_document: return "#document";
    case pugi::node_pcdata: return "#text";
    case pugi::node_cdata: return "#cdata-section";
    case pugi::node_comment: return "#comment";
    case pugi::node_doctype: return "#doctype";
    default: return n.name();
  }
}

std::string XmlNode::Value() const {
  pugi::xml_node n(Checked());
  if (n.type() == pugi::node_element || n.type() == pugi::node_document) return "";
  return n.value();
}

void XmlNode::SetValue(const std::string& value) const {
  pugi::xml_node n(Checked());
  // pugixml's set_value also refuses some kinds that have no value, and the same exception covers
  // them.
  if (n.type() == pugi::node_element || n.type() == pugi::node_document || !n.set_value(value.c_str()))
    throw XmlException("This node holds no value of its own.");
}

XmlNode XmlNode::Parent() const {
  pugi::xml_node p = pugi::xml_node(Checked()).parent();
  // A loose node's parent is the holder, which is hidden, so a created or removed node looks
  // detached.
  if (!p || mDoc->IsHolder(p)) return XmlNode();
  return Wrap(mDoc, p.internal_object());
}

XmlNode XmlNode::FirstChild() const {
  pugi::xml_node c = pugi::xml_node(Checked()).first_child();
  // HolderNode makes one holder per tree, so stepping once past it is enough.
  if (mDoc->IsHolder(c)) c = c.next_sibling();
  return Wrap(mDoc, c.internal_object());
}

XmlNode XmlNode::LastChild() const {
  pugi::xml_node c = pugi::xml_node(Checked()).last_child();
  if (mDoc->IsHolder(c)) c = c.previous_sibling();
  return Wrap(mDoc, c.internal_object());
}

XmlNode XmlNode::NextSibling() const {
  pugi::xml_node n(Checked());
  // The siblings of a loose node are other loose nodes, which stay hidden.
  if (mDoc->IsLoose(n)) return XmlNode();
  pugi::xml_node s = n.next_sibling();
  if (mDoc->IsHolder(s)) s = s.next_sibling();
  return Wrap(mDoc, s.internal_object());
}

XmlNode XmlNode::PreviousSibling() const {
  pugi::xml_node n(Checked());
  if (mDoc->IsLoose(n)) return XmlNode();
  pugi::xml_node s = n.previous_sibling();
  if (mDoc->IsHolder(s)) s = s.previous_sibling();
  return Wrap(mDoc, s.internal_object());
}

int XmlNode::ChildCount() const {
  int count = 0;
  for (pugi::xml_node c = pugi::xml_node(Checked()).first_child(); c; c = c.next_sibling())
    if (!mDoc->IsHolder(c)) ++count;
  return count;
}

// Counts only visible children. With children [a, holder, b], index 1 answers b. A negative index,
// or one past the last child, reaches the throw.
XmlNode XmlNode::Child(int index) const {
  if (index >= 0) {
    int i = 0;
    for (pugi::xml_node c = pugi::xml_node(Checked()).first_child(); c; c = c.next_sibling()) {
      if (mDoc->IsHolder(c)) continue;
      if (i++ == index) return Wrap(mDoc, c.internal_object());
    }
  }
  throw OutOfBoundsException();
}

XmlDocument XmlNode::OwnerDocument() const {
  Checked();
  // A new document handle on the same shared data, so it sees the same tree and holder.
  return XmlDocument(mDoc);
}

std::string XmlNode::GetAttribute(const std::string& name) const {
  // An absent attribute, or a node that is not an element, reads "".
  return pugi::xml_node(Checked()).attribute(name.c_str()).value();
}

void XmlNode::SetAttribute(const std::string& name, const std::string& value) const {
  pugi::xml_node n(Checked());
  if (n.type() != pugi::node_element) throw XmlException("Only an element has attributes.");
  if (!XmlDocument::IsValidName(name)) throw XmlException("Invalid attribute name '" + name + "'.");
  // An existing attribute is overwritten in place and keeps its position. A new one goes last, so
  // output follows the order in which attributes were first set.
  pugi::xml_attribute a = n.attribute(name.c_str());
  if (!a) a = n.append_attribute(name.c_str());
  a.set_value(value.c_str());
}

bool XmlNode::HasAttribute(const std::string& name) const {
  return static_cast<bool>(pugi::xml_node(Checked()).attribute(name.c_str()));
}

void XmlNode::RemoveAttribute(const std::string& name) const {
  pugi::xml_node(Checked()).remove_attribute(name.c_str());
}

int XmlNode::AttributeCount() const {
  int count = 0;
  for (pugi::xml_attribute a = pugi::xml_node(Checked()).first_attribute(); a; a = a.next_attribute()) ++count;
  return count;
}

XmlNode XmlNode::AppendChild(const XmlNode& child) const {
  pugi::xml_node parent(Checked());
  CheckSameDocument(child);
  // append_move takes the node from the holder or from its place in the tree. It answers null when
  // pugixml refuses the move, such as a node moved into itself or its own descendant.
  pugi::xml_node placed = parent.append_move(pugi::xml_node(child.Raw()));
  if (!placed) throw XmlException("The node cannot be placed here.");
  return child;
}

XmlNode XmlNode::InsertBefore(const XmlNode& newChild, const XmlNode& refChild) const {
  if (refChild.IsNil()) return AppendChild(newChild);
  pugi::xml_node parent(Checked());
  CheckSameDocument(newChild);
  CheckSameDocument(refChild);
  pugi::xml_node ref(refChild.Raw());
  if (ref.parent() != parent) throw XmlException("The reference node is not a child of this node.");
  // Inserting a node before itself leaves the tree unchanged and answers at once.
  if (newChild == refChild) return newChild;
  pugi::xml_node placed = parent.insert_move_before(pugi::xml_node(newChild.Raw()), ref);
  if (!placed) throw XmlException("The node cannot be placed here.");
  return newChild;
}

XmlNode XmlNode::RemoveChild(const XmlNode& child) const {
  pugi::xml_node parent(Checked());
  CheckSameDocument(child);
  pugi::xml_node c(child.Raw());
  // The holder itself can never be removed, even though it is a real child of the document.
  if (c.parent() != parent || mDoc->IsHolder(c)) throw XmlException("The node is not a child of this node.");
  if (c.type() == pugi::node_doctype || c.type() == pugi::node_declaration) {
    // The holder is an element and cannot keep these; nothing else refers to them.
    parent.remove_child(c);
    return XmlNode();
  }
  // Under the holder the node and its subtree stay alive for existing handles and can be placed
  // again later.
  mDoc->HolderNode().append_move(c);
  return child;
}

std::string XmlNode::ToString() const {
  pugi::xml_node n(Checked());
  std::string out;
  // Only a whole document gets the declaration; Write then adds no whitespace between nodes.
  if (n.type() == pugi::node_document) out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  Write(out, n, *mDoc);
  return out;
}
