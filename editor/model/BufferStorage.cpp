/*
 * Two slot storages for the gap buffer's text: a wide one with one char32_t per character and a
 * narrow one with one byte per code below 256. Both clip every offset and count to their slots,
 * and they return empty or do nothing when the offset lies outside. UTF-8 comes in through
 * StringValue(offset, count, text), which copies ASCII runs directly and hands only the bytes
 * above 0x7F to TextUnits. Text goes out as UTF-8 through StringValue(offset, count), or in place
 * through Units. Copy reads the source through UnitSpan::Visit, so copying between storages of
 * either width needs no detour through text.
 */
#include "editor/model/BufferStorage.h"

#include "editor/model/TextUnits.h"

#include <algorithm>
#include <cstring>

// The slots are not cleared: the gap buffer writes every slot it reads, and a large storage then
// takes memory only where text lies until the gap buffer writes its gap.
MemoryBlockStorageWide::MemoryBlockStorageWide(int32_t size)
    : mSlots(new char32_t[static_cast<size_t>(std::max(size, 0))]), mSize(std::max(size, 0)) {}

int MemoryBlockStorageWide::ByteAt(int32_t slot) const {
  // Returns 0 outside the slots; otherwise the low byte only, so U+20AC gives 0xAC.
  if (slot < 0 || slot >= Size()) return 0;
  return static_cast<int>(mSlots[static_cast<size_t>(slot)] & 0xFF);
}

void MemoryBlockStorageWide::Copy(const IBufferStorage& source, int32_t sourceOffset, int32_t targetOffset,
                                  int32_t count) {
  if (count <= 0 || targetOffset < 0 || targetOffset >= Size()) return;
  const UnitSpan from = source.Units(sourceOffset, count);
  // The source's Units already clipped to its own slots, so a sourceOffset outside it gives an
  // empty span and n == 0 returns here; n is then clipped again to the room after targetOffset.
  size_t n = std::min<size_t>(from.size(), static_cast<size_t>(Size() - targetOffset));
  if (n == 0) return;
  char32_t* to = mSlots.get() + targetOffset;
  from.Visit([&](auto units) {
    if constexpr (sizeof(units[0]) == sizeof(char32_t)) {
      // memmove: moving the gap copies within one storage over overlapping ranges.
      std::memmove(to, units.data(), n * sizeof(char32_t));
    } else {
      // A narrow source: each byte widens to its own code, so 0xE9 becomes U+00E9.
      std::copy(units.begin(), units.begin() + static_cast<ptrdiff_t>(n), to);
    }
  });
}

// Keeps the first min(old, new) slots and, unlike the constructor, zeroes the added ones; growing
// from 4 to 6 keeps slots 0 to 3 and zeroes 4 and 5. A negative size becomes 0.
void MemoryBlockStorageWide::Size(int32_t newSize) {
  const int32_t n = std::max(newSize, 0);
  if (n == mSize) return;
  std::unique_ptr<char32_t[]> resized(new char32_t[static_cast<size_t>(n)]);
  const int32_t kept = std::min(n, mSize);
  std::memcpy(resized.get(), mSlots.get(), static_cast<size_t>(kept) * sizeof(char32_t));
  std::fill(resized.get() + kept, resized.get() + n, U'\0');
  mSlots = std::move(resized);
  mSize = n;
}

std::string MemoryBlockStorageWide::StringValue(int32_t offset, int32_t count) const {
  if (count <= 0 || offset < 0 || offset >= Size()) return {};
  // With Size 10, offset 8 and count 5, only slots 8 and 9 are converted.
  const size_t n = std::min<size_t>(static_cast<size_t>(count), static_cast<size_t>(Size() - offset));
  return TextUnits::ToUtf8(std::u32string_view(mSlots.get() + offset, n));
}

namespace {

// Bytes below 0x80 from the start: each is one character, whatever surrounds it. Eight at a time
// while they last.
size_t AsciiRun(const unsigned char* p, size_t size) {
  size_t n = 0;
  for (uint64_t word; n + 8 <= size; n += 8) {
    // memcpy reads the eight bytes without an aligned load; any high bit in the word ends the
    // stride, and the byte loop below finds the exact end inside that word.
    std::memcpy(&word, p + n, 8);
    if (word & 0x8080808080808080ull) break;
  }
  while (n < size && p[n] < 0x80) ++n;
  return n;
}

size_t OtherRun(const unsigned char* p, size_t size) {
  size_t n = 0;
  while (n < size && p[n] >= 0x80) ++n;
  return n;
}

}  // namespace

size_t MemoryBlockStorageWide::CountChars(std::string_view text) {
  // A malformed sequence never reaches past an ASCII byte, so the runs between them count alone.
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  size_t chars = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t ascii = AsciiRun(p + at, text.size() - at);
    chars += ascii;
    at += ascii;
    const size_t other = OtherRun(p + at, text.size() - at);
    // For "a\xC3\xA9b" the runs are 1 ASCII, 2 other and 1 ASCII, so TextUnits sees only the
    // two-byte run and the count is 1 + 1 + 1 = 3.
    if (other) chars += TextUnits::CountChars(text.substr(at, other));
    at += other;
  }
  return chars;
}

void MemoryBlockStorageWide::StringValue(int32_t offset, int32_t count, std::string_view text) {
  if (count <= 0 || offset < 0 || offset >= Size()) return;
  // room counts the slots that may still be written; the loop ends when either text or room runs
  // out, and slots past the last character written keep their old units.
  size_t room = std::min<size_t>(static_cast<size_t>(count), static_cast<size_t>(Size() - offset));
  char32_t* out = mSlots.get() + offset;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t at = 0; at < text.size() && room > 0;) {
    const size_t ascii = std::min(AsciiRun(p + at, text.size() - at), room);
    for (size_t i = 0; i < ascii; ++i) out[i] = p[at + i];
    out += ascii;
    room -= ascii;
    at += ascii;
    const size_t other = OtherRun(p + at, text.size() - at);
    if (other && room > 0) {
      // DecodeInto writes at most room slots and returns how many it wrote, so out and room stay
      // in step with the slots used.
      const size_t made = TextUnits::DecodeInto(text.substr(at, other), out, room);
      out += made;
      room -= made;
    }
    at += other;
  }
}

UnitSpan MemoryBlockStorageWide::Units(int32_t offset, int32_t count) const {
  if (count <= 0 || offset < 0 || offset >= Size()) return {};
  size_t n = std::min<size_t>(static_cast<size_t>(count), static_cast<size_t>(Size() - offset));
  return UnitSpan(std::u32string_view(mSlots.get() + offset, n));
}

void MemoryBlockStorageWide::SetUnits(int32_t offset, std::u32string_view units) {
  if (offset < 0 || offset >= Size()) return;
  size_t n = std::min(units.size(), static_cast<size_t>(Size() - offset));
  // Units past the end of the storage are dropped; memmove allows units that point into these same
  // slots.
  std::memmove(mSlots.get() + offset, units.data(), n * sizeof(char32_t));
}

// Like the wide storage, the slots start uncleared.
MemoryBlockStorageNarrow::MemoryBlockStorageNarrow(int32_t size)
    : mSlots(new uint8_t[static_cast<size_t>(std::max(size, 0))]), mSize(std::max(size, 0)) {}

int MemoryBlockStorageNarrow::ByteAt(int32_t slot) const {
  if (slot < 0 || slot >= Size()) return 0;
  // The slot's byte is the character's code, 0 to 255.
  return mSlots[static_cast<size_t>(slot)];
}

void MemoryBlockStorageNarrow::Copy(const IBufferStorage& source, int32_t sourceOffset, int32_t targetOffset,
                                    int32_t count) {
  if (count <= 0 || targetOffset < 0 || targetOffset >= Size()) return;
  const UnitSpan from = source.Units(sourceOffset, count);
  size_t n = std::min<size_t>(from.size(), static_cast<size_t>(Size() - targetOffset));
  if (n == 0) return;
  uint8_t* to = mSlots.get() + targetOffset;
  from.Visit([&](auto units) {
    if constexpr (sizeof(units[0]) == 1) {
      std::memmove(to, units.data(), n);
    } else {
      // A wide source keeps only the low byte of each unit.
      for (size_t i = 0; i < n; ++i) to[i] = static_cast<uint8_t>(units[i]);
    }
  });
}

void MemoryBlockStorageNarrow::Size(int32_t newSize) {
  const int32_t n = std::max(newSize, 0);
  if (n == mSize) return;
  std::unique_ptr<uint8_t[]> resized(new uint8_t[static_cast<size_t>(n)]);
  const int32_t kept = std::min(n, mSize);
  std::memcpy(resized.get(), mSlots.get(), static_cast<size_t>(kept));
  std::fill(resized.get() + kept, resized.get() + n, uint8_t{0});
  mSlots = std::move(resized);
  mSize = n;
}

std::string MemoryBlockStorageNarrow::StringValue(int32_t offset, int32_t count) const {
  std::string out;
  if (count <= 0 || offset < 0 || offset >= Size()) return out;
  const size_t n = std::min<size_t>(static_cast<size_t>(count), static_cast<size_t>(Size() - offset));
  for (size_t i = 0; i < n; ++i) {
    const uint8_t c = mSlots[static_cast<size_t>(offset) + i];
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      // Codes 128 to 255 become two UTF-8 bytes, so 0xE9 is appended as C3 A9.
      TextUnits::AppendUtf8(out, c);
    }
  }
  return out;
}

bool MemoryBlockStorageNarrow::Holds(std::string_view text) {
  // Codes 128 to 255 take a lead byte of 0xC2 or 0xC3 and one continuation byte; anything else
  // above 0x7F (a longer character, or a byte that decodes as U+FFFD) needs the wide storage.
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t at = 0; at < text.size();) {
    const size_t ascii = AsciiRun(p + at, text.size() - at);
    at += ascii;
    if (at >= text.size()) break;
    // "\xC3\xA9" passes; "\xE2\x82\xAC" fails at its lead byte, and a lead byte at the text's end
    // or one followed by a non-continuation byte fails too.
    if ((p[at] != 0xC2 && p[at] != 0xC3) || at + 1 >= text.size() || (p[at + 1] & 0xC0) != 0x80) return false;
    at += 2;
  }
  return true;
}

void MemoryBlockStorageNarrow::StringValue(int32_t offset, int32_t count, std::string_view text) {
  if (count <= 0 || offset < 0 || offset >= Size()) return;
  size_t room = std::min<size_t>(static_cast<size_t>(count), static_cast<size_t>(Size() - offset));
  uint8_t* out = mSlots.get() + offset;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  // The text holds only ASCII and two-byte characters below 256 (Holds).
  for (size_t at = 0; at < text.size() && room > 0;) {
    const size_t ascii = std::min(AsciiRun(p + at, text.size() - at), room);
    std::memcpy(out, p + at, ascii);
    out += ascii;
    room -= ascii;
    at += ascii;
    // Two bytes become one code: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    if (at + 1 < text.size() && room > 0 && p[at] >= 0x80) {
      *out++ = static_cast<uint8_t>(((p[at] & 0x1F) << 6) | (p[at + 1] & 0x3F));
      --room;
      at += 2;
    } else if (at < text.size() && room > 0 && p[at] >= 0x80) {
      break;
    }
  }
}

UnitSpan MemoryBlockStorageNarrow::Units(int32_t offset, int32_t count) const {
  if (count <= 0 || offset < 0 || offset >= Size()) return {};
  size_t n = std::min<size_t>(static_cast<size_t>(count), static_cast<size_t>(Size() - offset));
  // The span points into the bytes themselves; readers get codes through UnitSpan without
  // conversion.
  return UnitSpan(std::span<const uint8_t>(mSlots.get() + offset, n));
}

void MemoryBlockStorageNarrow::SetUnits(int32_t offset, std::u32string_view units) {
  if (offset < 0 || offset >= Size()) return;
  size_t n = std::min(units.size(), static_cast<size_t>(Size() - offset));
  // Each unit is cut to its low byte, so U+00E9 is stored as 0xE9.
  for (size_t i = 0; i < n; ++i) mSlots[static_cast<size_t>(offset) + i] = static_cast<uint8_t>(units[i]);
}
