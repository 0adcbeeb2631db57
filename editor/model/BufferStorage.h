// The character slots behind a GapBuffer: IBufferStorage and its two implementations, one 32-bit
// unit per character, or one byte per character for a text whose characters all have codes below
// 256. Only GapBuffer uses these; sizes, offsets and counts are in slots. A storage never reads or
// writes outside its slots and never stops at a character of code 0.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A run of slots as its storage holds them, read in place: one byte per character or one 32-bit
// unit. Valid until the storage changes.
class UnitSpan {
public:
  UnitSpan() = default;
  UnitSpan(std::span<const uint8_t> narrow) : mNarrow(narrow.data()), mSize(narrow.size()) {}
  UnitSpan(std::u32string_view wide) : mWide(wide.data()), mSize(wide.size()) {}

  size_t size() const { return mSize; }
  bool empty() const { return mSize == 0; }
  char32_t operator[](size_t i) const { return mNarrow ? char32_t(mNarrow[i]) : mWide[i]; }
  UnitSpan substr(size_t from, size_t count) const {
    from = std::min(from, mSize);
    UnitSpan part;
    part.mSize = std::min(count, mSize - from);
    if (mNarrow) part.mNarrow = mNarrow + from;
    if (mWide) part.mWide = mWide + from;
    return part;
  }
  // Calls f with the units as a std::span of uint8_t or of char32_t; loops over either stay tight.
  template <class F>
  decltype(auto) Visit(F&& f) const {
    if (mNarrow) return f(std::span<const uint8_t>(mNarrow, mSize));
    return f(std::span<const char32_t>(mWide, mWide ? mSize : 0));
  }

private:
  const uint8_t* mNarrow = nullptr;
  const char32_t* mWide = nullptr;
  size_t mSize = 0;
};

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
  virtual UnitSpan Units(int32_t offset, int32_t count) const = 0;
  // A narrow storage takes only units below 256: the gap buffer sees to that.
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
  UnitSpan Units(int32_t offset, int32_t count) const override;
  void SetUnits(int32_t offset, std::u32string_view units) override;

  // The number of slots the text takes, as TextUnits counts them, ASCII runs taken whole.
  static size_t CountChars(std::string_view text);

private:
  std::unique_ptr<char32_t[]> mSlots;
  int32_t mSize = 0;
};

// One byte per slot, the character's code: a quarter of the wide storage, for a text whose
// characters all have codes below 256 (ASCII and Latin-1). The gap buffer moves its text into a
// wide storage before a character above that comes in.
class MemoryBlockStorageNarrow : public IBufferStorage {
public:
  explicit MemoryBlockStorageNarrow(int32_t size);

  int ByteAt(int32_t slot) const override;
  void Copy(const IBufferStorage& source, int32_t sourceOffset, int32_t targetOffset, int32_t count) override;
  int32_t Size() const override { return mSize; }
  void Size(int32_t newSize) override;
  std::string StringValue(int32_t offset, int32_t count) const override;
  void StringValue(int32_t offset, int32_t count, std::string_view text) override;
  UnitSpan Units(int32_t offset, int32_t count) const override;
  void SetUnits(int32_t offset, std::u32string_view units) override;

  // Whether every character of the UTF-8 text has a code below 256 (no byte starts a longer one).
  static bool Holds(std::string_view text);

private:
  std::unique_ptr<uint8_t[]> mSlots;
  int32_t mSize = 0;
};
