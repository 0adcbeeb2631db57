// The framework's regular expressions on PCRE2 (UTF, UCP): RegEx, RegExOptions, RegExMatch and the
// incremental byte-to-character counter. Used by the editor's lines, the syntax highlighter and the
// document symbols. A search never throws for the text it searches: a limit hit ends that search.
#pragma once

#include "framework/Exceptions.h"

#include <bitset>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

ORVANE_EXCEPTION(RegExException, RuntimeException)

// Counts the characters before a byte position of one UTF-8 text, carrying the last answer forward
// so that a walk along the text costs its length, not its length squared.
class Utf8Counter {
public:
  Utf8Counter() = default;
  explicit Utf8Counter(std::string_view text) : mText(text) {}
  // Starts over on another text (the counter only views it: keep the text alive).
  void Reset(std::string_view text);
  // Characters in the text's first `byte` bytes; a byte past the end counts the whole text.
  int CharsBefore(int64_t byte);
  // Byte position of a character index; an index past the end gives the byte length.
  int64_t ByteOfChar(int64_t chars);

private:
  std::string_view mText;
  int64_t mByte = 0;
  int64_t mChars = 0;
};

struct RegExOptions {
  bool CaseSensitive = false;  // off: letters match regardless of case
  bool DotMatchAll = false;    // on: "." matches line ends too
};

// One match: the whole text (group 0) and the groups, by byte position in the searched target.
class RegExMatch {
public:
  RegExMatch(std::shared_ptr<const std::string> target, std::vector<int64_t> offsets);
  // 1 + the number of the highest group that took part.
  int SubExpressionCount() const { return static_cast<int>(mOffsets.size() / 2); }
  // The group's text; "" for a group that took no part or does not exist.
  std::string SubExpressionString(int group) const;
  // The same text as a view into the searched target, valid while this match lives.
  std::string_view SubExpressionView(int group) const;
  // Byte where the group starts in the target; -1 for a group that took no part.
  int SubExpressionStartB(int group) const;
  // Byte length of the group's text (0 when it took no part).
  int SubExpressionLengthB(int group) const;
  std::string MatchText() const { return SubExpressionString(0); }

private:
  std::shared_ptr<const std::string> mTarget;
  std::vector<int64_t> mOffsets;  // start, end per group; -1 for unset
};

struct RegExCompiled;

class RegEx {
public:
  RegEx();
  ~RegEx();
  RegEx(const RegEx&) = delete;
  RegEx& operator=(const RegEx&) = delete;

  RegExOptions Options;

  const std::string& SearchPattern() const { return mPattern; }
  // Stores the pattern; compiling waits for the next search. The search position stays as it was.
  void SearchPattern(const std::string& pattern);

  // Byte just after the last match in the current target.
  int SearchStartPosition() const { return mStart; }
  void SearchStartPosition(int byte) { mStart = byte; }

  // The first match in the target, from its first byte; nil when none. Raises RegExException when
  // the pattern is rejected.
  std::shared_ptr<RegExMatch> Search(const std::string& target);
  // The first match in the target at or after the byte.
  std::shared_ptr<RegExMatch> Search(const std::string& target, int startByte);
  // The next match in the current target, from SearchStartPosition. After an empty match the next
  // search does not find the same empty match again.
  std::shared_ptr<RegExMatch> Search();
  // Makes the text the target of the following searches without searching, from its first byte.
  void SetTarget(const std::string& target);
  void SetTarget(std::string&& target);
  // Searches the other object's current target from now on, without copying it.
  void ShareTarget(const RegEx& other);

  // Compiles the pattern with the current options now; raises RegExException when it is rejected.
  void Compile();
  // Whether the last search gave up on an engine error, such as a match, depth or memory limit; it
  // then found nothing.
  bool LimitHit() const { return mLimitHit; }

  // A search for scanners that run once per token: it reads the borrowed text in place (the caller
  // keeps it alive and unchanged) and makes nothing per match. notEmptyAtStart refuses an empty
  // match at startByte, as Search() does after an empty match. The groups of the match stay
  // readable with Found* until the next search; LimitHit tells a limit from no match.
  // With `textGoesOn`, the text is only the first part of a longer one: a search that would need
  // what comes after it (a match that reaches its end, or one that more text could change) finds
  // nothing and sets RanOut, so the caller can search again with more text. Without it, the search
  // finds what the engine's machine code for whole texts finds, whatever was searched before (the
  // interpreter answers only for a pattern the engine makes no machine code for).
  bool FindIn(std::string_view text, int64_t startByte, bool notEmptyAtStart = false, bool textGoesOn = false);
  // Whether the last FindIn gave up at the end of a text that goes on.
  bool RanOut() const { return mRanOut; }
  // How many characters before the place it is tried at a match of the pattern may look at, at
  // most (a lookbehind's length, lookbehinds inside it included; \b looks at one);
  // kUnboundedLookBehind when the engine cannot tell. Raises RegExException when the pattern is
  // rejected.
  int LookBehind();
  static constexpr int kUnboundedLookBehind = std::numeric_limits<int>::max();
  // The bytes a match of the pattern (with the current options) can start with, as the engine
  // works them out: a scanner may step over any other byte before it searches. Nothing when the
  // engine does not know them, or for a pattern that can match empty text or holds \G (its matches
  // depend on where a search starts). Raises RegExException when the pattern is rejected.
  std::optional<std::bitset<256>> StartBytes();
  // 1 + the number of the highest group that took part in the last FindIn match.
  int FoundCount() const { return mFoundCount; }
  // Byte positions of a group of the last FindIn match in its text; -1 for a group that took no part.
  // Inline: a scan asks for them after every search.
  int64_t FoundStart(int group) const { return FoundAt(2 * group, group); }
  int64_t FoundEnd(int group) const { return FoundAt(2 * group + 1, group); }
  // All of them at once, start and end per group (SIZE_MAX for a group that took no part), for
  // callers that walk every group of a match.
  const size_t* FoundVector() const { return mOvector; }

  // Characters in the current target's first `byte` bytes (incremental, see Utf8Counter).
  int CharsBefore(int64_t byte) { return mCounter.CharsBefore(byte); }
  const std::string& Target() const;

  // Capturing groups in a pattern as PCRE2 counts them; raises RegExException when it is rejected.
  static int CaptureCount(const std::string& pattern);
  // Names of the pattern's named groups, in the engine's order; raises RegExException when the
  // pattern is rejected.
  static std::vector<std::string> GroupNames(const std::string& pattern);
  // How many patterns were compiled since start (the cache keeps repeats from counting twice).
  static int64_t CompileCount();
  // Compiled patterns held by the shared cache now.
  static int CachedPatternCount();
  // How many searches this thread has run since it started: what a piece of work cost the engine.
  static int64_t SearchCount();

private:
  std::shared_ptr<RegExMatch> SearchFrom(int64_t startByte);
  // The compiled pattern for the pattern and options now: the last one, unless either changed.
  const std::shared_ptr<RegExCompiled>& Current() {
    if (!mPatternChanged && !mRecent.empty() && Options.CaseSensitive == mCompiledOptions.CaseSensitive &&
        Options.DotMatchAll == mCompiledOptions.DotMatchAll)
      return mRecent.front();
    return Lookup();
  }
  const std::shared_ptr<RegExCompiled>& Lookup();
  RegExOptions mCompiledOptions;  // the options of mRecent.front()

  void TargetChanged();

  std::string mPattern;
  bool mPatternChanged = true;
  std::shared_ptr<const std::string> mTarget;
  int mStart = 0;
  int64_t mLastEmptyAt = -1;  // byte of the last empty match, so the next search moves past it
  bool mLimitHit = false;
  bool mRanOut = false;
  Utf8Counter mCounter;
  // The last few compiled patterns of this object: callers switch between two or three.
  std::vector<std::shared_ptr<RegExCompiled>> mRecent;
  void* mMatchData = nullptr;  // pcre2_match_data_8
  uint32_t mMatchDataPairs = 0;
  const size_t* mOvector = nullptr;  // the match data's offsets
  int64_t FoundAt(int index, int group) const {
    if (group < 0 || group >= mFoundCount) return -1;
    const size_t at = mOvector[index];
    return at == SIZE_MAX ? -1 : static_cast<int64_t>(at);
  }
  int mFoundCount = 0;
  // Readies the match data for the pattern's groups; raises RegExException when out of memory.
  void* MatchDataFor(uint32_t pairs);
};
