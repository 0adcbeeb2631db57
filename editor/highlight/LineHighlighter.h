// LineHighlighter: an editor's background highlighter, a cooperative thread that brings the
// highlighting of changed lines up to date, the lines on screen first, carrying open contexts down
// the following lines and repairing folds. Reaches its editor only through a weak handle and does
// nothing once the editor is gone; it never draws.
#pragma once

#include "framework/Thread.h"

#include <cstdint>
#include <memory>
#include <vector>

class CodeEditorHost;
class GapBuffer;
class HighlightDefinition;
class LineManager;
class ModifiedLineRangeManager;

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
  // next key.
  class DoneLines {
  public:
    bool Has(int32_t line) const {
      return line >= 0 && static_cast<size_t>(line) < mBits.size() && mBits[static_cast<size_t>(line)];
    }
    void Add(int32_t line) {
      if (line < 0) return;
      if (static_cast<size_t>(line) >= mBits.size()) mBits.resize(static_cast<size_t>(line) + 1 + mBits.size() / 2);
      mBits[static_cast<size_t>(line)] = true;
    }
    void Clear() { mBits.assign(mBits.size(), false); }

  private:
    std::vector<bool> mBits;
  };

  // Highlights one line and what follows from it; with a done table, a line already in it is left
  // alone. The editor calls it on the main thread, without a table, for the caret line.
  void HighlightLine(int32_t line, DoneLines* done);

  // The definition in force; nil highlights plain text. The editor sets it only while stopped.
  std::shared_ptr<HighlightDefinition> definition;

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

  std::weak_ptr<CodeEditorHost> Reference;
};
