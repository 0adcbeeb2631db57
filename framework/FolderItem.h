// The framework's FolderItem: a file or folder named by an absolute path, which need not exist.
// Every part of the program refers to files through it; opening files for reading and writing
// goes through the streams (TextInputStream, TextOutputStream, BinaryStream), never through paths.
// It never follows a name with "/" out of its folder: Child refuses such names.
#pragma once

#include "framework/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class Date;
class TextInputStream;

class FolderItem : public Object {
public:
  // A relative path is taken from the current folder; "." and ".." steps are resolved by name.
  explicit FolderItem(std::string_view path);
  static std::shared_ptr<FolderItem> Create(std::string_view path) { return std::make_shared<FolderItem>(path); }

  // The absolute path ("/home/me/a.sqlite"); both names say the same here.
  const std::string& NativePath() const { return mPath; }
  const std::string& AbsolutePath() const { return mPath; }
  // The last path component; "" for the root folder.
  std::string Name() const;
  // nil for the root folder.
  std::shared_ptr<FolderItem> Parent() const;
  // The item of that name inside this folder; nil for an empty name, ".", "..", or a name with "/".
  std::shared_ptr<FolderItem> Child(std::string_view name) const;

  bool Exists() const;
  bool Directory() const;
  // True when the item (or, for a missing one, its folder) lies on a file system shared over the
  // network or served by a user-space process (NFS, SMB, 9P, FUSE and the like), where memory
  // mapped by programs on other machines is not shared.
  bool OnNetworkVolume() const;
  // Size in bytes; 0 for a folder or a missing file.
  int64_t Length() const;
  // nil when the item does not exist. The creation date is the modification date where the file
  // system keeps no birth time.
  std::shared_ptr<Date> ModificationDate() const;
  std::shared_ptr<Date> CreationDate() const;

  // Removes a file or an empty folder. False (and LastErrorCode set) when that fails.
  bool Delete();
  // Gives the item a new name in the same folder, never replacing an item of that name. False
  // (and LastErrorCode set) when that fails, EEXIST when the name is taken.
  bool Rename(std::string_view newName);
  // Creates this folder (its parent must exist). False (and LastErrorCode set) when that fails;
  // an existing folder is success.
  bool CreateAsFolder();
  // The errno of the last failed Delete or CreateAsFolder, 0 after a success.
  int LastErrorCode() const { return mLastErrorCode; }

  // The file as text, or nil when it cannot be opened.
  std::shared_ptr<TextInputStream> OpenAsTextFile() const;
  // Opens the file with the desktop's default application; false when none could be started.
  bool Launch() const;

  // A reference to this file that GetRelative resolves back later, kept relative to `relativeTo`
  // (a file or folder; its folder is the base) so that it survives moving both together. The text
  // is the absolute path, then a NUL and the path relative to the base; GetFolderItem accepts it.
  std::string GetSaveInfo(const FolderItem* relativeTo, int mode = 0) const;
  // Resolves save info made relative to this item: the absolute path when that exists, else the
  // relative path from this item's folder, else (nothing exists) the absolute path; nil for an
  // empty text.
  std::shared_ptr<FolderItem> GetRelative(std::string_view saveInfo) const;

  bool operator==(const FolderItem& other) const { return mPath == other.mPath; }

private:
  std::string mPath;
  int mLastErrorCode = 0;
};

// The item for a path text (absolute, relative to the current folder, or save info); nil for an
// empty text. The path mode is accepted for the framework's signature; every mode reads a path.
std::shared_ptr<FolderItem> GetFolderItem(std::string_view path, int pathMode = 0);
