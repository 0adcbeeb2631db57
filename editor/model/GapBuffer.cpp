#include "editor/model/GapBuffer.h"

#include "editor/model/TextUnits.h"
#include "framework/Exceptions.h"
#include "framework/Invariants.h"
#include "framework/Numbers.h"

#include <algorithm>
#include <limits>

namespace {
// Positions are 32-bit; the room a gap may take on top of the text is kept below that too.
constexpr int32_t kMostChars = std::numeric_limits<int32_t>::max() / 9 * 8;
}  // namespace

GapBuffer::GapBuffer() : buffer(std::make_unique<MemoryBlockStorageNarrow>(0)) {}

// The storage is as wide as the text needs: a byte a character while every code lies below 256.
std::unique_ptr<IBufferStorage> GapBuffer::getBufferStorage(int32_t size) const {
  if (!mWide) return std::make_unique<MemoryBlockStorageNarrow>(size);
  return std::make_unique<MemoryBlockStorageWide>(size);
}

void GapBuffer::Widen() {
  mWide = true;
  auto wide = getBufferStorage(buffer->Size());
  wide->Copy(*buffer, 0, 0, buffer->Size());
  buffer = std::move(wide);
  mUntouchedFrom = mUntouchedTo = 0;
}

void GapBuffer::gapEnd(int32_t value) { mgapEnd = std::min(value, buffer->Size()); }

void GapBuffer::checkBounds(int32_t position) const {
  if (position < 0 || position > Length()) {
    throw OutOfBoundsException("Tried to access the buffer at invalid index.\nLogic length = " +
                               Numbers::IntegerText(Length()) + ", index = " + Numbers::IntegerText(position));
  }
}

void GapBuffer::placeGap(int32_t position) {
  if (position == gapStart && GapLength() > 0) return;
  if (buffer->Size() == 0) return;
  if (position < gapStart) {
    int32_t n = gapStart - position;
    buffer->Copy(*buffer, position, position + GapLength(), n);
    gapStart -= n;
    gapEnd(gapEnd() - n);
  } else {
    int32_t n = position - gapStart;
    buffer->Copy(*buffer, gapEnd(), gapStart, n);
    gapStart += n;
    gapEnd(gapEnd() + n);
  }
}

int32_t GapBuffer::ProportionalRoom(int32_t length) {
  // An eighth of the text once that is more than the fixed room: typing at one place then moves
  // the text after the gap only after thousands of keystrokes, however large the text.
  const int32_t room = length / 8;
  return room > 256 ? room : 0;
}

void GapBuffer::ensureBufferSize(int32_t needed) {
  const int32_t gap = GapLength();
  const int32_t room = ProportionalRoom(Length());
  int32_t delta;
  if (gap < needed || gap < 32) {
    delta = std::max({needed, 256, room}) - gap;
  } else if (gap > std::max(256, 2 * room)) {
    delta = std::max({needed, 32, room}) - gap;
  } else {
    return;
  }
  // A new storage of the new size: the text before the gap keeps its slots, the text after it
  // moves to the new end. Each part is copied once.
  const int32_t oldSize = buffer->Size();
  const int32_t newSize = oldSize + delta;
  const int32_t tail = oldSize - gapEnd();
  auto resized = getBufferStorage(newSize);
  resized->Copy(*buffer, 0, 0, gapStart);
  resized->Copy(*buffer, gapEnd(), newSize - tail, tail);
  buffer = std::move(resized);
  gapEnd(gapEnd() + delta);
  mUntouchedFrom = gapStart;
  mUntouchedTo = gapEnd();
}

bool GapBuffer::TouchGapPart() {
  constexpr int32_t kPart = 64 * 1024;
  static const std::u32string zeros(kPart, U'\0');
  const int32_t from = std::max(mUntouchedFrom, gapStart);
  const int32_t to = std::min({mUntouchedFrom + kPart, mUntouchedTo, gapEnd()});
  // Slots of the range outside the gap now hold text moved there, so they are written already.
  if (from < to) buffer->SetUnits(from, std::u32string_view(zeros).substr(0, static_cast<size_t>(to - from)));
  mUntouchedFrom = std::min(mUntouchedFrom + kPart, mUntouchedTo);
  return mUntouchedFrom < mUntouchedTo;
}

void GapBuffer::replace(int32_t position, int32_t count, std::string_view text) {
  checkBounds(position);
  if (count < 0) {
    throw OutOfBoundsException("Tried to replace a negative number of characters.\nLogic length = " +
                               Numbers::IntegerText(Length()) + ", count = " + Numbers::IntegerText(count));
  }
  const size_t chars = MemoryBlockStorageWide::CountChars(text);
  ORVANE_REQUIRE(chars <= size_t(kMostChars - Length()), "the text stays within the buffer's positions",
                 "replace at " + std::to_string(position) + " of " + std::to_string(chars) + " characters into " +
                     std::to_string(Length()));
  int32_t n = static_cast<int32_t>(chars);
  if (!mWide && !MemoryBlockStorageNarrow::Holds(text)) Widen();
  placeGap(position);
  ensureBufferSize(n);
  // The removed characters join the gap; a count past the end stops at the end.
  gapEnd(static_cast<int32_t>(std::min<int64_t>(int64_t(gapEnd()) + count, buffer->Size())));
  buffer->StringValue(position, n, text);
  gapStart += n;
  ORVANE_CHECK_INVARIANTS(CheckInvariants("replace at " + std::to_string(position)));
}

void GapBuffer::insert(int32_t position, std::string_view text) { replace(position, 0, text); }

bool GapBuffer::remove(int32_t position, int32_t count) {
  if (position < 0 || position > Length() || Length() == 0 || count < 0) return false;
  replace(position, count, {});
  return true;
}

void GapBuffer::setText(std::string_view text) {
  const size_t chars = MemoryBlockStorageWide::CountChars(text);
  ORVANE_REQUIRE(chars <= size_t(kMostChars), "the text stays within the buffer's positions",
                 "setText of " + std::to_string(chars) + " characters");
  const int32_t n = static_cast<int32_t>(chars);
  // The gap waits at the start, where the editor puts the caret, with the room a growing gap
  // would get: the first keystrokes move nothing.
  const int32_t room = ProportionalRoom(n);
  gapStart = 0;
  mgapEnd = 0;
  mWide = !MemoryBlockStorageNarrow::Holds(text);
  buffer = getBufferStorage(n + room);
  buffer->StringValue(room, n, text);
  gapEnd(room);
  mUntouchedFrom = 0;
  mUntouchedTo = room;
  ORVANE_CHECK_INVARIANTS(CheckInvariants("setText"));
}

// The gap lies inside the storage, and the text is what is left of it.
void GapBuffer::CheckInvariants(const std::string& edit) const {
  if (gapStart < 0 || gapStart > mgapEnd || mgapEnd > buffer->Size())
    Invariants::Fail("the gap lies inside the storage", "GapBuffer " + edit,
                     "gap " + std::to_string(gapStart) + ".." + std::to_string(mgapEnd) + " in " +
                         std::to_string(buffer->Size()) + " slots");
}

std::pair<UnitSpan, UnitSpan> GapBuffer::Spans(int32_t position, int32_t count) const {
  int32_t length = Length();
  if (count <= 0 || position >= length) return {};
  position = std::max(position, 0);
  int32_t end = static_cast<int32_t>(std::min<int64_t>(int64_t(position) + count, length));
  UnitSpan before, after;
  if (position < gapStart) before = buffer->Units(position, std::min(end, gapStart) - position);
  if (end > gapStart) {
    int32_t from = std::max(position, gapStart);
    after = buffer->Units(from + GapLength(), end - from);
  }
  if (before.empty()) return {after, {}};
  return {before, after};
}

std::u32string GapBuffer::getUnits(int32_t position, int32_t count) const {
  auto [a, b] = Spans(position, count);
  std::u32string out;
  out.reserve(a.size() + b.size());
  for (const UnitSpan& part : {a, b}) part.Visit([&](auto units) { out.append(units.begin(), units.end()); });
  return out;
}

namespace {

// Appends the units as UTF-8; runs of ASCII bytes are appended whole.
void AppendUnits(std::string& out, const UnitSpan& part) {
  part.Visit([&](auto units) {
    for (size_t i = 0; i < units.size();) {
      if constexpr (sizeof(units[0]) == 1) {
        size_t ascii = i;
        while (ascii < units.size() && units[ascii] < 0x80) ++ascii;
        out.append(reinterpret_cast<const char*>(units.data()) + i, ascii - i);
        i = ascii;
        if (i == units.size()) break;
      } else if (units[i] < 0x80) {
        out.push_back(static_cast<char>(units[i++]));
        continue;
      }
      TextUnits::AppendUtf8(out, units[i++]);
    }
  });
}

}  // namespace

std::string GapBuffer::getText(int32_t position, int32_t count) const {
  if (count < 1 || Length() == 0) return {};
  checkBounds(position);
  auto [a, b] = Spans(position, count);
  std::string out;
  out.reserve(a.size() + b.size());
  AppendUnits(out, a);
  AppendUnits(out, b);
  return out;
}

void GapBuffer::getText(int32_t position, int32_t count, std::string& out) const {
  out.clear();
  if (count < 1 || Length() == 0) return;
  checkBounds(position);
  auto [a, b] = Spans(position, count);
  out.reserve(a.size() + b.size() + 8);
  AppendUnits(out, a);
  AppendUnits(out, b);
}

char32_t GapBuffer::UnitAt(int32_t position) const {
  if (position < 0 || position >= Length()) return 0;
  const UnitSpan unit = buffer->Units(SlotOf(position), 1);
  return unit.empty() ? 0 : unit[0];
}

std::string GapBuffer::getCharAt(int32_t position) const {
  if (position < 0 || position >= Length()) return {};
  return buffer->StringValue(SlotOf(position), 1);
}

int GapBuffer::getByteAt(int32_t position) const {
  if (position < 0 || position >= Length()) return 0;
  return buffer->ByteAt(SlotOf(position));
}

std::string GapBuffer::Stats() const {
  return "buffer physical: " + Numbers::IntegerText(buffer->Size()) + ", logical: " + Numbers::IntegerText(Length()) +
         ", gap: " + Numbers::IntegerText(GapLength()) + ", lastOp \u00B5s: " + Numbers::DoubleText(lastOpMicros);
}
