/*
 * Tests FolderItem paths and disk operations. Path work needs no disk: names, parents, children,
 * folding of "." and "..", and relative paths resolved against the working directory. On disk it
 * covers creating, querying and deleting with LastErrorCode, renaming that never leaves the folder
 * or replaces a file, and save info that still finds a file after its folder moves. OpenAsTextFile
 * answers null when it cannot read. SpecialFolder::ApplicationData uses XDG_DATA_HOME when that is
 * absolute, else HOME/.local/share, and creates the folder.
 */
#include "support/TempFolder.h"
#include "framework/Date.h"
#include "framework/FolderItem.h"
#include "framework/SpecialFolder.h"
#include "framework/TextInputStream.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

TEST(FolderItem, NamesParentsAndChildren) {
  // Name is everything after the last slash, so inner dots stay part of it.
  auto f = GetFolderItem("/home/me/data.backup.sqlite");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Name(), "data.backup.sqlite");
  EXPECT_EQ(f->AbsolutePath(), "/home/me/data.backup.sqlite");
  EXPECT_EQ(f->Parent()->NativePath(), "/home/me");
  EXPECT_EQ(f->Parent()->Parent()->Child("Resources")->NativePath(), "/home/Resources");
  // "." and ".." are folded and the trailing slash dropped: /a/b/../c/./d/ becomes /a/c/d.
  EXPECT_EQ(GetFolderItem("/a/b/../c/./d/")->NativePath(), "/a/c/d");
  // The root has no parent and an empty name; an empty path answers null.
  EXPECT_EQ(GetFolderItem("/")->Parent(), nullptr);
  EXPECT_EQ(GetFolderItem("/")->Name(), "");
  EXPECT_EQ(GetFolderItem("/")->Child("etc")->NativePath(), "/etc");
  EXPECT_EQ(GetFolderItem(""), nullptr);
  char cwd[4096];
  ASSERT_TRUE(::getcwd(cwd, sizeof cwd));
  // A relative path is resolved against the working directory at the time of the call.
  EXPECT_EQ(GetFolderItem("Orvane Lite.sqlite")->NativePath(), std::string(cwd) + "/Orvane Lite.sqlite");
}

TEST(FolderItem, ChildRefusesNamesThatLeaveTheFolder) {
  auto folder = GetFolderItem("/srv/data");
  // Child accepts only a single plain name: empty, dot names, names with a separator and absolute
  // paths all answer null.
  for (const char* bad : {"", ".", "..", "../etc", "a/b", "/etc"}) EXPECT_EQ(folder->Child(bad), nullptr) << bad;
  // A name that merely starts with two dots is an ordinary name.
  EXPECT_EQ(folder->Child("..hidden")->NativePath(), "/srv/data/..hidden");
}

TEST(FolderItem, CreatesQueriesAndDeletesOnDisk) {
  TempFolder tmp;
  auto folder = GetFolderItem(tmp / "orvane");
  EXPECT_FALSE(folder->Exists());
  EXPECT_TRUE(folder->CreateAsFolder());
  // Creating a folder that already exists still answers true.
  EXPECT_TRUE(folder->CreateAsFolder());  // already there
  EXPECT_TRUE(folder->Exists());
  EXPECT_TRUE(folder->Directory());
  EXPECT_EQ(folder->Length(), 0);

  auto file = folder->Child("Orvane.plist");
  TempFolder::Write(file->NativePath(), "12345");
  EXPECT_TRUE(file->Exists());
  EXPECT_FALSE(file->Directory());
  EXPECT_EQ(file->Length(), 5);
  ASSERT_TRUE(file->ModificationDate());
  // The modification time must lie within 5 seconds of now.
  EXPECT_NEAR(file->ModificationDate()->TotalSeconds(), Date().TotalSeconds(), 5);
  ASSERT_TRUE(file->CreationDate());

  // A non-empty folder cannot be deleted and LastErrorCode turns nonzero; a successful delete sets
  // it back to 0.
  EXPECT_FALSE(folder->Delete());  // not empty
  EXPECT_NE(folder->LastErrorCode(), 0);
  EXPECT_TRUE(file->Delete());
  EXPECT_EQ(file->LastErrorCode(), 0);
  EXPECT_TRUE(folder->Delete());
  EXPECT_FALSE(folder->Exists());
  // Deleting a missing file fails. CreateAsFolder does not create missing parents, and a missing
  // file has no modification date.
  EXPECT_FALSE(file->Delete());
  EXPECT_FALSE(GetFolderItem(tmp / "missing/sub")->CreateAsFolder());
  EXPECT_EQ(file->ModificationDate(), nullptr);
}

TEST(FolderItem, RenameStaysInTheFolderAndNeverReplacesAFile) {
  TempFolder tmp;
  TempFolder::Write(tmp / "a.sqlite", "a");
  TempFolder::Write(tmp / "b.sqlite", "b");
  auto file = GetFolderItem(tmp / "a.sqlite");
  // Renaming onto an existing name fails with EEXIST and leaves that file's content untouched.
  EXPECT_FALSE(file->Rename("b.sqlite"));
  EXPECT_EQ(file->LastErrorCode(), EEXIST);
  EXPECT_EQ(TempFolder::Read(tmp / "b.sqlite"), "b");
  EXPECT_FALSE(file->Rename("../elsewhere.sqlite"));
  // A successful rename updates the item's own path.
  ASSERT_TRUE(file->Rename("c.sqlite"));
  EXPECT_EQ(file->NativePath(), tmp / "c.sqlite");
  EXPECT_EQ(TempFolder::Read(tmp / "c.sqlite"), "a");
  EXPECT_FALSE(GetFolderItem(tmp / "a.sqlite")->Exists());
  EXPECT_FALSE(GetFolderItem(tmp / "missing")->Rename("d"));
}

TEST(FolderItem, SaveInfoFindsTheFileAgainAfterItsFolderMoved) {
  TempFolder tmp;
  std::filesystem::create_directories(tmp / "bundle/bin");
  TempFolder::Write(tmp / "bundle/bin/orvane", "");
  TempFolder::Write(tmp / "bundle/db.sqlite", "x");
  auto exe = GetFolderItem(tmp / "bundle/bin/orvane");
  // The save info for the database is taken relative to the executable's item.
  std::string info = GetFolderItem(tmp / "bundle/db.sqlite")->GetSaveInfo(exe.get());

  EXPECT_EQ(exe->GetRelative(info)->NativePath(), tmp / "bundle/db.sqlite");
  // GetFolderItem accepts the same text and, before the move, finds the same file.
  EXPECT_EQ(GetFolderItem(info)->NativePath(), tmp / "bundle/db.sqlite");

  std::filesystem::rename(tmp / "bundle", tmp / "moved");
  auto movedExe = GetFolderItem(tmp / "moved/bin/orvane");
  // Resolved against the moved executable, the info finds the file at its new place; empty info
  // answers null.
  EXPECT_EQ(movedExe->GetRelative(info)->NativePath(), tmp / "moved/db.sqlite");
  EXPECT_EQ(movedExe->GetRelative(""), nullptr);
}

TEST(FolderItem, OpenAsTextFileAnswersNilWhenItCannotRead) {
  TempFolder tmp;
  EXPECT_EQ(GetFolderItem(tmp / "none.sql")->OpenAsTextFile(), nullptr);
  // A folder cannot be opened as a text file either.
  EXPECT_EQ(GetFolderItem(tmp.Path())->OpenAsTextFile(), nullptr);
  TempFolder::Write(tmp / "a.sql", "select 1;");
  auto in = GetFolderItem(tmp / "a.sql")->OpenAsTextFile();
  ASSERT_TRUE(in);
  EXPECT_EQ(in->ReadAll(), "select 1;");
}

TEST(SpecialFolder, ApplicationDataFollowsXdgAndIsCreated) {
  TempFolder tmp;
  // Both variables are saved so they can be restored for later tests.
  std::string oldXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";

  ::setenv("XDG_DATA_HOME", (tmp / "xdg").c_str(), 1);
  // An absolute XDG_DATA_HOME is used as it is, and the folder is created.
  EXPECT_EQ(SpecialFolder::ApplicationData()->NativePath(), tmp / "xdg");
  EXPECT_TRUE(GetFolderItem(tmp / "xdg")->Directory());

  ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
  ::setenv("HOME", (tmp / "home").c_str(), 1);
  // A relative XDG_DATA_HOME is ignored, which gives the same HOME/.local/share as having the
  // variable unset.
  EXPECT_EQ(SpecialFolder::ApplicationData()->NativePath(), tmp / "home/.local/share");
  EXPECT_TRUE(GetFolderItem(tmp / "home/.local/share")->Directory());
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(SpecialFolder::ApplicationData()->NativePath(), tmp / "home/.local/share");

  // XDG_DATA_HOME is unset again if it was empty or missing before.
  if (oldXdg.empty()) ::unsetenv("XDG_DATA_HOME"); else ::setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
  ::setenv("HOME", oldHome.c_str(), 1);
  EXPECT_TRUE(SpecialFolder::Temporary()->Directory());
}
