#include "editor/model/UndoManager.h"

namespace {
// Clears the flag however the record's edit ends, so a failed undo never stops later recording.
class UndoingScope {
public:
  explicit UndoingScope(bool& flag) : mFlag(flag) { mFlag = true; }
  ~UndoingScope() { mFlag = false; }
  UndoingScope(const UndoingScope&) = delete;
  UndoingScope& operator=(const UndoingScope&) = delete;

private:
  bool& mFlag;
};
}  // namespace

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
  bool undid;
  do {
    undid = false;
    UndoingScope scope(undoing);
    std::shared_ptr<UndoableAction> record = UndoStack.back();
    if (record->EventID() == eventID) {
      UndoStack.pop_back();
      addActionToRedoStack(record);
      undid = true;
      record->Undo();
    }
  } while (undid && eventID != 0 && !UndoStack.empty());
  RequestMenuEnabling();
}

void UndoManager::Redo() {
  if (ReadOnly || RedoStack.empty()) return;
  Redo(RedoStack.back()->EventID());
}

void UndoManager::Redo(int32_t eventID) {
  if (ReadOnly || RedoStack.empty()) return;
  bool redid;
  do {
    redid = false;
    UndoingScope scope(undoing);
    std::shared_ptr<UndoableAction> record = RedoStack.back();
    if (record->EventID() == eventID) {
      RedoStack.pop_back();
      addActionToUndoStack(record);
      redid = true;
      record->Redo();
    }
  } while (redid && eventID != 0 && !RedoStack.empty());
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
  UndoValue = 0;
  mSavePointLost = false;
}
