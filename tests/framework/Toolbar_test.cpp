// A window's toolbar: the window grows by it and its content keeps its size, clicks reach the
// owner by item only from enabled push buttons, and items are found by name.
#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QToolBar>
#include <QToolButton>

#include "framework/Toolbar.h"
#include "framework/Window.h"
#include "support/UiEvents.h"

namespace {

std::shared_ptr<ToolButton> Item(const std::string& name, ToolButton::Kind kind, bool enabled) {
  auto item = std::make_shared<ToolButton>();
  item->Name(name);
  item->Style(kind);
  item->Enabled(enabled);
  item->Caption(name);
  return item;
}

}  // namespace

TEST(Toolbar, TheContentKeepsItsSizeAndOnlyEnabledButtonsReachTheOwner) {
  Window window(400, 300);
  Toolbar bar(window);
  std::vector<std::string> clicked;
  bar.Action = [&](ToolButton& item) { clicked.push_back(item.Name()); };
  auto on = Item("On", ToolButton::Kind::PushButton, true);
  auto off = Item("Off", ToolButton::Kind::PushButton, false);
  auto space = Item("Space", ToolButton::Kind::FlexibleSpace, true);
  for (const auto& item : {on, space, off}) bar.Append(item);
  bar.Append(on);  // an item belongs to one place
  EXPECT_EQ(bar.Count(), 3);
  EXPECT_EQ(bar.Item("off"), off);
  EXPECT_EQ(bar.Item(3), nullptr);
  EXPECT_EQ(space->NativeAction(), nullptr);

  window.Show();
  UiEvents::Process();
  EXPECT_EQ(window.ContentWidget()->size(), QSize(400, 300));
  EXPECT_EQ(window.Width(), 400);
  EXPECT_EQ(window.Height(), 300);
  EXPECT_GE(window.NativeWidget()->height(), 300 + bar.NativeWidget()->height());

  // A real click on the button, then the same through Push.
  auto* button = qobject_cast<QToolButton*>(bar.NativeWidget()->widgetForAction(on->NativeAction()));
  ASSERT_NE(button, nullptr);
  button->click();
  off->Push();
  space->Push();
  on->Push();
  EXPECT_EQ(clicked, (std::vector<std::string>{"On", "On"}));
  off->Enabled(true);
  off->Push();
  EXPECT_EQ(clicked.back(), "Off");
}
