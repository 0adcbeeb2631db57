// CodeEditField: the Edit commands (installed as the control's menu handlers, so the menu bar and
// the contextual menu reach them while the control has the focus), their enabling, the clipboard
// copy, and the contextual menu made of the menu bar's Edit items. Cut, Clear and Paste replace the
// selection through SelText, each an undo step of its own.
#include "editor/control/CodeEditField.h"

#include "framework/Clipboard.h"
#include "framework/MenuBar.h"
#include "framework/MenuItem.h"

#include <vector>

namespace {

std::shared_ptr<MenuItem> BarItem(const std::string& name) {
  MenuBar* bar = MenuBar::Current();
  return bar ? bar->Child(name) : nullptr;
}

void EnableItem(const std::string& name, bool enabled) {
  if (auto item = BarItem(name)) item->Enabled(enabled);
}

}  // namespace

void CodeEditField::InstallEditMenuHandlers() {
  AddMenuHandler("EditCut", [this] { return EditCutAction(); });
  AddMenuHandler("EditCopy", [this] { return EditCopyAction(); });
  AddMenuHandler("EditPaste", [this] { return EditPasteAction(); });
  AddMenuHandler("EditClear", [this] { return EditClearAction(); });
  AddMenuHandler("EditSelectAll", [this] { return EditSelectAllAction(); });
  AddMenuHandler("EditUndo", [this] { return EditUndoAction(); });
  AddMenuHandler("EditRedo", [this] { return EditRedoAction(); });
}

// A cut with nothing selected leaves the clipboard alone (a shortcut may fire on a stale enabling).
bool CodeEditField::EditCutAction() {
  if (mSelLength <= 0) return true;
  Clipboard::Text(SelText());
  SelText("");
  Redraw(false);
  return true;
}

bool CodeEditField::EditCopyAction() {
  Copy();
  return true;
}

bool CodeEditField::EditPasteAction() {
  Paste();
  return true;
}

bool CodeEditField::EditClearAction() {
  SelText("");
  Redraw(false);
  return true;
}

bool CodeEditField::EditSelectAllAction() {
  SelectAll();
  Redraw(false);
  return true;
}

bool CodeEditField::EditUndoAction() {
  Undo();
  return true;
}

bool CodeEditField::EditRedoAction() {
  Redo();
  return true;
}

void CodeEditField::Copy() {
  if (mSelLength != 0) Clipboard::Text(SelText());
}

void CodeEditField::OnEnableMenuItems() {
  const bool selection = mSelLength > 0;
  EnableItem("EditCopy", selection);
  EnableItem("EditClear", selection);
  EnableItem("EditCut", selection);
  EnableItem("EditPaste", Clipboard::TextAvailable());
  EnableItem("EditUndo", CanUndo());
  EnableItem("EditRedo", CanRedo());
  RaiseEvent(EnableMenuItems);
}

bool CodeEditField::OnConstructContextualMenu(MenuItem& base, int x, int y) {
  if (RaiseBoolEvent(ConstructContextualMenu, base, x, y)) return true;
  // Copies of the menu bar's items, each running this control's command directly.
  auto copy = [&](const std::string& name) -> std::shared_ptr<MenuItem> {
    auto item = BarItem(name);
    if (!item) return nullptr;
    auto entry = item->Clone();
    entry->Action = [this, name] { return RunMenuHandler(name); };
    return entry;
  };
  std::vector<std::shared_ptr<MenuItem>> edits;
  for (const char* name : {"EditCut", "EditCopy", "EditPaste", "EditClear"})
    if (auto entry = copy(name)) edits.push_back(entry);
  auto selectAll = copy("EditSelectAll");
  if (edits.empty() && !selectAll) return true;  // no menu bar to take them from
  auto separator = [] { return std::make_shared<MenuItem>("", "-"); };
  if (base.Count() > 0) base.Append(separator());
  for (auto& entry : edits) base.Append(entry);
  if (selectAll) {
    if (!edits.empty()) base.Append(separator());
    base.Append(selectAll);
  }
  return true;
}
