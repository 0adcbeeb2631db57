/*
 * Makes a uniquely named folder with mkdtemp and removes it, with everything in it, when the
 * object is destroyed unless Keep was called.
 */
#include "framework/PrivateFolder.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "framework/FolderItem.h"

PrivateFolder::PrivateFolder(const FolderItem& parent, const std::string& prefix) {
  std::string pattern = parent.NativePath() + "/" + prefix + "XXXXXX";
  // mkdtemp rewrites the XXXXXX in place, so it needs a writable, NUL-terminated copy.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data())) mFolder = FolderItem::Create(name.data());  // mkdtemp makes it 0700
}

PrivateFolder::~PrivateFolder() {
  if (!mKeep) Remove();
}

void PrivateFolder::Remove() {
  if (!mFolder) return;
  std::error_code ec;
  // The error_code overload throws nothing; the folder is forgotten even when removal fails.
  std::filesystem::remove_all(mFolder->NativePath(), ec);
  mFolder.reset();
}
