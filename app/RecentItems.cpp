// OrvaneApp's recent-files list: the five files opened most recently, newest first, mirrored in
// File > Open Recent. Filled from the settings database at start-up and by every database window
// that opens a file.
#include "app/MainMenu.h"
#include "app/OrvaneApp.h"
#include "app/RecentFileMenu.h"
#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "store/SettingsDatabase.h"

namespace {
constexpr size_t kRecentItems = 5;
}

void OrvaneApp::AddRecentItem(std::shared_ptr<FolderItem> file) {
  if (!file) return;
  mRecentItems.insert(mRecentItems.begin(), file);
  // Paths are compared exactly: on this platform two spellings that differ in case are two files.
  for (size_t i = 1; i < mRecentItems.size(); ++i)
    if (mRecentItems[i]->AbsolutePath() == file->AbsolutePath()) {
      mRecentItems.erase(mRecentItems.begin() + long(i));
      break;
    }
  if (mRecentItems.size() > kRecentItems) mRecentItems.pop_back();
  RebuildOpenRecentMenu();
}

void OrvaneApp::RebuildOpenRecentMenu() {
  auto menu = FileOpenRecent();
  if (!menu) return;
  for (int i = menu->Count() - 1; i >= 0; --i) menu->Remove(i);
  for (size_t i = 0; i < mRecentItems.size(); ++i) {
    auto entry = std::make_shared<RecentFileMenu>(mRecentItems[i]);
    entry->KeyboardShortcut("Cmd+" + std::to_string(i + 1));
    menu->Append(entry);
  }
}

void OrvaneApp::LoadRecentItems() {
  try {
    SettingsDatabase::LoadRecentItems([this](const std::shared_ptr<FolderItem>& file) { AddRecentItem(file); });
  } catch (const RuntimeException&) {
    // A settings database whose history cannot be read (damaged, or its tables never made) gives
    // an empty list; the program goes on.
    mRecentItems.clear();
    RebuildOpenRecentMenu();
  }
}
