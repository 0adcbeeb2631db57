#include "editor/highlight/LineHighlighter.h"

#include "editor/highlight/HighlightDefinition.h"
#include "editor/model/CodeEditorHost.h"
#include "editor/model/GapBuffer.h"
#include "editor/model/LineManager.h"
#include "editor/model/Message.h"
#include "editor/model/MessageCenter.h"
#include "editor/model/ModifiedLineRange.h"
#include "editor/model/ModifiedLineRangeManager.h"
#include "editor/model/TextLine.h"
#include "framework/Invariants.h"

#include <algorithm>

LineHighlighter::LineHighlighter(CodeEditorHost& editor, std::shared_ptr<HighlightDefinition> definition,
                                 std::shared_ptr<ModifiedLineRangeManager> changedLines,
                                 std::shared_ptr<GapBuffer> buffer, std::shared_ptr<LineManager> lines)
    : definition(std::move(definition)),
      buffer(std::move(buffer)),
      changedLines(std::move(changedLines)),
      lines(std::move(lines)),
      Reference(editor.WeakHandle()) {
  Priority(5);
  Run();
}

LineHighlighter::~LineHighlighter() {
  // Unwind while this object's members still exist.
  if (!InFiber()) Kill();
  MessageCenter::forgetSender(this);
}

std::shared_ptr<CodeEditorHost> LineHighlighter::owner() {
  if (auto editor = Reference.lock()) return editor;
  Kill();
  return nullptr;
}

void LineHighlighter::Event_Run() {
  if (!owner()) return;
  // Between keystrokes, not in one: the buffer's gap, left untaken by a load, is written now.
  while (buffer && buffer->TouchGapPart()) Pause(kWritingTheGap);
  while (changedLines->RangeCount() > 0) {
    // The range handed out follows its lines through edits made while this thread waits.
    auto range = changedLines->NextRange();
    DoneLines done(*changedLines);
    bool screen = false;
    while (range->NextIndex()) {
      auto editor = owner();
      if (!editor) return;
      auto visible = editor->VisibleLineRange();
      editor.reset();
      while (visible->NextIndex()) {
        HighlightLine(visible->CurrentIndex(), &done);
        screen = true;
        Pause(kAfterALineOnScreen);
      }
      if (screen) {
        screen = false;
        DoneWithScreenLines();
      }
      HighlightLine(range->CurrentIndex(), &done);
      Pause(kAfterALineOfARange);
    }
    Pause(kAfterARange);
  }
  ORVANE_CHECK_INVARIANTS(CheckAtRest());
  HighlightingDone();
}

LineHighlighter::DoneLines::DoneLines(const ModifiedLineRangeManager& queue) : mQueue(queue), mMoves(queue.Moves()) {}

bool LineHighlighter::DoneLines::Has(int32_t line) {
  Renumbered();
  return line >= 0 && static_cast<size_t>(line) < mBits.size() && mBits[static_cast<size_t>(line)];
}

void LineHighlighter::DoneLines::Add(int32_t line) {
  Renumbered();
  if (line < 0) return;
  if (static_cast<size_t>(line) >= mBits.size()) mBits.resize(static_cast<size_t>(line) + 1 + mBits.size() / 2);
  mBits[static_cast<size_t>(line)] = true;
}

void LineHighlighter::DoneLines::Renumbered() {
  if (mQueue.Moves() == mMoves) return;
  mMoves = mQueue.Moves();
  mBits.assign(mBits.size(), false);
}

// Nothing read before a yield is used after it unless the table is as it was: an edit meanwhile may
// have taken the line out, renumbered the lines or changed the context a line leaves open. The walks
// then stop, and the line they were going on with, followed through the edit, is queued.
void LineHighlighter::HighlightLine(int32_t a, DoneLines* done) {
  bool folding;
  {
    auto editor = owner();
    if (!editor) return;
    folding = editor->EnableLineFoldings();
  }
  std::shared_ptr<HighlightContext> ctx, old;
  bool pending;
  {
    auto line = lines->getLine(a);
    if (!line) return;
    if (done && done->Has(a)) return;
    std::shared_ptr<HighlightContext> incoming;
    if (auto previous = lines->getLine(a - 1)) incoming = previous->Context;
    old = line->Context;
    const bool wasStart = line->isBlockStart, wasEnd = line->isBlockEnd;
    ctx = line->Highlight(definition.get(), *buffer, incoming, Color());
    if (done) done->Add(a);
    const bool marked = line->isBlockStart, marksChanged = marked != wasStart || line->isBlockEnd != wasEnd;

    if (folding && (line->isBlockStart || line->folded)) {
      // A fold whose start line changed: refold or unfold so the block's lines agree with it.
      auto endLine = lines->getLine(lines->nextBlockEndLine(a, true));
      if (endLine && (line->folded == endLine->visible || (line->folded && !line->isBlockStart))) {
        // Marked for the toggle to find the block; the line keeps its own mark afterwards.
        line->isBlockStart = true;
        endLine.reset();
        line.reset();
        // The fold lets the editor run after each line it shows or hides.
        auto place = std::make_shared<ModifiedLineRange>(a, 1);
        lines->Follow(place);
        const int64_t changes = lines->Changes();
        {
          PlaceScope scope(*this, kFolding);
          lines->toggleLineFolding(a);
        }
        if (lines->Changes() != changes) {
          // The line may have changed too: it is done again, and what follows from it then.
          if (lines->getLine(place->offset())) Requeue(place->offset());
          return;
        }
        line = lines->getLine(a);
        line->isBlockStart = marked;
      }
    }
    // Marks that changed may move where a folded block around the line ends.
    if (marksChanged) lines->BlockMarksChanged(*line);
    LineHighlighted(a);
    pending = line->HighlightPending();
  }
  // A long line coloured part way goes on in a slice of its own; the lines after it wait for the
  // context it will leave open.
  if (pending) {
    Requeue(a);
    return;
  }
  // On the main thread (the caret line, at once) only the line itself: the lines after it are
  // left to this thread, so that a key typed while a long text is coloured again is answered at
  // once.
  if ((ctx || old) && !Thread::InFiber()) {
    if (lines->getLine(a + 1)) Requeue(a + 1);
    return;
  }

  if (ctx) {
    // The line leaves a context open: follow it down until a line closes it. A line is done again
    // when it ends in another context or starts in another one than it did: a line that opened a
    // string may close it now, though it ended inside a string before as well.
    for (;;) {
      ++a;
      bool partWay = false;
      {
        auto next = lines->getLine(a);
        if (!next) break;
        if (next->Context != ctx || next->IncomingContext() != ctx) {
          ctx = Colour(*next, ctx);
          LineHighlighted(a);
          if (done) done->Add(a);
          partWay = next->HighlightPending();
        }
      }
      if (partWay) {
        Requeue(a);
        return;
      }
      if (!Pause(kWalkingDownAnOpenContext, a + 1)) return;
      if (!ctx) break;
    }
    if (lines->getLine(a + 1)) Requeue(a + 1);
  } else if (old) {
    // The line no longer leaves its old context open: redo the lines that ended inside it.
    for (++a;; ++a) {
      bool partWay;
      {
        auto next = lines->getLine(a);
        if (!next || next->Context != old) break;
        if (done) done->Add(a);
        ctx = Colour(*next, ctx);
        LineHighlighted(a);
        partWay = next->HighlightPending();
      }
      if (partWay) {
        Requeue(a);
        return;
      }
      if (!Pause(kWalkingDownAClosedContext, a + 1)) return;
    }
    if (lines->getLine(a)) Requeue(a);
  }
}

bool LineHighlighter::Pause(const char* place, int32_t next) {
  if (!InFiber()) return true;
  const int64_t changes = lines->Changes();
  if (next >= 0) {
    // One range serves every wait of a walk down thousands of lines, placed anew each time.
    if (!mNext) {
      mNext = std::make_shared<ModifiedLineRange>(next, 1);
      lines->Follow(mNext);
    }
    mNext->offset(next);
    mNext->length(1);
  }
  {
    PlaceScope waiting(*this, place);
    YieldPoint();
  }
  if (lines->Changes() == changes) return true;
  if (next >= 0 && lines->getLine(mNext->offset())) Requeue(mNext->offset());
  return false;
}

std::shared_ptr<HighlightContext> LineHighlighter::Colour(TextLine& line,
                                                         const std::shared_ptr<HighlightContext>& incoming) {
  const bool wasStart = line.isBlockStart, wasEnd = line.isBlockEnd;
  auto open = line.Highlight(definition.get(), *buffer, incoming, Color());
  if (line.isBlockStart != wasStart || line.isBlockEnd != wasEnd) lines->BlockMarksChanged(line);
  return open;
}

bool LineHighlighter::ReadPendingBlockMarks() {
  bool changed = false;
  auto read = [&](const ModifiedLineRange& range) {
    const int32_t end = std::min(range.offset() + std::max(range.length(), 1), lines->Count());
    for (int32_t i = std::max(range.offset(), 0); i < end; ++i)
      changed = lines->getLine(i)->ReadBlockMarks(definition.get(), *buffer) || changed;
  };
  for (const auto& range : changedLines->Queued()) read(*range);
  if (auto working = changedLines->HandedOut()) read(*working);
  if (changed) lines->SettleFolds();
  return changed;
}

void LineHighlighter::Requeue(int32_t line) {
  if (auto editor = owner()) editor->InvalidateLine(line);
  PlaceScope queueing(*this, kQueueingALine);
  changedLines->AddRange(std::make_shared<ModifiedLineRange>(line, 1));
}

void LineHighlighter::LineHighlighted(int32_t line) {
  auto message = std::make_shared<Message>(this, this);
  message->addInfo(1, KindLineHighlighted);
  message->addInfo(2, line);
  MessageCenter::sendMessage(message);
}

void LineHighlighter::DoneWithScreenLines() {
  auto message = std::make_shared<Message>(this, this);
  message->addInfo(1, KindDoneWithScreenLines);
  MessageCenter::sendMessage(message);
}

void LineHighlighter::HighlightingDone() {
  auto message = std::make_shared<Message>(this, this);
  message->addInfo(1, KindHighlightingDone);
  MessageCenter::queueMessage(message);
}
