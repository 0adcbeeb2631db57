#include "app/RecentFileMenu.h"

#include "framework/Application.h"
#include "framework/FolderItem.h"

RecentFileMenu::RecentFileMenu(std::shared_ptr<FolderItem> file)
    : MenuItem("", file ? file->Name() : std::string()), mRecentFile(std::move(file)) {}

RecentFileMenu::RecentFileMenu(const RecentFileMenu& other) : MenuItem(other), mRecentFile(other.mRecentFile) {}

bool RecentFileMenu::OnAction() {
  // The file is not checked here: the new window reports what opening it gives.
  if (mRecentFile && AppExists()) App().OpenDocument(mRecentFile);
  return false;
}
