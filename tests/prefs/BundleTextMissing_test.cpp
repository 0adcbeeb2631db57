// Its own executable: a text's first read decides it for the whole process.
#include "prefs/BundleResources.h"

#include "framework/Application.h"
#include "framework/Exceptions.h"
#include "framework/FolderItem.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& path, const char* text) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  std::fputs(text, f);
  std::fclose(f);
}

}  // namespace

TEST(BundleTexts, AMissingOrEmptyTextStaysEmptyForTheRun) {
  // Before the application object exists the lookup fails, and the text is settled all the same.
  EXPECT_THROW(ChinookSampleSQL(), NilObjectException);

  Application app;
  TempFolder temp;
  const fs::path bundle = temp.Path();
  fs::create_directories(bundle / "bin");
  fs::create_directories(bundle / "Resources");
  SetExecutableFileForTesting(FolderItem::Create((bundle / "bin" / "orvane").string()));

  EXPECT_EQ(SQLDefinitions(), "");
  WriteFile(bundle / "Resources" / "SQL.xmldata", "<highlightDefinition/>");
  EXPECT_EQ(SQLDefinitions(), "");

  WriteFile(bundle / "Resources" / "Vaultry.sql", "");
  EXPECT_EQ(VaultrySQL(), "");
  WriteFile(bundle / "Resources" / "Vaultry.sql", "CREATE TABLE x (ID INTEGER PRIMARY KEY);");
  EXPECT_EQ(VaultrySQL(), "");

  EXPECT_EQ(ChinookSampleSQL(), "");

  SetExecutableFileForTesting(nullptr);
}
