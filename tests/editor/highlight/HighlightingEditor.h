// The text model's test editor with what the code-editor control does for its highlighter, for the
// highlighter's tests and fuzz target.
#pragma once

#include "editor/highlight/LineHighlighter.h"
#include "editor/highlight/RunText.h"
#include "editor/model/TestEditor.h"
#include "editor/model/TextLine.h"
#include "framework/Thread.h"

#include <memory>
#include <string>
#include <vector>

class HighlightDefinition;

// The test editor of the text model, plus what the control does for its highlighter: it makes the
// highlighter on first use, highlights after every edit, highlights the caret line at once, and
// records the highlighter's messages ("L<n>" a line, "screen", "done").
class HighlightingEditor : public TestEditor {
public:
  ~HighlightingEditor() override {
    if (mHighlighter && mHighlighter->State() == Thread::Running) mHighlighter->Kill();
  }

  std::shared_ptr<LineHighlighter> highlighter() {
    if (!mHighlighter) {
      mHighlighter = std::make_shared<LineHighlighter>(*this, mDefinition, modifiedLines(), TextStorage(), lines());
      MessageCenter::registerForMessage(this, mHighlighter.get());
    }
    return mHighlighter;
  }
  void SyntaxDefinition(std::shared_ptr<HighlightDefinition> definition) {
    mDefinition = definition;
    lines()->unfoldAll();
    modifiedLines()->Clear();
    auto h = highlighter();
    if (h->State() == Thread::Running) h->Kill();
    h->definition = definition;
    lines()->MarkAllLinesAsChanged();
    VisibleLineRange()->length(-1);
    Highlight();
  }
  void Highlight() {
    if (highlighter()->State() == Thread::NotRunning) highlighter()->Run();
  }
  void LoadText(const std::string& text) {
    if (mHighlighter && mHighlighter->State() == Thread::Running) mHighlighter->Kill();
    SetText(text);
    Highlight();
  }
  void Replace(int32_t offset, int32_t length, const std::string& text, int32_t eventID) override {
    TestEditor::Replace(offset, length, text, eventID);
    Highlight();
  }
  void Remove(int32_t offset, int32_t length, bool moveSelection) override {
    TestEditor::Remove(offset, length, moveSelection);
    Highlight();
  }
  // The control's fold commands: the block marks of the lines still queued are read first.
  void FoldAllLines() {
    ReadPendingBlockMarks();
    lines()->foldAll();
  }
  void ToggleLineFold(int32_t line) {
    ReadPendingBlockMarks();
    lines()->toggleLineFolding(line);
  }
  // The control going away without stopping its highlighter first.
  void Vanish() { ReleaseWeakHandle(); }

  void receiveMessage(Message& message) override {
    const int kind = message.Info(1).IntegerValue();
    if (mHighlighter && message.Sender() == mHighlighter.get()) {
      if (kind == LineHighlighter::KindLineHighlighted) events.push_back("L" + message.Info(2).StringValue());
      if (kind == LineHighlighter::KindDoneWithScreenLines) events.push_back("screen");
      if (kind == LineHighlighter::KindHighlightingDone) ++done;
      return;
    }
    if (message.Sender() == lines().get() && kind == 2 && mHighlighter &&
        mHighlighter->State() == Thread::Running &&
        message.Info(2).IntegerValue() == lines()->getLineNumberForOffset(CaretPos(), 0))
      mHighlighter->HighlightLine(message.Info(2).IntegerValue(), nullptr);
    TestEditor::receiveMessage(message);
  }

  int32_t LineStart(int32_t line) { return lines()->getLine(line)->offset(); }
  std::vector<std::string> Runs(int32_t line) { return RunTexts(lines()->getLine(line)->Words()); }

  std::vector<std::string> events;
  int done = 0;

private:
  void ReadPendingBlockMarks() {
    if (mHighlighter && mHighlighter->State() == Thread::Running) mHighlighter->ReadPendingBlockMarks();
  }

  std::shared_ptr<HighlightDefinition> mDefinition;
  std::shared_ptr<LineHighlighter> mHighlighter;
};
