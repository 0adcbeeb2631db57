/*
 * Packs one line's styled runs into a single byte block and edits them in place. The block holds a
 * four-byte run count, then for each run a varint head (style shifted left by one, with the low
 * bit set when a gap follows), an optional zigzag varint gap from the previous run's end, and a
 * varint length. The Iterator decodes runs in order, building each offset from the previous run's
 * end. Marks at every kMarkEvery-th run keep a byte position, the previous end and the start, so
 * FromMark, PlaceOf and BlockSize can begin mid-block. The marks and the placeholder-run indices
 * live in lazily made Lookups, which SetLength, InsertRun and Replace shift, rebuild or drop.
 */
#include "editor/model/LineRuns.h"

#include "editor/model/RunStyle.h"
#include "framework/Invariants.h"

#include <algorithm>
#include <cstring>

namespace {

// Formats a run for problem messages, for example {3, 5, 2} gives "3+5 style 2".
std::string RunText(const LineRuns::Run& run) {
  return std::to_string(run.offset) + "+" + std::to_string(run.length) + " style " + std::to_string(run.style);
}

// What is wrong with runs a caller hands over: one empty, or one before the end of the one before
// ("" when nothing).
std::string OrderProblem(const std::vector<LineRuns::Run>& runs) {
  // Returns the first problem found. Runs that only touch pass: 0+4 then 4+2 is in order, but 0+4
  // then 3+2 fails at run 1.
  for (size_t i = 0; i < runs.size(); ++i) {
    if (runs[i].length <= 0) return "run " + std::to_string(i) + " (" + RunText(runs[i]) + ") is empty";
    if (i > 0 && runs[i].offset < runs[i - 1].EndOffset())
      return "run " + std::to_string(i) + " (" + RunText(runs[i]) + ") starts before the end of the one before";
  }
  return {};
}

// Writes seven bits per byte, lowest first, with the high bit set on every byte but the last. For
// example 300 becomes 0xAC 0x02. A 32-bit value takes at most five bytes, and the caller must have
// that room. Returns the position just past the last byte written.
uint8_t* PutVarint(uint8_t* out, uint32_t value) {
  while (value >= 0x80) {
    *out++ = static_cast<uint8_t>(value | 0x80);
    value >>= 7;
  }
  *out++ = static_cast<uint8_t>(value);
  return out;
}

// What a line without placeholder runs answers when asked for them.
const std::vector<int32_t> kNoPlaceholderRuns;

// Maps signed gaps to unsigned ones so that small negative gaps still pack into one byte: 0→0,
// -1→1, 1→2, -2→3. UnZigZag undoes it, for example 3 → 1 ^ -1 = -2.
uint32_t ZigZag(int32_t v) { return (static_cast<uint32_t>(v) << 1) ^ static_cast<uint32_t>(v >> 31); }
int32_t UnZigZag(uint32_t v) { return static_cast<int32_t>(v >> 1) ^ -static_cast<int32_t>(v & 1); }

// The distance from the run before, of the run whose bytes start there.
int32_t GapAt(const uint8_t* at) {
  // Rereads a run's head; only when its low bit is set does a gap varint follow, otherwise the run
  // starts where the one before ended.
  const uint32_t head = LineRuns::ReadVarint(at);
  return (head & 1) ? UnZigZag(LineRuns::ReadVarint(at)) : 0;
}

}  // namespace

// Only text runs join, so touching placeholder runs of one style stay separate and each keeps its
// own index in the placeholder list.
bool LineRuns::Joinable(const Run& a, const Run& b) {
  return a.style == b.style && a.EndOffset() == b.offset && RunStyles::Get(a.style).kind == TextSegment::KindText;
}

int32_t LineRuns::Count() const {
  // The count sits in the block's first four bytes and is read with memcpy because the byte array
  // gives no alignment for an int32_t.
  if (!mBlock) return 0;
  int32_t count;
  std::memcpy(&count, mBlock.get(), sizeof count);
  return count;
}

void LineRuns::Assign(const std::vector<Run>& runs) {
  // The same check is run twice: once as the condition and once to build the message.
  ORVANE_REQUIRE(OrderProblem(runs).empty(), "the runs are in order, none empty", "Assign: " + OrderProblem(runs));
  Clear();
  // An empty list leaves no block, so Empty() is true and Count() is 0.
  if (runs.empty()) return;
  // Packed into room for the most the runs can take (three varints of five bytes each), never
  // cleared first: only the bytes written are ever touched. Then copied into a block of their size.
  thread_local std::unique_ptr<uint8_t[]> packed;
  thread_local size_t room = 0;
  // This is the worst case, where head, gap and length take five bytes each; 10 runs need 4 + 150
  // = 154 bytes. The per-thread buffer only grows and is reused by later calls.
  const size_t most = sizeof(int32_t) + runs.size() * 15;
  if (room < most) {
    packed.reset(new uint8_t[most]);
    room = most;
  }
  uint8_t* out = packed.get() + sizeof(int32_t);
  int32_t count = 0;
  int32_t end = 0;
  // Long lines get their marks as they are packed, off the keystroke's path.
  const bool marking = runs.size() > static_cast<size_t>(4 * kMarkEvery);
  std::vector<Mark> marks;
  if (marking) marks.reserve(runs.size() / kMarkEvery + 1);
  bool background = false;
  for (size_t i = 0; i < runs.size(); ++i) {
    Run run = runs[i];
    while (i + 1 < runs.size() && Joinable(run, runs[i + 1])) run.length += runs[++i].length;
    background = background || RunStyles::HasBackground(run.style);
    // The byte position is counted from the buffer's start, which stays valid after the whole
    // prefix is copied into the final block.
    if (marking && count % kMarkEvery == 0) marks.push_back({static_cast<uint32_t>(out - packed.get()), end, run.offset});
    const int32_t gap = run.offset - end;
    // The style must fit in 31 bits. For example style 5 with a gap gives head 11; a zero gap
    // writes no gap varint.
    out = PutVarint(out, (run.style << 1) | (gap != 0 ? 1u : 0u));
    if (gap != 0) out = PutVarint(out, ZigZag(gap));
    out = PutVarint(out, static_cast<uint32_t>(run.length));
    end = run.EndOffset();
    ++count;
  }
  // Runs joined in packing may leave no more than one mark's: such a line keeps no marks.
  if (count > kMarkEvery && !marks.empty()) OwnMarks() = std::move(marks);
  // The count is written last because joining makes it known only after packing.
  std::memcpy(packed.get(), &count, sizeof count);
  const size_t size = static_cast<size_t>(out - packed.get());
  // Copies into a block of exact size so the thread-local buffer stays free for the next call.
  mBlock.reset(new uint8_t[size]);
  std::memcpy(mBlock.get(), packed.get(), size);
  mAnyBackground = background;
}

LineRuns::Iterator LineRuns::begin() const {
  // The default Iterator has mLeft 0, so a line with no block returns an iterator equal to end().
  Iterator it;
  if (!mBlock) return it;
  it.mLeft = Count();
  it.mAt = mBlock.get() + sizeof(int32_t);
  // The default mRun is {0, 0}, so the first run's gap counts from the line's start.
  if (it.mLeft > 0) it.Read();
  return it;
}

const std::vector<LineRuns::Mark> LineRuns::kNoMarks;

std::vector<LineRuns::Mark>& LineRuns::OwnMarks() const {
  // mLookups is mutable, which lets const readers create the lookups when marks are first made.
  if (!mLookups) mLookups = std::make_unique<Lookups>();
  return mLookups->marks;
}

void LineRuns::DropMarks() {
  if (mLookups) mLookups->marks = {};
  DropEmptyLookups();
}

void LineRuns::DropPlaceholderRuns() {
  if (mLookups) mLookups->placeholderRuns = {};
  DropEmptyLookups();
}

void LineRuns::DropEmptyLookups() {
  // The lookups are freed once both lists are empty, so most lines keep only a null pointer.
  if (mLookups && mLookups->marks.empty() && mLookups->placeholderRuns.empty()) mLookups.reset();
}

const std::vector<LineRuns::Mark>& LineRuns::MakeMarks() const {
  // A line of one mark's runs is walked from its start and keeps no marks.
  if (!mBlock || Count() <= kMarkEvery) return kNoMarks;
  auto& marks = OwnMarks();
  // OwnMarks creates the lookups here; the check above makes sure no lookups are created for short
  // lines.
  marks.reserve(static_cast<size_t>(Count() / kMarkEvery + 1));
  int32_t previousEnd = 0;
  for (auto it = begin(); it != end(); ++it) {
    // Mark k always stands at run 64k, so FromMark can recover a run index as mark position ×
    // kMarkEvery. Mark 0 is at byte 4 with previous end 0.
    if (it.Index() % kMarkEvery == 0)
      marks.push_back({static_cast<uint32_t>(it.mRunAt - mBlock.get()), previousEnd, it->offset});
    previousEnd = it->EndOffset();
  }
  return marks;
}

std::string LineRuns::MarksProblem() const {
  // The checks run in order: lookups kept empty, marks on a short line, the placeholder list
  // against a fresh walk, then each mark against a walk, and finally marks left over past the last
  // run.
  const std::vector<Mark>& marks = MadeMarks();
  if (mLookups && marks.empty() && mLookups->placeholderRuns.empty())
    return "lookups are kept with neither marks nor placeholder runs";
  if (!marks.empty() && Count() <= kMarkEvery)
    return "marks are kept for " + std::to_string(Count()) + " runs, no more than one mark's";
  if (mLookups && !mLookups->placeholderRuns.empty()) {
    std::vector<int32_t> walked;
    for (auto it = begin(); it != end(); ++it)
      if (RunStyles::Get(it->style).kind == TextSegment::KindPlaceholder) walked.push_back(it.Index());
    // The whole list is compared, so an index that was not shifted by an edit also counts as
    // stale.
    if (walked != mLookups->placeholderRuns) return "the list of placeholder runs is stale";
  }
  if (marks.empty()) return {};
  size_t m = 0;
  int32_t previousEnd = 0;
  for (auto it = begin(); it != end(); ++it) {
    if (it.Index() % kMarkEvery == 0) {
      if (m >= marks.size()) return "a mark is missing at run " + std::to_string(it.Index());
      const Mark& mark = marks[m++];
      if (mark.byte != static_cast<uint32_t>(it.mRunAt - mBlock.get()) || mark.previousEnd != previousEnd ||
          mark.start != it->offset)
        return "the mark of run " + std::to_string(it.Index()) + " is stale";
    }
    previousEnd = it->EndOffset();
  }
  return m == marks.size() ? std::string() : "marks past the runs";
}

const std::vector<int32_t>& LineRuns::PlaceholderRuns() const {
  // A kept list is returned as it is; an empty list means it was never made, so the runs are
  // walked.
  if (mLookups && !mLookups->placeholderRuns.empty()) return mLookups->placeholderRuns;
  std::vector<int32_t> found;
  // No real style can equal UINT32_MAX, since a style is the head shifted right by one and so is
  // at most 0x7FFFFFFF.
  uint32_t lastStyle = UINT32_MAX;  // runs in a row of one style are asked once
  bool placeholder = false;
  for (auto it = begin(); it != end(); ++it) {
    if (it->style != lastStyle) placeholder = RunStyles::Get(it->style).kind == TextSegment::KindPlaceholder;
    lastStyle = it->style;
    if (placeholder) found.push_back(it.Index());
  }
  // Nothing is kept when no run is a placeholder, so such a line walks again on every call.
  if (found.empty()) return kNoPlaceholderRuns;
  if (!mLookups) mLookups = std::make_unique<Lookups>();
  mLookups->placeholderRuns = std::move(found);
  return mLookups->placeholderRuns;
}

int32_t LineRuns::PlaceholdersBefore(int32_t index) const {
  const auto& runs = PlaceholderRuns();
  // Counts the entries below the index: for the list {2, 7, 9}, index 7 gives 1 and index 8 gives
  // 2.
  return static_cast<int32_t>(std::lower_bound(runs.begin(), runs.end(), index) - runs.begin());
}

int32_t LineRuns::MarkCount() const {
  // A short line without kept marks reports its start as its only mark (1 when it has a block, 0
  // when it has none), so FromMark(MarkCount() - 1) walks from begin().
  if (Count() <= kMarkEvery && MadeMarks().empty()) return mBlock ? 1 : 0;
  return static_cast<int32_t>(Marks().size());
}

int32_t LineRuns::MarkBefore(int32_t offset) const {
  if (Count() <= kMarkEvery && MadeMarks().empty()) return 0;
  const auto& marks = Marks();
  // upper_bound finds the first mark that starts after the offset, and the mark before it is the
  // answer. For starts {0, 500, 900}, offset 700 gives 1 and offset 900 gives 2.
  auto after = std::upper_bound(marks.begin(), marks.end(), offset,
                                [](int32_t o, const Mark& m) { return o < m.start; });
  return after == marks.begin() ? 0 : static_cast<int32_t>(after - marks.begin()) - 1;
}

LineRuns::Iterator LineRuns::FromMark(int32_t mark) const {
  if (mark <= 0) return begin();
  const auto& marks = Marks();
  if (marks.empty()) return begin();
  // A mark past the last one is clamped to the last mark, so the walk starts at the closest mark
  // at or before the one asked for.
  const Mark& m = marks[static_cast<size_t>(std::min<size_t>(static_cast<size_t>(mark), marks.size() - 1))];
  const int32_t index = static_cast<int32_t>(&m - marks.data()) * kMarkEvery;
  Iterator it;
  it.mAt = mBlock.get() + m.byte;
  it.mLeft = Count() - index;
  it.mIndex = index;
  // Setting offset to previousEnd and length to 0 makes Read compute the run's offset as
  // previousEnd + gap, just as a walk from the start would.
  it.mRun.offset = m.previousEnd;
  it.mRun.length = 0;
  if (it.mLeft > 0) it.Read();
  return it;
}

void LineRuns::SetLength(int32_t index, int32_t length) {
  ORVANE_REQUIRE(index >= 0 && index < Count() && length >= 0, "the index is a run's and the length not negative",
                 "SetLength(index " + std::to_string(index) + ", length " + std::to_string(length) + ") of " +
                     std::to_string(Count()) + " runs");
  // Out-of-range indices return here without touching the block.
  if (index < 0 || index >= Count()) return;
  auto it = FromMark(index / kMarkEvery);
  while (it.Index() < index) ++it;
  const int32_t delta = length - it->length;
  if (delta == 0) return;
  // The length is the run's last number: find where it starts.
  const uint8_t* at = it.mRunAt;
  const uint32_t head = LineRuns::ReadVarint(at);
  if (head & 1) LineRuns::ReadVarint(at);
  const uint8_t* oldLength = at;
  LineRuns::ReadVarint(at);
  const size_t oldSize = static_cast<size_t>(at - oldLength);
  uint8_t encoded[5];
  // For example, length 100 takes one byte and 200 takes two, so changing a run from 100 to 200
  // grows the block by one byte.
  const size_t newSize = static_cast<size_t>(PutVarint(encoded, static_cast<uint32_t>(length)) - encoded);
  const size_t lengthAt = static_cast<size_t>(oldLength - mBlock.get());
  if (newSize == oldSize) {
    // Later runs need no rewriting, since their gaps are relative and their offsets move on their
    // own by delta.
    std::memcpy(mBlock.get() + lengthAt, encoded, newSize);
  } else {
    // The block grows or shrinks by a byte or so: copied once around the new number.
    const size_t total = BlockSize();
    std::unique_ptr<uint8_t[]> resized(new uint8_t[total - oldSize + newSize]);
    std::memcpy(resized.get(), mBlock.get(), lengthAt);
    std::memcpy(resized.get() + lengthAt, encoded, newSize);
    std::memcpy(resized.get() + lengthAt + newSize, mBlock.get() + lengthAt + oldSize, total - lengthAt - oldSize);
    mBlock = std::move(resized);
  }
  if (!mLookups) return;
  auto& marks = mLookups->marks;
  // The mark at index / 64 keeps its byte, previous end and start, because the run's head stays
  // where it was. Only the later marks move by the byte difference and by delta. The placeholder
  // list needs no change, since neither the count nor any style changes.
  for (size_t m = static_cast<size_t>(index / kMarkEvery) + 1; m < marks.size(); ++m) {
    marks[m].byte = static_cast<uint32_t>(marks[m].byte + newSize - oldSize);
    marks[m].previousEnd += delta;
    marks[m].start += delta;
  }
}

size_t LineRuns::BlockSize() const {
  if (!mBlock) return 0;
  size_t total = sizeof(int32_t);
  // The block's size is not stored, so it is found by walking from the last mark: each step
  // records the end of the run just read, which leaves the end of the last run. A marked line
  // walks at most 64 runs; MarkCount makes the marks if they are missing.
  for (auto r = FromMark(MarkCount() - 1); r != end(); ++r) total = static_cast<size_t>(r.mAt - mBlock.get());
  return total;
}

void LineRuns::InsertRun(int32_t index, const Run& run) {
  ORVANE_REQUIRE(InsertProblem(index, run).empty(), "the run fits between its neighbours and joins neither",
                 "InsertRun(index " + std::to_string(index) + ", " + RunText(run) + "): " + InsertProblem(index, run));
  const int32_t count = Count();
  if (index < 0 || index > count || run.length <= 0) return;
  if (!mBlock) {
    // An empty line is packed from scratch with the one run.
    Assign({run});
    return;
  }
  // The run now at the index (if any) and where the run before it ends.
  auto it = FromMark(index / kMarkEvery);
  // Recovers where the run before ended from the current run's offset and its own gap: a run at
  // offset 10 with gap 3 means the run before ended at 7.
  int32_t previousEnd = it->offset - GapAt(it.mRunAt);
  // When index equals Count, the walk ends past the last run, with previousEnd set to that run's
  // end.
  while (it.mLeft > 0 && it.Index() < index) {
    previousEnd = it->EndOffset();
    ++it;
  }
  const size_t total = BlockSize();
  // This is the span of the run now at the index, which gets re-encoded; at the end of the line
  // both values equal total and nothing is replaced.
  const size_t at = it.mLeft > 0 ? static_cast<size_t>(it.mRunAt - mBlock.get()) : total;
  const size_t oldEnd = it.mLeft > 0 ? static_cast<size_t>(it.mAt - mBlock.get()) : total;
  // The new run's bytes, then the next run's again: its distance now counts from the new run's end.
  uint8_t encoded[30];
  uint8_t* out = encoded;
  auto put = [&](uint32_t style, int32_t gap, int32_t length) {
    out = PutVarint(out, (style << 1) | (gap != 0 ? 1u : 0u));
    if (gap != 0) out = PutVarint(out, ZigZag(gap));
    out = PutVarint(out, static_cast<uint32_t>(length));
  };
  put(run.style, run.offset - previousEnd, run.length);
  // The next run's gap counts from the new run's offset, so it moves by the new run's length. With
  // the new run at 9+4 and the next run at 20, the gap is 11 and the next run lands at 24; the
  // runs after it follow, since their gaps are relative.
  if (it.mLeft > 0) put(it->style, it->offset - run.offset, it->length);
  const size_t added = static_cast<size_t>(out - encoded);
  std::unique_ptr<uint8_t[]> resized(new uint8_t[total - (oldEnd - at) + added]);
  std::memcpy(resized.get(), mBlock.get(), at);
  std::memcpy(resized.get() + at, encoded, added);
  std::memcpy(resized.get() + at + added, mBlock.get() + oldEnd, total - oldEnd);
  const int32_t newCount = count + 1;
  // The new count overwrites the old one that came along in the prefix copy.
  std::memcpy(resized.get(), &newCount, sizeof newCount);
  mBlock = std::move(resized);
  // The flag can only turn on here.
  mAnyBackground = mAnyBackground || RunStyles::HasBackground(run.style);
  if (mLookups && !mLookups->placeholderRuns.empty()) {
    auto& runs = mLookups->placeholderRuns;
    auto from = std::lower_bound(runs.begin(), runs.end(), index);
    // Indices at or after the index move up by one; the insert position stays valid because
    // incrementing keeps the list sorted.
    for (auto p = from; p != runs.end(); ++p) ++*p;
    if (RunStyles::Get(run.style).kind == TextSegment::KindPlaceholder) runs.insert(from, index);
  }
  // Every run from the index on has a new index: the marks from there on are walked again.
  if (!MadeMarks().empty()) RemarkFrom(static_cast<size_t>(index == 0 ? 0 : (index - 1) / kMarkEvery + 1));
}

void LineRuns::RemarkFrom(size_t keep) {
  if (MadeMarks().empty()) return;  // made when first asked for
  auto& marks = mLookups->marks;
  // When no mark is kept, all marks are dropped and made again when next asked for.
  marks.resize(std::min(keep, marks.size()));
  if (marks.empty()) {
    DropMarks();
    return;
  }
  // The walk starts at the last kept mark, whose previousEnd is the end of the run before the
  // first run walked.
  int32_t end = marks.back().previousEnd;
  for (auto walk = FromMark(static_cast<int32_t>(marks.size()) - 1); walk != this->end(); ++walk) {
    // Only runs past the range of the kept marks get new marks, so the restarting mark is not
    // added twice.
    if (walk.Index() % kMarkEvery == 0 && walk.Index() >= static_cast<int32_t>(marks.size()) * kMarkEvery)
      marks.push_back({static_cast<uint32_t>(walk.mRunAt - mBlock.get()), end, walk->offset});
    end = walk->EndOffset();
  }
}

LineRuns::Place LineRuns::PlaceOf(int32_t index) const {
  Place place;
  if (!mBlock) return place;
  auto it = FromMark(index / kMarkEvery);
  // A walk that starts at a mark other than the first takes its previous end from that mark; index
  // 0 keeps 0.
  if (it.Index() > 0) place.previousEnd = Marks()[static_cast<size_t>(it.Index() / kMarkEvery)].previousEnd;
  while (it.mLeft > 0 && it.Index() < index) {
    place.previousEnd = it->EndOffset();
    ++it;
  }
  // Past the last run the walk stands at the block's end.
  place.byte = static_cast<size_t>((it.mLeft > 0 ? it.mRunAt : it.mAt) - mBlock.get());
  return place;
}

std::string LineRuns::InsertProblem(int32_t index, const Run& run) const {
  // A run inserted at the index pushes the run now there along by its own length, so that run is
  // checked at its shifted place.
  if (index < 0 || index > Count()) return "no such place among " + std::to_string(Count()) + " runs";
  if (run.length <= 0) return "the run is empty";
  return NeighbourProblem(index, index, {run}, run.length);
}

std::string LineRuns::NeighbourProblem(int32_t first, int32_t last, const std::vector<Run>& runs, int32_t shift) const {
  // The run before `first` and the run at `last` (which moves by `shift` when the runs go in).
  Run before, after;
  bool hasBefore = false, hasAfter = false;
  // The walk starts at the mark holding run first-1, collects that run and the run at last, and
  // stops after last. When first is 0 there is no run before; when last is Count there is none
  // after.
  for (auto it = FromMark((first > 0 ? first - 1 : 0) / kMarkEvery); it != end() && it.Index() <= last; ++it) {
    if (it.Index() == first - 1) {
      before = *it;
      hasBefore = true;
    }
    if (it.Index() == last) {
      after = *it;
      after.offset += shift;
      hasAfter = true;
    }
  }
  if (runs.empty()) {
    // Removing runs brings the runs on either side together, so those two must not be joinable.
    if (hasBefore && hasAfter && Joinable(before, after)) return "the runs left on either side join";
    return {};
  }
  if (hasBefore && runs.front().offset < before.EndOffset()) return "the first run starts inside the run before";
  if (hasAfter && runs.back().EndOffset() > after.offset) return "the last run reaches into the run after";
  if (hasBefore && Joinable(before, runs.front())) return "the first run joins the run before";
  if (hasAfter && Joinable(runs.back(), after)) return "the last run joins the run after";
  for (size_t i = 1; i < runs.size(); ++i)
    if (Joinable(runs[i - 1], runs[i])) return "runs " + std::to_string(i - 1) + " and " + std::to_string(i) + " join";
  return {};
}

void LineRuns::Replace(int32_t first, int32_t last, const std::vector<Run>& runs) {
  ORVANE_REQUIRE(first >= 0 && first <= last && last <= Count() && OrderProblem(runs).empty() &&
                     NeighbourProblem(first, last, runs, 0).empty(),
                 "the runs are in order between the runs they replace and join neither them nor each other",
                 "Replace(first " + std::to_string(first) + ", last " + std::to_string(last) + ", " +
                     std::to_string(runs.size()) + " runs) of " + std::to_string(Count()) + ": " + OrderProblem(runs) +
                     NeighbourProblem(first, last, runs, 0));
  const int32_t count = Count();
  // Bounds are clamped, so a bad range reported above still edits within the runs.
  first = std::clamp(first, 0, count);
  last = std::clamp(last, first, count);
  // Replacing every run, or writing to a line with no block, is just a repack, and a repack also
  // joins runs.
  if (!mBlock || (first == 0 && last == count)) {
    Assign(runs);
    return;
  }
  const Place from = PlaceOf(first), to = PlaceOf(last);
  // The new runs, then the run at `last` again: its distance now counts from their end.
  thread_local std::vector<uint8_t> encoded;
  // 15 bytes for each new run, plus 15 for the run at last, which is re-encoded.
  encoded.resize(runs.size() * 15 + 15);
  uint8_t* out = encoded.data();
  auto put = [&](uint32_t style, int32_t gap, int32_t length) {
    out = PutVarint(out, (style << 1) | (gap != 0 ? 1u : 0u));
    if (gap != 0) out = PutVarint(out, ZigZag(gap));
    out = PutVarint(out, static_cast<uint32_t>(length));
  };
  // The first new run's gap counts from the end of the run before first.
  int32_t end = from.previousEnd;
  bool background = mAnyBackground;
  // The marks among the new runs, found as they are packed: (index, byte in `encoded`, previous end, start).
  thread_local std::vector<std::pair<int32_t, Mark>> newMarks;
  newMarks.clear();
  uint32_t lastStyle = UINT32_MAX;  // the styles of many runs in a row are asked once
  for (size_t i = 0; i < runs.size(); ++i) {
    const Run& run = runs[i];
    const int32_t index = first + static_cast<int32_t>(i);
    if (index % kMarkEvery == 0)
      newMarks.push_back({index, Mark{static_cast<uint32_t>(out - encoded.data()), end, run.offset}});
    put(run.style, run.offset - end, run.length);
    end = run.EndOffset();
    // The flag only stays set or turns on, so runs that are removed never clear it.
    if (run.style != lastStyle) background = background || RunStyles::HasBackground(run.style);
    lastStyle = run.style;
  }
  const size_t total = BlockSize();
  size_t tail = total;
  if (last < count) {
    Iterator next;
    next.mAt = mBlock.get() + to.byte;
    // Decodes only the run at last, starting from its stored place, and re-encodes it with its gap
    // measured from the new runs' end so that its offset is kept. With the new runs ending at 30
    // and that run at 40, the gap is 10.
    next.mLeft = 1;
    next.mRun.offset = to.previousEnd;
    next.Read();
    put(next->style, next->offset - end, next->length);
    tail = static_cast<size_t>(next.mAt - mBlock.get());
  }
  const size_t added = static_cast<size_t>(out - encoded.data());
  const size_t size = from.byte + added + (total - tail);
  std::unique_ptr<uint8_t[]> block(new uint8_t[size]);
  std::memcpy(block.get(), mBlock.get(), from.byte);
  std::memcpy(block.get() + from.byte, encoded.data(), added);
  std::memcpy(block.get() + from.byte + added, mBlock.get() + tail, total - tail);
  // For example, 200 runs with runs 10..19 replaced by 5 runs leaves 195.
  const int32_t newCount = count - (last - first) + static_cast<int32_t>(runs.size());
  std::memcpy(block.get(), &newCount, sizeof newCount);
  const std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(size) - static_cast<std::ptrdiff_t>(total);
  mBlock = std::move(block);
  mAnyBackground = background;
  // The placeholder list is dropped rather than shifted; the next PlaceholderRuns walks again.
  DropPlaceholderRuns();
  // Marks before the replaced runs stand; with as many runs as before, the ones after them only
  // moved in the block; otherwise every run after has a new index and is walked again.
  if (MadeMarks().empty()) return;
  if (newCount <= kMarkEvery) {
    DropMarks();
    return;
  }
  auto& marks = mLookups->marks;
  std::vector<Mark> after;
  // With the count unchanged, marks past the one holding last keep their runs and offsets and only
  // move in the block. Mark m ≥ last/64 + 1 stands at run 64m, which lies past last and was not
  // re-encoded.
  if (newCount == count) {
    for (size_t m = static_cast<size_t>(last / kMarkEvery) + 1; m < marks.size(); ++m) {
      Mark moved = marks[m];
      moved.byte = static_cast<uint32_t>(static_cast<std::ptrdiff_t>(moved.byte) + shift);
      after.push_back(moved);
    }
  }
  // Keeps the ceiling of first / 64 marks: first 64 keeps one mark (run 0), and first 65 keeps two
  // (runs 0 and 64).
  marks.resize(std::min(static_cast<size_t>((first + kMarkEvery - 1) / kMarkEvery), marks.size()));
  // When first is 0 no mark survives, so mark 0 is put back at the block's start.
  if (marks.empty()) marks.push_back({static_cast<uint32_t>(sizeof(int32_t)), 0, begin()->offset});
  if (newCount != count) {
    // The new runs' marks were found as they were packed; only the runs after them are walked.
    for (auto& [index, mark] : newMarks) {
      // Only new marks that continue the sequence are added, which skips index 0 when mark 0 was
      // just put back.
      if (static_cast<size_t>(index / kMarkEvery) != marks.size()) continue;
      mark.byte = static_cast<uint32_t>(mark.byte + from.byte);
      marks.push_back(mark);
    }
    // RemarkFrom walks again from the last mark so far and marks the runs after the new ones.
    if (last < count) RemarkFrom(marks.size());
    return;
  }
  // The marks among the replaced runs (and the run after them) are found again by a short walk.
  const size_t upTo = static_cast<size_t>(last / kMarkEvery) + 1;
  int32_t previous = marks.back().previousEnd;
  // The walk stops once marks reach upTo, just before the moved marks are appended.
  for (auto walk = FromMark(static_cast<int32_t>(marks.size()) - 1); walk != this->end() && marks.size() < upTo;
       ++walk) {
    if (walk.Index() % kMarkEvery == 0 && walk.Index() >= static_cast<int32_t>(marks.size()) * kMarkEvery)
      marks.push_back({static_cast<uint32_t>(walk.mRunAt - mBlock.get()), previous, walk->offset});
    previous = walk->EndOffset();
  }
  marks.insert(marks.end(), after.begin(), after.end());
}

void RunCollector::CutAt(int32_t length) {
  size_t keep = runs.size();
  while (keep > 0 && runs[keep - 1].offset >= length) --keep;
  if (keep > 0 && runs[keep - 1].EndOffset() > length) runs[keep - 1].length = length - runs[keep - 1].offset;
  // Trimming a run alone leaves the placeholders as they are.
  if (keep == runs.size()) return;
  runs.resize(keep);
  if (placeholders.empty()) return;
  size_t kept = 0;
  for (const auto& run : runs)
    if (RunStyles::Get(run.style).kind == TextSegment::KindPlaceholder) ++kept;
  // The n-th placeholder run stands for the n-th placeholder, so the list is shortened to the
  // number of placeholder runs still left.
  placeholders.resize(std::min(kept, placeholders.size()));
}

LineScratch& TheLineScratch() {
  // Each thread gets its own scratch, made on first use.
  thread_local LineScratch scratch;
  return scratch;
}

std::shared_ptr<TextSegment> MakeSegment(const LineRuns::Run& run) {
  // Copies the style's kind, text, background and font flags from RunStyles into the segment.
  const RunStyle& s = RunStyles::Get(run.style);
  return std::make_shared<TextSegment>(run.offset, run.length, s.kind, s.text, s.background, s.bold, s.italic,
                                       s.underline);
}

void RunCollector::AppendSegments(std::vector<std::shared_ptr<TextSegment>>& segments) const {
  size_t next = 0;
  for (const auto& run : runs) {
    // Placeholder runs take the next placeholder in order; once the placeholders run out, the
    // remaining runs get new segments.
    if (RunStyles::Get(run.style).kind == TextSegment::KindPlaceholder && next < placeholders.size()) {
      segments.push_back(placeholders[next++]);
    } else {
      segments.push_back(MakeSegment(run));
    }
  }
}
