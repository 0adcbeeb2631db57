// UndoManager: the undo and redo stacks of one code editor, the flag that is set while a record is
// undone or redone (edits made meanwhile are not recorded), and the step count since the last save.
// Records with one non-zero event id are undone and redone together. It never edits text itself.
#pragma once

#include "editor/model/UndoableAction.h"

#include <functional>
#include <memory>
#include <vector>

class UndoManager {
public:
  // Dropped while an undo or redo runs; otherwise empties the redo stack.
  void Push(std::shared_ptr<UndoableAction> action);
  // The top record and every record below it with the same non-zero event id.
  void Undo();
  void Undo(int32_t eventID);
  void Redo();
  void Redo(int32_t eventID);

  bool CanUndo() const { return !ReadOnly && !UndoStack.empty(); }
  bool CanRedo() const { return !ReadOnly && !RedoStack.empty(); }
  // Whether the text may differ from the last save point.
  bool isDirty() const { return UndoValue != 0 || mSavePointLost; }
  bool isUndoing() const { return undoing; }
  void Reset();
  // The current state becomes the save point.
  void ResetDirtyFlag();

  // The editor keeps this equal to its own ReadOnly: a read-only editor changes no text, so moving
  // records then would leave the history out of step with the text.
  bool ReadOnly = false;
  // Asks the application to run its menu-enabling step again.
  std::function<void()> EnableMenuItems;

protected:
  void addActionToRedoStack(std::shared_ptr<UndoableAction> action);
  void addActionToUndoStack(std::shared_ptr<UndoableAction> action);

  std::vector<std::shared_ptr<UndoableAction>> RedoStack;
  bool undoing = false;
  std::vector<std::shared_ptr<UndoableAction>> UndoStack;
  int32_t UndoValue = 0;

private:
  // Undoes (or redoes) the top record and those below it with the same non-zero event id.
  void MoveGroup(std::vector<std::shared_ptr<UndoableAction>>& from, int32_t eventID, bool undo);
  void RequestMenuEnabling() const;

  // Set when the records that lead back to the save point are dropped: no number of steps reaches it.
  bool mSavePointLost = false;
};
