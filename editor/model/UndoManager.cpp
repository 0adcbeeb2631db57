/*
 * Keeps the undo and redo stacks. Push records a new edit and clears redo, while Undo and Redo
 * hand MoveGroup a group of records with one event id, which moves each to the other stack and
 * runs it. UndoValue counts the net steps from the save point: +1 for each record onto the undo
 * stack and -1 for each onto redo, so zero means back at the save. While a record runs, the
 * undoing flag makes Push drop the edits that record makes.
 */
#include "editor/model/UndoManager.h"

#include "framework/FlagScope.h"

void UndoManager::RequestMenuEnabling() const {
  if (EnableMenuItems) EnableMenuItems();
}

void UndoManager::addActionToUndoStack(std::shared_ptr<UndoableAction> action) {
  UndoStack.push_back(std::move(action));
  ++UndoValue;
}

void UndoManager::addActionToRedoStack(std::shared_ptr<UndoableAction> action) {
  RedoStack.push_back(std::move(action));
  --UndoValue;
}

void UndoManager::Push(std::shared_ptr<UndoableAction> action) {
  if (undoing || !action) return;
  // Below zero the save point lies among the redo records that are about to go.
  if (UndoValue < 0 && !RedoStack.empty()) mSavePointLost = true;
  addActionToUndoStack(std::move(action));
  RedoStack.clear();
  RequestMenuEnabling();
}

void UndoManager::Undo() {
  if (ReadOnly || UndoStack.empty()) return;
  Undo(UndoStack.back()->EventID());
}

void UndoManager::Undo(int32_t eventID) {
  if (ReadOnly || UndoStack.empty()) return;
  MoveGroup(UndoStack, eventID, true);
}

void UndoManager::Redo() {
  if (ReadOnly || RedoStack.empty()) return;
  Redo(RedoStack.back()->EventID());
}

void UndoManager::Redo(int32_t eventID) {
  if (ReadOnly || RedoStack.empty()) return;
  MoveGroup(RedoStack, eventID, false);
}

void UndoManager::MoveGroup(std::vector<std::shared_ptr<UndoableAction>>& from, int32_t eventID, bool undo) {
  bool moved;
  do {
    moved = false;
    // FlagScope holds undoing set while the record runs, so the editor edits it makes are not
    // pushed as new records.
    FlagScope scope(undoing);
    std::shared_ptr<UndoableAction> record = from.back();
    if (record->EventID() == eventID) {
      from.pop_back();
      // The record changes stacks before it runs, so a failing edit leaves it on the other side.
      if (undo) {
        addActionToRedoStack(record);
        record->Undo();
      } else {
        addActionToUndoStack(record);
        record->Redo();
      }
      moved = true;
    }
  } while (moved && eventID != 0 && !from.empty());
  RequestMenuEnabling();
}

void UndoManager::Reset() {
  UndoStack.clear();
  RedoStack.clear();
  UndoValue = 0;
  undoing = false;
  mSavePointLost = false;
  RequestMenuEnabling();
}

void UndoManager::ResetDirtyFlag() {
  // Only the count and the flag are cleared; the records stay, so undoing or redoing past this
  // point makes the text dirty again.
  UndoValue = 0;
  mSavePointLost = false;
}
