#include "framework/XmlDocument.h"

#include "framework/Exceptions.h"
#include "framework/TextInputStream.h"
#include "framework/Utf8.h"
#include "framework/XmlDocumentData.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

bool IsNameStart(uint32_t c) {
  return c == ':' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
         (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
         (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
         (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(uint32_t c) {
  return IsNameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
         (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

std::string ErrorText(const std::string& text, ptrdiff_t offset, const std::string& reason) {
  int line = 1, column = 1;
  const size_t end = offset < 0 ? 0 : std::min(static_cast<size_t>(offset), text.size());
  // Columns count characters, as the editor that shows the file does.
  for (size_t i = 0; i < end;) {
    if (Utf8::DecodeAt(text, i) == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + reason;
}

bool IsXmlSpace(const char* s) {
  for (; *s; ++s)
    if (*s != ' ' && *s != '\t' && *s != '\n' && *s != '\r') return false;
  return true;
}

// pugixml parses the text as a fragment, which lets it see what lies beside the root; this refuses
// what a well-formed document cannot hold there (text, a second element, a DOCTYPE after the root
// or twice, an XML declaration after anything), and answers "" when there is nothing of that.
std::string DocumentLevelError(const pugi::xml_document& doc, ptrdiff_t& offset) {
  int elements = 0, doctypes = 0;
  bool anything = false;
  for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
    offset = n.offset_debug();
    switch (n.type()) {
      case pugi::node_pcdata:
        if (IsXmlSpace(n.value())) continue;
        return "Text outside the document element";
      case pugi::node_cdata: return "Text outside the document element";
      case pugi::node_element:
        if (++elements > 1) return "More than one document element";
        break;
      case pugi::node_doctype:
        if (elements > 0 || ++doctypes > 1) return "Misplaced document type declaration";
        break;
      case pugi::node_declaration:
        if (anything) return "Misplaced XML declaration";
        break;
      default: break;
    }
    anything = true;
  }
  offset = -1;
  return elements == 0 ? "No document element found" : "";
}

// Depth of nesting no real document comes near; a deeper one is refused as malformed, so that no
// reader or writer walking it by recursion can exhaust the stack.
constexpr int kMaxDepth = XmlDocument::MaxDepth;

// Offset of the first element nested deeper than kMaxDepth, or -1. A loop, not recursion.
ptrdiff_t TooDeepAt(const pugi::xml_document& doc) {
  pugi::xml_node n = doc.first_child();
  int depth = 1;
  while (n) {
    if (depth > kMaxDepth && n.type() == pugi::node_element) return n.offset_debug();
    if (pugi::xml_node child = n.first_child()) {
      n = child;
      ++depth;
      continue;
    }
    while (!n.next_sibling()) {
      n = n.parent();
      if (--depth == 0) return -1;
    }
    n = n.next_sibling();
  }
  return -1;
}

}  // namespace

XmlDocument::XmlDocument() : XmlDocument(std::make_shared<XmlDocumentData>()) {}

XmlDocument::XmlDocument(const std::string& text, bool preserveWhitespace) : XmlDocument() {
  mDoc->PreserveWhitespace = preserveWhitespace;
  LoadXml(text);
}

XmlDocument::XmlDocument(std::shared_ptr<XmlDocumentData> data) {
  mDoc = std::move(data);
  mIsDocument = true;
}

bool XmlDocument::PreserveWhitespace() const { return mDoc->PreserveWhitespace; }

void XmlDocument::SetPreserveWhitespace(bool preserve) const { mDoc->PreserveWhitespace = preserve; }

void XmlDocument::LoadXml(const std::string& text) const {
  // Handles into the old tree stay valid: that tree is kept, merely no longer this document's.
  if (mDoc->Doc->first_child()) {
    mDoc->Retired.push_back(std::move(mDoc->Doc));
    mDoc->Doc = std::make_unique<pugi::xml_document>();
    mDoc->Holder = nullptr;
  }
  unsigned options = pugi::parse_default | pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype |
                     pugi::parse_declaration | pugi::parse_fragment;
  if (mDoc->PreserveWhitespace) options |= pugi::parse_ws_pcdata;
  const pugi::xml_parse_result result = mDoc->Doc->load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
  if (!result) {
    mDoc->Doc->reset();
    throw XmlException(ErrorText(text, result.offset, result.description()));
  }
  if (const ptrdiff_t deep = TooDeepAt(*mDoc->Doc); deep >= 0) {
    mDoc->Doc->reset();
    throw XmlException(ErrorText(text, deep, "Elements nested more than " + std::to_string(kMaxDepth) + " deep"));
  }
  ptrdiff_t offset = -1;
  const std::string error = DocumentLevelError(*mDoc->Doc, offset);
  if (!error.empty()) {
    mDoc->Doc->reset();
    throw XmlException(ErrorText(text, offset < 0 ? ptrdiff_t(text.size()) : offset, error));
  }
  // The document level keeps neither its whitespace nor the declaration, which ToString writes anew.
  for (pugi::xml_node n = mDoc->Doc->first_child(), next; n; n = next) {
    next = n.next_sibling();
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_declaration) mDoc->Doc->remove_child(n);
  }
}

void XmlDocument::LoadXml(const FolderItem& file) const {
  std::shared_ptr<TextInputStream> stream = TextInputStream::Open(file);
  LoadXml(stream->ReadAll());
}

XmlNode XmlDocument::DocumentElement() const {
  for (pugi::xml_node c = mDoc->Root().first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && !mDoc->IsHolder(c)) return Wrap(mDoc, c.internal_object());
  return XmlNode();
}

XmlNode XmlDocument::CreateElement(const std::string& name) const {
  if (!IsValidName(name)) throw XmlException("Invalid element name '" + name + "'.");
  pugi::xml_node n = mDoc->HolderNode().append_child(name.c_str());
  return Wrap(mDoc, n.internal_object());
}

XmlNode XmlDocument::CreateTextNode(const std::string& text) const {
  pugi::xml_node n = mDoc->HolderNode().append_child(pugi::node_pcdata);
  n.set_value(text.c_str());
  return Wrap(mDoc, n.internal_object());
}

XmlNode XmlDocument::CreateComment(const std::string& text) const {
  if (text.find("--") != std::string::npos || (!text.empty() && text.back() == '-'))
    throw XmlException("A comment cannot hold \"--\" or end in \"-\".");
  pugi::xml_node n = mDoc->HolderNode().append_child(pugi::node_comment);
  n.set_value(text.c_str());
  return Wrap(mDoc, n.internal_object());
}

XmlNode XmlDocument::CreateCDATASection(const std::string& text) const {
  pugi::xml_node n = mDoc->HolderNode().append_child(pugi::node_cdata);
  n.set_value(text.c_str());
  return Wrap(mDoc, n.internal_object());
}

bool XmlDocument::IsValidName(const std::string& name) {
  // A replaced byte would pass as U+FFFD, which is a name character; the name must be real text.
  if (name.empty() || !Utf8::IsValid(name)) return false;
  size_t i = 0;
  bool first = true;
  while (i < name.size()) {
    const uint32_t c = Utf8::DecodeAt(name, i);
    if (first ? !IsNameStart(c) : !IsNameChar(c)) return false;
    first = false;
  }
  return true;
}
