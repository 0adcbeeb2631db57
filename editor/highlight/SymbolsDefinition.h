// SymbolsDefinition: one kind of document symbol a syntax definition declares (a type name and the
// pattern that picks out names declared in a line), and DocumentSymbol, one symbol found. Kinds are
// read with their definition and never change; the definition joins their patterns (addSymbol).
#pragma once

#include "framework/Object.h"

#include <cstdint>
#include <string>

class XmlNode;

class SymbolsDefinition : public Object {
public:
  const std::string& EntryRegex() const { return mRegex; }
  void EntryRegex(const std::string& value) { mRegex = value; }
  const std::string& Type() const { return mType; }
  void Type(const std::string& value) { mType = value; }

  // "type" attribute; the last "entryRegEx" child wins (HighlightXml.cpp).
  void loadFromXmlNode(const XmlNode& node);
  void appendToXMLNode(const XmlNode& parent, int level) const;

private:
  std::string mRegex;
  std::string mType;
};

class DocumentSymbol : public Object {
public:
  DocumentSymbol(std::string name, int32_t offset, std::string type)
      : Name(std::move(name)), Offset(offset), Type(std::move(type)) {}

  std::string Name;    // the matched text, trimmed
  int32_t Offset = 0;  // characters from the start of the scanned line (of the text, in the editor's list)
  std::string Type;    // the kind's type name
};
