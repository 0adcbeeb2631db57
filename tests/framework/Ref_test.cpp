/*
 * Checks the framework's Ref wrapper and its exception classes. A nil Ref throws
 * NilObjectException when used through -> or *, and tests false. A Ref widens to Ref<Object> or
 * converts to std::shared_ptr, sharing the same object. Each exception carries its message,
 * returns it from what() and names its own class.
 */
#include "framework/Dictionary.h"
#include "framework/Exceptions.h"
#include "framework/Ref.h"

#include <gtest/gtest.h>

TEST(Ref, UsingANilReferenceRaisesNilObjectException) {
  Ref<Dictionary> none;
  EXPECT_TRUE(none.IsNil());
  EXPECT_FALSE(none);
  // Both -> and * on a nil Ref throw a catchable exception instead of dereferencing null.
  EXPECT_THROW(none->Count(), NilObjectException);
  EXPECT_THROW(*none, NilObjectException);

  Ref<Dictionary> some = Dictionary::Create();
  some->Value("k", 1);
  EXPECT_EQ(some->Count(), 1);
  Ref<Object> base = some;  // widening keeps the same object
  EXPECT_EQ(base.shared(), some.shared());
  std::shared_ptr<Dictionary> raw = some;
  EXPECT_EQ(raw->Count(), 1);
}

TEST(Exceptions, CarryTheirMessageAndClassName) {
  struct Case { const RuntimeException& e; const char* name; } cases[] = {
      {RuntimeException("m"), "RuntimeException"}, {NilObjectException("m"), "NilObjectException"},
      {OutOfBoundsException("m"), "OutOfBoundsException"}, {IOException("m"), "IOException"},
      {XmlException("m"), "XmlException"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.e.ClassName(), c.name);
    EXPECT_EQ(c.e.Message, "m");
    EXPECT_STREQ(c.e.what(), "m");
  }
  // The exception is caught through a RuntimeException reference but still names IOException, so
  // ClassName follows the thrown type, not the reference's type.
  try {
    throw IOException("disk full");
  } catch (const RuntimeException& e) {  // every framework exception is a RuntimeException
    EXPECT_EQ(e.ClassName(), "IOException");
  }
}
