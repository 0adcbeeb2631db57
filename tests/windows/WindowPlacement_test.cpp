// Every window of the program opens wholly within the available area of the screen it is on, on a
// main screen of 800 x 600 with a second screen 1000 pixels high beside it: the database window,
// the chooser, the help window, the About window, the update window and a sheet, also where the
// place remembered from an earlier run is now partly or wholly off the screens.
#include "MainWindowFixture.h"

#include "app/AboutWindow.h"
#include "app/WebPages.h"
#include "framework/Picture.h"
#include "framework/WindowPlacement.h"
#include "prefs/Preferences.h"
#include "updater/UpdaterWindow.h"
#include "windows/SqliteHelpWindow.h"
#include "windows/ViewEditorWindow.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// The offscreen platform reads its screens from a file named when the application starts, so the
// file is written and named before main runs.
const std::string kScreensFile = [] {
  std::string path = "/tmp/orvane-screens-" + std::to_string(getpid()) + ".json";
  std::ofstream(path) << R"({"screens": [
      {"name": "main", "x": 0, "y": 0, "width": 800, "height": 600},
      {"name": "side", "x": 800, "y": 0, "width": 1280, "height": 1000}]})";
  setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).c_str(), 1);
  std::atexit([] { std::remove(("/tmp/orvane-screens-" + std::to_string(getpid()) + ".json").c_str()); });
  return path;
}();

std::string Describe(const QRect& r) {
  std::ostringstream out;
  out << r.width() << "x" << r.height() << " at " << r.x() << "," << r.y();
  return out.str();
}

// The window's frame lies wholly in the available area of the screen that holds its centre.
::testing::AssertionResult WhollyOnScreen(Window& w) {
  UiEvents::Process();
  const QRect frame = w.NativeWidget()->frameGeometry();
  QScreen* screen = QGuiApplication::screenAt(frame.center());
  if (!screen) return ::testing::AssertionFailure() << w.Title() << ": no screen holds " << Describe(frame);
  if (!screen->availableGeometry().contains(frame))
    return ::testing::AssertionFailure() << w.Title() << ": " << Describe(frame) << " is not inside "
                                         << Describe(screen->availableGeometry());
  return ::testing::AssertionSuccess();
}

QRect ScreenOf(Window& w) {
  QScreen* screen = QGuiApplication::screenAt(w.NativeWidget()->frameGeometry().center());
  return screen ? screen->geometry() : QRect();
}

const QRect kMain(0, 0, 800, 600);
const QRect kSide(800, 0, 1280, 1000);

class WindowPlacementTest : public MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    if (!PreferencesModule::Preferences) PreferencesModule::Initialize();
    // The help window's first page fails at once instead of going out to the internet.
    PreferencesModule::Preferences->Set(WebPages::SQLiteSiteKey, "https://127.0.0.1:9");
  }
  static void Remember(const std::string& title, int left, int top, int width, int height) {
    PreferencesModule::Preferences->Set(title + "Left", left);
    PreferencesModule::Preferences->Set(title + "Top", top);
    PreferencesModule::Preferences->Set(title + "Width", width);
    PreferencesModule::Preferences->Set(title + "Height", height);
  }
};

}  // namespace

TEST(WindowPlacementFit, AWindowIsMovedOnAndShrunkOnlyAsFarAsItMust) {
  using R = WindowPlacement::Rect;
  const R area{0, 27, 800, 573};  // a panel along the top
  struct Case {
    const char* what;
    R frame;
    int minimumWidth, minimumHeight;
    R fitted;
  } cases[] = {
      {"inside: kept", {100, 100, 400, 300}, 0, 0, {100, 100, 400, 300}},
      {"past the bottom right: moved up and left", {800, 451, 600, 564}, 0, 0, {200, 36, 600, 564}},
      {"under the panel: moved down", {10, 0, 400, 300}, 0, 0, {10, 27, 400, 300}},
      {"left of the area: moved right", {-50, 100, 400, 300}, 0, 0, {0, 100, 400, 300}},
      {"taller than the area: shrunk", {100, 50, 400, 900}, 0, 0, {100, 27, 400, 573}},
      {"wider than the area: shrunk", {-300, 100, 1200, 300}, 0, 0, {0, 100, 800, 300}},
      {"not below its minimum; its corner stays on", {300, 300, 900, 700}, 850, 650, {0, 27, 850, 650}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WindowPlacement::Fit(c.frame, area, c.minimumWidth, c.minimumHeight), c.fitted) << c.what;
}

TEST_F(WindowPlacementTest, TheScreensAreTheOnesTheTestAskedFor) {
  ASSERT_EQ(QGuiApplication::screens().size(), 2);
  EXPECT_EQ(QGuiApplication::primaryScreen()->geometry(), kMain);
}

TEST_F(WindowPlacementTest, DatabaseWindowsComeWhollyOntoTheScreenTheyWereRememberedOn) {
  const std::string file = MakeFile("placed.db", "CREATE TABLE t (x);");
  struct Case {
    const char* what;
    int left, top, width, height;
    QRect screen;
  } cases[] = {
      {"never placed", 0, 0, 0, 0, kMain},
      {"hanging over the main screen's bottom right", 200, 300, 773, 500, kMain},
      {"taller than the main screen", 10, 10, 773, 900, kMain},
      {"over the side screen's bottom", 1500, 700, 773, 500, kSide},
      {"across both screens, mostly on the side one", 700, 100, 773, 500, kSide},
      {"on a screen that is gone", 5000, 3000, 773, 500, kMain},
  };
  for (const Case& c : cases) {
    if (c.width > 0)
      Remember("placed.db", c.left, c.top, c.width, c.height);
    MainWindow& w = Open(file);
    EXPECT_TRUE(WhollyOnScreen(w)) << c.what;
    EXPECT_EQ(ScreenOf(w), c.screen) << c.what;
    EXPECT_GE(w.Height(), w.MinimumHeight()) << c.what;
    w.Close();
    UiEvents::Process();
  }
}

TEST_F(WindowPlacementTest, TheHelpWindowRememberedBelowTheScreenIsMovedUp) {
  // The place the help window once came up in: its top at 451 on a screen 1000 pixels high.
  Remember("SQLite Help", 1000, 451, 600, 564);
  SqliteHelpWindow help;
  help.Show();
  EXPECT_TRUE(WhollyOnScreen(help));
  EXPECT_EQ(ScreenOf(help), kSide);
  EXPECT_EQ(help.Height(), 564) << "it fits once moved: its size stays";
}

TEST_F(WindowPlacementTest, TheChooserTheAboutAndTheUpdateWindowOpenOnTheMainScreen) {
  mApp.ShowStartupWindow();
  auto choosers = WindowsOf<StartupWindow>();
  ASSERT_EQ(choosers.size(), 1u);
  EXPECT_TRUE(WhollyOnScreen(*choosers[0]));
  EXPECT_EQ(ScreenOf(*choosers[0]), kMain);

  MainMenu::Shared()->Child("HelpAboutVaultry")->Choose();
  auto abouts = WindowsOf<AboutWindow>();
  ASSERT_EQ(abouts.size(), 1u);
  EXPECT_TRUE(WhollyOnScreen(*abouts[0]));
  abouts[0]->Close();

  UpdaterWindow update("2.1.0.58", std::string(4000, 'x'), "https://127.0.0.1:9/orvane.deb", "Orvane",
                       std::make_shared<Picture>(32, 32), nullptr, false, std::string(64, '0'));
  bool checked = false;
  QTimer::singleShot(0, qApp, [&] {
    checked = true;
    EXPECT_TRUE(WhollyOnScreen(update));
    update.Close();
  });
  update.ShowModal();
  EXPECT_TRUE(checked);
}

TEST_F(WindowPlacementTest, ASheetOverAWindowAtTheScreensEdgeStaysOnTheScreen) {
  const std::string file = MakeFile("edge.db", "CREATE TABLE t (x);");
  Remember("edge.db", 800 - 710, 600 - 420, 700, 400);  // the smallest window, in the bottom right corner
  MainWindow& w = Open(file);
  ASSERT_TRUE(WhollyOnScreen(w));
  bool checked = false;
  QTimer::singleShot(0, qApp, [&] {
    auto* sheet = dynamic_cast<ViewEditorWindow*>(Window::Front());
    ASSERT_TRUE(sheet) << "the view editor is not in front";
    checked = true;
    EXPECT_TRUE(WhollyOnScreen(*sheet));
    EXPECT_EQ(ScreenOf(*sheet), kMain);
    sheet->Close();
  });
  EXPECT_TRUE(MainMenu::Shared()->HandleMenuCommand("DatabaseAddView"));
  EXPECT_TRUE(checked);
}

TEST_F(WindowPlacementTest, ADialogOfTheDialogServiceIsKeptOnTheScreenToo) {
  // As the dialog service sets up its message boxes and file choosers: a parent near the corner
  // and more text than the screen is high.
  MainWindow& w = Open(MakeFile("dialog.db", "CREATE TABLE t (x);"));
  QDialog dialog(w.NativeWidget());
  dialog.resize(500, 900);
  WindowPlacement::KeepDialogOnScreen(&dialog);
  dialog.show();
  UiEvents::Process();
  const QRect frame = dialog.frameGeometry();
  EXPECT_TRUE(kMain.contains(frame)) << Describe(frame);
  dialog.hide();
}

TEST_F(WindowPlacementTest, ADialogOfTheDialogServiceIsCentredOverItsWindow) {
  // A window away from the screen's centre, on the side screen; a sheet of it, and a message box
  // of the whole program while the window is the active one.
  Remember("centred.db", 1000, 500, 773, 400);
  MainWindow& w = Open(MakeFile("centred.db", "CREATE TABLE t (x);"));
  const QPoint centre = w.NativeWidget()->frameGeometry().center();
  for (QWidget* parent : std::initializer_list<QWidget*>{w.NativeWidget(), nullptr}) {
    w.NativeWidget()->activateWindow();
    UiEvents::Process();
    EXPECT_EQ(QApplication::activeWindow(), w.NativeWidget());
    if (QApplication::activeWindow() != w.NativeWidget()) continue;
    QDialog dialog(parent);
    dialog.resize(300, 120);
    WindowPlacement::KeepDialogOnScreen(&dialog);
    dialog.show();
    UiEvents::Process();
    const QPoint offset = dialog.frameGeometry().center() - centre;
    EXPECT_LE(offset.manhattanLength(), 2) << (parent ? "sheet" : "message box") << " at "
                                           << Describe(dialog.frameGeometry());
    dialog.hide();
  }
}
