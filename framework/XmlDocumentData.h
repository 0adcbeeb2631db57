// The state an XmlDocument and all its node handles share: the pugixml tree, the hidden holder of
// nodes that are not in the tree, and the trees replaced by a later parse (kept so that old handles
// never dangle). Private to XmlNode.cpp and XmlDocument.cpp; nothing else includes it.
#pragma once

#include <pugixml.hpp>

#include <memory>
#include <vector>

struct XmlDocumentData {
  std::unique_ptr<pugi::xml_document> Doc = std::make_unique<pugi::xml_document>();
  std::vector<std::unique_ptr<pugi::xml_document>> Retired;
  // Created and removed nodes live under this document-level element until they are placed; every
  // walk over the document's children passes over it.
  pugi::xml_node_struct* Holder = nullptr;
  bool PreserveWhitespace = false;

  pugi::xml_node Root() const { return *Doc; }
  pugi::xml_node HolderNode() {
    if (!Holder) Holder = Doc->append_child(pugi::node_element).internal_object();
    return pugi::xml_node(Holder);
  }
  bool IsHolder(pugi::xml_node n) const { return Holder && n.internal_object() == Holder; }
  bool IsLoose(pugi::xml_node n) const { return Holder && n.parent().internal_object() == Holder; }
};
