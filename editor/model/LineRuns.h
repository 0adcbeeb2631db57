// LineRuns: the styled runs of one line, packed into one block of bytes: per run its style id
// (RunStyles) and its length, plus its distance from the run before when they do not touch.
// Adjacent text runs of one style are kept as one, since they draw alike. Only TextLine keeps
// these; they are read in order. RunCollector gathers the runs of one scan before they are packed.
#pragma once

#include "editor/model/TextPlaceholder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class LineRuns {
public:
  struct Run {
    int32_t offset = 0;  // characters from the line's start
    int32_t length = 0;
    uint32_t style = 0;
    int32_t EndOffset() const { return offset + length; }
    // The same run: in the same place, as long, in the same style (a width measured for one fits
    // the other).
    bool SameAs(const Run& other) const {
      return offset == other.offset && length == other.length && style == other.style;
    }
  };

  // Every kMarkEvery-th run is marked (its place in the block kept), so a walk can start near any
  // offset of a long line instead of at its start.
  static constexpr int32_t kMarkEvery = 64;

  LineRuns() = default;
  LineRuns(LineRuns&&) = default;
  LineRuns& operator=(LineRuns&&) = default;

  bool Empty() const { return !mBlock; }
  int32_t Count() const;
  void Clear() {
    mBlock.reset();
    mLookups.reset();
    mAnyBackground = false;
  }
  // Whether a run has a background colour: noted as the runs are packed, so painting a long line
  // does not walk its runs to find out.
  bool AnyBackground() const { return mAnyBackground; }
  // Packs the runs, in order, joining adjacent text runs of one style.
  void Assign(const std::vector<Run>& runs);
  // Whether b, right after a, is packed into one run with it: text runs of one style that touch.
  static bool Joinable(const Run& a, const Run& b);
  // Gives the run at the index another length in place; the runs after it move with it.
  void SetLength(int32_t index, int32_t length);
  // Puts the run in before the run at the index (at the end for Count), in place; the runs after it
  // move by its length. It joins no neighbour: the caller puts in no text run beside one of its style.
  void InsertRun(int32_t index, const Run& run);
  // Puts the runs (in order, within the place of the runs they replace) in place of the runs
  // first..last-1, copying the bytes around them once; the runs after keep their places. It joins
  // nothing: the caller hands runs that need no joining with each other or their neighbours.
  void Replace(int32_t first, int32_t last, const std::vector<Run>& runs);

  // One number of the packed runs, read and stepped over.
  static uint32_t ReadVarint(const uint8_t*& at) {
    uint32_t value = 0;
    for (int shift = 0;; shift += 7) {
      const uint8_t b = *at++;
      value |= uint32_t(b & 0x7F) << shift;
      if (b < 0x80) return value;
    }
  }

  class Iterator {
  public:
    const Run& operator*() const { return mRun; }
    const Run* operator->() const { return &mRun; }
    // Inline: long lines walk tens of thousands of runs at a time.
    Iterator& operator++() {
      ++mIndex;
      if (--mLeft > 0) Read();
      return *this;
    }
    bool operator!=(const Iterator& other) const { return mLeft != other.mLeft; }
    // The index of the current run.
    int32_t Index() const { return mIndex; }

  private:
    friend class LineRuns;
    void Read() {
      mRunAt = mAt;
      const uint32_t head = ReadVarint(mAt);
      int32_t gap = 0;
      if (head & 1) {
        const uint32_t zigzag = ReadVarint(mAt);
        gap = static_cast<int32_t>(zigzag >> 1) ^ -static_cast<int32_t>(zigzag & 1);
      }
      mRun.offset = mRun.offset + mRun.length + gap;
      mRun.style = head >> 1;
      mRun.length = static_cast<int32_t>(ReadVarint(mAt));
    }
    const uint8_t* mAt = nullptr;
    const uint8_t* mRunAt = nullptr;  // where the current run's bytes start
    int32_t mLeft = 0;
    int32_t mIndex = 0;
    Run mRun;
  };
  Iterator begin() const;
  Iterator end() const { return Iterator(); }
  // A walk from the mark-th marked run (index mark * kMarkEvery) on.
  Iterator FromMark(int32_t mark) const;
  int32_t MarkCount() const;
  // What is wrong with the marks and the list of placeholder runs made so far, against a walk of
  // the runs, or with what is kept for them ("" when nothing).
  std::string MarksProblem() const;
  // How many placeholder runs (kind 4) come before the run at the index: the n-th placeholder run
  // stands for the line's n-th placeholder. Answered from the list below, without a walk.
  int32_t PlaceholdersBefore(int32_t index) const;
  // The indices of the placeholder runs, in order: found by one walk when first asked for and kept
  // in step by the edits after. Kept only when there is one: a line without placeholder runs keeps
  // nothing for them (and walks again if asked again, which only a line holding placeholders is).
  const std::vector<int32_t>& PlaceholderRuns() const;
  // The last mark whose run starts at or before the offset (0 when none does).
  int32_t MarkBefore(int32_t offset) const;

private:
  struct Mark {
    uint32_t byte = 0;     // where the run's bytes start in the block
    int32_t previousEnd = 0;  // where the run before it ends
    int32_t start = 0;     // where it starts
  };
  // The marks, made when first asked for (none for a line of one mark's runs). Inline: a long
  // line's walks ask often.
  const std::vector<Mark>& Marks() const {
    return mLookups && !mLookups->marks.empty() ? mLookups->marks : MakeMarks();
  }
  const std::vector<Mark>& MakeMarks() const;
  // The marks made so far (none while nothing is kept).
  const std::vector<Mark>& MadeMarks() const { return mLookups ? mLookups->marks : kNoMarks; }
  static const std::vector<Mark> kNoMarks;
  // The marks, to fill or change: what is kept for them made when missing.
  std::vector<Mark>& OwnMarks() const;
  // Drops the marks, or the list of placeholder runs; the lookups go when they keep neither.
  void DropMarks();
  void DropPlaceholderRuns();
  void DropEmptyLookups();
  // Keeps the first `keep` marks and marks the runs after them again, walking to the end.
  void RemarkFrom(size_t keep);
  // Where the run at the index starts in the block (the block's end for Count), and where the run
  // before it ends.
  struct Place {
    size_t byte = 0;
    int32_t previousEnd = 0;
  };
  Place PlaceOf(int32_t index) const;
  // The bytes the packed runs take, the count included.
  size_t BlockSize() const;
  // What is wrong with putting the run in at the index ("" when nothing), and with the runs going
  // in place of first..last-1 (the run at `last` moving by `shift`) beside their neighbours.
  std::string InsertProblem(int32_t index, const Run& run) const;
  std::string NeighbourProblem(int32_t first, int32_t last, const std::vector<Run>& runs, int32_t shift) const;

  std::unique_ptr<uint8_t[]> mBlock;  // run count (4 bytes), then the packed runs
  // What lets a walk start near a run rather than at the line's start, each made when first asked
  // for: the marks, for lines of more than one mark's runs, and the list of placeholder runs (empty
  // when not made). Nil while neither is kept, so most lines keep only the pointer.
  struct Lookups {
    std::vector<Mark> marks;
    std::vector<int32_t> placeholderRuns;
  };
  mutable std::unique_ptr<Lookups> mLookups;
  bool mAnyBackground = false;
};

// The runs and placeholders of one scan, in text order; a placeholder's run has a style of kind 4
// and stands for the next placeholder of the list. Reused from line to line.
struct RunCollector {
  std::vector<LineRuns::Run> runs;
  std::vector<std::shared_ptr<TextPlaceholder>> placeholders;

  void Clear() {
    runs.clear();
    placeholders.clear();
  }
  void Add(int32_t offset, int32_t length, uint32_t style) { runs.push_back({offset, length, style}); }
  // Nothing reaches at or past the length: runs there are dropped and a run across it is cut.
  void CutAt(int32_t length);
  // The runs as segments: a new TextSegment per run, the placeholder itself for a placeholder run.
  void AppendSegments(std::vector<std::shared_ptr<TextSegment>>& segments) const;
};

// What a line's scan or plain cut needs on every line, kept between lines (one set per thread: no
// scan yields, so none is ever half used when another starts).
struct LineScratch {
  std::string text;
  RunCollector runs;
  std::vector<LineRuns::Run> spliced;
  std::vector<double> widths;
};
LineScratch& TheLineScratch();

// A new segment with the run's place and style, unmeasured.
std::shared_ptr<TextSegment> MakeSegment(const LineRuns::Run& run);
