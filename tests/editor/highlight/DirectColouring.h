// Test helper: the colouring of a line by one search over its whole text, with no stretches, no
// places and no parts: what the line's runs, open context, block marks and symbols must be however
// the editor came to colour it. Both sides are written as one comparable text (Outcome).
#pragma once

#include "RunText.h"

#include "editor/highlight/HighlightContext.h"
#include "editor/highlight/HighlightDefinition.h"
#include "editor/highlight/SymbolsDefinition.h"
#include "editor/model/GapBuffer.h"
#include "editor/model/LineRuns.h"
#include "editor/model/TextLine.h"
#include "framework/Dictionary.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace direct {

inline std::string ContextName(const std::shared_ptr<HighlightContext>& context) {
  return context ? context->Name() : "none";
}

inline std::string Symbols(const std::shared_ptr<Dictionary>& symbols) {
  std::string out;
  if (!symbols) return out;
  for (const Variant& value : symbols->Values()) {
    const auto symbol = value.As<DocumentSymbol>();
    out += ", symbol " + symbol->Name + " " + symbol->Type + " at " + std::to_string(symbol->Offset);
  }
  return out;
}

// Runs as texts, one a line, then the context open at the end, block marks and symbols.
inline std::string Outcome(const std::vector<std::string>& runs, const std::shared_ptr<HighlightContext>& context,
                           bool blockStart, bool blockEnd, const std::shared_ptr<Dictionary>& symbols) {
  std::string out;
  for (const auto& run : runs) out += run + "\n";
  out += "context " + ContextName(context);
  out += blockStart ? ", block start" : "";
  out += blockEnd ? ", block end" : "";
  return out + Symbols(symbols);
}

// What the editor's line holds.
inline std::string Outcome(const TextLine& line) {
  return line.RunsProblem() +
         Outcome(RunTexts(line.Words()), line.Context, line.isBlockStart, line.isBlockEnd, line.LineSymbols);
}

// The runs a scan collected for a line of `length` characters, as the line keeps them: cut at its
// length (the extra line end's run goes), adjacent runs that draw alike joined, as texts.
inline std::vector<std::string> Packed(RunCollector& collected, int32_t length) {
  collected.CutAt(length);
  LineRuns packed;
  packed.Assign(collected.runs);
  std::vector<std::string> runs;
  size_t placeholder = 0;
  for (const auto& run : packed) {
    auto segment = MakeSegment(run);
    if (segment->Type == TextSegment::KindPlaceholder && placeholder < collected.placeholders.size())
      segment = collected.placeholders[placeholder++];
    runs.push_back(RunText(*segment));
  }
  return runs;
}

inline int32_t Characters(std::string_view text) {
  int32_t count = 0;
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

// The line's text (delimiter included) coloured by one search over all of it, starting in `incoming`;
// `open` gets the context left open at its end.
inline std::string Outcome(HighlightDefinition& definition, const std::string& lineText,
                           const std::shared_ptr<HighlightContext>& incoming,
                           std::shared_ptr<HighlightContext>* open = nullptr) {
  if (open) *open = nullptr;
  if (lineText.empty()) return Outcome({}, nullptr, false, false, nullptr);
  // As a line is coloured: with one more CR, whose run is cut off again.
  const std::string text = lineText + '\r';
  RunCollector collected;
  auto left = definition.highlight(std::string_view(text), collected, incoming);
  const auto runs = Packed(collected, Characters(lineText));
  if (open) *open = left;
  return Outcome(runs, left, definition.isBlockStart(lineText) != 0, definition.isBlockEnd(lineText),
                 definition.ScanSymbols(lineText));
}

// Where two outcomes part, with a few runs around it ("" when they agree): a long line's runs are
// too many to print whole.
inline std::string Difference(const std::string& mine, const std::string& direct) {
  if (mine == direct) return {};
  size_t at = 0;
  while (at < mine.size() && at < direct.size() && mine[at] == direct[at]) ++at;
  const size_t from = mine.rfind('\n', at > 200 ? at - 200 : 0);
  const size_t start = from == std::string::npos ? 0 : from + 1;
  return "the editor's: ..." + mine.substr(start, at - start + 300) + "\none search's: ..." +
         direct.substr(start, at - start + 300);
}

// Every line of a line table against what `expected` (line text, context open before it, and where
// to put the one left open after it) makes of it, each line starting in the context the line
// before left open there. "" when all agree, else the first that does not.
template <class Lines, class Expected>
std::string LinesDifferFrom(const Lines& lines, const GapBuffer& buffer, Expected expected) {
  std::shared_ptr<HighlightContext> open;
  for (int32_t i = 0; i < lines.Count(); ++i) {
    auto line = lines.getLine(i);
    const std::string text = buffer.getText(line->offset(), line->length());
    std::shared_ptr<HighlightContext> incoming = open;
    const std::string want = expected(text, incoming, &open);
    const std::string got = Outcome(*line);
    if (got != want)
      return "line " + std::to_string(i) + " (" + std::to_string(line->length()) + " characters): " +
             Difference(got, want);
  }
  return {};
}

// Every line against the one-search colouring.
template <class Lines>
std::string LinesDiffer(const Lines& lines, const GapBuffer& buffer, HighlightDefinition& definition) {
  return LinesDifferFrom(lines, buffer, [&](const std::string& text, const std::shared_ptr<HighlightContext>& incoming,
                                            std::shared_ptr<HighlightContext>* open) {
    return Outcome(definition, text, incoming, open);
  });
}

}  // namespace direct
