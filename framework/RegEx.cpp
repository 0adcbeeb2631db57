#include "framework/RegEx.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "framework/Utf8.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <mutex>
#include <unordered_map>

// ---------------------------------------------------------------------------------------------
// Utf8Counter

void Utf8Counter::Reset(std::string_view text) {
  mText = text;
  mByte = 0;
  mChars = 0;
}

// mByte always stands on a character boundary (or the end) with mChars characters before it.
int Utf8Counter::CharsBefore(int64_t byte) {
  const int64_t size = static_cast<int64_t>(mText.size());
  if (byte < 0) byte = 0;
  if (byte > size) byte = size;
  // Walk from whichever known point is nearer: the start or the last answer.
  if (byte < mByte && byte < mByte - byte) {
    mByte = 0;
    mChars = 0;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(mText.data());
  while (mByte > byte) {
    mByte = static_cast<int64_t>(Utf8::PreviousStart(mText, static_cast<size_t>(mByte)));
    --mChars;
  }
  // A byte inside a character counts that character, as a byte past its start does. Eight bytes
  // below 0x80 are eight characters: mostly ASCII text is counted a word at a time.
  while (mByte < byte) {
    while (byte - mByte >= 8) {
      uint64_t word;
      std::memcpy(&word, p + mByte, sizeof word);
      if (word & 0x8080808080808080ull) break;
      mByte += 8;
      mChars += 8;
    }
    if (mByte >= byte) break;
    mByte += static_cast<int64_t>(Utf8::SequenceLength(p + mByte, p + size));
    ++mChars;
  }
  return static_cast<int>(mChars);
}

int64_t Utf8Counter::ByteOfChar(int64_t chars) {
  const int64_t size = static_cast<int64_t>(mText.size());
  if (chars <= 0) return 0;
  if (chars < mChars && chars < mChars - chars) {
    mByte = 0;
    mChars = 0;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(mText.data());
  while (mChars < chars && mByte < size) {
    mByte += static_cast<int64_t>(Utf8::SequenceLength(p + mByte, p + size));
    ++mChars;
  }
  while (mChars > chars) {
    mByte = static_cast<int64_t>(Utf8::PreviousStart(mText, static_cast<size_t>(mByte)));
    --mChars;
  }
  return mByte;
}

// ---------------------------------------------------------------------------------------------
// RegExMatch

RegExMatch::RegExMatch(std::shared_ptr<const std::string> target, std::vector<int64_t> offsets)
    : mTarget(std::move(target)), mOffsets(std::move(offsets)) {}

std::string RegExMatch::SubExpressionString(int group) const { return std::string(SubExpressionView(group)); }

std::string_view RegExMatch::SubExpressionView(int group) const {
  if (group < 0 || group >= SubExpressionCount()) return {};
  const int64_t s = mOffsets[2 * group], e = mOffsets[2 * group + 1];
  if (s < 0 || e < s) return {};
  return std::string_view(*mTarget).substr(static_cast<size_t>(s), static_cast<size_t>(e - s));
}

int RegExMatch::SubExpressionStartB(int group) const {
  if (group < 0 || group >= SubExpressionCount()) return -1;
  return static_cast<int>(mOffsets[2 * group]);
}

int RegExMatch::SubExpressionLengthB(int group) const {
  if (group < 0 || group >= SubExpressionCount()) return 0;
  const int64_t s = mOffsets[2 * group], e = mOffsets[2 * group + 1];
  return (s < 0 || e < s) ? 0 : static_cast<int>(e - s);
}

// ---------------------------------------------------------------------------------------------
// Compiled patterns, shared by every RegEx through one cache.

struct RegExCompiled {
  std::string Pattern;
  uint32_t Flags = 0;
  pcre2_code* Code = nullptr;
  uint32_t CaptureCount = 0;
  // The engine's machine code, in two forms: for texts that may go on (hard partial matching), made
  // with the pattern, and for whole texts, made when the first search needs it. Searched through the
  // engine's fast path.
  struct MachineCode {
    enum : int { kNotTried, kMade, kNone };
    std::atomic<int> State{kNotTried};  // set under the engine's lock
  };
  MachineCode GoesOn, Whole;
  uint32_t MinLength = 0;  // characters any match takes up from where it starts, as the engine tells
  pcre2_match_context* MatchContext = nullptr;  // the engine's, with its limits (held here for the searches)
  uint32_t LookBehind = 0;
  std::optional<std::bitset<256>> StartBytes;
  ~RegExCompiled() {
    if (Code) pcre2_code_free(Code);
  }
};

namespace {

// Generous for real SQL, small enough that a runaway pattern gives up in well under a second.
constexpr uint32_t kMatchLimit = 10'000'000;
constexpr uint32_t kDepthLimit = 250'000;
constexpr uint32_t kHeapLimitKiB = 64 * 1024;
constexpr size_t kCacheLimit = 1024;

struct Engine {
  std::mutex Lock;
  std::unordered_map<std::string, std::shared_ptr<RegExCompiled>> Cache;
  int64_t Compiles = 0;
  pcre2_match_context* MatchContext = nullptr;
  pcre2_jit_stack* JitStack = nullptr;

  Engine() {
    MatchContext = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(MatchContext, kMatchLimit);
    pcre2_set_depth_limit(MatchContext, kDepthLimit);
    pcre2_set_heap_limit(MatchContext, kHeapLimitKiB);
    // Matching never yields, so one JIT stack serves every search (fibers included).
    JitStack = pcre2_jit_stack_create(32 * 1024, 8 * 1024 * 1024, nullptr);
    if (JitStack) pcre2_jit_stack_assign(MatchContext, nullptr, JitStack);
  }
  ~Engine() {
    Cache.clear();
    if (MatchContext) pcre2_match_context_free(MatchContext);
    if (JitStack) pcre2_jit_stack_free(JitStack);
  }
};

Engine& TheEngine() {
  static Engine engine;
  return engine;
}

uint32_t FlagsFor(const RegExOptions& options) {
  uint32_t flags = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
  if (!options.CaseSensitive) flags |= PCRE2_CASELESS;
  if (options.DotMatchAll) flags |= PCRE2_DOTALL;
  return flags;
}

// How far before where it is tried a match of the pattern may look, in characters. The engine
// tells the longest single lookbehind (a \b, \B or \A counting one). Lookbehinds nest, directly
// or through a group called from inside one (never through a group that holds the lookbehind
// itself, which the engine refuses as not fixed in length), so a chain of them reaches at most as
// far as all of them end to end, plus what a \b or a multi-line ^ at its deepest end looks at (a
// line end of two characters at most). Every kind of lookbehind is written with "(?<" or "(*":
// counting those, named groups and verbs too, never counts fewer than there are. A ^ in a pattern
// without lookbehinds may look at the line end before it. Without the engine's answer there is
// no bound.
uint32_t LookBehindOf(const pcre2_code* code, const std::string& pattern) {
  uint32_t longest = 0;
#ifdef PCRE2_INFO_MAXLOOKBEHIND
  if (pcre2_pattern_info(code, PCRE2_INFO_MAXLOOKBEHIND, &longest) != 0) return RegEx::kUnboundedLookBehind;
#else
  (void)code;
  return RegEx::kUnboundedLookBehind;
#endif
  uint64_t openers = 0;
  for (const char* opener : {"(?<", "(*"})
    for (size_t at = pattern.find(opener); at != std::string::npos; at = pattern.find(opener, at + 1)) ++openers;
  const uint32_t lineEnd = pattern.find('^') != std::string::npos ? 2 : 0;
  if (openers == 0) return std::max(longest, lineEnd);
  return static_cast<uint32_t>(std::min<uint64_t>(uint64_t(longest) * openers + 2, RegEx::kUnboundedLookBehind));
}

// Makes the machine code of one form (PCRE2_JIT_PARTIAL_HARD or PCRE2_JIT_COMPLETE) of the pattern,
// under the engine's lock, once; false when the engine makes none for it.
bool MakeMachineCode(pcre2_code* code, RegExCompiled::MachineCode& form, uint32_t mode) {
  using Form = RegExCompiled::MachineCode;
  if (form.State.load(std::memory_order_relaxed) == Form::kNotTried)
    form.State.store(pcre2_jit_compile(code, mode) == 0 ? Form::kMade : Form::kNone, std::memory_order_release);
  return form.State.load(std::memory_order_relaxed) == Form::kMade;
}

std::shared_ptr<RegExCompiled> CompileCached(const std::string& pattern, uint32_t flags) {
  Engine& engine = TheEngine();
  std::string key(reinterpret_cast<const char*>(&flags), sizeof flags);
  key += pattern;
  std::lock_guard<std::mutex> guard(engine.Lock);
  if (auto it = engine.Cache.find(key); it != engine.Cache.end()) return it->second;

  int error = 0;
  PCRE2_SIZE errorOffset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags,
                                   &error, &errorOffset, nullptr);
  if (!code) {
    PCRE2_UCHAR text[256];
    pcre2_get_error_message(error, text, sizeof text);
    throw RegExException(std::string(reinterpret_cast<const char*>(text)) + " at offset " +
                         std::to_string(errorOffset) + " in pattern \"" + pattern + "\"");
  }
  // The code for whole texts waits for a search that needs it: compiling it costs as much again, and
  // a long line's first colouring mostly searches texts that go on.
  auto compiled = std::make_shared<RegExCompiled>();
  MakeMachineCode(code, compiled->GoesOn, PCRE2_JIT_PARTIAL_HARD);
  compiled->MatchContext = engine.MatchContext;
  compiled->Pattern = pattern;
  compiled->Flags = flags;
  compiled->Code = code;
  pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &compiled->CaptureCount);
  compiled->LookBehind = LookBehindOf(code, pattern);
  // The bytes a match can start with: the engine's table, or the one byte every match starts with
  // (when that is no letter, which ignoring case would add others to).
  const uint8_t* bits = nullptr;
  uint32_t minLength = 0, firstType = 0, firstUnit = 0;
  if (pcre2_pattern_info(code, PCRE2_INFO_MINLENGTH, &minLength) != 0) minLength = 0;
  compiled->MinLength = minLength;
  if (minLength > 0 && pattern.find("\\G") == std::string::npos) {
    pcre2_pattern_info(code, PCRE2_INFO_FIRSTBITMAP, &bits);
    pcre2_pattern_info(code, PCRE2_INFO_FIRSTCODETYPE, &firstType);
    if (firstType == 1) pcre2_pattern_info(code, PCRE2_INFO_FIRSTCODEUNIT, &firstUnit);
    std::bitset<256> bytes;
    if (bits) {
      for (size_t b = 0; b < 256; ++b) bytes[b] = (bits[b / 8] >> (b % 8)) & 1;
      compiled->StartBytes = bytes;
    } else if (firstType == 1 && firstUnit < 0x80 && !std::isalpha(static_cast<int>(firstUnit))) {
      bytes[firstUnit] = true;
      compiled->StartBytes = bytes;
    }
  }
  ++engine.Compiles;
  if (engine.Cache.size() >= kCacheLimit) engine.Cache.clear();  // holders keep their own copies
  engine.Cache.emplace(std::move(key), compiled);
  return compiled;
}

// The machine code of one form of the pattern, made once; false when the engine makes none for it.
bool MachineCodeFor(RegExCompiled& compiled, RegExCompiled::MachineCode& form, uint32_t mode) {
  const int state = form.State.load(std::memory_order_acquire);
  if (state != RegExCompiled::MachineCode::kNotTried) return state == RegExCompiled::MachineCode::kMade;
  std::lock_guard<std::mutex> guard(TheEngine().Lock);
  return MakeMachineCode(compiled.Code, form, mode);
}

// A search by machine code that ran out of its stack, again with a stack of its own that fits
// the text (a repeat may take a few dozen bytes of it per character), let go of afterwards.
int JitMatchDeeper(const RegExCompiled& compiled, PCRE2_SPTR subject, size_t length, size_t start, uint32_t options,
                   pcre2_match_data* md) {
  constexpr size_t kLeast = 64 * 1024 * 1024, kMost = size_t(1) << 30;
  const size_t size = std::clamp(length * 64, kLeast, kMost);
  pcre2_jit_stack* stack = pcre2_jit_stack_create(32 * 1024, size, nullptr);
  pcre2_match_context* context = pcre2_match_context_copy(compiled.MatchContext);
  int rc = PCRE2_ERROR_JIT_STACKLIMIT;
  if (stack && context) {
    pcre2_jit_stack_assign(context, nullptr, stack);
    rc = pcre2_jit_match(compiled.Code, subject, length, start, options, md, context);
  }
  if (context) pcre2_match_context_free(context);
  if (stack) pcre2_jit_stack_free(stack);
  return rc;
}

const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// RegEx

RegEx::RegEx() : mTarget(std::make_shared<const std::string>()) {}

RegEx::~RegEx() {
  if (mMatchData) pcre2_match_data_free(static_cast<pcre2_match_data*>(mMatchData));
}

void RegEx::SearchPattern(const std::string& pattern) {
  if (pattern == mPattern) return;
  mPattern = pattern;
  mPatternChanged = true;
}

const std::string& RegEx::Target() const { return mTarget ? *mTarget : EmptyText(); }

const std::shared_ptr<RegExCompiled>& RegEx::Lookup() {
  const uint32_t flags = FlagsFor(Options);
  size_t found = 0;
  while (found < mRecent.size() && !(mRecent[found]->Flags == flags && mRecent[found]->Pattern == mPattern)) ++found;
  if (found < mRecent.size()) {
    std::rotate(mRecent.begin(), mRecent.begin() + static_cast<ptrdiff_t>(found),
                mRecent.begin() + static_cast<ptrdiff_t>(found) + 1);
  } else {
    // A rejected pattern raises here and leaves the last one in place but not current: the next
    // search raises again rather than searching with the pattern before.
    auto compiled = CompileCached(mPattern, flags);
    mRecent.insert(mRecent.begin(), std::move(compiled));
    if (mRecent.size() > 4) mRecent.pop_back();
  }
  mCompiledOptions = Options;
  mPatternChanged = false;
  return mRecent.front();
}

void RegEx::Compile() { Current(); }

void RegEx::SetTarget(const std::string& target) {
  mTarget = std::make_shared<const std::string>(target);
  TargetChanged();
}

void RegEx::SetTarget(std::string&& target) {
  mTarget = std::make_shared<const std::string>(std::move(target));
  TargetChanged();
}

void RegEx::ShareTarget(const RegEx& other) {
  mTarget = other.mTarget;
  TargetChanged();
}

void RegEx::TargetChanged() {
  mCounter.Reset(*mTarget);
  mStart = 0;
  mLastEmptyAt = -1;
}

std::shared_ptr<RegExMatch> RegEx::Search(const std::string& target) { return Search(target, 0); }

std::shared_ptr<RegExMatch> RegEx::Search(const std::string& target, int startByte) {
  SetTarget(target);
  return SearchFrom(startByte);
}

std::shared_ptr<RegExMatch> RegEx::Search() { return SearchFrom(mStart); }

std::shared_ptr<RegExMatch> RegEx::SearchFrom(int64_t startByte) {
  const std::string& subject = *mTarget;
  if (startByte < 0) startByte = 0;
  // No match, or an error on this text: either way this search is over.
  if (!FindIn(subject, startByte, startByte == mLastEmptyAt)) return nullptr;
  const PCRE2_SIZE* ov = mOvector;
  std::vector<int64_t> offsets(static_cast<size_t>(mFoundCount) * 2);
  for (int i = 0; i < mFoundCount * 2; ++i)
    offsets[i] = ov[i] == PCRE2_UNSET ? -1 : static_cast<int64_t>(ov[i]);
  const int64_t end = offsets[1];
  mStart = static_cast<int>(end);
  mLastEmptyAt = (offsets[0] == end) ? end : -1;
  return std::make_shared<RegExMatch>(mTarget, std::move(offsets));
}

void* RegEx::MatchDataFor(uint32_t pairs) {
  if (!mMatchData || mMatchDataPairs < pairs) {
    if (mMatchData) pcre2_match_data_free(static_cast<pcre2_match_data*>(mMatchData));
    mMatchData = pcre2_match_data_create(pairs, nullptr);
    mMatchDataPairs = pairs;
    mOvector = nullptr;
    if (!mMatchData) throw RegExException("out of memory for a regular expression match");
    mOvector = pcre2_get_ovector_pointer(static_cast<pcre2_match_data*>(mMatchData));
  }
  return mMatchData;
}

namespace {
thread_local int64_t gSearches = 0;
}  // namespace

int64_t RegEx::SearchCount() { return gSearches; }

bool RegEx::FindIn(std::string_view text, int64_t startByte, bool notEmptyAtStart, bool textGoesOn) {
  ++gSearches;
  const auto& compiled = Current();
  mLimitHit = false;
  mRanOut = false;
  mFoundCount = 0;
  if (startByte < 0) startByte = 0;
  // A part of a longer text may end inside a character, which the engine would take for a broken
  // one that ends the text: the bytes of it here belong to the rest.
  const size_t whole = text.size();
  if (textGoesOn) text = text.substr(0, Utf8::WithoutCutEnd(text));
  const bool cutCharacter = text.size() < whole;
  if (startByte > static_cast<int64_t>(text.size())) {
    mRanOut = textGoesOn;
    return false;
  }
  auto* md = static_cast<pcre2_match_data*>(mMatchDataPairs > compiled->CaptureCount
                                                ? mMatchData
                                                : MatchDataFor(compiled->CaptureCount + 1));
  const uint32_t options = notEmptyAtStart ? PCRE2_NOTEMPTY_ATSTART : 0;
  pcre2_match_context* const context = compiled->MatchContext;
  const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data() ? text.data() : "");
  const auto jit = [&](uint32_t mode) {
    // The fast path skips the checks of arguments this call has already made sure of; the machine
    // code takes invalid UTF-8 as the interpreter does.
    const int found = pcre2_jit_match(compiled->Code, subject, text.size(), static_cast<PCRE2_SIZE>(startByte),
                                      options | mode, md, context);
    return found == PCRE2_ERROR_JIT_STACKLIMIT
               ? JitMatchDeeper(*compiled, subject, text.size(), static_cast<size_t>(startByte), options | mode, md)
               : found;
  };
  const auto interpret = [&](uint32_t mode) {
    return pcre2_match(compiled->Code, subject, text.size(), static_cast<PCRE2_SIZE>(startByte),
                       options | mode | PCRE2_NO_JIT, md, context);
  };
  // Every answer comes from the engine's machine code, whatever was searched before; only a pattern
  // the engine makes no machine code for is left to the interpreter.
  const auto searchWhole = [&] {
    return MachineCodeFor(*compiled, compiled->Whole, PCRE2_JIT_COMPLETE) ? jit(0) : interpret(0);
  };
  // In a text that goes on, a hard partial match: the engine gives up as soon as the end of the text
  // could change a match, even one it might otherwise find complete. A whole text with little left
  // (a line's end, a short line) is searched so too, and again by the code for whole texts only
  // where that search stops at the text's end: one that does not stop there read nothing more
  // than the code for whole texts would, and found what it finds. So a long line's first colouring
  // mostly needs no other code. With much left, the code for whole texts searches at once.
  constexpr int64_t kLittleLeft = 4096;
  const int64_t left = static_cast<int64_t>(text.size()) - startByte;
  const bool partialFirst = textGoesOn || left <= kLittleLeft;
  int rc;
  if (!textGoesOn && left < static_cast<int64_t>(compiled->MinLength)) {
    // No match fits in what is left: what the code for whole texts answers without searching, and
    // the code for texts that go on cannot tell.
    rc = PCRE2_ERROR_NOMATCH;
  } else if (partialFirst && MachineCodeFor(*compiled, compiled->GoesOn, PCRE2_JIT_PARTIAL_HARD)) {
    rc = jit(PCRE2_PARTIAL_HARD);
    if (rc == PCRE2_ERROR_PARTIAL && !textGoesOn) rc = searchWhole();
  } else {
    rc = textGoesOn ? interpret(PCRE2_PARTIAL_HARD) : searchWhole();
  }
  if (rc <= 0) {
    // None in the part, but the character cut off at its end may begin one.
    mRanOut = rc == PCRE2_ERROR_PARTIAL || (cutCharacter && rc == PCRE2_ERROR_NOMATCH);
    mLimitHit = rc < 0 && rc != PCRE2_ERROR_NOMATCH && !mRanOut;
    return false;
  }
  mFoundCount = rc;
  return true;
}

static_assert(sizeof(PCRE2_SIZE) == sizeof(size_t) && PCRE2_UNSET == SIZE_MAX);

std::optional<std::bitset<256>> RegEx::StartBytes() { return Current()->StartBytes; }

int RegEx::LookBehind() { return static_cast<int>(Current()->LookBehind); }

int RegEx::CaptureCount(const std::string& pattern) {
  return static_cast<int>(CompileCached(pattern, FlagsFor(RegExOptions{}))->CaptureCount);
}

std::vector<std::string> RegEx::GroupNames(const std::string& pattern) {
  const auto compiled = CompileCached(pattern, FlagsFor(RegExOptions{}));
  uint32_t count = 0, entrySize = 0;
  PCRE2_SPTR table = nullptr;
  pcre2_pattern_info(compiled->Code, PCRE2_INFO_NAMECOUNT, &count);
  pcre2_pattern_info(compiled->Code, PCRE2_INFO_NAMEENTRYSIZE, &entrySize);
  pcre2_pattern_info(compiled->Code, PCRE2_INFO_NAMETABLE, &table);
  std::vector<std::string> names;
  // Each entry: the group number in two bytes, then the name ending in a zero byte.
  for (uint32_t i = 0; table && i < count; ++i)
    names.emplace_back(reinterpret_cast<const char*>(table + size_t(i) * entrySize + 2));
  return names;
}

int64_t RegEx::CompileCount() {
  Engine& engine = TheEngine();
  std::lock_guard<std::mutex> guard(engine.Lock);
  return engine.Compiles;
}

int RegEx::CachedPatternCount() {
  Engine& engine = TheEngine();
  std::lock_guard<std::mutex> guard(engine.Lock);
  return static_cast<int>(engine.Cache.size());
}
