// PrivateFolder: a new folder that only the user may enter (mode 0700, made by mkdtemp under a
// name nobody can guess), for downloads that no other user may touch or swap. Used by the update
// window. It is removed with everything in it when the object goes, unless it was kept.
#pragma once

#include <memory>
#include <string>

class FolderItem;

class PrivateFolder {
public:
  // Makes "<parent>/<prefix>XXXXXX". Folder() answers nil when it could not be made.
  explicit PrivateFolder(const FolderItem& parent, const std::string& prefix = "orvane-");
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  std::shared_ptr<FolderItem> Folder() const { return mFolder; }
  // Leaves the folder and its contents in place when this object goes.
  void Keep() { mKeep = true; }
  // Removes the folder and its contents now; Folder() is nil afterwards.
  void Remove();

private:
  std::shared_ptr<FolderItem> mFolder;
  bool mKeep = false;
};
