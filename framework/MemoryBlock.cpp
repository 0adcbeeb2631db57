/*
 * Keeps a block's bytes in one std::string and reads or writes fixed-width numbers at byte
 * offsets. Every typed accessor goes through Get or Put, which call Check first and then build or
 * split the value one byte at a time in the order LittleEndian selects. Signed and floating types
 * are reinterpreted from the unsigned bit pattern.
 */
#include "framework/MemoryBlock.h"

#include "framework/Exceptions.h"

#include <bit>
#include <cstring>

// A negative size is taken as zero here and in Size(int), and new bytes are zero.
MemoryBlock::MemoryBlock(int size) : mBytes(size_t(size < 0 ? 0 : size), '\0') {}

std::shared_ptr<MemoryBlock> MemoryBlock::FromString(std::string_view bytes) {
  auto block = std::make_shared<MemoryBlock>();
  block->mBytes.assign(bytes);
  return block;
}

void MemoryBlock::Size(int value) { mBytes.resize(size_t(value < 0 ? 0 : value), '\0'); }

void MemoryBlock::Check(int offset, int length) const {
  // The sum is formed in 64 bits so that offset plus length cannot overflow int. For example,
  // offset 2 with length 4 on a 5-byte block gives 6 > 5 and throws.
  if (offset < 0 || length < 0 || int64_t(offset) + length > int64_t(mBytes.size()))
    throw OutOfBoundsException("MemoryBlock access outside its size");
}

uint64_t MemoryBlock::Get(int offset, int width) const {
  Check(offset, width);
  uint64_t v = 0;
  for (int i = 0; i < width; ++i) {
    // Bytes are taken from the most significant down, so in little-endian order the bytes 01 02
    // read at width 2 give 0x0201.
    int at = LittleEndian ? offset + width - 1 - i : offset + i;
    v = (v << 8) | uint8_t(mBytes[size_t(at)]);
  }
  return v;
}

void MemoryBlock::Put(int offset, int width, uint64_t value) {
  Check(offset, width);
  for (int i = 0; i < width; ++i) {
    // The low byte goes first: to offset in little-endian order, to the last byte otherwise.
    int at = LittleEndian ? offset + i : offset + width - 1 - i;
    mBytes[size_t(at)] = char(value & 0xFF);
    value >>= 8;
  }
}

uint8_t MemoryBlock::UInt8Value(int offset) const { return uint8_t(Get(offset, 1)); }
void MemoryBlock::UInt8Value(int offset, uint8_t value) { Put(offset, 1, value); }
int16_t MemoryBlock::Int16Value(int offset) const { return int16_t(uint16_t(Get(offset, 2))); }
void MemoryBlock::Int16Value(int offset, int16_t value) { Put(offset, 2, uint16_t(value)); }
uint16_t MemoryBlock::UInt16Value(int offset) const { return uint16_t(Get(offset, 2)); }
void MemoryBlock::UInt16Value(int offset, uint16_t value) { Put(offset, 2, value); }
int32_t MemoryBlock::Int32Value(int offset) const { return int32_t(uint32_t(Get(offset, 4))); }
void MemoryBlock::Int32Value(int offset, int32_t value) { Put(offset, 4, uint32_t(value)); }
uint32_t MemoryBlock::UInt32Value(int offset) const { return uint32_t(Get(offset, 4)); }
void MemoryBlock::UInt32Value(int offset, uint32_t value) { Put(offset, 4, value); }
int64_t MemoryBlock::Int64Value(int offset) const { return int64_t(Get(offset, 8)); }
void MemoryBlock::Int64Value(int offset, int64_t value) { Put(offset, 8, uint64_t(value)); }
// The stored bits are reinterpreted as a float, with no numeric conversion.
float MemoryBlock::SingleValue(int offset) const { return std::bit_cast<float>(uint32_t(Get(offset, 4))); }
void MemoryBlock::SingleValue(int offset, float value) { Put(offset, 4, std::bit_cast<uint32_t>(value)); }
double MemoryBlock::DoubleValue(int offset) const { return std::bit_cast<double>(Get(offset, 8)); }
void MemoryBlock::DoubleValue(int offset, double value) { Put(offset, 8, std::bit_cast<uint64_t>(value)); }

std::string MemoryBlock::StringValue(int offset, int length) const {
  Check(offset, length);
  return mBytes.substr(size_t(offset), size_t(length));
}

void MemoryBlock::StringValue(int offset, int length, std::string_view value) {
  Check(offset, length);
  // Cutting and then padding gives exactly length bytes, so the copy fills the whole checked
  // range: "ab" with length 4 stores a, b, 0, 0.
  std::string bytes(value.substr(0, size_t(length)));
  bytes.resize(size_t(length), '\0');
  std::memcpy(mBytes.data() + offset, bytes.data(), bytes.size());
}
