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
#include "editor/model/TextLine.h"

#include "editor/highlight/HighlightDefinition.h"
#include "editor/model/GapBuffer.h"
#include "editor/model/RunStyle.h"

#include <algorithm>

namespace {

// How far past an edit the first text read for a colouring near it reaches: enough to meet the old
// colours after most edits.
constexpr int32_t kFirstReach = 512;

using Place = TextLine::Place;

bool PlaceBefore(const Place& place, int32_t at) { return place.at < at; }
bool BeforePlace(int32_t at, const Place& place) { return at < place.at; }

// Notes a place every kRecolourEvery characters, never stopping, with what the scan read before
// it. The end of the line is no place: a context open there has taken the rest of the line.
class NotePlaces : public HighlightDefinition::TopLevelStops {
public:
  NotePlaces(std::vector<Place>& places, int32_t length) : mPlaces(places), mLength(length) {}
  bool StopAt(int character, int seen) override {
    mSeen = std::max(mSeen, seen);
    if (character >= mNext && character < mLength) {
      mPlaces.push_back({character, mSeen});
      mSeen = 0;
      mNext = character + TextLine::kRecolourEvery;
    }
    return false;
  }

private:
  std::vector<Place>& mPlaces;
  int32_t mLength;
  int32_t mNext = TextLine::kRecolourEvery;
  int32_t mSeen = 0;
};

// Stops where the new scan meets an old place past the edit, or at the first place past `pauseAt`;
// notes new places on the way.
class Meet : public HighlightDefinition::TopLevelStops {
public:
  Meet(const std::vector<Place>& old, int32_t meetFrom, int32_t from, int32_t pauseAt, std::vector<Place>& places)
      : mOld(old), mMeetFrom(meetFrom), mNext(from + TextLine::kRecolourEvery), mPauseAt(pauseAt), mPlaces(places) {}
  // The scan's text ends at the character `end`: the line's end, or a part of the line. The scan
  // goes on from a place before where it stopped: what it read after that place is read again.
  void Window(int32_t end, bool lineEnd) {
    mEnd = end;
    mLineEnd = lineEnd;
    met = paused = false;
    mNextOld = 0;
    mSeen = 0;
  }
  bool StopAt(int character, int seen) override {
    mSeen = std::max(mSeen, seen);
    if (mLineEnd && character >= mEnd) return false;
    if (character >= mMeetFrom) {
      // The scan only moves on: the old places are passed once, not searched at every stop.
      while (mNextOld < mOld.size() && mOld[mNextOld].at < character) ++mNextOld;
      if (mNextOld < mOld.size() && mOld[mNextOld].at == character) return met = true;
    }
    if (character >= mPauseAt) return paused = true;
    if (character >= mNext) {
      mPlaces.push_back({character, mSeen});
      mSeen = 0;
      mNext = character + TextLine::kRecolourEvery;
    }
    return false;
  }
  // What the scan read since the last place it noted, up to where it stopped.
  int32_t Seen() const { return mSeen; }
  bool met = false, paused = false;

private:
  const std::vector<Place>& mOld;
  size_t mNextOld = 0;  // the first old place not behind the scan
  int32_t mMeetFrom;
  int32_t mNext;
  int32_t mPauseAt;
  int32_t mEnd = 0;
  bool mLineEnd = true;
  int32_t mSeen = 0;
  std::vector<Place>& mPlaces;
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
  const std::string_view text(scratch.text);
  std::shared_ptr<HighlightContext> open;
  if (length() >= kRecolourFrom) {
    auto recolouring = std::make_unique<Recolouring>();
    NotePlaces note(recolouring->places, length());
    int stopped = -1;
    bool ranOut = false;
    open = definition.highlightPart(text, 0, 0, true, scratch.runs, context, note, stopped, ranOut);
    recolouring->definition = &definition;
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
  const std::string_view lineText = text.substr(0, text.size() - 1);
  isBlockStart = definition.isBlockStart(lineText) != 0;
  isBlockEnd = definition.isBlockEnd(lineText);
  LineSymbols = definition.ScanSymbols(lineText);
  if (mRecolouring) mRecolouring->noSearchWords = !definition.LineSearchesMayMatch(lineText);
  return open;
}

void TextLine::NoteEdit(int32_t at, int32_t removed, int32_t inserted) {
  if (!mRecolouring) return;
  Recolouring& r = *mRecolouring;
  r.searched = false;
  if (r.resumeAt >= 0) {
    // A colouring that stopped part way starts again near where its new runs end (those waiting are
    // dropped) and may meet the old colours only past that place.
    r.editedFrom = r.spliceAt;
    r.editedTo = std::max(r.editedTo, r.spliceAt);
    r.resumeAt = r.spliceAt = -1;
    r.waiting.clear();
    r.waitingPlaces.clear();
  }
  const int32_t cut = at + removed, delta = inserted - removed;
  auto moved = [&](int32_t p) { return p <= at ? p : p >= cut ? p + delta : at; };
  if (r.editedFrom < 0) {
    r.editedFrom = at;
    r.editedTo = at + inserted;
  } else {
    r.editedFrom = std::min(moved(r.editedFrom), at);
    r.editedTo = std::max(moved(r.editedTo), at + inserted);
  }
  // Places inside the removed text go; places after the edit move with their text. A place whose
  // scan read into the edited text stays behind it, never taken for a start again.
  auto& places = r.places;
  places.erase(std::remove_if(places.begin(), places.end(), [&](const Place& p) { return p.at > at && p.at < cut; }),
               places.end());
  for (Place& p : places) {
    if (p.at > at) p.at += delta;
    if (p.seen > at) p.seen = std::max(p.seen + delta, at + 1);
  }
}

bool TextLine::Recolour(HighlightDefinition& definition, const GapBuffer& buffer,
                        const std::shared_ptr<HighlightContext>& context) {
  Recolouring& r = *mRecolouring;
  const int32_t length = this->length();
  if (r.definition != &definition || !highlighted || HasPlaceholders() || words.Empty() || length < kRecolourFrom)
    return false;
  const bool edited = r.editedFrom >= 0, sameStart = context == mIncoming, pending = r.resumeAt >= 0;
  if (!edited && sameStart && !pending) {
    // Nothing changed since the last colouring: the line looks as it did.
    restyled = false;
    return true;
  }
  // Colours may change from `from` on; past `to` the scan may meet the old one. A colouring that
  // stopped part way goes on from its place; started again from before it (another context at the
  // line's start), it may meet the old colours only past its new runs.
  const bool goingOn = pending && sameStart;
  if (pending && !goingOn) {
    r.waiting.clear();
    r.waitingPlaces.clear();
  }
  const int32_t from = !sameStart ? 0 : goingOn ? r.resumeAt : r.editedFrom;
  const int32_t to = std::max(edited ? r.editedTo : 0, pending && !goingOn ? r.spliceAt : 0);
  // A scan that stands at an old place this far past the edit looks back at nothing it changed.
  const int32_t lookBehind = std::max(1, definition.LookBehind());
  const int32_t meetFrom = std::max(1, to + lookBehind);
  // The last place whose scan, and every one before it, read only text before the edit.
  int32_t start = 0;
  if (goingOn) {
    start = r.resumeAt;
  } else {
    int32_t read = 0;
    for (const Place& place : r.places) {
      read = std::max(read, place.seen);
      if (read > from) break;
      start = place.at;
    }
  }

  LineScratch& scratch = TheLineScratch();
  scratch.runs.Clear();
  std::vector<Place> noted;
  Meet meet(r.places, meetFrom, start, start + kRecolourPart, noted);
  int32_t scanFrom = start;
  int32_t windowStart = std::max(0, start - lookBehind);
  // A colouring that goes on reads its whole part at once; one that may soon meet the old colours
  // starts with a little text past the edit.
  const int32_t wholePart = start + kRecolourPart + kFirstReach;
  int32_t windowEnd = std::min(length, goingOn ? wholePart : std::max(from, meetFrom) + kFirstReach + 4 * kRecolourEvery);
  std::shared_ptr<HighlightContext> open;
  int stopped = -1;
  for (;;) {
    const bool lineEnd = windowEnd >= length;
    buffer.getText(offset() + windowStart, windowEnd - windowStart, scratch.text);
    if (lineEnd) scratch.text += '\r';
    meet.Window(windowEnd, lineEnd);
    const std::string_view text(scratch.text);
    bool ranOut = false;
    open = definition.highlightPart(text, windowStart, BytesOf(text, scanFrom - windowStart), lineEnd, scratch.runs,
                                    scanFrom == 0 ? context : nullptr, meet, stopped, ranOut);
    if (!ranOut) break;
    // The text given ran out before the scan met the old one: go on from the last place noted
    // (every run before it is settled) with the rest of the part, or twice as much text.
    if (!noted.empty() && noted.back().at > scanFrom) scanFrom = noted.back().at;
    scratch.runs.CutAt(scanFrom);
    windowStart = std::max(0, scanFrom - lookBehind);
    windowEnd = std::min(length, std::max(wholePart, windowEnd + (windowEnd - windowStart)));
  }
  if (!scratch.runs.placeholders.empty()) return false;
  const int32_t end = meet.met || meet.paused ? stopped : length;
  scratch.runs.CutAt(end);

  bool changed = false;
  if (meet.paused && goingOn) {
    // Another part: its runs wait with the others.
    r.waiting.insert(r.waiting.end(), scratch.runs.runs.begin(), scratch.runs.runs.end());
    r.waitingPlaces.insert(r.waitingPlaces.end(), noted.begin(), noted.end());
    r.waitingPlaces.push_back({end, meet.Seen()});
    r.resumeAt = end;
  } else {
    // The first part (what is on screen first) or the last: the new runs go in place now.
    const int32_t spliceFrom = goingOn ? r.spliceAt : start;
    std::vector<Place> places(r.places.begin(),
                              std::upper_bound(r.places.begin(), r.places.end(), spliceFrom, BeforePlace));
    if (goingOn) {
      r.waiting.insert(r.waiting.end(), scratch.runs.runs.begin(), scratch.runs.runs.end());
      places.insert(places.end(), r.waitingPlaces.begin(), r.waitingPlaces.end());
    }
    places.insert(places.end(), noted.begin(), noted.end());
    if (meet.paused) {
      // The old places after it still hold for the old runs there.
      places.push_back({end, meet.Seen()});
      places.insert(places.end(), std::upper_bound(r.places.begin(), r.places.end(), end, BeforePlace), r.places.end());
    } else if (meet.met) {
      // The place met is where the new scan stands, with what it read since its last place.
      auto met = std::lower_bound(r.places.begin(), r.places.end(), end, PlaceBefore);
      places.push_back({end, meet.Seen()});
      places.insert(places.end(), met + 1, r.places.end());
    } else {
      Context = open;
    }
    changed = SpliceRuns(spliceFrom, end, goingOn ? r.waiting : scratch.runs.runs);
    r.places.swap(places);
    r.waiting.clear();
    r.waitingPlaces.clear();
    r.resumeAt = r.spliceAt = meet.paused ? end : -1;
    if (!meet.paused) r.editedFrom = r.editedTo = -1;
  }

  if (edited && !r.searched) {
    // The block marks and symbols are searched in the whole line, unless it held none of the words
    // they need and the edit brought none in.
    const int32_t word = definition.LongestSearchWord();
    const int32_t near = std::max(0, from - word);
    buffer.getText(offset() + near, std::min(length, std::max(from, to) + word) - near, scratch.text);
    if (!r.noSearchWords || definition.LineSearchesMayMatch(scratch.text)) {
      buffer.getText(offset(), length, scratch.text);
      isBlockStart = definition.isBlockStart(scratch.text) != 0;
      isBlockEnd = definition.isBlockEnd(scratch.text);
      LineSymbols = definition.ScanSymbols(scratch.text);
      r.noSearchWords = !definition.LineSearchesMayMatch(scratch.text);
    }
    r.searched = meet.paused;
  }
  restyled = !(meet.paused && goingOn) && (edited || changed || pending);
  editedSinceHighlight = false;
  mIncoming = context;
  if (!(meet.paused && goingOn)) width = -1;
  return true;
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
  const bool measured = mWidths && mWidths->of.size() == static_cast<size_t>(words.Count());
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
    const bool same = old != words.end() && old.Index() < last && old->offset == out[k].offset &&
                      old->length == out[k].length && old->style == out[k].style;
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
