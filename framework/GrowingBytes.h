// GrowingBytes: a growable array of bytes for large tables of fixed-size entries. While small it
// lives on the heap; from 1 MB on, in anonymous memory (Linux mmap) that grows in place with
// mremap and asks for huge pages, so a million-row fill neither copies on growth nor takes a page
// fault per 4 KB. Used by ListboxStorage; it knows nothing of what the bytes mean, and never
// checks bounds (its users do).
#pragma once

#include <cstddef>

class GrowingBytes {
public:
  GrowingBytes() = default;
  ~GrowingBytes() { Release(); }
  GrowingBytes(const GrowingBytes&) = delete;
  GrowingBytes& operator=(const GrowingBytes&) = delete;

  char* Data() const { return mData; }
  size_t Size() const { return mSize; }
  // New bytes are zero.
  void Resize(size_t size);
  // Grows to size with the new bytes left as they are, for a caller that writes them at once.
  void Extend(size_t size) {
    if (size > mCapacity) Reserve(size);
    if (size > mSize) mSize = size;
  }
  void Release();
  void Swap(GrowingBytes& other);

private:
  // Room for at least size bytes, at least doubled.
  void Reserve(size_t size);

  char* mData = nullptr;
  size_t mSize = 0, mCapacity = 0;
  bool mMapped = false;
};
