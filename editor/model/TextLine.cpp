#include "editor/model/TextLine.h"

#include "editor/highlight/HighlightDefinition.h"
#include "editor/model/CharSelection.h"
#include "editor/model/GapBuffer.h"
#include "editor/model/TextUnits.h"
#include "framework/Dictionary.h"

TextLine::TextLine(int32_t offset, int32_t length, int32_t delimiterLength, int32_t tabWidth)
    : TextSegment(offset, length), delimiterLength(delimiterLength) {
  TabWidth(tabWidth);
}

void TextLine::TabWidth(int32_t n) {
  TABCHAR.assign(n > 0 ? static_cast<size_t>(n) : 0, ' ');
  for (auto& run : words) run->width = -1;
}

void TextLine::addWord(std::shared_ptr<TextSegment> segment) {
  if (segment->length() != 0) words.push_back(std::move(segment));
}

void TextLine::ParseLine(const GapBuffer& buffer, Color textColor) {
  words.clear();
  auto run = [&](int32_t at, int32_t count, int32_t kind) {
    addWord(std::make_shared<TextSegment>(at, count, kind, textColor, Color(), false, false, false));
  };
  std::u32string text = buffer.getUnits(offset(), length());
  const int32_t n = static_cast<int32_t>(text.size());
  // The cut matches space, tab, LF, and CR with an optional LF, in that order.
  int32_t p = 0;
  for (int32_t i = 0; i < n; ++i) {
    char32_t c = text[i];
    int32_t kind, size = 1;
    if (c == U' ') {
      kind = KindSpace;
    } else if (c == U'\t') {
      kind = KindTab;
    } else if (c == U'\n') {
      kind = KindLineEnd;
    } else if (c == U'\r') {
      kind = KindLineEnd;
      if (i + 1 < n && text[i + 1] == U'\n') size = 2;
    } else {
      continue;
    }
    run(p, i - p, KindText);
    run(i, size, kind);
    i += size - 1;
    p = i + 1;
  }
  if (p < n) run(p, n - p, KindText);
}

std::shared_ptr<HighlightContext> TextLine::Highlight(HighlightDefinition* definition, const GapBuffer& buffer,
                                                      const std::shared_ptr<HighlightContext>& context,
                                                      Color textColor) {
  words.clear();
  placeholders.clear();
  LineSymbols = nullptr;
  highlighted = false;
  if (length() == 0) return nullptr;
  if (definition) {
    std::string text = buffer.getText(offset(), length());
    // The extra CR closes the scan the same way on every line; its run is dropped again.
    Context = definition->highlight(text + "\r", words, placeholders, context);
    if (!words.empty()) words.pop_back();
    isBlockStart = definition->isBlockStart(text) != 0;
    isBlockEnd = definition->isBlockEnd(text);
    LineSymbols = definition->ScanSymbols(text);
    highlighted = true;
    return Context;
  }
  ParseLine(buffer, textColor);
  return nullptr;
}

std::shared_ptr<TextPlaceholder> TextLine::NextPlaceholderFromOffset(int32_t position) const {
  for (const auto& placeholder : placeholders) {
    if (offset() + placeholder->offset() > position) return placeholder;
  }
  return nullptr;
}

std::shared_ptr<TextPlaceholder> TextLine::PlaceholderForOffset(int32_t position) const {
  for (const auto& placeholder : placeholders) {
    if (placeholder->inRange(position - offset())) return placeholder;
  }
  return nullptr;
}

std::string TextLine::CharToDisplayAt(const GapBuffer& buffer, int32_t index, bool showInvisibles) const {
  char32_t c = buffer.UnitAt(offset() + index);
  switch (c) {
    case U' ': return " ";
    case U'\t': return TABCHAR;
    case U'\n':
    case U'\r': return showInvisibles ? "\u00B6" : "";
    default: return buffer.getCharAt(offset() + index);
  }
}

std::shared_ptr<TextSegment> TextLine::LocalSegmentForXPos(int32_t x) const {
  if (words.empty()) return nullptr;
  float sum = 0;
  for (const auto& run : words) {
    float next = sum + static_cast<float>(run->width);
    if (sum <= x && x <= next) return run;
    sum = next;
  }
  return words.back();
}

void TextLine::AppendHighlightedWords(std::vector<std::shared_ptr<CharSelection>>& ranges, int32_t lineIndex) const {
  for (const auto& run : words) {
    if (!run->HasBackgroundColor()) continue;
    ranges.push_back(std::make_shared<CharSelection>(offset() + run->offset(), run->length(), lineIndex, lineIndex,
                                                     run->BackgroundColor()));
  }
}
