// The schema tree's row classes on their own: titles, folders and items, their nesting levels,
// visibility, expansion, texts, children and icons, and what happens without a list.
#include <gtest/gtest.h>

#include "controls/SourceList.h"
#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "framework/Picture.h"
#include "framework/Window.h"

namespace {

// Each test gets one list in a 300 by 300 window. Folder builds a folder in that list with no icon
// and an empty Variant tag.
class SourceListRowsTest : public ::testing::Test {
protected:
  std::shared_ptr<SourceListFolder> Folder(const std::string& text) {
    return std::make_shared<SourceListFolder>(&list, text, nullptr, Variant());
  }
  Window window{300, 300};
  SourceList list{window};
};

// A title that cannot collapse reports expanded whatever it is told, and its items stay visible. A
// collapsible title starts collapsed, with its items hidden.
TEST_F(SourceListRowsTest, TitleExpansionDependsOnWhetherItCanCollapse) {
  auto fixed = std::make_shared<SourceListTitle>(&list, "Fixed", false);
  auto item = fixed->AddItem("a", nullptr, 1);
  EXPECT_TRUE(fixed->expanded());
  fixed->expanded(false);
  EXPECT_TRUE(fixed->expanded());
  EXPECT_TRUE(item->visible());

  auto group = std::make_shared<SourceListTitle>(&list, "Group", true);
  auto inside = group->AddItem("b", nullptr, 2);
  EXPECT_FALSE(group->expanded());
  EXPECT_FALSE(inside->visible());
  group->expanded(true);
  EXPECT_TRUE(inside->visible());

  // Made expandable later, a title shows the expansion it had.
  fixed->expandable(true);
  // The collapse asked for while fixed was not expandable was kept, and it shows once fixed
  // becomes expandable. Likewise, group keeps its earlier expansion across the round trip.
  EXPECT_FALSE(fixed->expanded());
  group->expandable(false);
  EXPECT_TRUE(group->expanded());
  group->expandable(true);
  EXPECT_TRUE(group->expanded());
}

// The expected levels: a top-level item is 0, but a top-level folder is 1. An item or folder under
// a title is 1, and each enclosing folder adds one more.
TEST_F(SourceListRowsTest, NestingLevelsAndVisibility) {
  list.AddItem("loose", nullptr, 0);
  auto loose = std::dynamic_pointer_cast<SourceListItem>(list.Item(0));
  auto topFolder = Folder("top");
  auto title = std::make_shared<SourceListTitle>(&list, "T", true);
  auto outer = Folder("outer");
  auto inner = Folder("inner");
  title->AddFolder(outer);
  outer->AddFolder(inner);
  inner->AddItem("deep", nullptr, 0);
  auto underTitle = title->AddItem("shallow", nullptr, 0);
  auto deep = std::dynamic_pointer_cast<SourceListItem>(inner->Child(0));
  struct Case {
    const char* what;
    int level, expected;
  } cases[] = {
      {"item at the top level", loose->indentLevel(), 0}, {"folder at the top level", topFolder->indentLevel(), 1},
      {"item under a title", underTitle->indentLevel(), 1}, {"folder under a title", outer->indentLevel(), 1},
      {"folder in a folder", inner->indentLevel(), 2},     {"item two folders down", deep->indentLevel(), 3},
  };
  for (const Case& c : cases) EXPECT_EQ(c.level, c.expected) << c.what;

  // A row is visible only when every ancestor is expanded. With outer collapsed, inner and deep
  // are hidden even though inner is expanded. A folder's own collapse hides only its children.
  title->expanded(true);
  inner->expanded(true);
  EXPECT_FALSE(deep->visible()) << "outer is collapsed";
  EXPECT_FALSE(inner->visible());
  outer->expanded(true);
  EXPECT_TRUE(deep->visible());
  inner->expanded(false);
  EXPECT_TRUE(inner->visible()) << "a folder's own expansion does not hide it";
  EXPECT_TRUE(loose->visible());
}

// Texts given to a folder's constructor and to its AddItem are title-cased, so "old orders"
// becomes "Old Orders". The text setter stores its argument unchanged. Titles and their items keep
// texts as given, and the tag 5 comes back from rowTag.
TEST_F(SourceListRowsTest, FoldersTitleCaseWhatTheyAddWhileTitlesKeepTexts) {
  auto folder = Folder("old orders");
  EXPECT_EQ(folder->text(), "Old Orders");
  folder->AddItem("line items", nullptr, 0);
  EXPECT_EQ(std::dynamic_pointer_cast<SourceListItem>(folder->Child(0))->text(), "Line Items");
  folder->text("raw text");
  EXPECT_EQ(folder->text(), "raw text");
  auto title = std::make_shared<SourceListTitle>(&list, "tables", true);
  auto item = title->AddItem("line items", nullptr, 5);
  EXPECT_EQ(title->text(), "tables");
  EXPECT_EQ(item->text(), "line items");
  EXPECT_EQ(item->rowTag().IntegerValue(), 5);
  EXPECT_EQ(item->parent(), title);
  EXPECT_EQ(item->container(), &list);
}

// Child answers null outside 0 to ListCount() - 1; here both -1 and 2 give null. A new folder
// already has a disclosure arrow with no points, while this title has no arrow at all.
TEST_F(SourceListRowsTest, ChildrenAreReachedByIndexWithinTheirRange) {
  auto title = std::make_shared<SourceListTitle>(&list, "T", true);
  EXPECT_TRUE(title->Rows().empty());
  title->AddItem("a", nullptr, 0);
  title->AddItem("b", nullptr, 0);
  title->InsertItem("c", 0, nullptr, 0);
  title->InsertFolder("d", 0, 0, false);
  EXPECT_EQ(title->ListCount(), 2);
  EXPECT_EQ(title->Child(-1), nullptr);
  EXPECT_EQ(title->Child(2), nullptr);
  EXPECT_EQ(title->Child(1), title->Rows()[1]);
  auto folder = Folder("f");
  EXPECT_EQ(folder->Child(0), nullptr);
  EXPECT_EQ(folder->DisclosureArrow->NumberOfPoints(), 0);
  EXPECT_EQ(title->DisclosureArrow, nullptr);
}

// Changing a folder's container moves only the folder. Its child still reports the first list.
TEST_F(SourceListRowsTest, MovingAFolderToAnotherListLeavesItsChildrenWhereTheyWere) {
  Window other(100, 100);
  SourceList second(other);
  auto folder = Folder("f");
  folder->AddItem("a", nullptr, 0);
  folder->container(&second);
  EXPECT_EQ(folder->container(), &second);
  EXPECT_EQ(std::dynamic_pointer_cast<SourceListItem>(folder->Child(0))->container(), &list);
}

// Without its own icon, an item reads a 16 by 16 placeholder, and each read builds a new one. Once
// the list has a default, items, including one whose icon is reset to null, return that default.
// Folders do not.
TEST_F(SourceListRowsTest, IconsFallBackToTheListsDefaults) {
  auto title = std::make_shared<SourceListTitle>(&list, "T", true);
  auto item = title->AddItem("a", nullptr, 0);
  list.RowHeight(20);
  std::shared_ptr<Picture> placeholder = item->icon();
  ASSERT_NE(placeholder, nullptr);
  EXPECT_EQ(placeholder->Width(), 16);
  EXPECT_EQ(placeholder->Height(), 16);
  EXPECT_NE(item->icon(), placeholder) << "a new placeholder on every read";
  auto own = std::make_shared<Picture>(8, 8);
  list.defaultItemIcon(own);
  EXPECT_EQ(item->icon(), own);
  auto folder = Folder("f");
  EXPECT_NE(folder->icon(), own) << "folders have their own default";
  item->icon(nullptr);
  EXPECT_EQ(item->icon(), own);
}

// A title built with no list reports no container and counts as expanded. Adding to it throws
// NilObjectException. A null folder also throws and is not counted. A default-built item throws on
// icon(), yet selected(true) only sets the flag.
TEST_F(SourceListRowsTest, RowsWithoutAListRaiseTheNilObjectError) {
  auto orphan = std::make_shared<SourceListTitle>(nullptr, std::shared_ptr<FolderItem>());
  EXPECT_EQ(orphan->container(), nullptr);
  EXPECT_TRUE(orphan->expanded());
  EXPECT_THROW(orphan->AddItem("a", nullptr, 0), NilObjectException);
  auto title = std::make_shared<SourceListTitle>(&list, "T", true);
  EXPECT_THROW(title->AddFolder(nullptr), NilObjectException);
  EXPECT_EQ(title->ListCount(), 0);
  auto item = std::make_shared<SourceListItem>();
  EXPECT_THROW(item->icon(), NilObjectException);
  item->selected(true);  // no list to deselect or repaint: only the flag changes
  EXPECT_TRUE(item->selected());
}

// Once its list is destroyed, a row reports no container, and setting its text throws.
TEST_F(SourceListRowsTest, RowsOutliveTheirList) {
  std::shared_ptr<SourceListItem> survivor;
  {
    Window w(100, 100);
    SourceList gone(w);
    auto title = std::make_shared<SourceListTitle>(&gone, "T", true);
    survivor = title->AddItem("a", nullptr, 0);
    gone.AddTitle(title);
  }
  EXPECT_EQ(survivor->container(), nullptr);
  EXPECT_THROW(survivor->text("b"), NilObjectException);
}

}  // namespace
