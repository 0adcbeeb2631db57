// The menu bar's keys: in the front window one key fires one item, also where a button's pop-up
// menu holds a copy of an entry of the bar.
#include "framework/Application.h"
#include "framework/MenuBar.h"
#include "framework/PictureButton.h"
#include "framework/Window.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

TEST(MenuBar, AKeyThatAButtonsCopyOfAnEntrySharesFiresTheBarsEntryWhereTheBarIsShownAndTheCopyElsewhere) {
  Application app;
  auto bar = std::make_shared<MenuBar>();
  auto file = std::make_shared<MenuItem>("FileMenu", "&File");
  bar->Append(file);
  auto entry = std::make_shared<MenuItem>("", "t.db", "Cmd+1");
  file->Append(entry);
  app.MenuBar(bar);
  std::vector<std::string> ran;
  entry->Action = [&] { return ran.push_back("the bar's entry"), true; };

  struct Case {
    bool showsBar;
    const char* runs;
  } cases[] = {{true, "the bar's entry"}, {false, "the copy"}};
  for (const Case& c : cases) {
    Window w(300, 200);
    if (c.showsBar) w.MenuBar(bar);
    PictureButton button(w);
    button.SetBounds(10, 10, 128, 22);
    button.HasMenu(true);
    auto copy = file->Clone();
    copy->Item(0)->Action = [&] { return ran.push_back("the copy"), true; };
    button.Menu(copy);
    w.Show();
    if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == w.NativeWidget(); })) {
      ADD_FAILURE() << c.runs << ": the window never became active";
      continue;
    }
    ran.clear();
    QTest::keyClick(w.NativeWidget(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(ran, std::vector<std::string>{c.runs}) << (c.showsBar ? "with the bar" : "without the bar");
    // The copy shows the key either way.
    QAction* shown = copy->Item(0)->NativeAction();
    EXPECT_TRUE(shown->shortcut() == QKeySequence("Ctrl+1") || shown->text().endsWith("\tCtrl+1"));
    w.Close();
  }
}
