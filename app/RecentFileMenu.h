// RecentFileMenu: one entry of File > Open Recent, holding its file. Choosing it (or a copy of it,
// such as the chooser's) opens the file through the application's open-document path. Made only
// by the application's recent-files list, which sets its Cmd+1 to Cmd+5 shortcuts.
#pragma once

#include "framework/MenuItem.h"

#include <memory>

class FolderItem;

class RecentFileMenu : public MenuItem {
public:
  // The entry's text is the file's name.
  explicit RecentFileMenu(std::shared_ptr<FolderItem> file);
  // Copies the item's own properties, then takes the other entry's file.
  RecentFileMenu(const RecentFileMenu& other);

  const std::shared_ptr<FolderItem>& RecentFile() const { return mRecentFile; }
  bool HasOwnAction() const override { return true; }

protected:
  std::shared_ptr<MenuItem> CloneItem() const override { return std::make_shared<RecentFileMenu>(*this); }
  bool OnAction() override;  // Event_Action

private:
  std::shared_ptr<FolderItem> mRecentFile;
};
