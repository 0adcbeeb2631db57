// GrowingBytes keeps what it holds while it grows from the heap into mapped memory and on through
// growth in place; new bytes are zero; Swap and Release leave both sides whole.
#include "framework/GrowingBytes.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(GrowingBytes, KeepsItsBytesFromTheHeapIntoMappedMemoryAndNewOnesAreZero) {
  GrowingBytes bytes;
  size_t size = 0;
  // Past the heap's limit and through several growths in place.
  for (size_t next : {size_t(10), size_t(5000), size_t(900000), size_t(3) << 20, size_t(9) << 20}) {
    bytes.Resize(next);
    for (size_t i = size; i < next; ++i) ASSERT_EQ(bytes.Data()[i], 0) << "at " << i << " of " << next;
    for (size_t i = (size + 4092) / 4093 * 4093; i < next; i += 4093) bytes.Data()[i] = char(1 + i % 251);
    for (size_t i = 0; i < next; i += 4093) ASSERT_EQ(bytes.Data()[i], char(1 + i % 251)) << "at " << i;
    size = next;
  }
  EXPECT_EQ(bytes.Size(), size);
  // Extend leaves the new bytes to the caller; Resize down keeps the start.
  bytes.Extend(size + 3);
  std::memcpy(bytes.Data() + size, "abc", 3);
  EXPECT_EQ(std::string(bytes.Data() + size, 3), "abc");
  bytes.Resize(4094);
  EXPECT_EQ(bytes.Data()[0], char(1));
  EXPECT_EQ(bytes.Data()[4093], char(1 + 4093 % 251));

  GrowingBytes other;
  other.Resize(2);
  other.Swap(bytes);
  EXPECT_EQ(other.Size(), 4094u);
  EXPECT_EQ(other.Data()[4093], char(1 + 4093 % 251));
  EXPECT_EQ(bytes.Size(), 2u);
  other.Release();
  EXPECT_EQ(other.Size(), 0u);
  EXPECT_EQ(other.Data(), nullptr);
}
