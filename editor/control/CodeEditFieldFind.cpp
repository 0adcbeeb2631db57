// CodeEditField: Find, the search for a piece of text from an offset on. The search text is always
// taken literally (it is never a pattern), letters match by case folding when case is ignored, and
// the search reads the gap buffer in place: a find-next in a large text copies nothing. A match in
// a folded block unfolds it; with wrap around a search that finds nothing beeps and starts over
// once from the top.
#include "editor/control/CodeEditField.h"

#include "editor/model/GapBuffer.h"
#include "editor/model/LineManager.h"
#include "editor/model/TextUnits.h"
#include "framework/Beep.h"
#include "framework/TextCompare.h"

#include <algorithm>
#include <string_view>

namespace {

// The text as one sequence of characters over the buffer's two runs around its gap.
class Characters {
public:
  explicit Characters(const GapBuffer& buffer) {
    auto [before, after] = buffer.Spans(0, buffer.Length());
    mBefore = before;
    mAfter = after;
  }
  int64_t size() const { return static_cast<int64_t>(mBefore.size() + mAfter.size()); }
  char32_t operator[](int64_t i) const {
    const auto n = static_cast<int64_t>(mBefore.size());
    return i < n ? mBefore[static_cast<size_t>(i)] : mAfter[static_cast<size_t>(i - n)];
  }
  // The run that holds position i and where that run starts.
  UnitSpan RunAt(int64_t i, int64_t& runStart) const {
    const auto n = static_cast<int64_t>(mBefore.size());
    runStart = i < n ? 0 : n;
    return i < n ? mBefore : mAfter;
  }

private:
  UnitSpan mBefore, mAfter;
};

// The first position in [from, to) at which the needle starts, or -1. Candidates are found by the
// needle's first character (in both cases when case is ignored) within one run at a time.
int64_t FindLiteral(const Characters& text, const std::u32string& needle, bool ignoreCase, int64_t from, int64_t to) {
  const auto n = static_cast<int64_t>(needle.size());
  to = std::min(to, text.size() - n + 1);
  if (n == 0 || from < 0 || from >= to) return -1;
  // With case ignored the needle is folded already; an ASCII letter then also matches its capital.
  const char32_t first = needle[0];
  const char32_t firstOther = ignoreCase && first >= 'a' && first <= 'z' ? first - 32 : first;
  auto same = [&](char32_t a, char32_t b) { return a == b || (ignoreCase && FoldChar(a) == b); };
  auto matchesAt = [&](int64_t at) {
    int64_t k = 1;
    while (k < n && same(text[at + k], needle[static_cast<size_t>(k)])) ++k;
    return k == n;
  };
  int64_t i = from;
  while (i < to) {
    int64_t runStart = 0;
    const UnitSpan run = text.RunAt(i, runStart);
    const int64_t runEnd = std::min<int64_t>(runStart + static_cast<int64_t>(run.size()), to);
    const int64_t found = run.Visit([&](auto units) -> int64_t {
      auto p = units.begin() + (i - runStart);
      const auto end = units.begin() + (runEnd - runStart);
      while (p < end) {
        const auto hit = ignoreCase ? std::find_if(p, end,
                                                   [&](char32_t c) {
                                                     return c == first || c == firstOther ||
                                                            (c >= 0x80 && FoldChar(c) == first);
                                                   })
                                    : std::find(p, end, first);
        if (hit == end) break;
        const int64_t at = runStart + (hit - units.begin());
        if (matchesAt(at)) return at;
        p = hit + 1;
      }
      return -1;
    });
    if (found >= 0) return found;
    i = runEnd;
  }
  return -1;
}

}  // namespace

int32_t CodeEditField::Find(const std::string& text, bool ignoreCase, bool wrapAround, bool redraw,
                            int32_t startOffset) {
  try {
    if (text.empty()) return -1;
    if (startOffset < 0) startOffset = mSelStart + mSelLength;
    std::u32string needle = TextUnits::ToUnits(text);
    if (ignoreCase)
      for (char32_t& c : needle) c = FoldChar(c);
    int64_t found = -1;
    {
      const Characters all(*TextStorage());
      found = FindLiteral(all, needle, ignoreCase, startOffset, all.size());
      if (found < 0 && wrapAround) {
        Beep();
        // A match that starts at or after the start offset was looked for already.
        found = FindLiteral(all, needle, ignoreCase, 0, std::min<int64_t>(startOffset, all.size()));
      }
    }
    if (found < 0) return -1;
    const auto start = static_cast<int32_t>(found);
    auto table = lines();
    const int32_t line = table->getLineNumberForOffset(start, 0);
    if (auto hidden = table->getLine(line); hidden && !hidden->visible) {
      table->revealLine(line);
      CalculateMaxVerticalSB();
      InvalidateAllLines();
    }
    changeSelection(start, static_cast<int32_t>(needle.size()), false);
    if (redraw) Redraw(false);
    return mSelStart;
  } catch (const std::exception&) {
    return -1;
  }
}
