// LineHighlighter: an editor's background highlighter, a cooperative thread that brings the
// highlighting of changed lines up to date, the lines on screen first, carrying open contexts down
// the following lines and repairing folds. Reaches its editor only through a weak handle and does
// nothing once the editor is gone; it never draws. It holds no line across a yield: after each it
// finds its place again, and stops where an edit came meanwhile.
#pragma once

#include "framework/Thread.h"

#include <cstdint>
#include <memory>
#include <vector>

class CodeEditorHost;
class GapBuffer;
class HighlightContext;
class HighlightDefinition;
class LineManager;
class ModifiedLineRange;
class ModifiedLineRangeManager;
class TextLine;

class LineHighlighter : public Thread {
public:
  // Message kinds (Info 1); the highlighter is the type and the sender of each.
  enum { KindHighlightingDone = 0, KindLineHighlighted = 1, KindDoneWithScreenLines = 2 };

  // Starts at once: the first slice comes from the event loop, after the editor has signed up.
  LineHighlighter(CodeEditorHost& editor, std::shared_ptr<HighlightDefinition> definition,
                  std::shared_ptr<ModifiedLineRangeManager> changedLines, std::shared_ptr<GapBuffer> buffer,
                  std::shared_ptr<LineManager> lines);
  ~LineHighlighter() override;

  // The lines one pass has done, a bit per line number: a pass over a whole text marks every line,
  // and a set of that many nodes would leave the allocator a heap of small pieces to sort out at the
  // next key. A number names the same line only while no line is put in or taken out: the table
  // forgets what it holds as soon as the queue saw lines move.
  class DoneLines {
  public:
    explicit DoneLines(const ModifiedLineRangeManager& queue);
    bool Has(int32_t line);
    void Add(int32_t line);

  private:
    void Renumbered();
    const ModifiedLineRangeManager& mQueue;
    int64_t mMoves;
    std::vector<bool> mBits;
  };

  // Highlights one line and what follows from it; with a done table, a line already in it is left
  // alone. The editor calls it on the main thread, without a table, for the caret line.
  void HighlightLine(int32_t line, DoneLines* done);

  // The definition in force; nil highlights plain text. The editor sets it only while stopped.
  std::shared_ptr<HighlightDefinition> definition;

  // Reads now the block marks of the lines still to be highlighted, settling the folds when they
  // changed, so that a fold command given right after an edit folds the blocks the text has. True
  // when a mark changed.
  bool ReadPendingBlockMarks();

  // The places where the thread lets the editor run; Place tells which one it waits at (nil when
  // it waits at none: not started, or ended).
  static constexpr const char* kWritingTheGap = "writing the text's gap";
  static constexpr const char* kAfterALineOnScreen = "after a line on screen";
  static constexpr const char* kAfterALineOfARange = "after a line of a range";
  static constexpr const char* kAfterARange = "after a range";
  static constexpr const char* kFolding = "folding or unfolding a block";
  static constexpr const char* kWalkingDownAnOpenContext = "walking down a context left open";
  static constexpr const char* kWalkingDownAClosedContext = "walking down a context no longer left open";
  static constexpr const char* kQueueingALine = "queueing a line";
  const char* Place() const { return mPlace; }

protected:
  void Event_Run() override;

  std::shared_ptr<GapBuffer> buffer;
  std::shared_ptr<ModifiedLineRangeManager> changedLines;
  std::shared_ptr<LineManager> lines;

private:
  // The editor, or nil after killing this thread when it is gone. Never hold it across a yield.
  std::shared_ptr<CodeEditorHost> owner();
  void LineHighlighted(int32_t line);
  void DoneWithScreenLines();
  void HighlightingDone();
  // Queues a one-line range for a line whose incoming context changed, and marks it for repaint.
  void Requeue(int32_t line);
  // Highlights a line of a walk; a line whose block marks changed has the folds settled.
  std::shared_ptr<HighlightContext> Colour(TextLine& line, const std::shared_ptr<HighlightContext>& incoming);
  // Test builds, once nothing is queued: the folds agree with the block marks, and every line is
  // coloured as a fresh colouring of the whole text colours it (a text small enough to colour
  // again at every rest; LineHighlighterInvariants.cpp).
  void CheckAtRest();
  // Lets the editor run, at the place named. True when the text is as it was; otherwise false,
  // with the line `next` (followed through the edit; -1: none) queued to go on from.
  bool Pause(const char* place, int32_t next = -1);
  // Names the place for the yields made inside a call (a fold, a queueing) while it lasts.
  class PlaceScope {
  public:
    PlaceScope(LineHighlighter& owner, const char* place) : mOwner(owner), mBefore(owner.mPlace) {
      owner.mPlace = place;
    }
    ~PlaceScope() { mOwner.mPlace = mBefore; }
    PlaceScope(const PlaceScope&) = delete;
    PlaceScope& operator=(const PlaceScope&) = delete;

  private:
    LineHighlighter& mOwner;
    const char* mBefore;
  };

  std::weak_ptr<CodeEditorHost> Reference;
  const char* mPlace = nullptr;
  // The line a walk goes on with after a wait, followed by the line table through edits meanwhile.
  std::shared_ptr<ModifiedLineRange> mNext;
};
