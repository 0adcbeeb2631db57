#include "editor/model/LineRecolouring.h"

#include <algorithm>

namespace {

using Place = LineRecolouring::Place;

bool BeforePlace(int32_t at, const Place& place) { return at < place.at; }

}  // namespace

void LineRecolouring::NoteEdit(const TextEdit& edit) {
  searched = false;
  if (Pending()) {
    // A colouring that stopped part way starts again near where its new runs end (those waiting are
    // dropped) and may meet the old colours only past that place.
    mEditedFrom = mSpliceAt;
    mEditedTo = std::max(mEditedTo, mSpliceAt);
    mResumeAt = mSpliceAt = -1;
    mWaiting.clear();
    mWaitingPlaces.clear();
  }
  if (!Edited()) {
    mEditedFrom = edit.at;
    mEditedTo = edit.InsertedEnd();
  } else {
    mEditedFrom = std::min(edit.Moved(mEditedFrom), edit.at);
    mEditedTo = std::max(edit.Moved(mEditedTo), edit.InsertedEnd());
  }
  // Places inside the removed text go; the others move with their text. A place whose scan read
  // into the edited text keeps having read past the edit's start, never taken for a start again.
  mPlaces.erase(std::remove_if(mPlaces.begin(), mPlaces.end(),
                               [&](const Place& p) { return p.at > edit.at && p.at < edit.RemovedEnd(); }),
                mPlaces.end());
  for (Place& p : mPlaces) {
    p.at = edit.Moved(p.at);
    if (p.seen > edit.at) p.seen = std::max(edit.Moved(p.seen), edit.at + 1);
  }
}

int32_t LineRecolouring::StartBefore(int32_t from) const {
  int32_t start = 0, read = 0;
  for (const Place& place : mPlaces) {
    read = std::max(read, place.seen);
    if (read > from) break;
    start = place.at;
  }
  return start;
}

LineRecolouring::Plan LineRecolouring::PlanNext(int32_t length, bool sameStart, int32_t lookBehind) const {
  Plan plan;
  plan.edited = Edited();
  plan.pending = Pending();
  plan.editedFrom = mEditedFrom;
  plan.editedTo = mEditedTo;
  if (!plan.edited && sameStart && !plan.pending) return plan;
  if (sameStart && Pending()) {
    // Going on from where the last part stopped, past the edit that started it (if any) before it
    // may meet the old colours.
    plan.why = Plan::Why::GoingOn;
    plan.from = plan.start = mResumeAt;
    plan.spliceFrom = mSpliceAt;
    plan.to = Edited() ? mEditedTo : 0;
  } else if (!sameStart) {
    // From the line's start; the new runs of a colouring that stopped part way are dropped, and the
    // old ones after it may be met only past them.
    plan.why = Plan::Why::NewContext;
    plan.to = std::max(Edited() ? mEditedTo : 0, Pending() ? mSpliceAt : 0);
  } else {
    plan.why = Plan::Why::Edited;
    plan.from = mEditedFrom;
    plan.to = mEditedTo;
    plan.start = plan.spliceFrom = StartBefore(mEditedFrom);
  }
  // A scan that stands at an old place this far past the edit looks back at nothing it changed.
  plan.meetFrom = std::max(1, plan.to + lookBehind);
  plan.pauseAt = plan.start + kPart;
  // Going on reads its whole part at once; a scan that may soon meet the old colours starts with a
  // little text past the edit.
  plan.readTo = std::min(length, plan.why == Plan::Why::GoingOn ? plan.pauseAt + kFirstReach
                                                                 : std::max(plan.from, plan.meetFrom) + kFirstReach + 4 * kEvery);
  return plan;
}

const std::vector<LineRuns::Run>* LineRecolouring::TakeIn(const Plan& plan, const Scanned& scanned,
                                                          const std::vector<LineRuns::Run>& fresh) {
  if (plan.why != Plan::Why::GoingOn) {
    mWaiting.clear();
    mWaitingPlaces.clear();
    return &fresh;
  }
  mWaiting.insert(mWaiting.end(), fresh.begin(), fresh.end());
  mWaitingPlaces.insert(mWaitingPlaces.end(), scanned.places.begin(), scanned.places.end());
  if (scanned.end != Scanned::End::Paused) return &mWaiting;
  // Another part: its runs wait with the others.
  mWaitingPlaces.push_back({scanned.at, scanned.seen});
  mResumeAt = scanned.at;
  return nullptr;
}

void LineRecolouring::Settled(const Plan& plan, const Scanned& scanned) {
  // The places before the new runs, those the scan noted (after the parts before it), then where it
  // stopped and the old places after it: they still hold for the old runs there.
  std::vector<Place> places(mPlaces.begin(),
                            std::upper_bound(mPlaces.begin(), mPlaces.end(), plan.spliceFrom, BeforePlace));
  places.insert(places.end(), mWaitingPlaces.begin(), mWaitingPlaces.end());
  if (plan.why != Plan::Why::GoingOn) places.insert(places.end(), scanned.places.begin(), scanned.places.end());
  if (scanned.end != Scanned::End::LineEnd) {
    places.push_back({scanned.at, scanned.seen});
    places.insert(places.end(), std::upper_bound(mPlaces.begin(), mPlaces.end(), scanned.at, BeforePlace),
                  mPlaces.end());
  }
  mPlaces.swap(places);
  mWaiting.clear();
  mWaitingPlaces.clear();
  const bool paused = scanned.end == Scanned::End::Paused;
  mResumeAt = mSpliceAt = paused ? scanned.at : -1;
  if (!paused) mEditedFrom = mEditedTo = -1;
}
