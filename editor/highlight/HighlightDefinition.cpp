/*
 * Highlights whole lines or parts of lines. Every context's pattern is joined into one
 * alternation, searched by one scanner. ScanLine walks the matches left to right: it gives
 * unclaimed text the plain style, hands each match to its context's Scan or AddPlaceholder, and
 * between top-level matches may ask TopLevelStops whether to stop. Prepare builds the search, the
 * plain style and the look-behind, and adding a context or changing the case or default colour
 * makes the next scan build them again. Block markers and symbols are tested separately, and
 * literal prefilters rule out lines before any regex search.
 */
#include "editor/highlight/HighlightDefinition.h"

#include "editor/highlight/LineScan.h"
#include "editor/highlight/PatternSyntax.h"
#include "editor/model/RunStyle.h"
#include "editor/model/TextPlaceholder.h"
#include "editor/model/TextSegment.h"
#include "framework/TextCompare.h"

#include <algorithm>
#include <optional>

// The whitespace context is added first, so it is the first alternative.
HighlightDefinition::HighlightDefinition() {
  scanner.Options.DotMatchAll = true;
  addContext(HighlightContext::Whitespace());
}

void HighlightDefinition::addContext(const std::shared_ptr<HighlightContext>& context) {
  if (!context) return;
  // Before the pattern is read: the placeholder context can become part of it.
  if (context != mPlaceholderContextDef) context->PlaceholderContextDef(mPlaceholderContextDef);
  // Counting the end pattern's captures parses it, and the count is discarded; a pattern the
  // engine rejects fails here while the definition loads.
  if (!context->EndRegEx().empty()) RegEx::CaptureCount(context->EndRegEx());
  searchPattern.Add(context->contextRegEx());
  subContexts.push_back(context);
  // The next scan rebuilds the search over the grown alternation.
  mPrepared = false;
}

void HighlightDefinition::addSymbol(const std::shared_ptr<SymbolsDefinition>& symbol) {
  if (!symbol) return;
  // The combined prefilter is rebuilt at its next use so that it includes this symbol's pattern.
  mLineSearchesKnown = false;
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
  mLineSearchesKnown = false;
  // A pattern equal by TextEquals keeps its place and takes the new indent.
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
  mLineSearchesKnown = false;
  // A repeated end marker is dropped; end markers store indent 0.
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
  // Plain text has only the default text colour.
  RunStyle plain;
  plain.text = mDefaultColor;
  mPlainStyle = RunStyles::Intern(plain);
  mSearch.Prepare(scanner, subContexts, searchPattern);
  // How far back the line's own searches look: its pattern's, and the end patterns of the blocks
  // whose end is searched in the line.
  mLookBehind = scanner.LookBehind();
  for (const auto& context : subContexts) mLookBehind = std::max(mLookBehind, context->EndLookBehind(scanner.Options));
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

// A whole line: character base 0, starting at byte 0, reaching the line's end, with no stops.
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
  // An open context carries over only from the line's start, so it is ignored when the scan starts
  // later.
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
  // A start past the end is clamped.
  startByte = std::min(startByte, text.size());
  LineScan scan(text, runs, textStart);
  if (stops) scan.Looking(lineEnd);
  AlternationSearch::Walk walk;
  AlternationSearch::Match match;
  auto find = [&](size_t from) { return mSearch.Next(scan, scanner, text, true, from, walk, match); };
  const std::shared_ptr<HighlightContext>* result = nullptr;
  // An open context is handled first, as if matched empty at byte 0, and the first search waits
  // until it is done.
  const std::shared_ptr<HighlightContext>* pending = openContext ? &openContext : nullptr;
  bool found = !pending && find(startByte);
  int covered = scan.Chars(static_cast<int64_t>(startByte));  // characters before it have their runs
  while (pending || found) {
    const std::shared_ptr<HighlightContext>* context;
    if (pending) {
      context = pending;
      pending = nullptr;
      // With an empty match at 0, an open block searches its end from the line's start.
      match.begin = match.end = 0;
    } else {
      if (match.alternative < 0) break;
      context = &subContexts[static_cast<size_t>(match.alternative)];
    }
    const int start = scan.Chars(static_cast<int64_t>(match.begin));
    if (start > covered) runs.Add(covered, start - covered, mPlainStyle);
    covered = start;
    size_t resume = match.end;
    // A pending placeholder context does nothing; a placeholder counts only when the search found
    // it. `result` keeps the latest context that stays open.
    if (!(*context)->isPlaceholder) {
      if ((*context)->Scan(scan, 0, text.size(), match.begin, match.end, scanner.Options, resume)) result = context;
    } else if (found) {
      (*context)->AddPlaceholder(scan, scanner, 0);
    }
    // Runs out: the trailing plain run is skipped, and the scan below reports nil with ranOut set.
    if (scan.ranOut) break;
    covered = scan.Chars(static_cast<int64_t>(resume));
    // Between two matches outside every context, unless the match was empty there (the next search
    // then refuses an empty match where a fresh one would take it). The characters read since the
    // last stop are told in bytes past this one: never fewer than the characters they hold.
    if (stops && static_cast<int64_t>(resume) != walk.lastEmptyAt) {
      // Example: covered 40, resume at byte 45, scan.seen 52 gives seen 47.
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
  // The filter is made again only when the pattern changes, always with default case sensitivity.
  if (!made || forPattern != pattern) {
    pattern = forPattern;
    filter = LiteralPrefilter(pattern, RegExOptions().CaseSensitive);
    made = true;
  }
  return filter;
}

const LiteralPrefilter* HighlightDefinition::LineSearchesPrefilter() const {
  if (!mLineSearchesKnown) {
    // The three searches as one alternation: a line holds a word it needs when it holds a word one
    // of them needs.
    std::string pattern;
    // Each part is wrapped in its own group, so its alternation stays inside it: "a|b" and "c"
    // give "(?:a|b)|(?:c)". Only the first marker of each kind is used, as in isBlockStart and
    // isBlockEnd.
    auto add = [&](const std::string& alternative) { pattern += (pattern.empty() ? "(?:" : "|(?:") + alternative + ")"; };
    if (!blockStartDef.empty()) add(blockStartDef.front().first);
    if (!blockEndDef.empty()) add(blockEndDef.front().first);
    if (!symbolPattern.Empty()) add(symbolPattern.Pattern());
    // There is no filter when there are no markers and no symbols; LineSearchesMayMatch is then
    // false.
    mLineSearches = pattern.empty() ? std::nullopt : std::optional<LiteralPrefilter>(std::in_place, pattern, RegExOptions().CaseSensitive);
    mLineSearchesKnown = true;
  }
  return mLineSearches ? &*mLineSearches : nullptr;
}

bool HighlightDefinition::LineSearchesMayMatch(std::string_view text) const {
  const LiteralPrefilter* filter = LineSearchesPrefilter();
  return filter && filter->MayMatch(text);
}

// Gives 0 when there is no filter.
int HighlightDefinition::LongestSearchWord() const {
  size_t longest = 0;
  if (const LiteralPrefilter* filter = LineSearchesPrefilter())
    for (const auto& literal : filter->Literals()) longest = std::max(longest, literal.size());
  return static_cast<int>(longest);
}

int HighlightDefinition::isBlockStart(std::string_view text) const {
  if (blockStartDef.empty()) return 0;
  const auto& [pattern, indent] = blockStartDef.front();
  // The cheap literal test rules a line out before the pattern is set and searched.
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
  // A stable sort keeps duplicates, and keywords that compare equal stay in listing order.
  std::stable_sort(list.begin(), list.end(),
                   [](const std::string& a, const std::string& b) { return TextCompare(a, b) < 0; });
  return list;
}

// Compiling the pattern as written comes first, so a rejected pattern raises here instead of
// reaching Prepare's fallback. Then the symbol pattern is checked, and finally each context
// compiles its own patterns.
void HighlightDefinition::CompilePatterns() {
  scanner.SearchPattern(searchPattern.Pattern());
  scanner.Compile();
  Prepare();
  if (!symbolPattern.Empty()) RegEx::CaptureCount(symbolPattern.Pattern());
  for (const auto& context : subContexts) context->CompilePatterns();
}
