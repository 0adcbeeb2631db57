// The framework's MemoryBlock: a sized buffer of bytes with typed accessors at byte offsets, in
// little-endian order unless LittleEndian is turned off. The property list keeps "data" values in
// one. An access that does not fit inside Size raises OutOfBoundsException; nothing reads or
// writes outside the buffer.
#pragma once

#include "framework/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class MemoryBlock : public Object {
public:
  explicit MemoryBlock(int size = 0);
  static std::shared_ptr<MemoryBlock> Create(int size) { return std::make_shared<MemoryBlock>(size); }
  // A block holding exactly these bytes.
  static std::shared_ptr<MemoryBlock> FromString(std::string_view bytes);

  int Size() const { return static_cast<int>(mBytes.size()); }
  // Grows with zero bytes or cuts at the end.
  void Size(int value);
  bool LittleEndian = true;

  uint8_t Byte(int offset) const { return UInt8Value(offset); }
  void Byte(int offset, uint8_t value) { UInt8Value(offset, value); }
  uint8_t UInt8Value(int offset) const;
  void UInt8Value(int offset, uint8_t value);
  int16_t Int16Value(int offset) const;
  void Int16Value(int offset, int16_t value);
  uint16_t UInt16Value(int offset) const;
  void UInt16Value(int offset, uint16_t value);
  int32_t Int32Value(int offset) const;
  void Int32Value(int offset, int32_t value);
  uint32_t UInt32Value(int offset) const;
  void UInt32Value(int offset, uint32_t value);
  int64_t Int64Value(int offset) const;
  void Int64Value(int offset, int64_t value);
  float SingleValue(int offset) const;
  void SingleValue(int offset, float value);
  double DoubleValue(int offset) const;
  void DoubleValue(int offset, double value);
  // length bytes from offset, as they are.
  std::string StringValue(int offset, int length) const;
  // Writes the first length bytes of value (zero-padded when value is shorter).
  void StringValue(int offset, int length, std::string_view value);

  // All the bytes.
  const std::string& Bytes() const { return mBytes; }

  bool operator==(const MemoryBlock& other) const { return mBytes == other.mBytes; }

private:
  void Check(int offset, int length) const;
  uint64_t Get(int offset, int width) const;
  void Put(int offset, int width, uint64_t value);

  std::string mBytes;
};
