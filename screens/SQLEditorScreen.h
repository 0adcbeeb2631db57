// SQLEditorScreen, STAND-IN: the least SQL editor page, so that a database window can open its
// "SQL Editor N" tabs before the real page exists. It keeps the window's connection and status
// line and answers the window's commands by ignoring them. The real page replaces this file,
// keeping the constructor, StatusText, ProcessCommand and SetSQLFieldFocus.
#pragma once

#include "framework/ContainerControl.h"

#include <memory>
#include <string>

class DatabaseController;
class Label;
class StatusBar;

class SQLEditorScreen : public ContainerControl {
public:
  SQLEditorScreen(ControlHost host, std::shared_ptr<DatabaseController> controller);
  ~SQLEditorScreen() override;

  // A command from the window ("RunSQL", "ExplainSQL", ...), compared ignoring case; the
  // stand-in knows none.
  void ProcessCommand(const std::string& command);
  // Gives the page's editor the keyboard focus.
  void SetSQLFieldFocus();

  // The window's status line, lent to the page.
  StatusBar* StatusText = nullptr;

private:
  std::shared_ptr<DatabaseController> mDBController;
  std::unique_ptr<Label> mNote;
};
