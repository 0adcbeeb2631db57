// TextLine: colouring a line with a definition, and colouring a long line again after an edit from
// near the edit. A long line's scan notes, every few hundred characters, a place where it stood
// between two matches outside every context, and how far its searches read the text before it
// (each search reads only a stretch past where it starts, longer while a match may reach past it).
// The next colouring starts at the last place whose scan read nothing the edit changed, and stops
// at the first old place where the new scan stands too, far enough past the edit that nothing
// after it looks back at the edit: from there on the line scans as it did, so the runs before and
// after are kept. A scan given only part of the line goes on with more of it whenever a search
// needs what lies past the part. A line with placeholders, or one whose scan never meets the old
// one, is scanned to its end.
//
// A colouring of a long line goes: plan (LineRecolouring::PlanNext: from where, to where, why),
// scan (ScanNear), settle (the runs spliced in, LineRecolouring::Settled, the block marks and
// symbols). The states a long line can be in (LineRecolouring):
//
//   state     edited  part way  its runs                      its next colouring
//   coloured  no      no        the last colouring's          none; from the line's start when it
//                                                             starts in another context
//   edited    yes     no        moved with the edits, stale   from the last place that read nothing
//                               around them                   edited to a meeting past the edits
//   part way  either  yes       new to the splice place, old  goes on where it stopped; an edit
//                               after it; later parts wait    makes it "edited" from the splice place
//
// A short line, or one with placeholders, keeps nothing and is coloured whole every time.
#include "editor/model/TextLine.h"

#include "editor/highlight/HighlightDefinition.h"
#include "editor/model/GapBuffer.h"
#include "editor/model/RunStyle.h"

#include <algorithm>
#include <limits>

namespace {

using Place = LineRecolouring::Place;
using Plan = LineRecolouring::Plan;
using Scanned = LineRecolouring::Scanned;

constexpr int32_t kNever = std::numeric_limits<int32_t>::max();

// Where a scan stops, and the places it notes on the way: one every LineRecolouring::kEvery
// characters or so, with what it read since the place before. It stops where it meets an old
// place from `meetFrom` on, or at its first place past `pauseAt`. The end of the line is no place:
// a context open there has taken the rest of the line.
class Stops : public HighlightDefinition::TopLevelStops {
public:
  Stops(const std::vector<Place>& old, int32_t start, int32_t meetFrom, int32_t pauseAt, int32_t length,
        Scanned& scanned)
      : mOld(old), mMeetFrom(meetFrom), mPauseAt(pauseAt), mLength(length), mNext(start + LineRecolouring::kEvery),
        mScanned(scanned) {}
  // The scan goes on from the last place noted: what it read after it is read again.
  void GoingOnFromLastPlace() {
    mNextOld = 0;
    mSeen = 0;
  }
  bool StopAt(int character, int seen) override {
    mSeen = std::max(mSeen, seen);
    if (character >= mLength) return false;
    if (character >= mMeetFrom) {
      // The scan only moves on: the old places are passed once, not searched at every stop.
      while (mNextOld < mOld.size() && mOld[mNextOld].at < character) ++mNextOld;
      if (mNextOld < mOld.size() && mOld[mNextOld].at == character) return Stop(Scanned::End::Met, character);
    }
    if (character >= mPauseAt) return Stop(Scanned::End::Paused, character);
    if (character >= mNext) {
      mScanned.places.push_back({character, mSeen});
      mSeen = 0;
      mNext = character + LineRecolouring::kEvery;
    }
    return false;
  }

private:
  bool Stop(Scanned::End end, int32_t at) {
    mScanned.end = end;
    mScanned.at = at;
    mScanned.seen = mSeen;
    return true;
  }

  const std::vector<Place>& mOld;
  size_t mNextOld = 0;  // the first old place not behind the scan
  int32_t mMeetFrom, mPauseAt, mLength, mNext;
  int32_t mSeen = 0;
  Scanned& mScanned;
};

// The bytes of the first `chars` characters of UTF-8 text.
size_t BytesOf(std::string_view text, int32_t chars) {
  size_t at = 0;
  while (at < text.size() && chars > 0) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    --chars;
  }
  return at;
}

}  // namespace

std::shared_ptr<HighlightContext> TextLine::ColourWhole(HighlightDefinition& definition, const GapBuffer& buffer,
                                                        const std::shared_ptr<HighlightContext>& context) {
  LineScratch& scratch = TheLineScratch();
  buffer.getText(offset(), length(), scratch.text);
  // The extra CR closes the scan the same way on every line; what it adds is cut off again.
  scratch.text += '\r';
  scratch.runs.Clear();
  // A run holds a character at least: room for them all is taken once, and only what the runs fill
  // is ever touched.
  scratch.runs.runs.reserve(static_cast<size_t>(length()) + 1);
  const std::string_view text(scratch.text);
  std::shared_ptr<HighlightContext> open;
  if (length() >= kRecolourFrom) {
    auto recolouring = std::make_unique<LineRecolouring>(&definition);
    Scanned scanned;
    static const std::vector<Place> kNoPlaces;
    Stops stops(kNoPlaces, 0, kNever, kNever, length(), scanned);
    int stopped = -1;
    bool ranOut = false;
    open = definition.highlightPart(text, 0, 0, true, scratch.runs, context, stops, stopped, ranOut);
    recolouring->Places() = std::move(scanned.places);
    mRecolouring = std::move(recolouring);
  } else {
    open = definition.highlight(text, scratch.runs, context);
  }
  scratch.runs.CutAt(length());
  words.Assign(scratch.runs.runs);
  if (!scratch.runs.placeholders.empty()) {
    placeholders = std::make_unique<Placeholders>(std::move(scratch.runs.placeholders));
    mRecolouring.reset();
  }
  SearchWholeLine(definition, text.substr(0, text.size() - 1));
  return open;
}

void TextLine::SearchWholeLine(HighlightDefinition& definition, std::string_view text) {
  // A line that holds none of the words they need is read once, not once per search.
  const bool mayMatch = definition.LineSearchesMayMatch(text);
  MarkBlocks(definition, text, mayMatch);
  LineSymbols = mayMatch ? definition.ScanSymbols(text) : nullptr;
  if (mRecolouring) mRecolouring->noSearchWords = !mayMatch;
}

void TextLine::MarkBlocks(HighlightDefinition& definition, std::string_view text, bool mayMatch) {
  isBlockStart = mayMatch && definition.isBlockStart(text) != 0;
  isBlockEnd = mayMatch && definition.isBlockEnd(text);
}

bool TextLine::ReadBlockMarks(HighlightDefinition* definition, const GapBuffer& buffer) {
  const bool start = isBlockStart, end = isBlockEnd;
  if (!definition || length() == 0) {
    isBlockStart = isBlockEnd = false;
  } else {
    std::string text;
    buffer.getText(offset(), length(), text);
    MarkBlocks(*definition, text, definition->LineSearchesMayMatch(text));
  }
  return start != isBlockStart || end != isBlockEnd;
}

void TextLine::NoteEdit(const TextEdit& edit) {
  if (mRecolouring) mRecolouring->NoteEdit(edit);
}

bool TextLine::Recolour(HighlightDefinition& definition, const GapBuffer& buffer,
                        const std::shared_ptr<HighlightContext>& context) {
  LineRecolouring& r = *mRecolouring;
  const int32_t length = this->length();
  // Searches that may look back as far as the line is long (or without a bound) gain nothing from
  // a start near the edit: the line is coloured whole.
  const int32_t lookBehind = std::max(1, definition.LookBehind());
  if (!r.For(&definition) || !highlighted || HasPlaceholders() || words.Empty() || length < kRecolourFrom ||
      lookBehind >= length)
    return false;
  const Plan plan = r.PlanNext(length, context == mIncoming, lookBehind);
  if (plan.why == Plan::Why::Unchanged) {
    restyled = false;
    return true;
  }
  Scanned scanned;
  std::shared_ptr<HighlightContext> open;
  if (!ScanNear(plan, definition, buffer, context, scanned, open)) return false;
  const auto* runs = r.TakeIn(plan, scanned, TheLineScratch().runs.runs);
  const bool waits = !runs;
  bool changed = false;
  if (!waits) {
    changed = SpliceRuns(plan.spliceFrom, scanned.at, *runs);
    if (scanned.end == Scanned::End::LineEnd) Context = open;
    r.Settled(plan, scanned);
  }
  if (plan.edited && !r.searched) {
    FollowLineSearches(definition, buffer, plan);
    r.searched = scanned.end == Scanned::End::Paused;
  }
  restyled = !waits && (plan.edited || plan.pending || changed);
  editedSinceHighlight = false;
  mIncoming = context;
  if (!waits) width = -1;
  return true;
}

bool TextLine::ScanNear(const Plan& plan, HighlightDefinition& definition, const GapBuffer& buffer,
                        const std::shared_ptr<HighlightContext>& context, Scanned& scanned,
                        std::shared_ptr<HighlightContext>& open) {
  const int32_t length = this->length(), lookBehind = std::max(1, definition.LookBehind());
  LineScratch& scratch = TheLineScratch();
  scratch.runs.Clear();
  Stops stops(mRecolouring->Places(), plan.start, plan.meetFrom, plan.pauseAt, length, scanned);
  int32_t scanFrom = plan.start;
  int32_t windowStart = std::max(0, scanFrom - lookBehind), windowEnd = plan.readTo;
  for (;;) {
    const bool lineEnd = windowEnd >= length;
    buffer.getText(offset() + windowStart, windowEnd - windowStart, scratch.text);
    if (lineEnd) scratch.text += '\r';
    const std::string_view text(scratch.text);
    int stopped = -1;
    bool ranOut = false;
    open = definition.highlightPart(text, windowStart, BytesOf(text, scanFrom - windowStart), lineEnd, scratch.runs,
                                    scanFrom == 0 ? context : nullptr, stops, stopped, ranOut);
    if (!ranOut) break;
    // A search needed more of the line than was read: go on from the last place noted (every run
    // before it is settled) with the rest of the part, or twice as much text.
    if (!scanned.places.empty() && scanned.places.back().at > scanFrom) scanFrom = scanned.places.back().at;
    scratch.runs.CutAt(scanFrom);
    stops.GoingOnFromLastPlace();
    windowStart = std::max(0, scanFrom - lookBehind);
    windowEnd = std::min(length, std::max(plan.pauseAt + LineRecolouring::kFirstReach, 2 * windowEnd - windowStart));
  }
  if (!scratch.runs.placeholders.empty()) return false;
  if (scanned.end == Scanned::End::LineEnd) scanned.at = length;
  scratch.runs.CutAt(scanned.at);
  return true;
}

void TextLine::FollowLineSearches(HighlightDefinition& definition, const GapBuffer& buffer, const Plan& plan) {
  // The block marks and symbols are searched in the whole line, unless it held none of the words
  // they need and the edit brought none in.
  LineScratch& scratch = TheLineScratch();
  const int32_t word = definition.LongestSearchWord(), length = this->length();
  const int32_t near = std::max(0, plan.editedFrom - word);
  buffer.getText(offset() + near, std::min(length, plan.editedTo + word) - near, scratch.text);
  if (mRecolouring->noSearchWords && !definition.LineSearchesMayMatch(scratch.text)) return;
  buffer.getText(offset(), length, scratch.text);
  SearchWholeLine(definition, scratch.text);
}

bool TextLine::SpliceRuns(int32_t from, int32_t end, const std::vector<LineRuns::Run>& fresh) {
  // The old runs the new ones replace: from the one that reaches past `from` to the one that starts
  // at or after `end`, with the runs touching them on either side, which the new ones may join.
  auto it = words.FromMark(words.MarkBefore(from - 1));
  while (it != words.end() && it->EndOffset() < from) ++it;
  const int32_t first = it != words.end() ? it.Index() : words.Count();
  int32_t last = first;
  if (end >= length()) {
    last = words.Count();
  } else {
    if (it != words.end()) it = words.FromMark(std::max(first / LineRuns::kMarkEvery, words.MarkBefore(end)));
    while (it != words.end() && it.Index() < first) ++it;
    for (; it != words.end() && it->offset <= end; ++it) last = it.Index() + 1;
  }

  LineScratch& scratch = TheLineScratch();
  auto& out = scratch.spliced;
  auto& widths = scratch.widths;
  out.clear();
  widths.clear();
  const bool measured = WidthsFit();
  // Runs that touch and draw alike are one, as packing keeps them: a width measured for a part no
  // longer holds.
  auto put = [&](LineRuns::Run run, double width) {
    if (run.length <= 0) return;
    if (!out.empty() && LineRuns::Joinable(out.back(), run)) {
      out.back().length += run.length;
      widths.back() = -1;
      return;
    }
    out.push_back(run);
    widths.push_back(width);
  };
  auto widthOf = [&](int32_t index) { return measured ? mWidths->of[static_cast<size_t>(index)] : -1.0; };
  // What stays of the old runs before `from`, the new runs, what stays of the old ones after `end`.
  for (auto old = words.FromMark(first / LineRuns::kMarkEvery); old != words.end() && old.Index() < last; ++old) {
    if (old.Index() < first) continue;
    if (old->offset >= from) break;
    LineRuns::Run run = *old;
    run.length = std::min(run.EndOffset(), from) - run.offset;
    put(run, run.length == old->length ? widthOf(old.Index()) : -1);
  }
  for (const auto& run : fresh) put(run, -1);
  for (auto old = words.FromMark(std::max(first, words.MarkBefore(end) * LineRuns::kMarkEvery) / LineRuns::kMarkEvery);
       old != words.end() && old.Index() < last; ++old) {
    if (old.Index() < first || old->EndOffset() <= end) continue;
    LineRuns::Run run = *old;
    run.offset = std::max(run.offset, end);
    run.length = old->EndOffset() - run.offset;
    put(run, run.length == old->length ? widthOf(old.Index()) : -1);
  }
  // A new run the same as an old one in place, length and style keeps its width; any other run
  // means the line looks different. Runs of a colouring that reached the line's end without meeting
  // the old ones are rarely the same (and many): not compared past a mark's worth.
  bool changed = static_cast<int32_t>(out.size()) != last - first;
  auto old = words.FromMark(first / LineRuns::kMarkEvery);
  while (old != words.end() && old.Index() < first) ++old;
  const size_t compared = end >= length() ? std::min<size_t>(out.size(), LineRuns::kMarkEvery) : out.size();
  if (compared < out.size()) changed = true;
  for (size_t k = 0; k < compared; ++k) {
    while (old != words.end() && old.Index() < last && old->offset < out[k].offset) ++old;
    const bool same = old != words.end() && old.Index() < last && old->SameAs(out[k]);
    if (!same) {
      changed = true;
    } else if (widths[k] < 0) {
      widths[k] = widthOf(old.Index());
    }
  }
  words.Replace(first, last, out);
  if (!measured) {
    mWidths.reset();
    return changed;
  }
  auto& of = mWidths->of;
  const auto at = of.begin() + first;
  if (out.size() == static_cast<size_t>(last - first)) {
    std::copy(widths.begin(), widths.end(), at);
  } else {
    of.erase(at, of.begin() + last);
    of.insert(of.begin() + first, widths.begin(), widths.end());
  }
  mWidths->Recount();
  return changed;
}
