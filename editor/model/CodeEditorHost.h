// CodeEditorHost: what the text model and the highlighter need of the code-editor control that owns
// them. The control implements it; the model's companions that may outlive an edit (undo records,
// the highlighter) hold it only through WeakHandle, so they never keep it alive or call a dead one.
#pragma once

#include "editor/model/MessageReceiver.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class GapBuffer;
class LineManager;
class ModifiedLineRange;
class ModifiedLineRangeManager;
class UndoManager;

class CodeEditorHost : public MessageReceiver {
public:
  CodeEditorHost() : mHandle(this, [](CodeEditorHost*) {}) {}
  CodeEditorHost(const CodeEditorHost&) = delete;
  CodeEditorHost& operator=(const CodeEditorHost&) = delete;
  ~CodeEditorHost() override = default;

  // Companions, each made on first use and kept for the control's life.
  virtual std::shared_ptr<GapBuffer> TextStorage() = 0;
  virtual std::shared_ptr<LineManager> lines() = 0;
  virtual std::shared_ptr<ModifiedLineRangeManager> modifiedLines() = 0;
  // The lines on screen, which the highlighter does first.
  virtual std::shared_ptr<ModifiedLineRange> VisibleLineRange() = 0;
  virtual std::shared_ptr<UndoManager> UndoMgr() = 0;
  virtual bool EnableLineFoldings() const = 0;

  // Editing as the user's own edits go: buffer, then line table, then highlighting; each records undo
  // unless an undo or redo runs. Nothing changes while the control is read-only.
  virtual void Insert(int32_t offset, const std::string& text) = 0;
  virtual void Remove(int32_t offset, int32_t length, bool moveSelection) = 0;
  // A negative event id stands for the control's CurrentEventID.
  virtual void Replace(int32_t offset, int32_t length, const std::string& text, int32_t eventID) = 0;
  // An empty selection at the offset (not clamped here), then a repaint.
  virtual void SelStart(int32_t offset) = 0;
  virtual int32_t CaretPos() const = 0;
  virtual int32_t TextLength() const = 0;
  virtual bool ReadOnly() const = 0;
  virtual int32_t CurrentEventID() const = 0;

  // The text Replace puts in for the text it is given: typed or pasted text that is exactly a
  // carriage return (or the character of code 3) becomes LineEnding(); while an undo or redo runs,
  // the text goes in exactly as it was recorded (a lone CR stays a CR).
  std::string TextToInsert(const std::string& text);

  // The line end a typed Return becomes: the form the owner chose (an opened file's own), or,
  // where it chose none, the line table's lineEnding.
  std::string LineEnding();
  // "\n", "\r\n" or "\r"; empty gives the choice back to the line table.
  void LineEnding(std::string form) { mLineEnding = std::move(form); }
  // The text with its line ends in the owner's chosen form; as it is where it chose none.
  std::string InLineEndForm(std::string_view text) const;
  bool HasLineEndForm() const { return !mLineEnding.empty(); }

  // Marks a line for the next paint (-1: all lines); never draws from the highlighter.
  virtual void InvalidateLine(int32_t line) = 0;
  virtual void Redraw(bool onlyWhenCaretLineShown) = 0;

  // Expires when the control is released or destroyed.
  std::weak_ptr<CodeEditorHost> WeakHandle() const { return mHandle; }

protected:
  // The control calls this when it closes, before its members go.
  void ReleaseWeakHandle() { mHandle.reset(); }

private:
  std::string mLineEnding;
  std::shared_ptr<CodeEditorHost> mHandle;  // owns nothing: only tells weak holders we are alive
};
