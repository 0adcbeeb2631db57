// A file open in a database window is not opened again under another name (renamed since, another
// link to it, the file a link points to, the settings database by a link): its window comes to the
// front and the user is told which file, in which window, opened under which name. By the same name
// it still opens in a further window. The window's committed rows stay in the file: none is left
// beside the old name for a file later put there. Real windows, the application's own opening;
// another program is a process of its own on the engine alone.
#include "DetailsPageTesting.h"

#include "support/OtherProgram.h"

#include <cstdio>
#include <filesystem>
#include <functional>

namespace {

constexpr const char* kShelf =
    "PRAGMA journal_mode = WAL;"
    "CREATE TABLE shelf (id INTEGER PRIMARY KEY, item TEXT);"
    "INSERT INTO shelf VALUES (1, 'cup'), (2, 'jar'), (3, 'pan');";
constexpr const char* kShelfRows = "SELECT group_concat(id || item) FROM shelf";

class OneFileTwoNamesTest : public DetailsPageTest {
protected:
  // The database window whose title is the name, the only one.
  static MainWindow* WindowTitled(const std::string& title) {
    MainWindow* found = nullptr;
    for (MainWindow* w : WindowsOf<MainWindow>())
      if (w->Title() == title) {
        if (found) return nullptr;
        found = w;
      }
    return found;
  }
  // What the program says of a file asked for by another name than its window opened it by.
  static std::string Told(const std::string& asked, const std::string& window, const std::string& openedAs,
                          const std::string& askedPath) {
    return "\"" + asked + "\" is already open in the window \"" + window + "\", under another name.\n" +
           "That window opened it as \"" + openedAs + "\", and \"" + askedPath +
           "\" is the same file by another name (it was renamed since, or one is a link to the other). It is not "
           "opened a second time under another name, where changes to it would be lost: go on in that window, now "
           "in front.";
  }
  // Every message shown, its text and explanation.
  static std::string Told(const DialogResponder& responder) {
    std::string all;
    for (const DialogRequest& shown : responder.Shown())
      all += (all.empty() ? "" : "\n\n") + shown.message + "\n" + shown.explanation;
    return all;
  }
  static void CloseAll() {
    for (MainWindow* w : WindowsOf<MainWindow>()) CloseWindow(*w);
    UiEvents::Process();
  }
};

}  // namespace

// The user's case: a row committed in the window waits in the file's log; the file is renamed, and
// opened under its new name. No second window is made (the engine would answer it "disk I/O error"
// on every statement); the first comes to the front, and says why. As it closes, its row goes into
// the renamed file, and nothing of it stays beside the old name.
TEST_F(OneFileTwoNamesTest, ARenamedFileOpenedByItsNewNameBringsItsWindowForwardAndKeepsItsRows) {
  const std::string path = MakeFile("f.db", kShelf);
  const std::string renamed = mFolder / "g.db";
  const std::string asMade = TempFolder::Read(path);
  const std::string elsewhere = MakeFile("other.db", "CREATE TABLE t (x)");

  mApp.OpenDocument(FolderItem::Create(path));
  MainWindow* w = WindowTitled("f.db");
  ASSERT_TRUE(w);
  RunInSqlPage(*w, "INSERT INTO shelf VALUES (4, 'lid')");
  EXPECT_FALSE(w->SqliteDB()->Error()) << w->SqliteDB()->ErrorMessage();
  EXPECT_FALSE(w->SqliteDB()->InTransaction()) << "committed as it ran";
  EXPECT_EQ(OtherProgram::Once(path, kShelfRows), "1cup,2jar,3pan,4lid");
  EXPECT_GT(std::filesystem::file_size(path + "-wal"), 32u + 24u) << "the row is in the log";
  mApp.OpenDocument(FolderItem::Create(elsewhere));
  EXPECT_NE(Window::Front(), w);

  ASSERT_EQ(std::rename(path.c_str(), renamed.c_str()), 0);
  {
    DialogResponder responder;
    mApp.OpenDocument(FolderItem::Create(renamed));
    UiEvents::Process();
    EXPECT_EQ(Titles(WindowsOf<MainWindow>()), (std::vector<std::string>{"f.db", "other.db"}));
    EXPECT_EQ(Told(responder), Told("g.db", "f.db", path, renamed));
    EXPECT_TRUE(responder.Shown().size() == 1 && responder.Shown()[0].parent == w) << "over the window that has it";
    EXPECT_EQ(Window::Front(), w);
  }

  // The window that opened the file closes first, any other after it.
  {
    DialogResponder responder;
    CloseWindow(*w);
    CloseAll();
    EXPECT_EQ(Told(responder), "") << "nothing kept aside";
  }
  EXPECT_EQ(OtherProgram::Once(renamed, kShelfRows), "1cup,2jar,3pan,4lid");
  EXPECT_EQ(OtherProgram::Once(renamed, "PRAGMA integrity_check"), "ok");
  EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
  EXPECT_FALSE(std::filesystem::exists(path + "-shm"));
  // A file put at the old name later (the file as it was made, from a copy) reads as itself.
  TempFolder::Write(path, asMade);
  EXPECT_EQ(OtherProgram::Once(path, kShelfRows), "1cup,2jar,3pan");
  EXPECT_EQ(OtherProgram::Once(path, "PRAGMA integrity_check"), "ok");
}

// Each way a file open in a window gets another name, asked for through the application's opening
// (as a file given at launch) and through File > Open: no second window, the first to the front, told.
// The name the window opened it by opens a further window, as every opening does.
TEST_F(OneFileTwoNamesTest, AFileOpenUnderOneNameIsNotOpenedUnderAnother) {
  struct Case {
    const char* name;
    const char* opened;  // the name the window opens it by
    const char* asked;   // the other name it is asked for by
    std::function<void(const std::string& folder)> give;  // gives the file its other name, once open
  };
  const Case cases[] = {
      {"renamed since", "a1.db", "b1.db",
       [](const std::string& f) { std::filesystem::rename(f + "/a1.db", f + "/b1.db"); }},
      {"a hard link to it", "a2.db", "b2.db",
       [](const std::string& f) { std::filesystem::create_hard_link(f + "/a2.db", f + "/b2.db"); }},
      {"a symbolic link to it", "a3.db", "b3.db",
       [](const std::string& f) { std::filesystem::create_symlink(f + "/a3.db", f + "/b3.db"); }},
      {"the file that the link it was opened by points to", "b4.db", "a4.db", nullptr},
  };
  const std::string folder = mFolder.Path();
  const std::string elsewhere = MakeFile("other.db", "CREATE TABLE t (x)");
  int round = 0;
  for (const Case& c : cases) {
    for (const bool fileOpen : {false, true}) {
      const std::string name = std::string(c.name) + (fileOpen ? ", File > Open" : ", opened as at launch");
      const std::string n = std::to_string(++round);
      const std::string opened = folder + "/" + c.opened;
      const std::string asked = folder + "/" + c.asked;
      std::error_code gone;
      for (const std::string& path : {opened, asked, opened + "-wal", opened + "-shm", asked + "-wal", asked + "-shm"})
        std::filesystem::remove(path, gone);
      if (c.give) {
        MakeFile(c.opened, kShelf);
      } else {
        MakeFile(c.asked, kShelf);
        std::filesystem::create_symlink(asked, opened);
      }
      mApp.OpenDocument(FolderItem::Create(opened));
      MainWindow* w = WindowTitled(c.opened);
      if (!w) {
        ADD_FAILURE() << name << ": no window opened";
        CloseAll();
        continue;
      }
      if (c.give) c.give(folder);
      mApp.OpenDocument(FolderItem::Create(elsewhere));
      EXPECT_NE(Window::Front(), w) << name;

      {
        DialogResponder responder;
        if (fileOpen) {
          responder.ChooseFile(FolderItem::Create(asked));
          Command("FileOpen");
        } else {
          mApp.OpenDocument(FolderItem::Create(asked));
        }
        UiEvents::Process();
        EXPECT_EQ(Titles(WindowsOf<MainWindow>()), (std::vector<std::string>{c.opened, "other.db"})) << name;
        const std::vector<DialogRequest> shown(responder.Shown().begin() + (fileOpen ? 1 : 0), responder.Shown().end());
        EXPECT_EQ(shown.size(), 1u) << name;
        if (shown.size() == 1) {
          EXPECT_EQ(shown[0].message + "\n" + shown[0].explanation, Told(c.asked, c.opened, opened, asked)) << name;
          EXPECT_EQ(shown[0].parent, w) << name;
        }
        EXPECT_EQ(Window::Front(), w) << name;
      }

      // By the name the window opened it by (while that name is still the file's): a further window.
      if (std::string(c.name) != "renamed since") {
        DialogResponder responder;
        mApp.OpenDocument(FolderItem::Create(opened));
        EXPECT_EQ(Titles(WindowsOf<MainWindow>()), (std::vector<std::string>{c.opened, c.opened, "other.db"}))
            << name;
        EXPECT_EQ(Told(responder), "") << name;
      }
      CloseAll();
    }
  }
}

// The program's own settings database, asked for by a link to it: told, and no window opens on it.
// By its own name it opens as any file does.
TEST_F(OneFileTwoNamesTest, TheSettingsDatabaseIsNotOpenedUnderAnotherName) {
  const std::string link = mFolder / "settings-link.sqlite";
  std::filesystem::create_hard_link(SettingsPath(), link);
  {
    DialogResponder responder;
    mApp.OpenDocument(FolderItem::Create(link));
    UiEvents::Process();
    EXPECT_TRUE(WindowsOf<MainWindow>().empty());
    EXPECT_EQ(Told(responder), "\"settings-link.sqlite\" is Orvane's own settings database, open under another name.\n"
                               "Orvane holds it open as \"" + SettingsPath() + "\", and \"" + link +
                                   "\" is the same file by another name. It is not opened a second time under another "
                                   "name, where changes to it would be lost.");
    EXPECT_TRUE(responder.Shown().size() == 1 && responder.Shown()[0].parent == nullptr);
  }
  DialogResponder responder;
  mApp.OpenDocument(FolderItem::Create(SettingsPath()));
  EXPECT_EQ(Titles(WindowsOf<MainWindow>()), std::vector<std::string>{"Orvane Lite.sqlite"});
  EXPECT_EQ(Told(responder), "");
  CloseAll();
}

// The chooser does not make a new database over a file a window holds under the name it was renamed
// to: the window's file would be gone from under it.
TEST_F(OneFileTwoNamesTest, TheChooserDoesNotReplaceAFileOpenUnderTheNameItWasRenamedFrom) {
  const std::string path = MakeFile("f.db", kShelf);
  const std::string renamed = mFolder / "g.db";
  mApp.OpenDocument(FolderItem::Create(path));
  ASSERT_TRUE(WindowTitled("f.db"));
  ASSERT_EQ(std::rename(path.c_str(), renamed.c_str()), 0);
  mApp.NewDocument();
  auto choosers = WindowsOf<StartupWindow>();
  ASSERT_EQ(choosers.size(), 1u);
  Control* newButton = nullptr;
  for (int i = 0; i < choosers[0]->ControlCount(); ++i)
    if (choosers[0]->Control(i)->Name() == "NewDatabaseButton") newButton = choosers[0]->Control(i);
  ASSERT_TRUE(newButton);
  DialogResponder responder;
  responder.ChooseFile(FolderItem::Create(renamed));
  UiEvents::Click(*newButton, newButton->Width() / 2, newButton->Height() / 2);
  UiEvents::Process();
  std::vector<std::string> messages;
  for (const DialogRequest& shown : responder.Shown())
    if (shown.kind == DialogRequest::Kind::MessageBox) messages.push_back(shown.message);
  EXPECT_EQ(messages, std::vector<std::string>{"The file \"g.db\" is open in Orvane and cannot be replaced."});
  EXPECT_EQ(Titles(WindowsOf<MainWindow>()), std::vector<std::string>{"f.db"});
  EXPECT_EQ(OtherProgram::Once(renamed, kShelfRows), "1cup,2jar,3pan");
  CloseAll();
}
