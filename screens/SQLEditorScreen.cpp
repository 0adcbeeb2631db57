#include "screens/SQLEditorScreen.h"

#include "data/DatabaseController.h"
#include "framework/Label.h"

SQLEditorScreen::SQLEditorScreen(ControlHost host, std::shared_ptr<DatabaseController> controller)
    : ContainerControl(host), mDBController(std::move(controller)) {
  SetBounds(0, 0, 556, 376);
  LockRight(true);
  LockBottom(true);
  mNote = std::make_unique<Label>(*this, "The SQL editor is not built yet.");
  mNote->SetBounds(20, 20, 516, 20);
  mNote->LockRight(true);
}

SQLEditorScreen::~SQLEditorScreen() = default;

void SQLEditorScreen::ProcessCommand(const std::string&) {}

void SQLEditorScreen::SetSQLFieldFocus() {}
