// Test helper: styled runs as short readable texts ("4+7 k0 #3F7F3F i"), so a whole line's runs are
// compared in one expectation: offset+length, kind, text colour, then background and styles if any.
#pragma once

#include "editor/model/TextPlaceholder.h"
#include "editor/model/TextSegment.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

inline std::string ColorHex(Color c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", c.ToRGB());
  return text;
}

inline std::string RunText(const TextSegment& run) {
  std::string out = std::to_string(run.offset()) + "+" + std::to_string(run.length()) + " k" +
                    std::to_string(run.Type) + " " + ColorHex(run.TextColor());
  if (run.HasBackgroundColor()) out += " bg" + ColorHex(run.BackgroundColor());
  if (run.bold) out += " b";
  if (run.italic) out += " i";
  if (run.underline) out += " u";
  if (auto* placeholder = dynamic_cast<const TextPlaceholder*>(&run))
    out += " label " + std::to_string(placeholder->textRange->offset()) + "+" +
           std::to_string(placeholder->textRange->length());
  return out;
}

inline std::vector<std::string> RunTexts(const std::vector<std::shared_ptr<TextSegment>>& runs) {
  std::vector<std::string> out;
  for (const auto& run : runs) out.push_back(RunText(*run));
  return out;
}
