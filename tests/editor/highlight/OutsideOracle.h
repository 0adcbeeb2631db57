// Test helper: a line's colouring worked out with none of the project's search code: PCRE2 called
// directly, with generous limits, on the whole line; each alternation (the definition's contexts,
// each context's sub-contexts, the symbol kinds) joined here from the patterns as written and its
// groups counted by the engine; a match traced to the alternative whose wrapping group took part.
// What the line's runs, open context, block marks and symbols must be, however the editor came by
// them; written as direct::Outcome writes the editor's line.
#pragma once

#include "DirectColouring.h"

#include "editor/highlight/HighlightContext.h"
#include "editor/highlight/HighlightDefinition.h"
#include "editor/model/GapBuffer.h"
#include "editor/model/LineRuns.h"
#include "editor/model/RunStyle.h"
#include "editor/model/TextLine.h"
#include "editor/model/TextPlaceholder.h"
#include "editor/model/TextSegment.h"
#include "framework/Dictionary.h"
#include "framework/Strings.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace outside {

// The engine, as the oracle calls it: patterns compiled once (machine code for whole texts where
// the engine makes it), searches with limits no line of a test comes near.
class Engine {
public:
  static Engine& Get() {
    static Engine engine;
    return engine;
  }
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Nil for a pattern the engine rejects (the definition's loader took every pattern it holds).
  pcre2_code* Code(const std::string& pattern, bool caseSensitive, bool dotAll) {
    const uint32_t flags = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF | (caseSensitive ? 0 : PCRE2_CASELESS) |
                           (dotAll ? PCRE2_DOTALL : 0);
    auto& code = mCodes[std::to_string(flags) + ":" + pattern];
    if (!code) {
      int error = 0;
      PCRE2_SIZE offset = 0;
      code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags, &error, &offset,
                           nullptr);
      if (code) pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    }
    return code;
  }
  static int Captures(pcre2_code* code) {
    uint32_t count = 0;
    if (code) pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &count);
    return static_cast<int>(count);
  }
  // The first match at or after `from` in the subject (refusing an empty one at `from` when asked):
  // the number of groups up to the highest that took part, 0 for none (or an engine error), with
  // the offsets in `groups`.
  int Match(pcre2_code* code, std::string_view subject, size_t from, bool notEmptyAtStart,
            std::vector<size_t>& groups) {
    if (!code) return 0;
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data() ? subject.data() : ""), subject.size(),
                               from, notEmptyAtStart ? PCRE2_NOTEMPTY_ATSTART : 0, data, mContext);
    groups.assign(pcre2_get_ovector_pointer(data), pcre2_get_ovector_pointer(data) + 2 * std::max(rc, 0));
    pcre2_match_data_free(data);
    return std::max(rc, 0);
  }

private:
  Engine() {
    mContext = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(mContext, 100'000'000);
    pcre2_set_depth_limit(mContext, 100'000'000);
    pcre2_set_heap_limit(mContext, 4u * 1024 * 1024);  // KiB: 4 GB
    mStack = pcre2_jit_stack_create(64 * 1024, 512 * 1024 * 1024, nullptr);
    pcre2_jit_stack_assign(mContext, nullptr, mStack);
  }
  ~Engine() {
    for (auto& [key, code] : mCodes) pcre2_code_free(code);
    pcre2_jit_stack_free(mStack);
    pcre2_match_context_free(mContext);
  }
  std::map<std::string, pcre2_code*> mCodes;
  pcre2_match_context* mContext = nullptr;
  pcre2_jit_stack* mStack = nullptr;
};

// Patterns joined as alternatives, each in a group of its own, with the number of each wrapping
// group as the engine counts the groups before it (of the patterns joined so far: one may refer
// back to the groups of those before it).
struct Alternation {
  std::string pattern;
  std::vector<int> wrapping;

  explicit Alternation(const std::vector<std::string>& patterns) {
    for (const auto& alternative : patterns) {
      const int before = pattern.empty() ? 0 : Engine::Captures(Engine::Get().Code(pattern, false, false));
      wrapping.push_back(before + 1);
      pattern += (pattern.empty() ? "(" : "|(") + alternative + ")";
    }
  }
  // The alternative whose wrapping group took part in the match; `whenNone` when none did.
  int Which(int count, const std::vector<size_t>& groups, int whenNone) const {
    for (size_t k = 0; k < wrapping.size() && wrapping[k] < count; ++k)
      if (groups[2 * static_cast<size_t>(wrapping[k])] != PCRE2_UNSET) return static_cast<int>(k);
    return whenNone;
  }
};

inline Alternation Of(const std::vector<std::shared_ptr<HighlightContext>>& contexts) {
  std::vector<std::string> patterns;
  for (const auto& context : contexts) patterns.push_back(context->contextRegEx());
  return Alternation(patterns);
}

// One line's scan: its text with the extra line end, the characters before each byte, the runs.
class LineColouring {
public:
  LineColouring(HighlightDefinition& definition, std::string text) : mDefinition(definition), mText(std::move(text)) {
    mChars.assign(mText.size() + 1, 0);
    for (size_t at = 0; at < mText.size(); ++at)
      mChars[at + 1] = mChars[at] + ((static_cast<unsigned char>(mText[at]) & 0xC0) != 0x80 ? 1 : 0);
  }

  // As the definition's line scan: the top-level matches in order, a context left open by the line
  // before first; returns the context left open at the end.
  std::shared_ptr<HighlightContext> Scan(const std::shared_ptr<HighlightContext>& incoming) {
    const auto& contexts = mDefinition.SubContexts();
    const Alternation alternation = Of(contexts);
    pcre2_code* code = Engine::Get().Code(alternation.pattern, mDefinition.CaseSensitive(), true);
    std::shared_ptr<HighlightContext> open;
    RunStyle plainStyle;
    plainStyle.text = mDefinition.DefaultColor();
    const uint32_t plain = RunStyles::Intern(plainStyle);
    int covered = 0;
    size_t at = 0;
    int64_t lastEmptyAt = -1;
    bool first = true;
    for (;;) {
      std::shared_ptr<HighlightContext> context;
      size_t begin = 0, end = 0;
      if (first && incoming) {
        context = incoming;
      } else {
        const int count = Engine::Get().Match(code, mText, at, static_cast<int64_t>(at) == lastEmptyAt, mGroups);
        if (count == 0) break;
        const int which = alternation.Which(count, mGroups, 0);
        begin = mGroups[0];
        end = mGroups[1];
        lastEmptyAt = begin == end ? static_cast<int64_t>(end) : -1;
        context = contexts[static_cast<size_t>(which)];
      }
      const bool resumed = first && incoming;
      first = false;
      const int start = mChars[begin];
      if (start > covered) runs.Add(covered, start - covered, plain);
      size_t resume = end;
      if (!context->isPlaceholder) {
        if (ScanContext(*context, 0, mText.size(), begin, end, mDefinition.CaseSensitive(), resume)) open = context;
      } else if (!resumed) {
        AddPlaceholder(*context, 0, mGroups);
      }
      covered = mChars[resume];
      at = resume;
    }
    const int total = mChars[mText.size()];
    if (total > covered) runs.Add(covered, total - covered, plain);
    return open;
  }

  RunCollector runs;

private:
  static bool IsBlock(HighlightContext& context) {
    return !context.EndRegEx().empty() && !Trim(context.StartRegEx()).empty();
  }

  // As a context styles what it matched: a block runs on to its end pattern, searched in the
  // enclosing text alone (to its end when the pattern is not found); its text is then cut by its
  // sub-contexts' alternation, searched in that text alone. True when the block stays open.
  bool ScanContext(HighlightContext& context, size_t textBegin, size_t textEnd, size_t matchBegin, size_t matchEnd,
                   bool callerCaseSensitive, size_t& resume) {
    bool open = false;
    size_t ownBegin = matchBegin, ownEnd = matchEnd;
    resume = matchEnd;
    if (IsBlock(context)) {
      const std::string_view enclosing = std::string_view(mText).substr(textBegin, textEnd - textBegin);
      const size_t start = std::min(matchBegin - textBegin, enclosing.size());
      std::vector<size_t> groups;
      if (Engine::Get().Match(Engine::Get().Code(context.EndRegEx(), callerCaseSensitive, true), enclosing,
                              start + (matchEnd - matchBegin), false, groups) > 0) {
        ownEnd = textBegin + groups[1];
      } else {
        ownEnd = textEnd;
        open = true;
      }
      ownBegin = textBegin + start;
      resume = ownEnd;
    }
    RunStyle style;
    style.text = context.HighlightColor();
    style.background = context.BackgroundColor();
    const auto& subs = context.SubContexts();
    if (subs.empty()) {
      const std::string_view text = std::string_view(mText).substr(ownBegin, ownEnd - ownBegin);
      const int offset = mChars[ownBegin], length = mChars[ownEnd] - offset;
      if (text.empty()) return open;
      if (text == " " || text == "\t" || text == "\n" || text == "\r" || text == "\r\n") {
        style.kind = text == " "    ? TextSegment::KindSpace
                     : text == "\t" ? TextSegment::KindTab
                                     : TextSegment::KindLineEnd;
      } else {
        style.kind = TextSegment::KindText;
        style.bold = context.Bold();
        style.italic = context.Italic();
        style.underline = context.Underline();
      }
      runs.Add(offset, length, RunStyles::Intern(style));
      return open;
    }
    style.kind = TextSegment::KindText;
    style.bold = context.Bold();
    style.italic = context.Italic();
    style.underline = context.Underline();
    const uint32_t own = RunStyles::Intern(style);
    const Alternation alternation = Of(subs);
    pcre2_code* code = Engine::Get().Code(alternation.pattern, context.CaseSensitive(), true);
    const std::string_view text = std::string_view(mText).substr(ownBegin, ownEnd - ownBegin);
    int previousEnd = mChars[ownBegin];
    size_t at = 0;
    int64_t lastEmptyAt = -1;
    std::vector<size_t> groups;
    for (;;) {
      const int count = Engine::Get().Match(code, text, at, static_cast<int64_t>(at) == lastEmptyAt, groups);
      if (count == 0) break;
      const int which = alternation.Which(count, groups, 0);
      const size_t begin = groups[0], end = groups[1];
      lastEmptyAt = begin == end ? static_cast<int64_t>(end) : -1;
      const int start = mChars[ownBegin + begin];
      if (start > previousEnd) runs.Add(previousEnd, start - previousEnd, own);
      const auto& sub = subs[static_cast<size_t>(which)];
      size_t next = ownBegin + end;
      if (sub->isPlaceholder) {
        AddPlaceholder(*sub, ownBegin, groups);
      } else {
        ScanContext(*sub, ownBegin, ownEnd, ownBegin + begin, ownBegin + end, context.CaseSensitive(), next);
      }
      at = next - ownBegin;
      previousEnd = mChars[next];
    }
    const int total = mChars[ownEnd];
    if (total > previousEnd) runs.Add(previousEnd, total - previousEnd, own);
    return open;
  }

  // A placeholder over the whole match, labelled by the highest group that took part.
  void AddPlaceholder(HighlightContext& context, size_t base, const std::vector<size_t>& groups) {
    const int start = mChars[base + groups[0]], end = mChars[base + groups[1]];
    const size_t label = groups.size() / 2 - 1;
    const bool labelled = groups[2 * label] != PCRE2_UNSET;
    const int labelStart = mChars[base + (labelled ? groups[2 * label] : 0)];
    const int labelLength = labelled ? mChars[base + groups[2 * label + 1]] - labelStart : 0;
    runs.placeholders.push_back(std::make_shared<TextPlaceholder>(
        start, end - start, labelStart, labelLength, context.HighlightColor(), context.BackgroundColor(),
        context.Bold(), context.Italic(), context.Underline()));
    RunStyle style;
    style.kind = TextSegment::KindPlaceholder;
    style.text = context.HighlightColor();
    style.bold = context.Bold();
    style.italic = context.Italic();
    style.underline = context.Underline();
    runs.Add(start, end - start, RunStyles::Intern(style));
  }

  HighlightDefinition& mDefinition;
  std::string mText;
  std::vector<int> mChars;
  std::vector<size_t> mGroups;
};

// The first marker of the kind searched in the line (with the default options: letters in either
// case, "." not across line ends): its indent amount when it matches, else 0.
inline int Marker(const std::vector<std::pair<std::string, int>>& markers, const std::string& line) {
  if (markers.empty()) return 0;
  std::vector<size_t> groups;
  return Engine::Get().Match(Engine::Get().Code(markers.front().first, false, false), line, 0, false, groups) > 0
             ? markers.front().second
             : 0;
}
inline bool Matches(const std::vector<std::pair<std::string, int>>& markers, const std::string& line) {
  std::vector<size_t> groups;
  return !markers.empty() &&
         Engine::Get().Match(Engine::Get().Code(markers.front().first, false, false), line, 0, false, groups) > 0;
}

// The line's symbols as the symbol kinds' alternation finds them, one match after the other.
inline std::shared_ptr<Dictionary> Symbols(HighlightDefinition& definition, const std::string& line) {
  const auto& kinds = definition.Symbols();
  if (kinds.empty()) return nullptr;
  std::vector<std::string> patterns;
  for (const auto& kind : kinds) patterns.push_back(kind->EntryRegex());
  const Alternation alternation(patterns);
  pcre2_code* code = Engine::Get().Code(alternation.pattern, false, false);
  std::shared_ptr<Dictionary> result;
  std::vector<size_t> groups;
  int kind = 0;
  size_t at = 0;
  int64_t lastEmptyAt = -1;
  while (const int count = Engine::Get().Match(code, line, at, static_cast<int64_t>(at) == lastEmptyAt, groups)) {
    kind = alternation.Which(count, groups, kind);
    const size_t begin = groups[0], end = groups[1];
    const std::string name = Trim(std::string_view(line).substr(begin, end - begin));
    if (!name.empty()) {
      if (!result) result = Dictionary::Create();
      const int start = direct::Characters(std::string_view(line).substr(0, begin));
      result->Value(Variant(name),
                    Variant(std::make_shared<DocumentSymbol>(name, start, kinds[static_cast<size_t>(kind)]->Type())));
    }
    at = end;
    lastEmptyAt = begin == end ? static_cast<int64_t>(end) : -1;
  }
  return result;
}

// The line's text (its line end included) coloured as a line is: with one more line end, whose run
// is cut off again; `open` gets the context left open at its end. Written as direct::Outcome.
inline std::string Outcome(HighlightDefinition& definition, const std::string& lineText,
                           const std::shared_ptr<HighlightContext>& incoming, std::shared_ptr<HighlightContext>* open) {
  if (open) *open = nullptr;
  if (lineText.empty()) return direct::Outcome({}, nullptr, false, false, nullptr);
  LineColouring colouring(definition, lineText + '\r');
  auto left = colouring.Scan(incoming);
  const auto runs = direct::Packed(colouring.runs, direct::Characters(lineText));
  if (open) *open = left;
  return direct::Outcome(runs, left, Marker(definition.BlockStartMarkers(), lineText) != 0,
                         Matches(definition.BlockEndMarkers(), lineText), Symbols(definition, lineText));
}

// Every line of a line table against the oracle, each starting in the context the oracle left open
// at the end of the line before. "" when all agree, else the first that does not.
template <class Lines>
std::string LinesDiffer(const Lines& lines, const GapBuffer& buffer, HighlightDefinition& definition) {
  return direct::LinesDifferFrom(lines, buffer,
                                 [&](const std::string& text, const std::shared_ptr<HighlightContext>& incoming,
                                     std::shared_ptr<HighlightContext>* open) {
                                   return Outcome(definition, text, incoming, open);
                                 });
}

}  // namespace outside
