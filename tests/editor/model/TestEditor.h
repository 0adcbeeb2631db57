// A stand-in for the code-editor control in the text model's tests: it owns a real buffer, line
// table, changed-line queue and undo manager and edits through them in the control's order, and it
// records every message it receives. It draws nothing.
#pragma once

#include "editor/model/CodeEditorHost.h"
#include "editor/model/GapBuffer.h"
#include "editor/model/LineManager.h"
#include "editor/model/Message.h"
#include "editor/model/MessageCenter.h"
#include "editor/model/ModifiedLineRange.h"
#include "editor/model/ModifiedLineRangeManager.h"
#include "editor/model/TextUnits.h"
#include "editor/model/UndoManager.h"
#include "editor/model/UndoableAction.h"
#include "framework/Dictionary.h"

#include <algorithm>
#include <string>
#include <vector>

// One message from the line table: its kind from key 1, then the values under keys 2 to 5. Any of
// those values may be null.
struct ReceivedMessage {
  int kind;
  Variant first;
  Variant second;
  // A line-count message after an edit: the rebuilt lines and the lines added.
  Variant third;
  Variant fourth;
};

// Each part is created the first time it is asked for. The line table should come through lines(),
// which wires the table up; creating it any other way skips that.
class TestEditor : public CodeEditorHost {
public:
  ~TestEditor() override { ReleaseWeakHandle(); }

  std::shared_ptr<GapBuffer> TextStorage() override {
    if (!mBuffer) mBuffer = std::make_shared<GapBuffer>();
    return mBuffer;
  }
  // On creation the table gets the shared changed-line queue, and this editor registers for the
  // table's messages, which is how receiveMessage sees them.
  std::shared_ptr<LineManager> lines() override {
    if (!mLines) {
      mLines = std::make_shared<LineManager>(TextStorage(), 4);
      mLines->ChangedLines(modifiedLines());
      MessageCenter::registerForMessage(this, mLines.get());
    }
    return mLines;
  }
  std::shared_ptr<ModifiedLineRangeManager> modifiedLines() override {
    if (!mModified) mModified = std::make_shared<ModifiedLineRangeManager>();
    return mModified;
  }
  std::shared_ptr<ModifiedLineRange> VisibleLineRange() override {
    if (!mVisible) mVisible = std::make_shared<ModifiedLineRange>();
    return mVisible;
  }
  std::shared_ptr<UndoManager> UndoMgr() override {
    if (!mUndo) mUndo = std::make_shared<UndoManager>();
    return mUndo;
  }
  bool EnableLineFoldings() const override { return true; }

  void SetText(const std::string& text) {
    // The undo history and the queue are cleared before the new text goes in, so nothing from the
    // old text survives. The buffer is set before the table that reads its length.
    mSelStart = mCaret = 0;
    UndoMgr()->Reset();
    modifiedLines()->Clear();
    TextStorage()->setText(text);
    lines()->setText(TextStorage()->Length());
  }
  std::string Text() { return TextStorage()->getText(0, TextStorage()->Length()); }

  void Insert(int32_t offset, const std::string& text) override { Replace(offset, 0, text, -1); }

  void Replace(int32_t offset, int32_t length, const std::string& text, int32_t eventID) override {
    if (mReadOnly) {
      ++beeps;
      return;
    }
    const std::string newText = TextToInsert(text);
    // A negative eventID means the edit belongs to the current event.
    if (eventID < 0) eventID = CurrentEventID();
    // The replaced text is read before the buffer changes; read afterwards, it would be the new
    // text.
    UndoMgr()->Push(std::make_shared<UndoableReplace>(*this, offset, TextStorage()->getText(offset, length), newText,
                                                      CaretPos(), eventID));
    TextStorage()->replace(offset, length, newText);
    lines()->replace(offset, length, newText);
    // The caret goes to the end of the new text, counted in characters: inserting "ab" at 3 leaves
    // it at 5.
    changeSelection(offset + static_cast<int32_t>(TextUnits::CountChars(newText)));
  }

  void Remove(int32_t offset, int32_t length, bool moveSelection) override {
    if (mReadOnly) {
      ++beeps;
      return;
    }
    // Nothing is pushed onto the undo stack for an empty removal.
    if (length == 0) return;
    std::string removed = TextStorage()->getText(std::max(offset, 0), length);
    // The removed text is captured first. If the buffer refuses the removal, no undo step is
    // pushed and the table is not touched.
    if (!TextStorage()->remove(offset, length)) return;
    UndoMgr()->Push(std::make_shared<UndoableDelete>(*this, offset, removed, CaretPos(), CurrentEventID()));
    lines()->remove(offset, length);
    // The selection start shifts back by the removed length: from 10, removing 3 leaves it at 7.
    if (moveSelection) changeSelection(mSelStart - length);
  }

  void SelStart(int32_t offset) override { changeSelection(offset); }
  int32_t CaretPos() const override { return mCaret; }
  // Reads the buffer without creating it, so an editor with no buffer yet reports 0.
  int32_t TextLength() const override { return mBuffer ? mBuffer->Length() : 0; }
  bool ReadOnly() const override { return mReadOnly; }
  void SetReadOnly(bool value) {
    mReadOnly = value;
    // The undo manager gets the same flag, so undo is blocked together with editing.
    UndoMgr()->ReadOnly = value;
  }
  int32_t CurrentEventID() const override { return eventID; }
  void InvalidateLine(int32_t line) override { invalidated.push_back(line); }
  void Redraw(bool) override {}

  void receiveMessage(Message& message) override {
    // Messages from anything other than this editor's own table are ignored, including before a
    // table exists.
    if (mLines && message.Sender() == mLines.get()) {
      int kind = message.Info(1).IntegerValue();
      received.push_back({kind, message.Info(2), message.Info(3), message.Info(4), message.Info(5)});
      // The table's consistency is checked at the moment a kind 2 message arrives, to count
      // changes reported while the table was half updated.
      if (kind == 2 && !TableIsConsistent()) ++changedWhileInconsistent;
      if (kind == 2) {
        // The value under key 2 is taken as the first line and the value under key 3 as the line
        // count of the run queued for rehighlighting.
        modifiedLines()->AddRange(
            std::make_shared<ModifiedLineRange>(message.Info(2).IntegerValue(), message.Info(3).IntegerValue()));
      }
    }
  }

  // The line-table messages as "kind:first:second" texts, for comparing whole sequences.
  std::vector<std::string> Kinds() const {
    std::vector<std::string> out;
    for (const auto& m : received) {
      std::string text = std::to_string(m.kind);
      if (m.kind == 4) {
        // A kind 4 message shows the number of entries in its dictionary, or -1 when the value
        // under key 2 is not a dictionary.
        text += ":" + std::to_string(m.first.As<Dictionary>() ? m.first.As<Dictionary>()->Count() : -1);
      } else {
        for (const Variant* info : {&m.first, &m.second, &m.third, &m.fourth})
          if (!info->IsNull()) text += ":" + info->StringValue();
      }
      out.push_back(text);
    }
    return out;
  }

  // Whether the lines follow each other without gaps and end where the text ends.
  bool TableIsConsistent() {
    // Dereferences mLines, so it must only be called once the table exists; receiveMessage
    // guarantees that.
    int32_t next = 0;
    for (int32_t i = 0; i < mLines->Count(); ++i) {
      auto line = mLines->getLine(i);
      if (line->offset() != next) return false;
      next = line->EndOffset();
    }
    // Every line must start where the previous one ended, and the last line must end at the
    // buffer's length.
    return next == TextStorage()->Length();
  }

  // Messages are kept in the order they arrived.
  std::vector<ReceivedMessage> received;
  // Counts the kind 2 messages that came while the table had gaps or did not end at the buffer's
  // end.
  int changedWhileInconsistent = 0;
  // The line numbers that were invalidated, kept in order.
  std::vector<int32_t> invalidated;
  // The id that Replace uses when given a negative one, and that Remove always uses.
  int32_t eventID = 0;
  // Counts edits refused because the editor is read-only.
  int beeps = 0;

private:
  // The caret and the selection start always move together, so the selection stays empty.
  void changeSelection(int32_t start) {
    mSelStart = start;
    mCaret = start;
  }

  std::shared_ptr<GapBuffer> mBuffer;
  std::shared_ptr<LineManager> mLines;
  std::shared_ptr<ModifiedLineRangeManager> mModified;
  std::shared_ptr<ModifiedLineRange> mVisible;
  std::shared_ptr<UndoManager> mUndo;
  int32_t mSelStart = 0;
  int32_t mCaret = 0;
  bool mReadOnly = false;
};
