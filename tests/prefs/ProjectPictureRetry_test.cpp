// Its own executable: the picture caches live for the process, and this test needs one that has
// never been loaded.
#include "prefs/ProjectPictures.h"

#include "framework/Application.h"
#include "framework/FolderItem.h"
#include "framework/Picture.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

TEST(ProjectPictures, AMissingPictureIsLookedUpAgainUntilItLoadsAndIsThenKept) {
  const fs::path real = fs::path(ExecutableFile()->NativePath()).parent_path().parent_path() / "Resources";
  TempFolder temp;
  const fs::path bundle = temp.Path();
  fs::create_directories(bundle / "bin");
  fs::create_directories(bundle / "Resources");
  SetExecutableFileForTesting(FolderItem::Create((bundle / "bin" / "orvane").string()));

  EXPECT_EQ(help32(), nullptr);
  EXPECT_EQ(help32(), nullptr);
  // A file that is no picture does not load either.
  { std::FILE* f = std::fopen((bundle / "Resources" / "help.png").c_str(), "w"); std::fputs("not a png", f); std::fclose(f); }
  EXPECT_EQ(help32(), nullptr);

  fs::copy_file(real / "help.png", bundle / "Resources" / "help.png", fs::copy_options::overwrite_existing);
  const std::shared_ptr<Picture> loaded = help32();
  ASSERT_NE(loaded, nullptr);
  fs::remove(bundle / "Resources" / "help.png");
  EXPECT_EQ(help32(), loaded);

  // Without a Resources folder the answer is nil, not an error.
  EXPECT_EQ(wrench32(), nullptr);
  fs::remove_all(bundle / "Resources");
  EXPECT_EQ(house32(), nullptr);

  SetExecutableFileForTesting(nullptr);
}
