#include "editor/highlight/HighlightDefinition.h"

#include "editor/model/TextPlaceholder.h"
#include "editor/model/TextSegment.h"
#include "framework/TextCompare.h"

#include <algorithm>

HighlightDefinition::HighlightDefinition() {
  scanner.Options.DotMatchAll = true;
  addContext(HighlightContext::Whitespace());
}

void HighlightDefinition::addContext(const std::shared_ptr<HighlightContext>& context) {
  if (!context) return;
  // Before the pattern is read: the placeholder context can become part of it.
  if (context != mPlaceholderContextDef) context->PlaceholderContextDef(mPlaceholderContextDef);
  if (!context->EndRegEx().empty()) RegEx::CaptureCount(context->EndRegEx());
  searchPattern.Add(context->contextRegEx());
  subContexts.push_back(context);
}

void HighlightDefinition::addSymbol(const std::shared_ptr<SymbolsDefinition>& symbol) {
  if (!symbol) return;
  symbolPattern.Add(symbol->EntryRegex());
  mSymbols.push_back(symbol);
}

void HighlightDefinition::CaseSensitive(bool value) {
  mCaseSensitive = value;
  scanner.Options.CaseSensitive = value;
}

void HighlightDefinition::AddBlockStartMarker(const std::string& pattern, int indent) {
  RegEx::CaptureCount(pattern);
  for (auto& entry : blockStartDef) {
    if (TextEquals(entry.first, pattern)) {
      entry.second = indent;
      return;
    }
  }
  blockStartDef.emplace_back(pattern, indent);
}

void HighlightDefinition::AddBlockEndMarker(const std::string& pattern) {
  RegEx::CaptureCount(pattern);
  for (const auto& entry : blockEndDef)
    if (TextEquals(entry.first, pattern)) return;
  blockEndDef.emplace_back(pattern, 0);
}

void HighlightDefinition::AddPlainRun(Segments& segments, int offset, int length) const {
  segments.push_back(std::make_shared<TextSegment>(offset, length, TextSegment::KindText, mDefaultColor, Color(),
                                                   false, false, false));
}

std::shared_ptr<HighlightContext> HighlightDefinition::highlight(const std::string& text, Segments& segments,
                                                                 Placeholders& placeholders,
                                                                 const std::shared_ptr<HighlightContext>& openContext) {
  std::shared_ptr<HighlightContext> result;
  std::shared_ptr<HighlightContext> pending = openContext;
  std::shared_ptr<RegExMatch> match;
  scanner.SearchPattern(searchPattern.Pattern());
  if (pending)
    scanner.SetTarget(text);
  else
    match = scanner.Search(text);
  // Every context searches this copy of the line through the scanner, so nothing copies it again.
  const std::string& line = scanner.Target();
  int covered = 0;  // characters before it have their runs
  while (pending || match) {
    std::shared_ptr<HighlightContext> context;
    if (pending) {
      context = std::move(pending);
      pending.reset();
    } else {
      const int index = searchPattern.AlternativeFor(*match, 0);
      if (index < 0) break;
      context = subContexts[static_cast<size_t>(index)];
    }
    const int startByte = match ? match->SubExpressionStartB(0) : 0;
    const int start = match ? scanner.CharsBefore(startByte) : 0;
    if (start > covered) AddPlainRun(segments, covered, start - covered);
    covered = start;
    if (!context->isPlaceholder) {
      if (context->highlight(line, match ? match->MatchText() : std::string(), covered, startByte, scanner, segments,
                             placeholders))
        result = context;
    } else if (match) {
      context->AddPlaceholder(*match, scanner, 0, segments, placeholders);
    }
    covered = scanner.CharsBefore(scanner.SearchStartPosition());
    // The contexts leave the pattern alone (their end searches use scanners of their own).
    match = scanner.Search();
  }
  const int total = scanner.CharsBefore(static_cast<int64_t>(line.size()));
  if (total > covered) AddPlainRun(segments, covered, total - covered);
  return result;
}

int HighlightDefinition::isBlockStart(const std::string& text) const {
  if (blockStartDef.empty()) return 0;
  mBlockStartScanner.SearchPattern(blockStartDef.front().first);
  return mBlockStartScanner.Search(text) ? blockStartDef.front().second : 0;
}

bool HighlightDefinition::isBlockEnd(const std::string& text) const {
  if (blockEndDef.empty()) return false;
  mBlockEndScanner.SearchPattern(blockEndDef.front().first);
  return mBlockEndScanner.Search(text) != nullptr;
}

std::vector<std::shared_ptr<HighlightContext>> HighlightDefinition::Contexts() const {
  std::vector<std::shared_ptr<HighlightContext>> list;
  for (const auto& context : subContexts)
    if (!TextEquals(context->Name(), kWhitespaceName)) list.push_back(context);
  return list;
}

std::vector<std::string> HighlightDefinition::Keywords() const {
  std::vector<std::string> list;
  for (const auto& context : subContexts) context->ListKeywords(list);
  std::stable_sort(list.begin(), list.end(),
                   [](const std::string& a, const std::string& b) { return TextCompare(a, b) < 0; });
  return list;
}

void HighlightDefinition::CompilePatterns() {
  scanner.SearchPattern(searchPattern.Pattern());
  scanner.Compile();
  if (!symbolPattern.Empty()) RegEx::CaptureCount(symbolPattern.Pattern());
  for (const auto& context : subContexts) context->CompilePatterns();
}
