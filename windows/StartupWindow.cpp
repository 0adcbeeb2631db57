#include "windows/StartupWindow.h"

#include "app/MainMenu.h"
#include "app/OrvaneApp.h"
#include "framework/Label.h"
#include "framework/PushButton.h"

StartupWindow::StartupWindow() : Window(604, 349, "Orvane Database Chooser") {
  MenuBar(MainMenu::Shared());
  Resizable(false);
  mPrompt = std::make_unique<Label>(*this, "Open an SQLite database file, or choose one from File > Open Recent.");
  mPrompt->SetBounds(20, 140, 564, 20);
  mPrompt->TextAlign(2);
  mOpenFileButton = std::make_unique<PushButton>(*this, "Open an Existing File...");
  mOpenFileButton->SetBounds(20, 309, 200, 20);
  mOpenFileButton->Action = [this] { TheApp().OpenFile(this); };
  mCancelButton = std::make_unique<PushButton>(*this, "Cancel");
  mCancelButton->SetBounds(504, 309, 80, 20);
  mCancelButton->Cancel(true);
  mCancelButton->Action = [this] { Hide(); };
}

StartupWindow::~StartupWindow() = default;

bool StartupWindow::OnCancelClose() {
  if (AppExists() && App().Quitting()) return false;
  Hide();
  return true;
}
