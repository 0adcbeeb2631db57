// XMLDictionary: stores a tree of dictionaries, collections and typed values as an XML document
// and reads one back, in the property-list form (root "plist" 1.0 holding one "dict") or the
// xmldict form (root "xmldict" 1.1 holding the entries). Used by the preferences; the writer lays
// out its own whitespace and the reader merges into the dictionary it is given, never emptying it.
#pragma once

#include "framework/Variant.h"
#include "framework/XmlDocument.h"

#include <memory>
#include <string>
#include <vector>

class Dictionary;
class FolderItem;

namespace XMLDictionary {

// Writing. plistForm true chooses the property-list form, false the xmldict form.
XmlDocument ExportXML(const std::shared_ptr<Dictionary>& dict, bool plistForm);
// The whole file text: the serialised document with the form's DOCTYPE line after its first line.
std::string ExportXMLString(const std::shared_ptr<Dictionary>& dict, bool plistForm);
// Replaces the file with the text through a temporary file: false, with the old file left as it
// was, when the file cannot be written.
bool SaveXML(const std::shared_ptr<Dictionary>& dict, const std::shared_ptr<FolderItem>& file, bool plistForm);

// The entries of a container into parent: a new walk at depth 1, or one step of a walk.
void ParseStorage(const Variant& container, const XmlNode& parent, bool plistForm);
void ParseStorage(const Variant& container, const XmlNode& parent, std::vector<Variant>& visited, int depth,
                  bool plistForm);
// A line break and depth tabs before the node, and as its last child too when it is a container.
void IndentNode(const XmlNode& node, int depth, bool isContainer);

// A dictionary or collection seen as a container; anything else holds nothing. Indexes from 0.
int StorageCount(const Variant& container);
Variant StorageKey(const Variant& container, int index);
Variant StorageValue(const Variant& container, int index);

// Reading: each answers true when the document was read into dict (merged over what it holds),
// false when nothing was read.
bool LoadXML(const std::shared_ptr<Dictionary>& dict, const std::shared_ptr<FolderItem>& file);
bool LoadXML(const std::shared_ptr<Dictionary>& dict, const std::string& text);
bool LoadXML(const std::shared_ptr<Dictionary>& dict, const XmlDocument& doc);

// The value elements among element's children into container (a dictionary or a collection).
void ParseXML(const XmlNode& element, const Variant& container);
// The text of an element: its text nodes, and the markup of any other child, untrimmed.
std::string NodeContents(const XmlNode& node);
Variant StorageByKey(const Variant& container, const Variant& key);
void StoreValue(const Variant& key, const Variant& value, const Variant& container);

}  // namespace XMLDictionary
