// TextEdit: one edit of a line's text (characters from the line's start: `removed` characters at
// `at` replaced by `inserted` ones) and where the places the line keeps (runs, placeholders, the
// places of a long line's colouring) stand after it. Used by TextLine and its colouring only.
#pragma once

#include <cstdint>

struct TextEdit {
  int32_t at = 0;
  int32_t removed = 0;
  int32_t inserted = 0;

  int32_t RemovedEnd() const { return at + removed; }
  int32_t InsertedEnd() const { return at + inserted; }
  int32_t Delta() const { return inserted - removed; }
  // Where a position stands after the edit: up to `at` it stays, inside the removed text it goes
  // to `at`, after it it moves with its text. An insertion at the position itself leaves it.
  int32_t Moved(int32_t position) const {
    return position <= at ? position : position >= RemovedEnd() ? position + Delta() : at;
  }
};
