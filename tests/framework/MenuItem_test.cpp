// Menu items: the framework's shortcut texts as the platform reads them, the tree of entries, and
// deep copies that keep each entry's own class.
#include "framework/MenuItem.h"

#include <QAction>
#include <gtest/gtest.h>

// Each case is checked twice: as the text PortableShortcutText returns, and as the shortcut the
// constructor sets on the native action. "Cmd" becomes Ctrl, "Option" becomes Alt and "Control"
// becomes Meta. A repeated modifier counts once ("Cmd+Cmd+M" gives "Ctrl+M"). A "+" after the
// separator is the key itself ("Cmd++"). Lowercase names are accepted, and "" stays "".
TEST(MenuItem, ShortcutTextsBecomeThePlatformsKeys) {
  struct Case {
    const char* framework;
    const char* portable;
  } cases[] = {
      {"Cmd+N", "Ctrl+N"},          {"Cmd+Shift+O", "Ctrl+Shift+O"}, {"Cmd+Cmd+M", "Ctrl+M"},
      {"Cmd++", "Ctrl++"},          {"Cmd+-", "Ctrl+-"},             {"Cmd+?", "Ctrl+?"},
      {"Cmd+Option+R", "Ctrl+Alt+R"}, {"Control+K", "Meta+K"},       {"Cmd+1", "Ctrl+1"},
      {"cmd+shift+e", "Ctrl+Shift+E"}, {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MenuItem::PortableShortcutText(c.framework), c.portable) << c.framework;
    MenuItem item("Item", "Caption", c.framework);
    EXPECT_EQ(item.NativeAction()->shortcut(), QKeySequence(QString(c.portable))) << c.framework;
  }
}

TEST(MenuItem, EntriesAreFoundByNameAndCopiedWhole) {
  // Tagged overrides CloneItem, so a clone of the tree keeps it as a Tagged object and copies its
  // tag.
  struct Tagged : MenuItem {
    using MenuItem::MenuItem;
    Tagged(const Tagged&) = default;
    int tag = 0;

  protected:
    std::shared_ptr<MenuItem> CloneItem() const override { return std::make_shared<Tagged>(*this); }
  };
  auto root = std::make_shared<MenuItem>("Root", "Root");
  auto menu = std::make_shared<MenuItem>("Menu", "&Menu");
  root->Append(menu);
  auto tagged = std::make_shared<Tagged>("Deep", "Deep", "Cmd+D");
  tagged->tag = 7;
  menu->Append(std::make_shared<MenuItem>("Sep", "-"));
  menu->Append(tagged);
  // Insert(0) puts First ahead of the appended items, giving the order First, Sep, Deep at indexes
  // 0, 1, 2.
  menu->Insert(0, std::make_shared<MenuItem>("First", "First"));
  // Child searches the whole tree, not only direct children: Deep sits under Menu.
  EXPECT_EQ(root->Child("Deep"), tagged);
  EXPECT_EQ(root->Child("Nothing"), nullptr);
  EXPECT_TRUE(menu->Item(1)->IsSeparator());
  EXPECT_EQ(menu->Item(1)->NativeAction()->text(), "");  // a separator shows no heading
  EXPECT_EQ(menu->Item(0)->Name(), "First");

  // Clone copies the whole tree. Its Deep is a new Tagged object, with tag 7, the same shortcut,
  // and the copy's Menu as its parent.
  auto copy = root->Clone();
  auto deep = std::dynamic_pointer_cast<Tagged>(copy->Child("Deep"));
  ASSERT_TRUE(deep);
  EXPECT_NE(deep, tagged);
  EXPECT_EQ(deep->tag, 7);
  EXPECT_EQ(deep->PortableShortcut(), "Ctrl+D");
  EXPECT_EQ(deep->Parent(), copy->Child("Menu").get());

  // Index 2 is Deep. Removing it detaches it from the tree and clears its parent, while an index
  // past the end throws.
  menu->Remove(2);
  EXPECT_EQ(root->Child("Deep"), nullptr);
  EXPECT_EQ(tagged->Parent(), nullptr);
  EXPECT_THROW(menu->Remove(5), std::exception);
}
