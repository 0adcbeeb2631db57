// A window's toolbar: the window grows by it once and its content keeps its size, clicks reach the
// owner by item only from enabled buttons (toggle buttons change state first), items are found by
// index and by name, and a handler may let the toolbar go.
#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QToolBar>
#include <QToolButton>

#include "framework/Exceptions.h"
#include "framework/Toolbar.h"
#include "framework/Window.h"
#include "support/UiEvents.h"

namespace {

std::shared_ptr<ToolButton> Item(const std::string& name, int style, bool enabled) {
  auto item = std::make_shared<ToolButton>();
  item->Name(name);
  item->Style(style);
  item->Enabled(enabled);
  item->Caption(name);
  return item;
}

}  // namespace

TEST(Toolbar, TheContentKeepsItsSizeAndOnlyEnabledButtonsReachTheOwner) {
  Window window(400, 300);
  Toolbar bar(window);
  std::vector<std::string> clicked;
  bar.Action = [&](ToolButton& item) { clicked.push_back(item.Name() + (item.Pushed() ? " down" : "")); };
  auto on = Item("On", ToolButton::PushButton, true);
  auto off = Item("Off", ToolButton::PushButton, false);
  auto toggle = Item("Toggle", ToolButton::ToggleButton, true);
  auto space = Item("Space", ToolButton::FlexibleSpace, true);
  auto fixed = Item("Fixed", ToolButton::FixedSpace, true);
  for (const auto& item : {on, space, off, fixed, toggle}) bar.Append(item);
  bar.Append(on);  // an item belongs to one place
  EXPECT_EQ(bar.Count(), 5);
  EXPECT_EQ(bar.Item("off"), off);
  EXPECT_EQ(bar.Item("nothing"), nullptr);
  EXPECT_EQ(bar.Item(4), toggle);
  EXPECT_THROW(bar.Item(5), OutOfBoundsException);
  EXPECT_THROW(bar.Item(-1), OutOfBoundsException);
  EXPECT_EQ(bar.NativeWidget()->widgetForAction(space->NativeAction()), nullptr);

  // Hidden, the window already counts the bar above the content, once.
  const int barHeight = bar.NativeWidget()->sizeHint().height();
  EXPECT_GT(barHeight, 0);
  EXPECT_EQ(window.NativeWidget()->height(), 300 + barHeight);
  window.Show();
  UiEvents::Process();
  EXPECT_EQ(window.ContentWidget()->size(), QSize(400, 300));
  EXPECT_EQ(window.Width(), 400);
  EXPECT_EQ(window.Height(), 300);
  EXPECT_GE(window.NativeWidget()->height(), 300 + bar.NativeWidget()->height());

  // Real clicks on the buttons, then the same through Push.
  auto* button = qobject_cast<QToolButton*>(bar.NativeWidget()->widgetForAction(on->NativeAction()));
  ASSERT_NE(button, nullptr);
  button->click();
  QWidget* toggleButton = bar.NativeWidget()->widgetForAction(toggle->NativeAction());
  UiEvents::Click(toggleButton, toggleButton->width() / 2, toggleButton->height() / 2);
  off->Push();
  space->Push();
  on->Push();
  toggle->Push();
  EXPECT_EQ(clicked, (std::vector<std::string>{"On", "Toggle down", "On", "Toggle"}));
  EXPECT_FALSE(toggle->Pushed());
  off->Enabled(true);
  off->Push();
  EXPECT_EQ(clicked.back(), "Off");

  // An item on no toolbar is no button to click.
  auto loose = Item("Loose", ToolButton::PushButton, true);
  loose->Push();
  EXPECT_EQ(clicked.size(), 5u);
}

TEST(Toolbar, AHiddenBarGivesBackItsRoomAndAHandlerMayEndTheToolbar) {
  Window window(300, 200);
  auto bar = std::make_unique<Toolbar>(window);
  auto close = Item("Close", ToolButton::PushButton, true);
  bar->Append(close);
  EXPECT_GT(window.NativeWidget()->height(), 200);
  bar->Visible(false);
  EXPECT_FALSE(bar->Visible());
  EXPECT_EQ(window.NativeWidget()->height(), 200);
  bar->Visible(true);
  EXPECT_TRUE(bar->Visible());
  EXPECT_GT(window.NativeWidget()->height(), 200);

  window.Show();
  int raised = 0;
  bar->Action = [&](ToolButton&) {
    ++raised;
    bar.reset();
  };
  close->Push();
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(bar, nullptr);
  UiEvents::Process();
  close->Push();  // its toolbar is gone: nothing
  EXPECT_EQ(raised, 1);
}
