// The reading half of XMLDictionary: either form, merged into the target dictionary.
#include "prefs/XMLDictionary.h"

#include "framework/Base64.h"
#include "framework/Collection.h"
#include "framework/Date.h"
#include "framework/Dictionary.h"
#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "framework/MemoryBlock.h"
#include "framework/Numbers.h"
#include "framework/TextInputStream.h"

#include <algorithm>

namespace XMLDictionary {

namespace {

// The value an element stands for; false for a name that stands for none (nothing is stored).
bool ElementValue(const XmlNode& element, const Variant& container, const Variant& key, Variant& value) {
  const std::string name = element.Name();
  if (name == "null") {
    value = Variant();
  } else if (name == "integer") {
    value = Numbers::RealToInt32(Numbers::Val(NodeContents(element)));
  } else if (name == "real") {
    value = Numbers::Val(NodeContents(element));
  } else if (name == "date") {
    auto date = std::make_shared<Date>();
    if (!date->SetSQLDateTime(NodeContents(element))) return false;
    value = date;
  } else if (name == "string") {
    value = NodeContents(element);
  } else if (name == "dict") {
    // A dictionary already stored under the key takes the entries: nested preferences merge.
    std::shared_ptr<Dictionary> dict = StorageByKey(container, key).As<Dictionary>();
    if (!dict) dict = Dictionary::Create();
    ParseXML(element, Variant(dict));
    value = dict;
  } else if (name == "array") {
    auto list = Collection::Create();
    ParseXML(element, Variant(list));
    value = list;
  } else if (name == "data") {
    value = MemoryBlock::FromString(DecodeBase64(NodeContents(element)));
  } else if (name == "file") {
    value = GetFolderItem(DecodeBase64(NodeContents(element)), 0);
  } else if (name == "true" || name == "false") {
    value = name == "true";
  } else if (name == "color") {
    const std::string text = NodeContents(element);
    const double rgb = Numbers::Val("&h" + (text.empty() ? std::string() : text.substr(1)));
    value = Color::FromRGB(static_cast<uint32_t>(Numbers::RealToInt64(rgb)));
  } else {
    return false;
  }
  return true;
}

// Element levels from a container down to its deepest value, the container included: the levels
// the writer nests below wherever it puts the container.
int ValueHeight(const XmlNode& container) {
  int below = 0;
  for (XmlNode child = container.FirstChild(); child; child = child.NextSibling()) {
    if (child.Type() != XmlNodeType::Element) continue;
    const std::string name = child.Name();
    below = std::max(below, name == "dict" || name == "array" ? ValueHeight(child) : 1);
  }
  return 1 + below;
}

// Whether the entries, saved in the property-list form (one level deeper than the xmldict form),
// would still be read again: a document that could not be saved is refused whole, before any merge.
bool Saveable(const XmlNode& entries) { return 1 + ValueHeight(entries) <= XmlDocument::MaxDepth; }

}  // namespace

Variant StorageByKey(const Variant& container, const Variant& key) {
  if (auto dict = container.As<Dictionary>()) {
    if (!key.IsNull() && dict->HasKey(key)) return dict->Value(key);
  }
  return Variant();
}

void StoreValue(const Variant& key, const Variant& value, const Variant& container) {
  if (auto dict = container.As<Dictionary>()) {
    if (!key.IsNull()) dict->Value(key, value);
  } else if (auto list = container.As<Collection>()) {
    list->Add(value);
  }
}

std::string NodeContents(const XmlNode& node) {
  std::string text;
  for (XmlNode child = node.FirstChild(); child; child = child.NextSibling())
    text += child.Type() == XmlNodeType::Text ? child.Value() : child.ToString();
  return text;
}

void ParseXML(const XmlNode& element, const Variant& container) {
  Variant pendingKey;
  for (XmlNode child = element.FirstChild(); child; child = child.NextSibling()) {
    if (child.Type() != XmlNodeType::Element) continue;
    if (pendingKey.IsNull() && child.Name() == "key") {
      pendingKey = NodeContents(child);
      continue;
    }
    // Every other element, a second "key" included, uses up the pending key.
    const Variant key = pendingKey;
    pendingKey = Variant();
    Variant value;
    if (ElementValue(child, container, key, value)) StoreValue(key, value, container);
  }
}

bool LoadXML(const std::shared_ptr<Dictionary>& dict, const XmlDocument& doc) {
  try {
    const XmlNode root = doc.DocumentElement();
    if (!root) return false;
    if (root.Name() != "plist") {
      if (Numbers::Val(root.GetAttribute("version")) > 1.1 || !Saveable(root)) return false;
      ParseXML(root, Variant(dict));
      return true;
    }
    XmlNode top = root.FirstChild();
    while (top && top.Type() != XmlNodeType::Element) top = top.NextSibling();
    if (!top || top.Name() != "dict") return false;
    if (Numbers::Val(root.GetAttribute("version")) > 1.0 || !Saveable(top)) return false;
    ParseXML(top, Variant(dict));
    return true;
  } catch (const XmlException&) {
    return false;
  }
}

bool LoadXML(const std::shared_ptr<Dictionary>& dict, const std::string& text) {
  try {
    const XmlDocument doc(text, true);
    return LoadXML(dict, doc);
  } catch (const XmlException&) {
    return false;
  }
}

bool LoadXML(const std::shared_ptr<Dictionary>& dict, const std::shared_ptr<FolderItem>& file) {
  if (!file) return false;
  std::shared_ptr<TextInputStream> stream;
  try {
    stream = file->OpenAsTextFile();
  } catch (const IOException&) {
    return false;
  }
  if (!stream) return false;
  const std::string text = stream->ReadAll();
  stream->Close();
  return LoadXML(dict, text);
}

}  // namespace XMLDictionary
