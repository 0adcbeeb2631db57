#include "editor/model/BufferStorage.h"

#include "editor/model/TextUnits.h"

#include <algorithm>
#include <cstring>

MemoryBlockStorageWide::MemoryBlockStorageWide(int32_t size) : Storage(std::max(size, 0), U'\0') {}

int MemoryBlockStorageWide::ByteAt(int32_t slot) const {
  if (slot < 0 || slot >= Size()) return 0;
  return static_cast<int>(Storage[slot] & 0xFF);
}

void MemoryBlockStorageWide::Copy(const IBufferStorage& source, int32_t sourceOffset, int32_t targetOffset,
                                  int32_t count) {
  if (count <= 0 || targetOffset < 0 || targetOffset >= Size()) return;
  std::u32string_view from = source.Units(sourceOffset, count);
  size_t n = std::min<size_t>(from.size(), static_cast<size_t>(Size() - targetOffset));
  if (n == 0) return;
  // memmove: moving the gap copies within one storage over overlapping ranges.
  std::memmove(Storage.data() + targetOffset, from.data(), n * sizeof(char32_t));
}

void MemoryBlockStorageWide::Size(int32_t newSize) {
  size_t n = static_cast<size_t>(std::max(newSize, 0));
  if (n == Storage.size()) return;
  // An exact allocation: a growing vector would reserve up to twice the text.
  std::vector<char32_t> resized(n, U'\0');
  std::memcpy(resized.data(), Storage.data(), std::min(n, Storage.size()) * sizeof(char32_t));
  Storage.swap(resized);
}

std::string MemoryBlockStorageWide::StringValue(int32_t offset, int32_t count) const {
  return TextUnits::ToUtf8(Units(offset, count));
}

void MemoryBlockStorageWide::StringValue(int32_t offset, int32_t count, std::string_view text) {
  if (count <= 0 || offset < 0 || offset >= Size()) return;
  size_t room = std::min<size_t>(static_cast<size_t>(count), static_cast<size_t>(Size() - offset));
  TextUnits::DecodeInto(text, Storage.data() + offset, room);
}

std::u32string_view MemoryBlockStorageWide::Units(int32_t offset, int32_t count) const {
  if (count <= 0 || offset < 0 || offset >= Size()) return {};
  size_t n = std::min<size_t>(static_cast<size_t>(count), static_cast<size_t>(Size() - offset));
  return std::u32string_view(Storage.data() + offset, n);
}

void MemoryBlockStorageWide::SetUnits(int32_t offset, std::u32string_view units) {
  if (offset < 0 || offset >= Size()) return;
  size_t n = std::min(units.size(), static_cast<size_t>(Size() - offset));
  std::memmove(Storage.data() + offset, units.data(), n * sizeof(char32_t));
}
