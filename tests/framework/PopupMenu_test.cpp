// The pop-up menu: a real menu opened at a control's point, chosen with the keyboard, and the
// tests' responder.
#include <QAction>
#include <QKeyEvent>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

#include "framework/Canvas.h"
#include "framework/PopupMenu.h"
#include "framework/Window.h"
#include "support/UiEvents.h"

// Show blocks while the menu is open, so the timer fires inside the menu's loop. There it reads
// the item texts and the check mark, makes the second item active and presses Return. Show then
// returns that item's tag, 9, and the third Append argument checks the item.
TEST(PopupMenu, ARealMenuAnswersTheChosenItemsTagOrNothing) {
  Window window(300, 200);
  Canvas canvas(window);
  canvas.SetBounds(20, 30, 100, 40);
  window.Show();
  PopupMenu menu;
  menu.Append("Tom & Jerry", 7);
  menu.Append("Orders", 9, true);
  QStringList texts;
  bool checked = false;
  QTimer::singleShot(50, [&] {
    auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(open, nullptr);
    for (QAction* a : open->actions()) texts << a->text();
    checked = open->actions().at(1)->isChecked();
    open->setActiveAction(open->actions().at(1));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(open, &enter);
  });
  EXPECT_EQ(menu.Show(canvas, 100, 5), 9);
  EXPECT_EQ(texts, (QStringList{"Tom && Jerry", "Orders"})) << "an ampersand is shown, not a mnemonic";
  EXPECT_TRUE(checked);
  // The menu closes without a choice, so Show returns nullopt.
  QTimer::singleShot(50, [] {
    if (QWidget* open = QApplication::activePopupWidget()) open->close();
  });
  EXPECT_EQ(menu.Show(canvas, 0, 0), std::nullopt);
  EXPECT_EQ(PopupMenu().Show(canvas, 0, 0), std::nullopt) << "an empty menu is not shown";
}

TEST(PopupMenu, TheTestResponderAnswersInsteadOfAMenu) {
  Window window(300, 200);
  Canvas canvas(window);
  PopupMenu menu;
  menu.Append("a", 4);
  menu.Append("b", 5);
  // The responder receives the menu and the point, and returns an index into Items: 1 gives the
  // second item's tag, 5, and -1 gives nullopt. Resetting it to nullptr lets later tests open real
  // menus.
  PopupMenu::SetResponderForTests(
      [](const PopupMenu& m, int x, int y) { return m.Items().size() == 2 && x == 3 && y == 4 ? 1 : -1; });
  EXPECT_EQ(menu.Show(canvas, 3, 4), 5);
  EXPECT_EQ(menu.Show(canvas, 0, 0), std::nullopt);
  PopupMenu::SetResponderForTests(nullptr);
}
