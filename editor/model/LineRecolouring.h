// LineRecolouring: what a long line keeps between two colourings so that the next one scans only
// near what changed: the places its scan stood outside every context, the characters edited since,
// and a colouring that stopped part way. It plans the next colouring and takes in what the scan
// found; TextLine holds one per long line and does the scanning and the runs (TextLineRecolour.cpp).
#pragma once

#include "editor/model/LineRuns.h"
#include "editor/model/TextEdit.h"

#include <cstdint>
#include <vector>

class HighlightDefinition;

class LineRecolouring {
public:
  // A place where the scan stood between two matches outside every context, and the character
  // before which its searches since the place before read the text: an edit at or after that
  // character (and after every earlier place's) leaves the scan up to the place as it was.
  struct Place {
    int32_t at = 0;
    int32_t seen = 0;
  };

  // What the next colouring does, and why.
  struct Plan {
    enum class Why {
      Unchanged,   // nothing changed since the last colouring
      Edited,      // the text changed from `from` to `to`
      NewContext,  // the line starts in another context: scanned from its start
      GoingOn,     // a colouring that stopped part way goes on from where it stopped
    };
    Why why = Why::Unchanged;
    bool edited = false, pending = false;  // what the line was: edited since its last colouring, or part way
    int32_t editedFrom = -1, editedTo = -1;  // the characters edited since (-1: none)
    int32_t from = 0, to = 0;  // the colours may change from `from` on, and meet the old ones past `to`
    int32_t start = 0;         // the place the scan starts at (0: the line's start, in its context)
    int32_t spliceFrom = 0;    // where the new runs go from: `start`, or where the part before went
    int32_t meetFrom = 0;      // the first character where the scan may meet the old colouring
    int32_t pauseAt = 0;       // the scan pauses at its first place past this
    int32_t readTo = 0;        // how far the first text read reaches
  };

  // How a scan ended and what it noted on the way.
  struct Scanned {
    enum class End { Met, Paused, LineEnd };
    End end = End::LineEnd;
    int32_t at = 0;             // where it stopped (the line's length at its end)
    int32_t seen = 0;           // what it read since its last place, at a stop
    std::vector<Place> places;  // the places it passed after its start, in order
  };

  explicit LineRecolouring(const HighlightDefinition* definition) : mDefinition(definition) {}

  // Whether the places are those of this definition's scan.
  bool For(const HighlightDefinition* definition) const { return definition == mDefinition; }
  // The places a whole colouring notes.
  std::vector<Place>& Places() { return mPlaces; }
  const std::vector<Place>& Places() const { return mPlaces; }
  bool Pending() const { return mResumeAt >= 0; }
  bool Edited() const { return mEditedFrom >= 0; }

  // An edit of the line's text: a colouring that stopped part way starts again near where its new
  // runs end; the places move with the text.
  void NoteEdit(const TextEdit& edit);
  // The next colouring for a line of this length, which starts in the same context as the last
  // (`sameStart`) or not, for a definition whose searches look `lookBehind` characters back.
  Plan PlanNext(int32_t length, bool sameStart, int32_t lookBehind) const;
  // What a scan found: nil when its runs (`fresh`) wait for the parts after them (a colouring that
  // goes on and pauses again), else the runs to put in place from `plan.spliceFrom` to
  // `scanned.at`: `fresh`, after the runs of the parts before it.
  const std::vector<LineRuns::Run>* TakeIn(const Plan& plan, const Scanned& scanned,
                                           const std::vector<LineRuns::Run>& fresh);
  // Once those runs are in place: the places follow them, and what is left to colour.
  void Settled(const Plan& plan, const Scanned& scanned);

  // Whether the line holds none of the words the block markers and symbols need; whether those were
  // already searched since the last edit.
  bool noSearchWords = false;
  bool searched = false;

  static constexpr int32_t kEvery = 512;   // a place kept every this many characters or so
  static constexpr int32_t kPart = 49152;  // a colouring pauses after about this many characters
  static constexpr int32_t kFirstReach = 512;  // the first text read reaches this far past the edit

private:
  // The last place from which the line scans as it did: nothing before it read the text from `from` on.
  int32_t StartBefore(int32_t from) const;

  std::vector<Place> mPlaces;  // rising, counted from the line's start
  int32_t mEditedFrom = -1, mEditedTo = -1;  // -1: no edit since
  // A colouring that stopped part way goes on from `mResumeAt` (-1: none). The runs before
  // `mSpliceAt` are new; the new runs from there to `mResumeAt` wait in `mWaiting` (with the places
  // noted among them), put in place when the colouring ends, so a long line is spliced twice, not
  // once a part. Until then the runs from `mSpliceAt` on are those of the colouring before.
  int32_t mResumeAt = -1, mSpliceAt = -1;
  std::vector<LineRuns::Run> mWaiting;
  std::vector<Place> mWaitingPlaces;
  const HighlightDefinition* mDefinition;  // whose scan the places are of
};
