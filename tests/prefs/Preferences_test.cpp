/*
 * Tests the preferences store against a plist file in a temporary user data folder. The first
 * start creates the folder, a save writes the file, and values and hand-added keys survive a
 * restart. Damaged or deeply nested files fall back to the defaults, a failed write leaves the old
 * file, and the folder is named from the executable. StartUp follows the program's start:
 * Initialize makes a new store, AutoCommit is looked up with true as its default, which puts it in
 * the store, and Load reports whether the file was read. Each test points XDG_DATA_HOME and the
 * executable at the fixture's folder, and TearDown undoes both.
 */
#include "prefs/Preferences.h"

#include "framework/Application.h"
#include "framework/FolderItem.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

using namespace PreferencesModule;
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
  std::stringstream text;
  // Copies the whole file through its stream buffer into a string.
  text << std::ifstream(path).rdbuf();
  return text.str();
}

// A temporary user data folder and an executable named "orvane.bin" in a bundle, so the program's
// folder is "<data>/orvane".
class PreferencesFile : public ::testing::Test {
protected:
  static void SetUpTestSuite() { sApp = new Application(); }
  static void TearDownTestSuite() { delete sApp; }

  void SetUp() override {
    // Overwrite is on, so each test replaces the previous test's folder.
    setenv("XDG_DATA_HOME", (mRoot / "data").c_str(), 1);
    UseExecutable("orvane.bin");
  }
  void TearDown() override {
    SetExecutableFileForTesting(nullptr);
    unsetenv("XDG_DATA_HOME");
  }
  void UseExecutable(const std::string& name) {
    SetExecutableFileForTesting(FolderItem::Create((mRoot / "bundle" / "bin" / name).string()));
  }
  // What the start-up does before the rest of the program runs.
  bool StartUp() {
    Initialize();
    Preferences->Operator_Lookup("AutoCommit", true);
    // Load returns false when there is no readable file, as the first-start and damaged-file tests
    // expect.
    return Preferences->Load("Orvane");
  }
  fs::path File() const { return mRoot / "data" / "orvane" / "Orvane.plist"; }

  static inline Application* sApp = nullptr;
  TempFolder mTemp;
  fs::path mRoot = mTemp.Path();
};

}  // namespace

TEST_F(PreferencesFile, FirstStartMakesTheFolderAndQuitWritesTheDefaults) {
  // On the first start there is no file, so Load fails; the folder is made anyway, but the file
  // appears only once Save runs.
  EXPECT_FALSE(StartUp());
  EXPECT_TRUE(fs::is_directory(mRoot / "data" / "orvane"));
  EXPECT_FALSE(fs::exists(File()));
  EXPECT_TRUE(Preferences->Save());
  EXPECT_EQ(ReadFile(File()),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n<dict>\n\t<key>AutoCommit</key>\n\t<true/>\n</dict>\n</plist>\n");
}

TEST_F(PreferencesFile, ValuesSurviveARunAndTheFileBeatsTheDefaults) {
  StartUp();
  Preferences->Set("AutoCommit", false);
  // Keys may hold spaces and dots, and the values are given as 32-bit integers.
  Preferences->Set("Orvane - chinook.sqliteLeft", int32_t(120));
  Preferences->Set("Orvane - chinook.sqliteWidth", int32_t(800));
  ASSERT_TRUE(Preferences->Save());
  // A key the program does not use, added by hand, is kept across runs.
  std::string text = ReadFile(File());
  // Inserting just before the closing dict tag makes the key one more entry of the top dict.
  text.insert(text.find("</dict>"), "\t<key>Unused</key>\n\t<string>kept</string>\n");
  std::ofstream(File()) << text;

  EXPECT_TRUE(StartUp());
  EXPECT_TRUE(Preferences->Get("AutoCommit").EqualsExact(false));
  // The reloaded integer keeps the TypeInt32 type.
  EXPECT_EQ(Preferences->Operator_Lookup("Orvane - chinook.sqliteLeft").Type(), Variant::TypeInt32);
  EXPECT_EQ(Preferences->Get("Orvane - chinook.sqliteLeft").IntegerValue(), 120);
  EXPECT_EQ(Preferences->Get("Orvane - chinook.sqliteWidth").IntegerValue(), 800);
  ASSERT_TRUE(Preferences->Save());
  EXPECT_NE(ReadFile(File()).find("<key>Unused</key>\n\t<string>kept</string>"), std::string::npos);
}

TEST_F(PreferencesFile, AMissingKeyRaisesWithItsName) {
  StartUp();
  try {
    Preferences->Get("Orvane - chinook.sqliteTop");
    FAIL() << "no exception";
  } catch (const PreferenceNotFoundException& e) {
    EXPECT_EQ(e.Message, "Preference value 'Orvane - chinook.sqliteTop' does not exist.");
    EXPECT_EQ(e.ClassName(), "PreferenceNotFoundException");
  }
  // Each new Prefs object starts an empty store.
  Preferences->Set("x", int32_t(1));
  // Initialize replaces the store, so "x" is gone and Get raises.
  Initialize();
  EXPECT_THROW(Preferences->Get("x"), RuntimeException);
}

TEST_F(PreferencesFile, ADamagedFileKeepsTheDefaultsAndIsReplacedAtQuit) {
  fs::create_directories(File().parent_path());
  // The file stops before its closing tags, and its AutoCommit value of false is not taken.
  std::ofstream(File()) << "<plist version=\"1.0\"><dict><key>AutoCommit</key><false/>";
  EXPECT_FALSE(StartUp());
  EXPECT_TRUE(Preferences->Get("AutoCommit").EqualsExact(true));
  ASSERT_TRUE(Preferences->Save());
  EXPECT_TRUE(StartUp());
  EXPECT_TRUE(Preferences->Get("AutoCommit").EqualsExact(true));
}

TEST_F(PreferencesFile, ADeeplyNestedFileStartsWithTheDefaultsInsteadOfEndingTheProgram) {
  std::string dicts, strings;
  // Twenty thousand nested dicts, and separately one hundred thousand nested tags inside a string,
  // must each make Load fail without ending the process.
  for (int i = 0; i < 20000; ++i) dicts += "<key>k</key><dict>";
  for (int i = 0; i < 20000; ++i) dicts += "</dict>";
  for (int i = 0; i < 100000; ++i) strings += "<b>";
  for (int i = 0; i < 100000; ++i) strings += "</b>";
  for (const std::string& inner : {dicts, "<key>AutoCommit</key><string>" + strings + "</string>"}) {
    fs::create_directories(File().parent_path());
    std::ofstream(File()) << "<plist version=\"1.0\"><dict><key>AutoCommit</key><false/>" << inner << "</dict></plist>";
    EXPECT_FALSE(StartUp());
    EXPECT_TRUE(Preferences->Get("AutoCommit").EqualsExact(true));
  }
}

TEST_F(PreferencesFile, AFailedSaveReportsItAndLeavesTheOldFile) {
  fs::create_directories(File().parent_path());
  std::ofstream(File()) << "<plist version=\"1.0\"><dict><key>Old</key><true/></dict></plist>";
  const std::string before = ReadFile(File());
  EXPECT_TRUE(StartUp());
  Preferences->Set("New", int32_t(1));

  // A file size limit below the new text makes the write fail half way, as a full disk would.
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  // SIGXFSZ is ignored so that an oversized write fails with an error instead of ending the
  // process; the limit and the handler are restored right after Save.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit tight = saved;
  // One hundred bytes is less than the new file needs.
  tight.rlim_cur = 100;
  setrlimit(RLIMIT_FSIZE, &tight);
  const bool written = Preferences->Save();
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(written);
  // The old file is unchanged, and the loop below finds it alone in the folder.
  EXPECT_EQ(ReadFile(File()), before);
  for (const auto& entry : fs::directory_iterator(File().parent_path()))
    EXPECT_EQ(entry.path().filename(), "Orvane.plist") << "no temporary file is left behind";
  // With the limit lifted, the same store saves normally and the new key is written.
  EXPECT_TRUE(Preferences->Save());
  EXPECT_NE(ReadFile(File()).find("<key>New</key>"), std::string::npos);
}

TEST_F(PreferencesFile, TheFolderIsNamedByTheExecutableUpToItsFirstDot) {
  // A name with no dot is used whole, so "Orvane" gives that folder, while "tool.one.two" gives
  // "tool".
  UseExecutable("Orvane");
  StartUp();
  EXPECT_TRUE(fs::is_directory(mRoot / "data" / "Orvane"));
  UseExecutable("tool.one.two");
  StartUp();
  EXPECT_TRUE(fs::is_directory(mRoot / "data" / "tool"));
}
