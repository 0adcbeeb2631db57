// Test helper: a syntax definition of one context per pattern, written as a definition file and
// read by the loader as the program reads its own.
#pragma once

#include "editor/highlight/HighlightDefinition.h"

#include <memory>
#include <string>
#include <vector>

// The contexts are named "rule 0", "rule 1"...; with `manyGroups`, a context of 80 groups comes
// before them (the interpreter's heap then runs out on shorter lines). Nil when the loader refuses.
inline std::shared_ptr<HighlightDefinition> DefinitionOf(const std::vector<std::string>& patterns,
                                                         bool manyGroups = false) {
  auto escaped = [](const std::string& text) {
    std::string out;
    for (char c : text) out += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
    return out;
  };
  auto context = [&](const std::string& name, const std::string& pattern) {
    return "<highlightContext name=\"" + escaped(name) + "\" highlightColor=\"A31515\"><entryRegEx>" +
           escaped(pattern) + "</entryRegEx></highlightContext>";
  };
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><highlightDefinition version=\"1.2\"><name>T</name>"
                    "<contexts defaultColor=\"000000\" caseSensitive=\"no\">";
  if (manyGroups) {
    std::string groups;
    for (int i = 0; i < 80; ++i) groups += (i ? "|(@" : "(@") + std::to_string(i) + ")";
    xml += context("groups", groups);
  }
  for (size_t i = 0; i < patterns.size(); ++i) xml += context("rule " + std::to_string(i), patterns[i]);
  auto definition = std::make_shared<HighlightDefinition>();
  return definition->loadFromXml(xml + "</contexts></highlightDefinition>") ? definition : nullptr;
}
