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
  const size_t n = static_cast<size_t>(std::max(newSize, 0));
  if (n == Storage.size()) return;
  if (n > Storage.capacity()) {
    // Room for the gap to grow again without copying the whole text each time; an eighth more
    // keeps memory in check (a growing vector would double).
    std::vector<char32_t> grown;
    grown.reserve(n + n / 8);
    grown.assign(Storage.begin(), Storage.end());
    grown.resize(n, U'\0');
    Storage.swap(grown);
  } else if (n < Storage.capacity() / 2) {
    // The text shrank a lot: give the memory back.
    std::vector<char32_t> shrunk(Storage.begin(), Storage.begin() + static_cast<ptrdiff_t>(std::min(n, Storage.size())));
    shrunk.resize(n, U'\0');
    Storage.swap(shrunk);
  } else {
    Storage.resize(n, U'\0');
  }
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
