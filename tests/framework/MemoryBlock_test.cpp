/*
 * Checks MemoryBlock's typed reads and writes at byte offsets, little-endian until LittleEndian is
 * set false, OutOfBoundsException for an access past the size or with a negative offset or length,
 * zero padding of shorter strings, and resizing that zero-fills growth and cuts on shrinking.
 */
#include "framework/Exceptions.h"
#include "framework/MemoryBlock.h"

#include <gtest/gtest.h>

TEST(MemoryBlock, TypedValuesAreLittleEndianUnlessAskedOtherwise) {
  MemoryBlock m(16);
  EXPECT_EQ(m.Size(), 16);
  m.Int32Value(0, 0x01020304);
  EXPECT_EQ(m.StringValue(0, 4), std::string("\x04\x03\x02\x01", 4));
  m.Int16Value(4, -2);
  EXPECT_EQ(m.Int16Value(4), -2);
  EXPECT_EQ(m.UInt16Value(4), 0xFFFE);
  m.Int64Value(8, -5000000000);
  EXPECT_EQ(m.Int64Value(8), -5000000000);

  m.LittleEndian = false;
  // The bytes 04 03 02 01 written little-endian read as 0x04030201 once big-endian.
  EXPECT_EQ(m.Int32Value(0), 0x04030201);
  m.UInt32Value(0, 0xA1B2C3D4);
  EXPECT_EQ(m.Byte(0), 0xA1);
  m.DoubleValue(8, 2.5);
  EXPECT_DOUBLE_EQ(m.DoubleValue(8), 2.5);
  m.SingleValue(0, -1.25f);
  EXPECT_FLOAT_EQ(m.SingleValue(0), -1.25f);
}

TEST(MemoryBlock, AccessOutsideTheSizeRaises) {
  MemoryBlock m(4);
  // Four bytes at offset 1 need bytes 1 to 4, one past the end of a 4-byte block.
  EXPECT_THROW(m.Int32Value(1), OutOfBoundsException);
  EXPECT_THROW(m.Byte(4), OutOfBoundsException);
  EXPECT_THROW(m.Byte(-1, 0), OutOfBoundsException);
  EXPECT_THROW(m.StringValue(2, 3), OutOfBoundsException);
  EXPECT_THROW(m.StringValue(0, -1), OutOfBoundsException);
  EXPECT_NO_THROW(m.Int32Value(0));
}

TEST(MemoryBlock, HoldsTextBytesAndResizes) {
  auto m = MemoryBlock::FromString(std::string("ab\0c", 4));
  EXPECT_EQ(m->Size(), 4);
  EXPECT_EQ(m->StringValue(1, 3), std::string("b\0c", 3));
  m->StringValue(0, 3, "xy");  // shorter: zero-padded
  EXPECT_EQ(m->Bytes(), std::string("xy\0c", 4));
  m->Size(6);
  EXPECT_EQ(m->Bytes(), std::string("xy\0c\0\0", 6));
  m->Size(1);
  EXPECT_EQ(m->Bytes(), "x");
  EXPECT_EQ(MemoryBlock(-3).Size(), 0);
}
