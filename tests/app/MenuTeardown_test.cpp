// The shared menu bar is freed, with every action and menu under it, while the Qt application ends,
// as the program's own exit does it. The test makes and ends Qt applications itself, so it has its
// own entry point instead of the one that holds a Qt application for the whole run.
#include "app/MainMenu.h"
#include "app/OrvaneApp.h"
#include "framework/Invariants.h"
#include "framework/Window.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The native objects under the item: its action and, for a menu, the menu and everything in it.
void CollectNatives(const MenuItem& item, std::vector<QPointer<QObject>>& natives) {
  natives.emplace_back(item.NativeAction());
  if (QMenu* menu = item.NativeAction()->menu()) natives.emplace_back(menu);
  for (int i = 0; i < item.Count(); ++i) CollectNatives(*item.Item(i), natives);
}

}  // namespace

TEST(MenuTeardown, TheSharedMenusAreFreedAsTheApplicationEndsAndTheNextOneGetsItsOwn) {
  std::vector<QPointer<QObject>> natives;
  for (int run = 0; run < 2; ++run) {
    auto app = std::make_unique<OrvaneApp>();  // makes its own Qt application, as the program does
    {
      Window window(400, 300, "Menus");
      window.MenuBar(MainMenu::Shared());
      window.Show();
      if (run == 1) {
        auto quit = MainMenu::Shared()->Child("FileQuit");
        ASSERT_TRUE(quit);
        EXPECT_EQ(quit->NativeAction()->text(), "&Quit");
        break;
      }
      CollectNatives(*MainMenu::Shared(), natives);
      ASSERT_GT(natives.size(), 50u);
    }
    app.reset();
    int alive = 0;
    for (const auto& native : natives) alive += !native.isNull();
    EXPECT_EQ(alive, 0) << "of " << natives.size() << " actions and menus";
  }
}

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const char* checks = std::getenv("ORVANE_RUN_INVARIANTS");
  Invariants::SetActive(!(checks && std::strcmp(checks, "0") == 0));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
