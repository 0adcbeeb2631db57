// The undo records of a code editor: UndoableAction, and its two kinds UndoableDelete (a removed range)
// and UndoableReplace (a range replaced, an insertion being the replacement of an empty range).
// A record reaches its editor only through a weak handle and does nothing once the editor is gone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CodeEditorHost;

class UndoableAction {
public:
  virtual ~UndoableAction() = default;
  virtual int32_t EventID() const = 0;
  virtual void EventID(int32_t id) = 0;
  virtual void Redo() = 0;
  virtual void Undo() = 0;
};

// What both kinds of record keep: where the edit was, the caret before it, the event id and the editor.
class UndoableEdit : public UndoableAction {
public:
  int32_t EventID() const override { return EventDesc; }
  void EventID(int32_t id) override { EventDesc = id; }

protected:
  UndoableEdit(CodeEditorHost& editor, int32_t offset, int32_t oldCaretPos, int32_t eventID);
  // Nil once the editor is gone.
  std::shared_ptr<CodeEditorHost> owner() const { return Reference.lock(); }

  int32_t EventDesc = 0;
  int32_t offset = 0;
  int32_t oldCaretPos = 0;
  std::weak_ptr<CodeEditorHost> Reference;
};

class UndoableDelete : public UndoableEdit {
public:
  UndoableDelete(CodeEditorHost& editor, int32_t offset, std::string text, int32_t oldCaretPos, int32_t eventID);

  // Removes the text again, then puts the caret where the removal leaves it.
  void Redo() override;
  // Puts the text back, then the caret where it was before the removal.
  void Undo() override;

protected:
  std::string text;
};

class UndoableReplace : public UndoableEdit {
public:
  UndoableReplace(CodeEditorHost& editor, int32_t offset, std::string originalText, std::string text,
                  int32_t oldCaretPos, int32_t eventID);

  void Redo() override;
  void Undo() override;

protected:
  std::string originalText;
  std::string text;
};
