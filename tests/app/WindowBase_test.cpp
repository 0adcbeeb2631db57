// The document-window base: numbered titles, Window-menu entries that follow the windows, the
// geometry kept in the preferences (and moved wholly onto the screen), Minimize and Zoom.
#include "ShellTesting.h"

#include "app/WindowBase.h"
#include "app/WindowMenuItem.h"
#include "framework/Screen.h"
#include "prefs/Preferences.h"
#include "support/UiEvents.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QRect>
#include <QTest>

namespace {

struct Doc : WindowBase {
  explicit Doc(const std::string& title = "Doc") : WindowBase(400, 300, title) {
    AddMenuHandler("WindowMinimize", [this] { return WindowMinimize_Action(); });
    AddMenuHandler("WindowZoom", [this] { return WindowZoom_Action(); });
  }
  std::vector<std::string> events;

protected:
  void Event_Open() override { events.push_back("Open " + Title()); }
  void Event_Close() override { events.push_back("Close"); }
};

int NumberIn(const std::string& title) { return std::stoi(title.substr(title.rfind(' ') + 1)); }

class WindowBaseTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    PreferencesModule::Initialize();
  }
  void TearDown() override {
    PreferencesModule::Preferences.reset();
    ShellTest::TearDown();
  }
  static void Store(const std::string& key, const Variant& value) { PreferencesModule::Preferences->Set(key, value); }
  static bool Stored(const std::string& key) {
    try {
      PreferencesModule::Preferences->Get(key);
      return true;
    } catch (const PreferencesModule::PreferenceNotFoundException&) {
      return false;
    }
  }
  static int32_t StoredInt(const std::string& key) { return PreferencesModule::Preferences->Get(key).IntegerValue(); }

  // The Window menu's document entries.
  static std::vector<WindowMenuItem*> Entries() {
    std::vector<WindowMenuItem*> entries;
    for (int i = 0; i < WindowMenu()->Count(); ++i)
      if (auto* e = dynamic_cast<WindowMenuItem*>(WindowMenu()->Item(i).get())) entries.push_back(e);
    return entries;
  }

  OrvaneApp mApp;
};

}  // namespace

TEST_F(WindowBaseTest, TitlesAreNumberedByOneCounterThatNeverGoesDown) {
  Doc first, second, third;
  first.Show();
  int n = NumberIn(first.Title());
  EXPECT_EQ(first.Title(), "Doc " + std::to_string(n));
  EXPECT_EQ(first.events, std::vector<std::string>{"Open Doc " + std::to_string(n)});  // after numbering
  second.Show();
  EXPECT_EQ(second.Title(), "Doc " + std::to_string(n + 1));
  first.Close();
  second.Close();
  third.Show();
  EXPECT_EQ(third.Title(), "Doc " + std::to_string(n + 2));
  third.Close();
}

TEST_F(WindowBaseTest, WindowMenuEntriesFollowWindowsOpeningClosingAndActivating) {
  Doc a("Same"), b("Same"), c("Same");
  for (Doc* d : {&a, &b, &c}) {
    d->Show();
    d->Title("Same");  // as a database window takes its file's name
  }
  auto entries = Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_TRUE(entries[0]->IsWindow(&a) && entries[1]->IsWindow(&b) && entries[2]->IsWindow(&c));
  EXPECT_EQ(entries[0]->Text(), "Same " + std::to_string(NumberIn(entries[0]->Text())));  // the numbered title...
  MainMenu::Shared()->EnableMenuItems();
  EXPECT_EQ(entries[0]->Text(), "Same");  // ...until the menus are next enabled

  b.Show();  // b comes to the front: only its entry is checked
  MainMenu::Shared()->EnableMenuItems();
  EXPECT_EQ((std::vector<bool>{entries[0]->Checked(), entries[1]->Checked(), entries[2]->Checked()}),
            (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(entries[1]->Enabled());

  // Closing removes that window's own entry, though all three show the same title.
  b.Close();
  EXPECT_EQ(b.events.back(), "Close");
  entries = Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_TRUE(entries[0]->IsWindow(&a) && entries[1]->IsWindow(&c));

  // Choosing an entry brings its window to the front, showing it again when it was hidden.
  c.Hide();
  MainMenu::Shared()->EnableMenuItems();
  entries[1]->NativeAction()->trigger();
  EXPECT_TRUE(c.Visible());
  EXPECT_EQ(Window::Front(), &c);
  entries[0]->NativeAction()->trigger();
  EXPECT_EQ(Window::Front(), &a);
  a.Close();
  c.Close();
  EXPECT_TRUE(Entries().empty());
}

TEST_F(WindowBaseTest, ChoosingAMinimisedWindowFromTheMenuBringsItBackAndTheCheckFollowsTheFrontWindow) {
  Doc a("A"), b("B");
  b.Show();
  a.Show();
  auto entries = Entries();
  ASSERT_EQ(entries.size(), 2u);
  WindowMenuItem* entryB = entries[0];
  WindowMenuItem* entryA = entries[1];
  auto checks = [&] { return std::vector<bool>{entryA->Checked(), entryB->Checked()}; };
  // What the Window menu shows when the user opens it in the front window.
  QMenu* menu = WindowMenu()->NativeMenu();
  auto openMenu = [&](Window& in) {
    menu->popup(in.NativeWidget()->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  };

  ASSERT_TRUE(QTest::qWaitForWindowActive(a.NativeWidget()));
  QTest::keyClick(a.NativeWidget(), Qt::Key_M, Qt::ControlModifier);
  ASSERT_TRUE(a.Minimized());
  // Whether or not the desktop has activated B yet, it is the window in front.
  openMenu(b);
  EXPECT_EQ(checks(), (std::vector<bool>{false, true})) << "the minimised window is not the front one";

  // Choosing A with the mouse restores it, raises it and makes it the active window.
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entryA->NativeAction()).center());
  EXPECT_FALSE(menu->isVisible());
  EXPECT_FALSE(a.Minimized());
  EXPECT_TRUE(QTest::qWaitForWindowActive(a.NativeWidget()));
  EXPECT_EQ(Window::Front(), &a);
  openMenu(a);
  EXPECT_EQ(checks(), (std::vector<bool>{true, false}));
  menu->hide();

  // A window minimised from a maximised size comes back maximised.
  a.Maximize();
  a.Minimize();
  entryA->NativeAction()->trigger();
  EXPECT_FALSE(a.Minimized());
  EXPECT_TRUE(a.Maximized());
  a.Close();
  b.Close();
}

TEST_F(WindowBaseTest, GeometryIsSavedUnderTheTitleAndAppliedToTheNextWindowOfThatTitle) {
  {
    Doc first("Geo");
    first.Show();
    first.Title("Geo");
    first.Left(50);
    first.Top(60);
    first.Resize(320, 240);
    EXPECT_EQ((std::vector<int>{StoredInt("GeoLeft"), StoredInt("GeoTop"), StoredInt("GeoWidth"), StoredInt("GeoHeight")}),
              (std::vector<int>{50, 60, 320, 240}));
    first.Close();
  }
  Doc next("Geo");
  EXPECT_EQ((std::vector<int>{next.Left(), next.Top(), next.Width(), next.Height()}),
            (std::vector<int>{50, 60, 320, 240}));
}

TEST_F(WindowBaseTest, TheRestoreStopsAtTheFirstMissingOrUnusableValue) {
  Doc plain("Plain");
  int left = plain.Left(), top = plain.Top();
  Store("PartLeft", 70);  // no Top: only the left edge moves
  Doc part("Part");
  EXPECT_EQ((std::vector<int>{part.Left(), part.Top(), part.Width(), part.Height()}),
            (std::vector<int>{70, top, 400, 300}));
  Store("BadLeft", 80);
  Store("BadTop", "high");
  Store("BadWidth", 500);
  Doc bad("Bad");
  EXPECT_EQ((std::vector<int>{bad.Left(), bad.Top(), bad.Width()}), (std::vector<int>{80, top, 400}));
  EXPECT_EQ(plain.Left(), left);
}

TEST_F(WindowBaseTest, ARestoreOfAShownWindowAppliesEveryStoredValue) {
  Doc live("Live");
  live.Show();
  live.Title("Live");
  Store("LiveLeft", 100);
  Store("LiveTop", 110);
  Store("LiveWidth", 300);
  Store("LiveHeight", 200);
  live.Restore();  // its own moves must not overwrite what it is still to read
  EXPECT_EQ((std::vector<int>{live.Left(), live.Top(), live.Width(), live.Height()}),
            (std::vector<int>{100, 110, 300, 200}));
  EXPECT_EQ((std::vector<int>{StoredInt("LiveLeft"), StoredInt("LiveTop"), StoredInt("LiveWidth"), StoredInt("LiveHeight")}),
            (std::vector<int>{100, 110, 300, 200}));
  live.Close();
}

TEST_F(WindowBaseTest, AWindowSavedWhereTheScreenDoesNotShowItWholeComesWhollyOntoIt) {
  ScreenInfo main = Screen(0);
  ASSERT_GT(main.AvailableWidth, 0);
  const QRect area(main.AvailableLeft, main.AvailableTop, main.AvailableWidth, main.AvailableHeight);
  struct Case {
    const char* title;
    int left, top, width, height;
  } cases[] = {
      {"Far", 5000, 4000, 400, 300},                                        // no screen shows it: centred
      {"Huge", -9000, -9000, main.AvailableWidth + 500, 300},               // larger than the screen
      {"Edge", area.right() - 100, area.top() + 10, 400, 300},              // partly off the right edge
      {"Low", area.left() + 20, area.bottom() - 50, 400, 300},              // partly below the bottom
  };
  for (const Case& c : cases) {
    std::string t = c.title;
    Store(t + "Left", c.left);
    Store(t + "Top", c.top);
    Store(t + "Width", c.width);
    Store(t + "Height", c.height);
    Doc d(t);
    const QRect outer(d.Left(), d.Top(), d.NativeWidget()->width(), d.NativeWidget()->height());
    EXPECT_TRUE(area.contains(outer)) << c.title;
    EXPECT_EQ(d.Width(), std::min(c.width, main.AvailableWidth)) << c.title;
    EXPECT_EQ(d.Height(), 300) << c.title;
  }
  // Each is moved only as far as it must: along the edge it crossed.
  Doc edge("Edge");
  EXPECT_EQ(edge.Left() + edge.NativeWidget()->width() - 1, area.right());
  EXPECT_EQ(edge.Top(), area.top() + 10);
  Doc low("Low");
  EXPECT_EQ(low.Left(), area.left() + 20);
  EXPECT_EQ(low.Top() + low.NativeWidget()->height() - 1, area.bottom());
  Doc far("Far");
  EXPECT_NEAR(far.Left() + far.NativeWidget()->width() / 2, area.center().x(), 1) << "centred";
}

TEST_F(WindowBaseTest, MinimizeAndZoomActOnTheFrontWindowAndAnswerHandled) {
  Doc d("Zoomable");
  d.Show();
  EXPECT_TRUE(MainMenu::Shared()->HandleMenuCommand("WindowZoom"));
  EXPECT_TRUE(d.Maximized());
  EXPECT_TRUE(MainMenu::Shared()->HandleMenuCommand("WindowZoom"));  // zoom again: back to its own size
  EXPECT_FALSE(d.Maximized());
  EXPECT_TRUE(MainMenu::Shared()->HandleMenuCommand("WindowMinimize"));
  EXPECT_TRUE(d.Minimized());
  d.Close();
}
