/*
 * Checks Collection: items are numbered from 1, optional keys match regardless of case, removal
 * works by key or by index, and framework objects are held in Variants as shared objects compared
 * by identity.
 */
#include "framework/Collection.h"
#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "framework/MemoryBlock.h"

#include <gtest/gtest.h>

TEST(Collection, CountsFromOneAndFindsKeysIgnoringCase) {
  Collection c;
  EXPECT_EQ(c.Count(), 0);
  c.Add(int32_t(10));
  c.Add("twenty", "Second");
  c.Add(3.5, "third");
  ASSERT_EQ(c.Count(), 3);
  EXPECT_EQ(c.Item(1).IntegerValue(), 10);
  EXPECT_EQ(c.Item(2).StringValue(), "twenty");
  EXPECT_EQ(c.Item("SECOND").StringValue(), "twenty");
  EXPECT_TRUE(c.Item("missing").IsNull());
  EXPECT_TRUE(c.Item("").IsNull());  // unkeyed items are not found by an empty key
  // Valid indices run from 1 to Count, so 0 and Count+1 both throw.
  EXPECT_THROW(c.Item(0), OutOfBoundsException);
  EXPECT_THROW(c.Item(4), OutOfBoundsException);

  c.Remove("second");
  EXPECT_EQ(c.Count(), 2);
  EXPECT_DOUBLE_EQ(c.Item(2).DoubleValue(), 3.5);
  c.Remove("second");  // gone already: nothing happens
  // After "Second" is removed, index 1 still holds 10. Removing it leaves 3.5 at index 1 and a
  // count of 1, so index 2 throws.
  c.Remove(1);
  EXPECT_DOUBLE_EQ(c.Item(1).DoubleValue(), 3.5);
  EXPECT_THROW(c.Remove(2), OutOfBoundsException);
}

TEST(Collection, FrameworkObjectsAreVariantsOfTheObjectKind) {
  auto collection = Collection::Create();
  auto block = MemoryBlock::Create(4);
  auto file = FolderItem::Create("/tmp/x.sqlite");
  for (const Variant& v : {Variant(collection), Variant(block), Variant(file)}) EXPECT_EQ(v.Type(), Variant::TypeObject);

  collection->Add(block);
  Variant held = collection->Item(1);
  EXPECT_EQ(held.As<MemoryBlock>(), block);  // shared, not copied
  // As<T> gives null when the held object is of another type.
  EXPECT_EQ(held.As<Collection>(), nullptr);
  EXPECT_EQ(held, Variant(block));
  EXPECT_NE(held, Variant(MemoryBlock::Create(4)));  // objects compare by identity
  EXPECT_EQ(Variant(file).As<FolderItem>()->Name(), "x.sqlite");
}
