/*
 * Builds the patterns a highlighting context matches. Keywords, plain patterns and sub-contexts
 * are collected. contextRegEx derives and caches the single pattern that enters a context, and the
 * parent's searchPattern gathers each sub-context's entry pattern. CompilePatterns compiles the
 * tree top-down, skipping placeholder sub-contexts, and then calls Prepare. PlaceholderContextDef
 * pushes one placeholder context down to every context beneath it.
 */
#include "editor/highlight/HighlightContext.h"

#include "framework/TextCompare.h"

HighlightContext::HighlightContext(bool caseSensitive, bool withWhitespace) {
  scanner.Options.DotMatchAll = true;
  scanner.Options.CaseSensitive = caseSensitive;
  // As the first sub-context, the whitespace context is what BackgroundColor finds at index 0 by
  // name.
  if (withWhitespace) addSubContext(Whitespace());
}

std::shared_ptr<HighlightContext> HighlightContext::Whitespace() {
  auto whitespace = std::make_shared<HighlightContext>(false, false);
  whitespace->EntryRegEx(kWhitespacePattern);
  whitespace->Name(kWhitespaceName);
  return whitespace;
}

void HighlightContext::addKeyword(const std::string& keyword) {
  if (!keyword.empty()) keywords.push_back(keyword);
}

void HighlightContext::addRegEx(const std::string& pattern) {
  if (!pattern.empty()) regexes.push_back(pattern);
}

void HighlightContext::addSubContext(const std::shared_ptr<HighlightContext>& context) {
  if (!context) return;
  // The end pattern is checked before anything is added, so a rejected one leaves this context
  // unchanged.
  if (!context->EndRegEx().empty()) RegEx::CaptureCount(context->EndRegEx());
  searchPattern.Add(context->contextRegEx());
  subContexts.push_back(context);
  mPrepared = false;
}

namespace {
std::string Joined(const std::vector<std::string>& parts) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += "|";
    out += parts[i];
  }
  return out;
}
}  // namespace

std::string HighlightContext::contextRegEx() {
  if (!mStartRegex.empty()) return mStartRegex;
  if (!mEntryRegEx.empty()) return mEntryRegEx;
  if (!mContextRegEx.empty()) return mContextRegEx;
  // The first non-empty source wins: start, entry, the cached pattern, keywords, plain patterns,
  // then sub-contexts. For example, keywords if and else give \b(if|else)\b. Once cached, the
  // pattern does not change when keywords, patterns or sub-contexts are added later.
  if (!keywords.empty()) {
    mContextRegEx = "\\b(" + Joined(keywords) + ")\\b";
    return mContextRegEx;
  }
  if (!regexes.empty()) {
    mContextRegEx = "(" + Joined(regexes) + ")";
    return mContextRegEx;
  }
  mContextRegEx = subContextRegEx();
  return mContextRegEx;
}

std::string HighlightContext::subContextRegEx() {
  if (!mSubContextRegEx.empty()) return mSubContextRegEx;
  // No sub-contexts yields an empty pattern, and nothing is cached.
  if (subContexts.empty()) return {};
  std::vector<std::string> parts;
  for (const auto& sub : subContexts) parts.push_back(sub->contextRegEx());
  mSubContextRegEx = "(" + Joined(parts) + ")";
  return mSubContextRegEx;
}

void HighlightContext::PlaceholderContextDef(const std::shared_ptr<HighlightContext>& context) {
  // Only the first non-null definition is taken. Because a sub-context that already has one
  // returns at once, the recursion below stops.
  if (mPlaceholderContextDef || !context) return;
  addSubContext(context);  // raises for a rejected pattern before anything here changed
  mPlaceholderContextDef = context;
  // Indexed walk: the list is read afresh at every step.
  for (size_t i = 0; i < subContexts.size(); ++i) {
    if (subContexts[i] != context) subContexts[i]->PlaceholderContextDef(context);
  }
}

void HighlightContext::BackgroundColor(Color value) {
  mBackgroundcolor = value;
  if (!subContexts.empty() && TextEquals(subContexts[0]->Name(), kWhitespaceName))
    subContexts[0]->BackgroundColor(value);
  // A colour whose RGB value is 0 counts as no background.
  mHasbackgroundcolor = value.ToRGB() != 0;
  mPrepared = false;
}

void HighlightContext::ListKeywords(std::vector<std::string>& list) const {
  list.insert(list.end(), keywords.begin(), keywords.end());
  for (const auto& sub : subContexts) sub->ListKeywords(list);
}

std::vector<std::shared_ptr<HighlightContext>> HighlightContext::Contexts() const {
  std::vector<std::shared_ptr<HighlightContext>> list;
  for (const auto& sub : subContexts)
    if (!TextEquals(sub->Name(), kWhitespaceName)) list.push_back(sub);
  return list;
}

void HighlightContext::CompilePatterns() {
  if (!searchPattern.Empty()) {
    scanner.SearchPattern(searchPattern.Pattern());
    scanner.Compile();
  }
  if (!mEndRegex.empty()) RegEx::CaptureCount(mEndRegex);
  for (const auto& sub : subContexts)
    if (!sub->isPlaceholder) sub->CompilePatterns();
  Prepare();
}
