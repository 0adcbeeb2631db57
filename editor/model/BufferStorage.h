// The character slots behind a GapBuffer: IBufferStorage and its one implementation, which keeps one
// 32-bit unit per character. Only GapBuffer uses these; sizes, offsets and counts are in slots.
// A storage never reads or writes outside its slots and never stops at a character of code 0.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class IBufferStorage {
public:
  virtual ~IBufferStorage() = default;

  // The low-order byte of the slot's unit.
  virtual int ByteAt(int32_t slot) const = 0;
  // Copies count units of source starting at sourceOffset into this storage at targetOffset
  // (both clipped to the storages); source may be this storage, the ranges may overlap.
  virtual void Copy(const IBufferStorage& source, int32_t sourceOffset, int32_t targetOffset, int32_t count) = 0;
  virtual int32_t Size() const = 0;
  virtual void Size(int32_t newSize) = 0;
  // The characters of slots offset onward, at most count of them, as UTF-8.
  virtual std::string StringValue(int32_t offset, int32_t count) const = 0;
  // Writes the first count characters of the text into slots offset onward.
  virtual void StringValue(int32_t offset, int32_t count, std::string_view text) = 0;
  // The units themselves, for readers that must not convert (clipped like StringValue).
  virtual std::u32string_view Units(int32_t offset, int32_t count) const = 0;
  virtual void SetUnits(int32_t offset, std::u32string_view units) = 0;
};

class MemoryBlockStorageWide : public IBufferStorage {
public:
  explicit MemoryBlockStorageWide(int32_t size);

  int ByteAt(int32_t slot) const override;
  void Copy(const IBufferStorage& source, int32_t sourceOffset, int32_t targetOffset, int32_t count) override;
  int32_t Size() const override { return mSize; }
  void Size(int32_t newSize) override;
  std::string StringValue(int32_t offset, int32_t count) const override;
  void StringValue(int32_t offset, int32_t count, std::string_view text) override;
  std::u32string_view Units(int32_t offset, int32_t count) const override;
  void SetUnits(int32_t offset, std::u32string_view units) override;

  // The number of slots the text takes, as TextUnits counts them, ASCII runs taken whole.
  static size_t CountChars(std::string_view text);

private:
  std::unique_ptr<char32_t[]> mSlots;
  int32_t mSize = 0;
};
