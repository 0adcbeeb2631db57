#include "editor/highlight/HighlightDefinition.h"

#include "editor/highlight/LineScan.h"
#include "editor/highlight/PatternSyntax.h"
#include "editor/model/RunStyle.h"
#include "editor/model/TextPlaceholder.h"
#include "editor/model/TextSegment.h"
#include "framework/TextCompare.h"

#include <algorithm>
#include <bitset>
#include <cctype>
#include <cstring>
#include <optional>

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
  mPrepared = false;
}

void HighlightDefinition::addSymbol(const std::shared_ptr<SymbolsDefinition>& symbol) {
  if (!symbol) return;
  symbolPattern.Add(symbol->EntryRegex());
  mSymbols.push_back(symbol);
}

void HighlightDefinition::CaseSensitive(bool value) {
  mCaseSensitive = value;
  scanner.Options.CaseSensitive = value;
  mPrepared = false;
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

void HighlightDefinition::Prepare() {
  scanner.SearchPattern(PatternSyntax::WithWordTries(searchPattern.Pattern(), scanner.Options.CaseSensitive));
  try {
    scanner.Compile();
  } catch (const RegExException&) {
    // The engine refused the rewrite: the pattern as written finds the same.
    scanner.SearchPattern(searchPattern.Pattern());
  }
  RunStyle plain;
  plain.text = mDefaultColor;
  mPlainStyle = RunStyles::Intern(plain);
  mWhitespaceFirst = StartsWithWhitespace(subContexts, searchPattern);
  // How far back the line's own searches look: its pattern's, and the end patterns of the blocks
  // whose end is searched in the line.
  mLookBehind = scanner.LookBehind();
  for (const auto& context : subContexts) mLookBehind = std::max(mLookBehind, context->EndLookBehind(scanner.Options));
  // A context whose pattern is one punctuation byte (a quote opening a string, say) takes every
  // match that starts with that byte, unless a context before it may start there too.
  mOneByteContext.fill(-1);
  std::bitset<256> earlier;  // the bytes the contexts so far may start with
  const auto& patterns = searchPattern.Patterns();
  for (size_t k = 0; k < patterns.size() && k < subContexts.size(); ++k) {
    const std::string& pattern = patterns[k];
    const auto byte = pattern.size() == 1 ? static_cast<unsigned char>(pattern[0]) : 0;
    if (byte > ' ' && byte < 0x7F && std::ispunct(byte) && !std::strchr(".^$|?*+()[]{}\\", byte) &&
        !earlier[byte] && !subContexts[k]->isPlaceholder && mOneByteContext[byte] < 0)
      mOneByteContext[byte] = static_cast<int16_t>(k);
    std::optional<std::bitset<256>> starts;
    try {
      RegEx alone;
      alone.Options = scanner.Options;
      alone.SearchPattern(pattern);
      starts = alone.StartBytes();
    } catch (const RegExException&) {
    }
    // A context that may start anywhere, or can match empty text, hides every byte after it.
    if (!starts) break;
    earlier |= *starts;
  }
  mPrepared = true;
}

std::shared_ptr<HighlightContext> HighlightDefinition::highlight(const std::string& text, Segments& segments,
                                                                 Placeholders& placeholders,
                                                                 const std::shared_ptr<HighlightContext>& openContext) {
  RunCollector runs;
  auto open = highlight(std::string_view(text), runs, openContext);
  runs.AppendSegments(segments);
  placeholders.insert(placeholders.end(), runs.placeholders.begin(), runs.placeholders.end());
  return open;
}

std::shared_ptr<HighlightContext> HighlightDefinition::highlight(std::string_view text, RunCollector& runs,
                                                                 const std::shared_ptr<HighlightContext>& openContext) {
  int stoppedAt = -1;
  bool ranOut = false;
  return ScanLine(text, 0, 0, true, runs, openContext, nullptr, stoppedAt, ranOut);
}

std::shared_ptr<HighlightContext> HighlightDefinition::highlightPart(std::string_view text, int textStart,
                                                                     size_t startByte, bool lineEnd, RunCollector& runs,
                                                                     const std::shared_ptr<HighlightContext>& openContext,
                                                                     TopLevelStops& stops, int& stoppedAt, bool& ranOut) {
  return ScanLine(text, textStart, startByte, lineEnd, runs, startByte == 0 ? openContext : nullptr, &stops, stoppedAt,
                  ranOut);
}

int HighlightDefinition::LookBehind() {
  if (!mPrepared) Prepare();
  return mLookBehind;
}

std::shared_ptr<HighlightContext> HighlightDefinition::ScanLine(std::string_view text, int textStart, size_t startByte,
                                                                bool lineEnd, RunCollector& runs,
                                                                const std::shared_ptr<HighlightContext>& openContext,
                                                                TopLevelStops* stops, int& stoppedAt, bool& ranOut) {
  if (!mPrepared) Prepare();
  stoppedAt = -1;
  ranOut = false;
  startByte = std::min(startByte, text.size());
  LineScan scan(text, runs, textStart);
  if (stops) scan.Looking(lineEnd);
  const std::vector<int>& wrapping = searchPattern.WrappingGroups();
  // The next match from a byte on: at a blank the whitespace context, tried first, takes it. No
  // match starts at a byte no context starts with: those are stepped over first, so a blank after
  // them is found without the engine too.
  size_t matchBegin = 0, matchEnd = 0;
  int index = -1;
  int64_t lastEmptyAt = -1;
  const auto startBytes = scanner.StartBytes();
  auto find = [&](size_t from) {
    if (startBytes)
      while (from < text.size() && !(*startBytes)[static_cast<unsigned char>(text[from])]) ++from;
    if (mWhitespaceFirst) {
      if (const size_t blank = WhitespaceAt(text, from)) {
        matchBegin = from;
        matchEnd = from + blank;
        index = 0;
        lastEmptyAt = -1;
        // A lone CR was told from a CR LF by the byte after it.
        scan.Saw(text[from] == '\r' && blank == 1 ? matchEnd + 1 : matchEnd);
        return true;
      }
    }
    if (from < text.size()) {
      if (const int16_t oneByte = mOneByteContext[static_cast<unsigned char>(text[from])]; oneByte >= 0) {
        matchBegin = from;
        matchEnd = from + 1;
        index = oneByte;
        lastEmptyAt = -1;
        scan.Saw(matchEnd);
        return true;
      }
    }
    // A search that hits the engine's limits ends here: the rest of the line is plain.
    if (!scan.Search(scanner, from, static_cast<int64_t>(from) == lastEmptyAt)) return false;
    index = AlternativeOf(scanner, text, wrapping, 0);
    matchBegin = static_cast<size_t>(scanner.FoundStart(0));
    matchEnd = static_cast<size_t>(scanner.FoundEnd(0));
    lastEmptyAt = matchBegin == matchEnd ? static_cast<int64_t>(matchEnd) : -1;
    return true;
  };
  const std::shared_ptr<HighlightContext>* result = nullptr;
  const std::shared_ptr<HighlightContext>* pending = openContext ? &openContext : nullptr;
  bool found = !pending && find(startByte);
  int covered = scan.Chars(static_cast<int64_t>(startByte));  // characters before it have their runs
  while (pending || found) {
    const std::shared_ptr<HighlightContext>* context;
    if (pending) {
      context = pending;
      pending = nullptr;
      matchBegin = matchEnd = 0;
    } else {
      if (index < 0) break;
      context = &subContexts[static_cast<size_t>(index)];
    }
    const int start = scan.Chars(static_cast<int64_t>(matchBegin));
    if (start > covered) runs.Add(covered, start - covered, mPlainStyle);
    covered = start;
    size_t resume = matchEnd;
    if (!(*context)->isPlaceholder) {
      if ((*context)->Scan(scan, 0, text.size(), matchBegin, matchEnd, scanner.Options, resume)) result = context;
    } else if (found) {
      (*context)->AddPlaceholder(scan, scanner, 0);
    }
    if (scan.ranOut) break;
    covered = scan.Chars(static_cast<int64_t>(resume));
    // Between two matches outside every context, unless the match was empty there (the next search
    // then refuses an empty match where a fresh one would take it). The characters read since the
    // last stop are told in bytes past this one: never fewer than the characters they hold.
    if (stops && static_cast<int64_t>(resume) != lastEmptyAt) {
      const int seen = covered + static_cast<int>(scan.seen > resume ? scan.seen - resume : 0);
      scan.seen = 0;
      if (stops->StopAt(covered, seen)) {
        stoppedAt = covered;
        return nullptr;
      }
    }
    found = find(resume);
  }
  if (scan.ranOut) {
    ranOut = true;
    return nullptr;
  }
  const int total = scan.Chars(static_cast<int64_t>(text.size()));
  if (total > covered) runs.Add(covered, total - covered, mPlainStyle);
  return result ? *result : nullptr;
}

const LiteralPrefilter& HighlightDefinition::CachedPrefilter::For(const std::string& forPattern) {
  if (!made || forPattern != pattern) {
    pattern = forPattern;
    filter = LiteralPrefilter(pattern, RegExOptions().CaseSensitive);
    made = true;
  }
  return filter;
}

bool HighlightDefinition::LineSearchesMayMatch(std::string_view text) const {
  if (!blockStartDef.empty() && mBlockStartPrefilter.For(blockStartDef.front().first).MayMatch(text)) return true;
  if (!blockEndDef.empty() && mBlockEndPrefilter.For(blockEndDef.front().first).MayMatch(text)) return true;
  return !symbolPattern.Empty() && mSymbolPrefilter.For(symbolPattern.Pattern()).MayMatch(text);
}

int HighlightDefinition::LongestSearchWord() const {
  size_t longest = 0;
  auto longestOf = [&](const LiteralPrefilter& filter) {
    for (const auto& literal : filter.Literals()) longest = std::max(longest, literal.size());
  };
  if (!blockStartDef.empty()) longestOf(mBlockStartPrefilter.For(blockStartDef.front().first));
  if (!blockEndDef.empty()) longestOf(mBlockEndPrefilter.For(blockEndDef.front().first));
  if (!symbolPattern.Empty()) longestOf(mSymbolPrefilter.For(symbolPattern.Pattern()));
  return static_cast<int>(longest);
}

int HighlightDefinition::isBlockStart(std::string_view text) const {
  if (blockStartDef.empty()) return 0;
  const auto& [pattern, indent] = blockStartDef.front();
  if (!mBlockStartPrefilter.For(pattern).MayMatch(text)) return 0;
  mBlockStartScanner.SearchPattern(pattern);
  return mBlockStartScanner.FindIn(text, 0) ? indent : 0;
}

bool HighlightDefinition::isBlockEnd(std::string_view text) const {
  if (blockEndDef.empty()) return false;
  const std::string& pattern = blockEndDef.front().first;
  if (!mBlockEndPrefilter.For(pattern).MayMatch(text)) return false;
  mBlockEndScanner.SearchPattern(pattern);
  return mBlockEndScanner.FindIn(text, 0);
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
  Prepare();
  if (!symbolPattern.Empty()) RegEx::CaptureCount(symbolPattern.Pattern());
  for (const auto& context : subContexts) context->CompilePatterns();
}
