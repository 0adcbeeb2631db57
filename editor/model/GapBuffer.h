// GapBuffer: the whole text of one code editor, held as two runs of characters around a gap at the
// place of the last edit. Read by the line table, the lines and the highlighter; changed only by the
// editor control. Positions and counts are characters (code points), never bytes or UTF-16 units.
#pragma once

#include "editor/model/BufferStorage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

class GapBuffer {
public:
  GapBuffer();
  virtual ~GapBuffer() = default;
  GapBuffer(const GapBuffer&) = delete;
  GapBuffer& operator=(const GapBuffer&) = delete;

  // Replaces the whole text; the gap is left at the start with the room a growing gap gets.
  virtual void setText(std::string_view text);
  // Raises OutOfBoundsException for a position outside 0..Length or a negative count, changing nothing.
  virtual void replace(int32_t position, int32_t count, std::string_view text);
  virtual void insert(int32_t position, std::string_view text);
  // False, and no change, for a position outside 0..Length, an empty text or a negative count.
  virtual bool remove(int32_t position, int32_t count);
  // At most count characters from position on; "" for a count below 1 or an empty text.
  virtual std::string getText(int32_t position, int32_t count) const;
  // The same into a string the caller reuses (its old contents are replaced).
  void getText(int32_t position, int32_t count, std::string& out) const;
  // "" outside the text.
  virtual std::string getCharAt(int32_t position) const;
  // The low 8 bits of the character's code; 0 outside the text.
  virtual int getByteAt(int32_t position) const;

  int32_t GapLength() const { return gapEnd() - gapStart; }
  int32_t Length() const { return buffer->Size() - GapLength(); }
  std::string Stats() const;

  // A new storage leaves the gap's pages untaken, and the first edit far from the gap moves text
  // into all of them at once (hundreds of page faults in one key). Each call writes the next part of
  // the slots never written (only those in the gap now) and says whether any are left; the
  // highlighter calls it between lines after a load, so the text loads as fast as before.
  bool TouchGapPart();

  // The character's code, 0 outside the text.
  char32_t UnitAt(int32_t position) const;
  // The characters of a range as units: the part before the gap and the part after it, without a copy.
  // The range is clipped to the text; the views stay valid until the next change.
  std::pair<UnitSpan, UnitSpan> Spans(int32_t position, int32_t count) const;
  std::u32string getUnits(int32_t position, int32_t count) const;

protected:
  virtual void checkBounds(int32_t position) const;
  virtual void placeGap(int32_t position);
  virtual void ensureBufferSize(int32_t needed);
  virtual std::unique_ptr<IBufferStorage> getBufferStorage(int32_t size) const;

  int32_t gapEnd() const { return mgapEnd; }
  // Cut down to the storage's size.
  void gapEnd(int32_t value);

  std::unique_ptr<IBufferStorage> buffer;
  int32_t gapStart = 0;
  double lastOpMicros = 0;

private:
  // Test builds, after each change (framework/Invariants.h).
  void CheckInvariants(const std::string& edit) const;
  int32_t SlotOf(int32_t position) const { return position < gapStart ? position : position + GapLength(); }
  // The room a gap keeps in a text of the length: an eighth of it (0 while that is not above 256).
  static int32_t ProportionalRoom(int32_t length);

  // Moves the text into a wide storage, for a character above 255.
  void Widen();

  int32_t mgapEnd = 0;
  // Whether the storage holds 32-bit units: a text whose characters all lie below 256 is held one
  // byte a character until a wider one comes in.
  bool mWide = false;
  // The storage slots never written since the storage was made: the gap it was made with.
  int32_t mUntouchedFrom = 0, mUntouchedTo = 0;
};
