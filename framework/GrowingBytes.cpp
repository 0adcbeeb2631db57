/*
 * Grows a byte buffer on the heap with realloc until it needs 1 MB, then moves it once into an
 * anonymous mapping that mremap grows (moving it if it must), in multiples of 2 MB. mMapped
 * records which of the two owns mData, and Release and Reserve choose free or munmap and realloc
 * or mremap by it.
 */
#include "framework/GrowingBytes.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace {
constexpr size_t kMapFrom = size_t(1) << 20;  // smaller blocks stay on the heap
constexpr size_t kHugePage = size_t(2) << 20;
}  // namespace

void GrowingBytes::Reserve(size_t size) {
  // Capacity at least doubles, with 4096 bytes as the floor.
  size_t capacity = std::max({size, mCapacity * 2, size_t(4096)});
  if (!mMapped && capacity < kMapFrom) {
    char* grown = static_cast<char*>(std::realloc(mData, capacity));
    if (!grown) throw std::bad_alloc();
    mData = grown;
    mCapacity = capacity;
    return;
  }
  // Rounded up to whole huge pages: 1.5 MB becomes 2 MB, 3 MB becomes 4 MB.
  capacity = (capacity + kHugePage - 1) / kHugePage * kHugePage;
  void* p = mMapped ? ::mremap(mData, mCapacity, capacity, MREMAP_MAYMOVE)
                    : ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  ::madvise(p, capacity, MADV_HUGEPAGE);  // a hint: without huge pages it only costs more faults
  if (!mMapped) {
    // On the first move to a mapping only the used bytes are copied, and the heap block is freed.
    if (mSize) std::memcpy(p, mData, mSize);
    std::free(mData);
    mMapped = true;
  }
  mData = static_cast<char*>(p);
  mCapacity = capacity;
}

void GrowingBytes::Resize(size_t size) {
  if (size > mCapacity) Reserve(size);
  if (size > mSize) std::memset(mData + mSize, 0, size - mSize);
  mSize = size;
}

void GrowingBytes::Release() {
  if (mMapped)
    ::munmap(mData, mCapacity);
  else
    std::free(mData);
  mData = nullptr;
  mSize = mCapacity = 0;
  // Cleared so the buffer starts again on the heap.
  mMapped = false;
}

void GrowingBytes::Swap(GrowingBytes& other) {
  std::swap(mData, other.mData);
  std::swap(mSize, other.mSize);
  std::swap(mCapacity, other.mCapacity);
  std::swap(mMapped, other.mMapped);
}
