// DataRange: a start and a length, the base of the editor's text runs, lines, placeholders,
// coloured ranges and changed-line ranges. Units are the user's (characters or line indices).
// It enforces no invariant; only a change of length is reported, and only to subclasses.
#pragma once

#include "framework/Object.h"

#include <cstdint>

class DataRange : public Object {
public:
  DataRange() : DataRange(0, 0) {}
  DataRange(int32_t offset, int32_t length) : mLength(length), moffset(offset) {}
  ~DataRange() override = default;

  // Virtual so that a line of the line table can keep its start relative to its block of lines.
  virtual int32_t offset() const { return moffset; }
  virtual void offset(int32_t value) { moffset = value; }
  int32_t length() const { return mLength; }
  // Stores a different value and then raises LengthChanged; the same value raises nothing.
  void length(int32_t value);
  int32_t EndOffset() const {
    return static_cast<int32_t>(static_cast<uint32_t>(offset()) + static_cast<uint32_t>(mLength));
  }

  // The start is inside, the end outside; a range of length 0 or less holds nothing.
  virtual bool inRange(int32_t position) const;

protected:
  // The LengthChanged event; classes that do not handle it ignore it.
  virtual void Event_LengthChanged() {}

private:
  int32_t mLength = 0;
  int32_t moffset = 0;
};
